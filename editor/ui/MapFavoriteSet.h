#pragma once
// The keys of the maps the user starred.

#include <string>
#include <unordered_set>

namespace qor {

struct MapFavoriteSet {
    std::unordered_set<std::wstring> keys;
    bool Contains(const std::wstring& key) const { return keys.count(key) != 0; }
};

// The keys of a favourites file: one folder path per UTF-8 line. Malformed lines and lines
// longer than any path are skipped; a missing file reads as empty.
MapFavoriteSet ReadMapFavoritesFile(const std::wstring& path);

}  // namespace qor
