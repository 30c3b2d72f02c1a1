#pragma once
// The texts an export writes about itself: the property index of the exported property files
// (read back when the export is used as an asset root), export_report.txt and the summary.

#include <string>
#include <vector>

namespace qor {

struct MapExportResult;

// "List Files" and braces around one tab-indented line per entry, '/' separators, UTF-8, CR LF.
std::string PropertyIndexText(const std::vector<std::wstring>& relativePaths);

// export_report.txt: counts, removed and repaired lines, then the missing lines, all CR LF.
std::string ExportReportText(const MapExportResult& result, const std::wstring& mapName, bool lowercase);

// The German summary of a finished export, with the warning in front when it is not complete.
std::wstring ExportSummaryMessage(const MapExportResult& result);

}  // namespace qor
