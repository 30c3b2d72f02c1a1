#pragma once

#include <cstdint>

#include "cli/CliArgs.h"
#include "cli/CliContext.h"
#include "core/Json.h"

namespace qor::cli {

// Pictures of a map from above or from an orbit camera: one from the options, or every line
// of a "--views" file, all in one editor job. Result: "ok", "job" and "images" (the picture
// paths in job order). Every check runs before the editor starts.
JsonValue RunRenderCommand(const CliContext& context, const ParsedArgs& args, std::int32_t& exitCode);

}  // namespace qor::cli
