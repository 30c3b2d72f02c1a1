#pragma once
// Records of the library panel's map list.

#include <string>

namespace qor {

struct MapLibraryEntry {
    std::wstring path;
    std::wstring name;
};

}  // namespace qor
