#pragma once
// Finding map folders (folders holding Setting.txt) below a root folder.

#include <string>
#include <vector>

namespace qor {

// Map folders at most `depthLimit` levels below `root` (the root itself is level 0),
// searched breadth-first and also inside map folders, never inside backup folders. Sorted
// with CompareMapFolderNames; an empty list when the root is not a folder.
std::vector<std::wstring> ScanMapFolders(const std::wstring& root, int depthLimit);

// Orders by the last path component, ignoring the case of A to Z; equal names by the
// whole path, so that the order is always the same.
bool CompareMapFolderNames(const std::wstring& a, const std::wstring& b);

// A folder that holds a regular file "Setting.txt" (or "setting.txt").
bool IsMapFolder(const std::wstring& folder);

}  // namespace qor
