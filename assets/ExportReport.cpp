/*
 * Builds the export's texts as strings for callers to write: the property index, the UTF-8 report
 * and the summary message. Every line ends with CR LF through AddLine, and the report keeps a
 * fixed order: counts, lowercase notes when enabled, removed and repaired lines, then the missing
 * lines after a blank line.
 */
#include "assets/ExportReport.h"

#include <algorithm>

#include "assets/MapExport.h"
#include "assets/WideText.h"
#include "core/NarrowPaths.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

// Written to the report only for lowercase exports, one line each.
constexpr const char* kLowercaseNotes[] = {
    "Only export copies are renamed. ASCII resource path tokens in copied text files are normalized without "
    "transcoding.",
    "Non-ASCII path names remain unchanged apart from ASCII extensions. Binary GR2/SPT/MDE contents remain unchanged.",
    "Binary embedded paths retain their authored casing: use a client/pack loader that normalizes resource paths "
    "(standard EterPack does).",
    "Case-sensitive loose-file loaders may require format-aware binary reference conversion before deployment.",
};

void AddLine(std::string& text, const std::string& line) { text.append(line).append("\r\n"); }

void AddLines(std::string& text, const char* prefix, const std::vector<std::wstring>& lines) {
    // The prefix goes before each line; an empty list adds nothing, not even the prefix.
    for (const std::wstring& line : lines) AddLine(text, prefix + WideToUtf8(line));
}

}  // namespace

std::string PropertyIndexEntry(const std::wstring& relativePath) {
    std::wstring slashed = relativePath;
    // Separators become '/' before narrowing, so props\tree\a.prt is listed as props/tree/a.prt.
    std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
    std::string entry = NarrowNameForFile({slashed});
    // The reader trims its lines: a blank at either end would name another file.
    if (TrimWhitespace(entry) != entry) entry.clear();
    return entry;
}

std::string PropertyIndexText(const std::vector<std::string>& entries) {
    std::string text = "List Files\r\n{\r\n";
    // Each entry is indented by one tab; an empty list gives just the header and the braces.
    for (const std::string& entry : entries) AddLine(text, "\t" + entry);
    AddLine(text, "}");
    return text;
}

std::string ExportReportText(const MapExportResult& result, const std::wstring& mapName, bool lowercase) {
    std::string text;
    AddLine(text, "Divoze Map Editor export");
    AddLine(text, "Map: " + WideToUtf8(mapName));
    AddLine(text, "Files: " + std::to_string(result.filesCopied));
    AddLine(text, std::string("Lowercase export filenames: ") + (lowercase ? "enabled" : "disabled"));
    if (lowercase) {
        for (const char* note : kLowercaseNotes) AddLine(text, note);
    }
    AddLine(text, "Used properties: " + std::to_string(result.usedProperties));
    AddLine(text, "Removed placements (export copy only): " + std::to_string(result.removedPlacements));
    AddLines(text, "Removed dependency: ", result.removedDependencies);
    AddLine(text, "DDS headers repaired (dwPitchOrLinearSize was 0 or wrong; pixels unchanged): " +
                      std::to_string(result.repairedDdsHeaders.size()));
    AddLines(text, "Repaired DDS header: ", result.repairedDdsHeaders);
    AddLine(text, "Missing: " + std::to_string(result.missing.size()));
    // The blank line separates the counts from the missing lines, which carry no prefix.
    AddLine(text, "");
    AddLines(text, "", result.missing);
    return text;
}

std::wstring ExportSummaryMessage(const MapExportResult& result) {
    std::wstring message;
    // The warning follows result.ok alone, while the count of open dependencies is always shown.
    if (!result.ok) {
        message = L"Export nicht vollständig: Map-weite Dateien oder Kopien fehlen. Bitte export_report.txt prüfen. ";
    }
    // The repair note appears only when at least one header was repaired.
    if (!result.repairedDdsHeaders.empty()) {
        message += L"DDS-Header repariert: " + std::to_wstring(result.repairedDdsHeaders.size()) + L". ";
    }
    message += std::to_wstring(result.filesCopied) + L" Dateien exportiert, " +
               std::to_wstring(result.removedPlacements) + L" defekte Platzierungen nur im Export entfernt. " +
               std::to_wstring(result.missing.size()) + L" Abhängigkeiten offen. Ziel: " + result.outputFolder;
    return message;
}

}  // namespace qor
