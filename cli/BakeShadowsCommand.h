#pragma once

#include <cstdint>

#include "cli/CliArgs.h"
#include "cli/CliContext.h"
#include "core/Json.h"

namespace qor::cli {

// Has the editor bake the object shadows of a map and save it with its backup; a failed bake
// is not saved. The map is only resolved here, not loaded. Result: "ok" and "job".
JsonValue RunBakeShadowsCommand(const CliContext& context, const ParsedArgs& args, std::int32_t& exitCode);

}  // namespace qor::cli
