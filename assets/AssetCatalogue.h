#pragma once
// The records of the object library: one entry per catalogued property file, and the
// catalogue with its sort order and id index. Callers outside the catalogue only read it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qor {

struct MapExportResult;  // assets/MapExport.h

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
    // The favourites file was there at the last load but could not be read whole: writing it
    // from what was read would lose the user's collections, so every change is refused.
    bool favoritesReadFailed = false;

    void Clear();
    // Of entries sharing an id, the one first in sort order; null when none has it.
    const AssetEntry* FindById(std::uint32_t id) const;
    void SortAndIndex();

    // Loading. Never fails: unusable property files are left out, a missing or stale cache
    // leads to a scan of the property files, after which the cache beside the favourites file
    // is rewritten. `status` receives a German summary.
    bool Load(const std::wstring& assetRoot, const std::wstring& favoritesFile, std::wstring& status,
              bool forceRebuild);
    // One property file; false when it is not a usable property file.
    static bool ParsePropertyFile(const std::wstring& path, const std::wstring& assetRoot, AssetEntry& entry);

    // The cache file DivozeAssetCache.tsv.
    bool WriteCache(const std::wstring& cacheFile) const;
    // Appends the cached entries; true when the file is valid for `assetRoot` and yields one.
    bool ReadCache(const std::wstring& cacheFile, const std::wstring& assetRoot);

    // Collections and their file DivozeFavorites.txt. Every change rewrites the file; a
    // change whose write fails is taken back (a new collection name stays).
    void LoadFavorites(const std::wstring& favoritesFile);
    bool SaveFavorites(const std::wstring& favoritesFile) const;
    bool AddCollection(const std::wstring& name, const std::wstring& favoritesFile);
    // An empty name takes the entry out of all collections.
    bool SetCollection(std::size_t position, const std::wstring& name, const std::wstring& favoritesFile);
    bool ToggleFavorite(std::size_t position, const std::wstring& favoritesFile);
    bool DeleteCollection(const std::wstring& name, const std::wstring& favoritesFile);

    // The library search box's query language; positions into `entries`, ascending. An empty
    // filter searches every collection.
    std::vector<std::uint32_t> Search(const std::wstring& query, const std::wstring& collectionFilter) const;

    // Files the entry needs, directly or through the files they name, that are missing or
    // unreadable, in the order they were found.
    std::vector<std::wstring> FindMissingDependencies(const AssetEntry& entry) const;

    // A map with every asset file it uses, into a new time-stamped folder inside the target.
    void ExportMap(MapExportResult& result, const std::wstring& mapFolder, const std::wstring& targetFolder,
                   bool lowercase) const;
    // Into a package folder that must not exist yet.
    void ExportMapPackage(MapExportResult& result, const std::wstring& mapFolder, const std::wstring& packageFolder,
                          const std::function<bool()>& cancel, bool lowercase) const;
    void ExportMapInto(MapExportResult& result, const std::wstring& mapFolder, const std::wstring& outputRoot,
                       bool packageMode, const std::function<bool()>& cancel, bool lowercase) const;
};

// The collection that the library's star uses; it always exists and cannot be deleted.
constexpr const wchar_t* kBuiltInCollection = L"Favoriten";

}  // namespace qor
