#pragma once

#include <cstdint>

#include "cli/CliArgs.h"
#include "cli/CliContext.h"
#include "core/Json.h"

namespace qor::cli {

// Reports ground, water, attributes, texture, sector and nearby objects at the points given
// after the map (X,Y words or X Y pairs). Fails (exit 1) on a bad or missing point, (exit 2)
// when the map is not found or does not load.
JsonValue RunProbeCommand(const CliContext& context, const ParsedArgs& args, std::int32_t& exitCode);

}  // namespace qor::cli
