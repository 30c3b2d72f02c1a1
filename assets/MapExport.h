#pragma once
// The outcome of exporting one map with the asset files it uses, and the time stamp of the
// export folder names. The export itself is AssetCatalogue::ExportMap and its siblings.

#include <cstdint>
#include <string>
#include <vector>

namespace qor {

struct MapExportResult {
    bool ok = false;         // not cancelled and nothing missing
    bool cancelled = false;  // the cancel callback asked to stop
    std::wstring outputFolder;
    std::int32_t filesCopied = 0;
    std::int32_t usedProperties = 0;
    std::int32_t removedPlacements = 0;  // object blocks dropped from the exported copy only
    std::vector<std::wstring> removedDependencies;
    std::vector<std::wstring> repairedDdsHeaders;  // relative to the output folder
    std::vector<std::wstring> missing;             // one line per file not found or not copied
    std::wstring message;                          // German summary for the user
};

// Local date and time as "%Y%m%d-%H%M%S".
std::wstring ExportTimestampText();

}  // namespace qor
