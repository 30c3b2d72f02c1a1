#include "cli/DdsCommand.h"

#include "cli/CliErrors.h"

namespace qor::cli {

JsonValue RunDdsCommand(const CliContext&, const ParsedArgs&, std::int32_t&) {
    ThrowCliError("not built yet", kExitFailed);
}

}  // namespace qor::cli
