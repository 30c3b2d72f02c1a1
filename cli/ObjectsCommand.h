#pragma once

#include <cstdint>

#include "cli/CliArgs.h"
#include "cli/CliContext.h"
#include "core/Json.h"

namespace qor::cli {

// Lists the placed objects with the index that edit operations take, filtered by place,
// property id, library name words and type, one page at a time. Fails (exit 1) on a bad
// option value or a name filter without the library, (exit 2) when the map is not found or
// does not load.
JsonValue RunObjectsCommand(const CliContext& context, const ParsedArgs& args, std::int32_t& exitCode);

}  // namespace qor::cli
