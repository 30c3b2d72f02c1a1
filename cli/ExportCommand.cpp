#include "cli/ExportCommand.h"

#include "cli/CliErrors.h"

namespace qor::cli {

JsonValue RunExportCommand(const CliContext&, const ParsedArgs&, std::int32_t&) {
    ThrowCliError("not built yet", kExitFailed);
}

}  // namespace qor::cli
