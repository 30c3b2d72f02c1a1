#pragma once

#include <cstdint>

#include "cli/CliArgs.h"
#include "cli/CliContext.h"
#include "core/Json.h"

namespace qor::cli {

// Every map folder under the asset root, then every one under the projects folder, each
// with its size in sectors. Never fails: a missing root lists nothing.
JsonValue RunMapsCommand(const CliContext& context, const ParsedArgs& args, std::int32_t& exitCode);

}  // namespace qor::cli
