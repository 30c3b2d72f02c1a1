#pragma once

#include <cstdint>

#include "cli/CliArgs.h"
#include "cli/CliContext.h"
#include "core/Json.h"

namespace qor::cli {

// Loads one map and summarises it: size, heights, texture coverage, objects, water,
// attributes and the load report. Fails (exit 2) when the map is not found or does not load.
JsonValue RunInfoCommand(const CliContext& context, const ParsedArgs& args, std::int32_t& exitCode);

}  // namespace qor::cli
