#include "cli/CliErrors.h"
#include "cli/EditOperationWords.h"

namespace qor::cli {

void RunAddOperation(EditContext&, const EditOperation&, JsonValue&) { ThrowCliError("not built yet", kExitFailed); }

void RunRemoveOperation(EditContext&, const EditOperation&, JsonValue&) { ThrowCliError("not built yet", kExitFailed); }

void RunRemoveNearOperation(EditContext&, const EditOperation&, JsonValue&) {
    ThrowCliError("not built yet", kExitFailed);
}

void RunMoveOperation(EditContext&, const EditOperation&, JsonValue&) { ThrowCliError("not built yet", kExitFailed); }

void RunSetOperation(EditContext&, const EditOperation&, JsonValue&) { ThrowCliError("not built yet", kExitFailed); }

void RunGroundOperation(EditContext&, const EditOperation&, JsonValue&) { ThrowCliError("not built yet", kExitFailed); }

void RunRotateRandomOperation(EditContext&, const EditOperation&, JsonValue&) {
    ThrowCliError("not built yet", kExitFailed);
}

}  // namespace qor::cli
