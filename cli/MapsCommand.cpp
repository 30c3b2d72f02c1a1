/*
 * Lists the map folders found under the asset root and under the editor's projects folder. Each
 * folder gets one JSON entry with its name, its path and whether it came from a project. The
 * sector count is added when Setting.txt holds a MapSize line with two numbers above 0.
 */
#include "cli/MapsCommand.h"

#include <locale>
#include <sstream>
#include <string>

#include "cli/CliText.h"
#include "cli/MapArguments.h"
#include "core/FileIo.h"
#include "core/MapFolderScan.h"
#include "core/TextHelpers.h"

namespace qor::cli {

namespace {

// "XxY" of the first MapSize line of the folder's Setting.txt; empty when there is none or
// either number is not above 0.
std::string SectorsText(const std::wstring& folder) {
    std::wstring settings = JoinPath(folder, L"Setting.txt");
    // The capitalised name is tried first, then the lower-case one. If neither can be read, the
    // entry simply has no "sectors".
    if (!IsRegularFile(settings)) settings = JoinPath(folder, L"setting.txt");
    std::string bytes;
    if (!qor::ReadWholeFile(settings, bytes)) return std::string();
    for (const TextLine& line : SplitLinesKeepingEnds(bytes)) {
        std::istringstream in{std::string(line.text)};
        // The classic locale keeps number reading independent of the user's locale settings.
        in.imbue(std::locale::classic());
        std::string key;
        in >> key;
        // The key matches in any case. Only the first MapSize line is used, so a bad first line
        // gives an empty text even when a later line is valid.
        if (ToLowerNarrow(key) != "mapsize") continue;
        int x = 0;
        int y = 0;
        in >> x >> y;
        // "MapSize 4 3" gives "4x3". A number that fails to read leaves its variable at 0, which
        // also gives an empty text.
        if (x > 0 && y > 0) return std::to_string(x) + "x" + std::to_string(y);
        return std::string();
    }
    return std::string();
}

void AddMaps(JsonValue& maps, const std::wstring& root, int depthLimit, bool project) {
    for (const std::wstring& folder : ScanMapFolders(root, depthLimit)) {
        JsonValue entry = JsonValue::MakeObject();
        entry.Set("name", JsonValue::FromText(Utf8FromWide(MapFolderName(folder))));
        const std::string sectors = SectorsText(folder);
        if (!sectors.empty()) entry.Set("sectors", JsonValue::FromText(sectors));
        entry.Set("project", JsonValue::FromBool(project));
        entry.Set("path", JsonValue::FromText(Utf8FromWide(folder)));
        maps.Push(std::move(entry));
    }
}

}  // namespace

JsonValue RunMapsCommand(const CliContext& context, const ParsedArgs&, std::int32_t&) {
    JsonValue maps = JsonValue::MakeArray();
    // Asset-root maps come first in the array, then project maps.
    AddMaps(maps, context.assetRoot, 1, false);
    // projects\<name>\map\<name> lies three levels down.
    AddMaps(maps, JoinPath(context.editorFolder, L"projects"), 4, true);

    JsonValue result = JsonValue::MakeObject();
    result.Set("ok", JsonValue::FromBool(true));
    result.Set("asset_root", JsonValue::FromText(Utf8FromWide(context.assetRoot)));
    // The count covers both scans together.
    result.Set("count", JsonValue::FromNumber(static_cast<double>(maps.items.size())));
    result.Set("maps", std::move(maps));
    return result;
}

}  // namespace qor::cli
