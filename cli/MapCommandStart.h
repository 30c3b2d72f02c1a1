#pragma once
// The opening that the commands reading one map share: the map argument, the load and the
// first members of the result.

#include "cli/CliArgs.h"
#include "cli/CliContext.h"
#include "core/Json.h"
#include "core/MapModel.h"

namespace qor::cli {

// Loads the map named by positional 1. Fails (exit 1) when it is absent, (exit 2) when it is
// not found or does not load.
MapDocument LoadMapOfCommand(const CliContext& context, const ParsedArgs& args, bool loadTextureSet);

// {"ok": true, "map": the map name}, for the command to add to.
JsonValue OkResultForMap(const MapDocument& document);

}  // namespace qor::cli
