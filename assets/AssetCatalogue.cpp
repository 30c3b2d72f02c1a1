/*
 * Implements the catalogue's ordering, reset and id lookup. SortAndIndex sorts `entries` with
 * AssetSortsBefore and then rebuilds `idIndex`, which FindById reads.
 */
#include "assets/AssetCatalogue.h"

#include <algorithm>

#include "assets/WideText.h"

namespace qor {

bool AssetSortsBefore(const AssetEntry& a, const AssetEntry& b) {
    // When exactly one of the two is a favourite, `a` goes first only if it is that one.
    if (a.favorite != b.favorite) return a.favorite;
    // Non-favourites skip the collection step and go straight to the name comparison.
    if (a.favorite) {
        const int byCollection = CompareIgnoringAsciiCase(a.collection, b.collection);
        if (byCollection != 0) return byCollection < 0;
    }
    const int byName = CompareIgnoringAsciiCase(a.name, b.name);
    if (byName != 0) return byName < 0;
    return CompareIgnoringAsciiCase(a.propertyRelativePath, b.propertyRelativePath) < 0;
}

void AssetCatalogue::Clear() {
    entries.clear();
    idIndex.clear();
    favoritesByPath.clear();
    collections.clear();
    root.clear();
    hiddenCount = 0;
    loaded = false;
    favoritesReadFailed = false;
}

const AssetEntry* AssetCatalogue::FindById(std::uint32_t id) const {
    const auto found = idIndex.find(id);
    // Returns null rather than reading past `entries` if the index holds a position beyond its
    // end.
    if (found == idIndex.end() || found->second >= entries.size()) return nullptr;
    return &entries[found->second];
}

void AssetCatalogue::SortAndIndex() {
    std::sort(entries.begin(), entries.end(), AssetSortsBefore);
    idIndex.clear();
    for (std::size_t position = 0; position < entries.size(); ++position) {
        idIndex.emplace(entries[position].id, position);  // an id already present keeps its position
    }
}

}  // namespace qor
