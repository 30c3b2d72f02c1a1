#pragma once

#include <cstdint>

#include "cli/CliArgs.h"
#include "cli/CliContext.h"
#include "core/Json.h"

namespace qor::cli {

// The program version and the paths of this run, with whether the editor program and the
// object library are there. Never fails.
JsonValue RunVersionCommand(const CliContext& context, const ParsedArgs& args, std::int32_t& exitCode);

}  // namespace qor::cli
