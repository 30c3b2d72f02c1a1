#include "cli/CreateCommand.h"

#include "cli/CliErrors.h"

namespace qor::cli {

JsonValue RunCreateCommand(const CliContext&, const ParsedArgs&, std::int32_t&) {
    ThrowCliError("not built yet", kExitFailed);
}

}  // namespace qor::cli
