#pragma once
// The records of the object library: one entry per catalogued property file, and the
// catalogue with its sort order and id index. Callers outside the catalogue only read it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace qor {

struct AssetEntry {
    std::uint32_t id = 0;               // the number on the property file's second line
    std::wstring name;                  // propertyname, else the file's stem
    std::wstring type;                  // propertytype as written, else "Unknown"
    std::wstring propertyPath;          // full path of the property file
    std::wstring propertyRelativePath;  // relative to the asset root
    std::wstring modelPath;             // full path of the model file it names
    std::wstring modelRelativePath;     // relative to the asset root
    std::wstring collection;            // empty when the entry is in no collection
    bool favorite = false;              // exactly when collection is not empty
    bool modelPresent = false;          // modelPath names an existing regular file
};

// The catalogue's order: favourites first, grouped by collection, then by name, then by
// property relative path, each compared ignoring ASCII case.
bool AssetSortsBefore(const AssetEntry& a, const AssetEntry& b);

// A copy is a complete independent snapshot. Positions and references into `entries` stay
// valid until the next load, clear or re-sort.
struct AssetCatalogue {
    std::vector<AssetEntry> entries;  // in sort order
    // Property id to the position of the first entry with that id.
    std::unordered_map<std::uint32_t, std::size_t> idIndex;
    // Relative path ('/' separators, ASCII lower case) to collection name, as last read.
    std::unordered_map<std::wstring, std::wstring> favoritesByPath;
    std::vector<std::wstring> collections;  // in file and creation order
    std::wstring root;                      // as passed to the last load
    int hiddenCount = 0;                    // property files left out because their model is missing
    bool loaded = false;

    void Clear();
    // Of entries sharing an id, the one first in sort order; null when none has it.
    const AssetEntry* FindById(std::uint32_t id) const;
    void SortAndIndex();
};

}  // namespace qor
