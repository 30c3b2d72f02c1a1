#pragma once
// Records of the library panel's map list.

#include <cstddef>
#include <cstdint>
#include <string>

namespace qor {

struct MapLibraryEntry {
    std::wstring path;
    std::wstring name;
};

// Where one view of the object list stood: a row, or an entry kept at a screen row.
struct ObjectListViewState {
    std::int32_t firstVisibleRow = 0;
    std::int32_t anchorOffset = 0;
    std::wstring rowSearchText;  // the lower-case search text for which the rows hold
    std::wstring searchText;     // restored into the search box when the view returns
    std::wstring anchorPath;     // property file path of the entry to keep in view
};

// "..." + the last n - 3 characters when the text is longer than n.
std::wstring EllipsizeFront(const std::wstring& text, std::size_t n);

// A map folder as the favourites know it: separators as backslashes, "." and ".." resolved,
// no trailing separator below a root, every code unit through towlower.
std::wstring MapFolderKey(const std::wstring& folder);
// The same lexical form without the lower-casing.
std::wstring NormalizeMapFolder(const std::wstring& folder);

}  // namespace qor
