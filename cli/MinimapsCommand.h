#pragma once

#include <cstdint>

#include "cli/CliArgs.h"
#include "cli/CliContext.h"
#include "core/Json.h"

namespace qor::cli {

// Has the editor write a map's atlas and sector minimaps, into "--out" or the map's own
// folder. The map is only resolved here, not loaded. Result: "ok" and "job".
JsonValue RunMinimapsCommand(const CliContext& context, const ParsedArgs& args, std::int32_t& exitCode);

}  // namespace qor::cli
