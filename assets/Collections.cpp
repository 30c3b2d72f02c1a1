// The collections of the object library. Every change rewrites the favourites file and is
// taken back when that write fails.

#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "assets/AssetCatalogue.h"
#include "assets/FavoritesFile.h"
#include "assets/WideText.h"
#include "core/CheckedFiles.h"

namespace qor {

namespace {

bool ContainsIgnoringCase(const std::vector<std::wstring>& names, const std::wstring& name) {
    return std::any_of(names.begin(), names.end(),
                       [&name](const std::wstring& known) { return CompareIgnoringAsciiCase(known, name) == 0; });
}

// A TAB or a line end in a name would split its lines in the favourites file.
bool BreaksLines(wchar_t c) { return c == L'\t' || c == L'\r' || c == L'\n'; }
bool CanBeWritten(const std::wstring& name) { return std::none_of(name.begin(), name.end(), BreaksLines); }

// Copies the favourites file beside itself before a deletion. True when the copy was made or
// there is no file; false when it cannot be told whether the file exists or the copy failed.
bool BackUpBeforeDeletion(const std::wstring& favoritesFile) {
    try {
        if (!PathExistsOrThrow(favoritesFile)) return true;
    } catch (const std::filesystem::filesystem_error&) {
        return false;
    }
    // A copy never replaces an earlier one; one already made within this tick waits for the next.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const ULONGLONG tick = GetTickCount64();
        const std::wstring copy = favoritesFile + L".before-folder-delete-" + std::to_wstring(tick);
        if (CopyFileW(favoritesFile.c_str(), copy.c_str(), TRUE)) return true;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
        while (GetTickCount64() == tick) Sleep(1);
    }
    return false;
}

}  // namespace

void AssetCatalogue::LoadFavorites(const std::wstring& favoritesFile) {
    collections.clear();
    favoritesByPath.clear();
    FavoritesFileContent content = ReadFavoritesFile(favoritesFile);
    collections = std::move(content.collections);
    favoritesByPath = std::move(content.collectionByPath);
    favoritesReadFailed = content.readFailed;
    if (collections.empty()) collections.push_back(kBuiltInCollection);
}

bool AssetCatalogue::SaveFavorites(const std::wstring& favoritesFile) const {
    if (favoritesReadFailed) return false;
    return ReplaceFileContent(favoritesFile, FormatFavoritesFile(collections, entries));
}

bool AssetCatalogue::AddCollection(const std::wstring& name, const std::wstring& favoritesFile) {
    std::wstring cleaned = name;
    cleaned.erase(std::remove_if(cleaned.begin(), cleaned.end(), BreaksLines), cleaned.end());
    const std::size_t first = cleaned.find_first_not_of(L' ');
    if (first == std::wstring::npos) return false;
    cleaned = cleaned.substr(first, cleaned.find_last_not_of(L' ') + 1 - first);
    if (!ContainsIgnoringCase(collections, cleaned)) collections.push_back(cleaned);
    return SaveFavorites(favoritesFile);
}

bool AssetCatalogue::SetCollection(std::size_t position, const std::wstring& name, const std::wstring& favoritesFile) {
    if (position >= entries.size() || !CanBeWritten(name)) return false;
    AssetEntry& entry = entries[position];
    const std::wstring oldCollection = entry.collection;
    const bool oldFavorite = entry.favorite;
    const bool added = !name.empty() && !ContainsIgnoringCase(collections, name);
    if (added) collections.push_back(name);
    entry.collection = name;
    entry.favorite = !name.empty();
    if (SaveFavorites(favoritesFile)) {
        SortAndIndex();
        return true;
    }
    if (added) collections.pop_back();
    entry.collection = oldCollection;
    entry.favorite = oldFavorite;
    return false;
}

bool AssetCatalogue::ToggleFavorite(std::size_t position, const std::wstring& favoritesFile) {
    if (position >= entries.size()) return false;
    return SetCollection(position, entries[position].favorite ? std::wstring() : std::wstring(kBuiltInCollection),
                         favoritesFile);
}

bool AssetCatalogue::DeleteCollection(const std::wstring& name, const std::wstring& favoritesFile) {
    const std::wstring target = name;  // `name` may be one of `collections`, which changes below
    if (target.empty() || CompareIgnoringAsciiCase(target, kBuiltInCollection) == 0 ||
        std::find(collections.begin(), collections.end(), target) == collections.end()) {
        return false;
    }
    if (!BackUpBeforeDeletion(favoritesFile)) return false;
    std::vector<std::wstring> oldCollections = collections;
    std::vector<std::size_t> members;
    for (std::size_t position = 0; position < entries.size(); ++position) {
        AssetEntry& entry = entries[position];
        if (entry.collection != target) continue;
        members.push_back(position);
        entry.collection.clear();
        entry.favorite = false;
    }
    collections.erase(std::remove(collections.begin(), collections.end(), target), collections.end());
    if (SaveFavorites(favoritesFile)) {
        SortAndIndex();
        return true;
    }
    collections = std::move(oldCollections);
    for (std::size_t position : members) {
        entries[position].collection = target;
        entries[position].favorite = true;
    }
    return false;
}

}  // namespace qor
