/*
 * Opens each command that reads one map: LoadMapOfCommand loads the map named by positional 1, and
 * OkResultForMap starts the result object that the command then adds its own members to.
 */
#include "cli/MapCommandStart.h"

#include <string>

#include "cli/CliText.h"
#include "cli/MapArguments.h"

namespace qor::cli {

MapDocument LoadMapOfCommand(const CliContext& context, const ParsedArgs& args, bool loadTextureSet) {
    const std::wstring argument = RequirePositional(args, 1, "<map>");
    MapDocument document;
    std::wstring folder;
    // The map's folder is filled in by the load, but it is not passed on; callers get only the
    // document.
    LoadMapForCommand(folder, context, argument, document, loadTextureSet);
    return document;
}

JsonValue OkResultForMap(const MapDocument& document) {
    JsonValue result = JsonValue::MakeObject();
    result.Set("ok", JsonValue::FromBool(true));
    result.Set("map", JsonValue::FromText(Utf8FromWide(document.mapName)));
    return result;
}

}  // namespace qor::cli
