#pragma once
// The favourites file DivozeFavorites.txt: one line per collection name, then one line per
// member (collection, TAB, relative path). Read leniently, written whole.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/AssetCatalogue.h"

namespace qor {

// Reading streams the file through a LineReader, so a file of any size costs little memory in
// the 32-bit program: a line longer than LineReader::kMaxLineBytes (far more than a
// collection name and the longest Windows path take) cannot name an entry and is skipped.
struct FavoritesReadLimits {
    // New collections and members are kept while their line bytes plus a fixed cost per record
    // stay within this; new ones after that are ignored, so that a huge file of short lines
    // cannot fill the memory either. A real file stays far below it (100000 members of 100
    // bytes are about 16 MiB).
    std::size_t maxKeptBytes = 32 * 1024 * 1024;
};

struct FavoritesFileContent {
    std::vector<std::wstring> collections;  // in file order, no two equal ignoring ASCII case
    // Path as written, ASCII lower-cased, to its collection; a later line for a path wins.
    std::unordered_map<std::wstring, std::wstring> collectionByPath;
    // The file is there but could not be read whole (locked, unreadable, read error).
    bool readFailed = false;
};

// What the file lists. A missing or unreadable file reads as empty, a read error ends the
// reading there (both flagged in readFailed), and malformed lines are skipped.
FavoritesFileContent ReadFavoritesFile(const std::wstring& path, const FavoritesReadLimits& limits = {});

// The file's bytes: every name of `collections`, then every favourite of `entries` in their order.
std::string FormatFavoritesFile(const std::vector<std::wstring>& collections, const std::vector<AssetEntry>& entries);

// Writes `bytes` to path + ".qor.tmp" and moves that over `path`. False when a step failed;
// the old file is then untouched and no temporary file is left.
bool ReplaceFileContent(const std::wstring& path, std::string_view bytes);

}  // namespace qor
