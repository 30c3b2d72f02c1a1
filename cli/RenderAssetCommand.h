#pragma once

#include <cstdint>

#include "cli/CliArgs.h"
#include "cli/CliContext.h"
#include "core/Json.h"

namespace qor::cli {

// A picture of one object of the library, rendered by the editor without loading a map.
// Result: "ok", "job" and "image" (the picture path).
JsonValue RunRenderAssetCommand(const CliContext& context, const ParsedArgs& args, std::int32_t& exitCode);

}  // namespace qor::cli
