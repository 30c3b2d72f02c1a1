#include "cli/AssetsCommand.h"

#include "cli/CliErrors.h"

namespace qor::cli {

JsonValue RunAssetsCommand(const CliContext&, const ParsedArgs&, std::int32_t&) {
    ThrowCliError("not built yet", kExitFailed);
}

}  // namespace qor::cli
