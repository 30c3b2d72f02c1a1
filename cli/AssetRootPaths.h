#pragma once
// Paths given by users and map files, turned into files under the asset root, and file
// paths reported relative to it.

#include <string>

#include "cli/CliContext.h"

namespace qor::cli {

// The part after "vira work\" (any case, either separator) under the asset root; an absolute
// path (drive letter with separator, or network path) unchanged; anything else, "C:a.dds"
// too, joined to the asset root.
std::wstring AssetRootPath(const CliContext& context, const std::wstring& path);

// The lexically normal path relative to the asset root with "/" separators when it lies
// inside the root (ASCII case ignored), else the normal path unchanged.
std::wstring AssetRootRelativeText(const CliContext& context, const std::wstring& path);

}  // namespace qor::cli
