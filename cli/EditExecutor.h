#pragma once

#include "cli/EditContext.h"
#include "cli/EditOperation.h"
#include "core/Json.h"

namespace qor::cli {

// Runs one operation on the run's map and answers {"op": text, ...what it did}. Fails with
// exit 1 on wrong usage and exit 2 on a refused or failed change; whatever a failing
// operation left in memory is discarded with the run.
JsonValue ExecuteEditOperation(EditContext& context, const EditOperation& operation);

}  // namespace qor::cli
