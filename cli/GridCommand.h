#pragma once

#include <cstdint>

#include "cli/CliArgs.h"
#include "cli/CliContext.h"
#include "core/Json.h"

namespace qor::cli {

// Samples one layer of the map (height, attributes, textures, water or objects) on a coarse
// regular grid of at most 65,536 cells. Fails (exit 1) on a bad layer, area or step, (exit 2)
// when the map is not found or does not load.
JsonValue RunGridCommand(const CliContext& context, const ParsedArgs& args, std::int32_t& exitCode);

}  // namespace qor::cli
