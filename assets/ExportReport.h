#pragma once
// The texts an export writes about itself: the property index of the exported property files
// (read back when the export is used as an asset root), export_report.txt and the summary.

#include <string>
#include <vector>

namespace qor {

struct MapExportResult;

// The line of the property index that names `relativePath` (below the asset root): '/'
// separators, in the ANSI code page, as the game and the catalogue read it. Empty when no line
// reads back as that name; the file is then left out of the index.
std::string PropertyIndexEntry(const std::wstring& relativePath);
// "List Files" and braces around one tab-indented line per entry, CR LF.
std::string PropertyIndexText(const std::vector<std::string>& entries);

// export_report.txt: counts, removed and repaired lines, then the missing lines, all CR LF.
std::string ExportReportText(const MapExportResult& result, const std::wstring& mapName, bool lowercase);

// The German summary of a finished export, with the warning in front when it is not complete.
std::wstring ExportSummaryMessage(const MapExportResult& result);

}  // namespace qor
