#pragma once
// Turning the map argument a user typed into a map folder, and loading that map.

#include <string>

#include "cli/CliContext.h"
#include "core/MapFolderScan.h"  // IsMapFolder
#include "core/MapModel.h"

namespace qor::cli {

// The last component of the folder path, ignoring separators at its end ("maps\a2\" is a2).
std::wstring MapFolderName(const std::wstring& folder);

// The first hit of: the argument as a folder, a folder under the asset root, a project
// (projects\<name>\map\<name>), then a map folder of the 'maps' list with the argument's last
// component as its name (ASCII case ignored). Fails (exit 2) when none is a map folder.
std::wstring ResolveMapArgument(const CliContext& context, const std::wstring& argument);

// Resolves and loads the map, with its texture slots when `loadTextureSet` is set. Returns
// the folder, also written to `resolvedFolder`. Fails (exit 2) when it is not found or does
// not load.
std::wstring LoadMapForCommand(std::wstring& resolvedFolder, const CliContext& context, const std::wstring& argument,
                               MapDocument& document, bool loadTextureSet);

}  // namespace qor::cli
