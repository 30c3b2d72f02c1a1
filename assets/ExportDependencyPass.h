#pragma once
// The stage of a map export that makes it self-contained: each queued file is copied under its
// export name, the files it names are queued in turn until nothing new turns up, and the map's
// own TextureSet.txt and Environment.msenv are rewritten to name the exported copies.

#include <string>

#include "assets/ExportWork.h"

namespace qor {

// The path below the export's "vira work" folder that `source` takes: an override, else its
// path relative to the asset root, else for a texture from elsewhere
// "terrainmaps\revizer_imported\<hash>_<file name>". Empty when the file cannot be exported.
std::wstring ExportNameForSource(const std::wstring& source, const std::wstring& assetRoot,
                                 const ExportNameOverrides& overrides);

// Works through work.queue front to back while it grows. Ends early only when the cancel
// callback asks (result.cancelled is then set); everything else becomes lines in `missing`.
void RunDependencyPass(ExportWork& work);

}  // namespace qor
