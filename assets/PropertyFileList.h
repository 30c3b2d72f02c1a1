#pragma once
// Which property files a scan of an asset root reads.

#include <string>
#include <vector>

#include "core/WrittenPaths.h"

namespace qor {

// The property files of an asset root, each path at most once (paths compared ignoring ASCII
// case): first the files that property\config.txt names, in file order, then every file with a
// property extension (.prb, .prd, .prt, .pre, .pra) found by a breadth-first walk of the
// property folder. The walk follows links but enters no folder twice, and skips backup folders.
// Empty when the root is empty. An index line is judged as written; a walked file is the root's.
std::vector<WrittenPath> ListPropertyFiles(const std::wstring& assetRoot);

// The files with a property extension in the tree below `folder`, walked as above.
std::vector<std::wstring> WalkPropertyFolder(const std::wstring& folder);

// An existing file that is not a folder or a device; a link counts as what it points to. False
// for a path that names no file (NamesNoFile).
bool IsRegularFileFollowingLinks(const std::wstring& path);

}  // namespace qor
