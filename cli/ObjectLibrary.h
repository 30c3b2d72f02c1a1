#pragma once
// The object library (the asset catalogue) of the run's asset root, shared with the editor
// through the list files in the editor's folder.

#include "assets/AssetCatalogue.h"
#include "cli/CliContext.h"

namespace qor::cli {

// False without a message when the asset root has no property folder; otherwise loads the
// catalogue (from its cache unless `forceRebuild`) and returns whether it is loaded.
bool LoadObjectLibrary(const CliContext& context, AssetCatalogue& catalogue, bool forceRebuild);

// As LoadObjectLibrary, but fails (exit 2) when the library is not there.
bool RequireObjectLibrary(const CliContext& context, AssetCatalogue& catalogue, bool forceRebuild);

}  // namespace qor::cli
