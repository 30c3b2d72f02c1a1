#pragma once
// The keys of the maps the user starred.

#include <string>
#include <unordered_set>

namespace qor {

struct MapFavoriteSet {
    std::unordered_set<std::wstring> keys;
    bool Contains(const std::wstring& key) const { return keys.count(key) != 0; }
};

}  // namespace qor
