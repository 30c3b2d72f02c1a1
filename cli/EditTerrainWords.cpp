#include "cli/CliErrors.h"
#include "cli/EditOperationWords.h"

namespace qor::cli {

void RunRaiseOrLowerOperation(EditContext&, const EditOperation&, JsonValue&) {
    ThrowCliError("not built yet", kExitFailed);
}

void RunFlattenOperation(EditContext&, const EditOperation&, JsonValue&) {
    ThrowCliError("not built yet", kExitFailed);
}

void RunSmoothOperation(EditContext&, const EditOperation&, JsonValue&) { ThrowCliError("not built yet", kExitFailed); }

void RunNoiseOperation(EditContext&, const EditOperation&, JsonValue&) { ThrowCliError("not built yet", kExitFailed); }

void RunPaintOperation(EditContext&, const EditOperation&, JsonValue&) { ThrowCliError("not built yet", kExitFailed); }

void RunTextureAddOrReplaceOperation(EditContext&, const EditOperation&, JsonValue&) {
    ThrowCliError("not built yet", kExitFailed);
}

void RunTextureRemoveOperation(EditContext&, const EditOperation&, JsonValue&) {
    ThrowCliError("not built yet", kExitFailed);
}

void RunAttrOperation(EditContext&, const EditOperation&, JsonValue&) { ThrowCliError("not built yet", kExitFailed); }

void RunAttrResetOperation(EditContext&, const EditOperation&, JsonValue&) {
    ThrowCliError("not built yet", kExitFailed);
}

void RunWaterOperation(EditContext&, const EditOperation&, JsonValue&) { ThrowCliError("not built yet", kExitFailed); }

void RunEnvironmentOperation(EditContext&, const EditOperation&, JsonValue&) {
    ThrowCliError("not built yet", kExitFailed);
}

}  // namespace qor::cli
