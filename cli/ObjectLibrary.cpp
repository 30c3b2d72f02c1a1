/*
 * Loads the asset catalogue from the asset root's property folder, with the favourites file from
 * the editor folder. LoadObjectLibrary reports a missing library quietly; RequireObjectLibrary
 * turns it into an error that names the folder.
 */
#include "cli/ObjectLibrary.h"

#include <string>

#include "cli/CliErrors.h"
#include "cli/CliText.h"
#include "core/FileIo.h"
#include "core/UserFiles.h"

namespace qor::cli {

namespace {

std::wstring PropertyFolder(const CliContext& context) { return JoinPath(context.assetRoot, L"property"); }

}  // namespace

bool LoadObjectLibrary(const CliContext& context, AssetCatalogue& catalogue, bool forceRebuild) {
    // This check comes first, so a root without a property folder never reaches the catalogue
    // load.
    if (!IsDirectory(PropertyFolder(context))) return false;
    std::wstring status;  // the editor shows it; a script has the command's JSON
    catalogue.Load(context.assetRoot, UserFilePath(context.editorFolder, UserFileKind::kFavorites), status,
                   forceRebuild);
    return catalogue.loaded;
}

bool RequireObjectLibrary(const CliContext& context, AssetCatalogue& catalogue, bool forceRebuild) {
    if (!LoadObjectLibrary(context, catalogue, forceRebuild)) {
        ThrowCliError("object library not found: " + Utf8FromWide(PropertyFolder(context)) +
                          " (set --assets to your vira work folder)",
                      kExitFailed);
    }
    // Reached only when the catalogue loaded, because the failure path throws.
    return true;
}

}  // namespace qor::cli
