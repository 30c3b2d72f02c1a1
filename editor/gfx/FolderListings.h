#pragma once
// Whether paths named by the game's text files exist, answered from one listing per folder.
// Race data and NPC lists name thousands of files in a few folders; asking the file system for
// each name is slow under some systems, and a damaged file can name any number of them.

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>

namespace qor {

enum class PathKind { kMissing, kFile, kFolder };

class FolderListings {
public:
    // A device or anything else that is neither a regular file nor a folder counts as missing,
    // and so does a path longer than any Windows path.
    PathKind KindOf(const std::wstring& path);
    bool IsFile(const std::wstring& path) { return KindOf(path) == PathKind::kFile; }
    bool Exists(const std::wstring& path) { return KindOf(path) != PathKind::kMissing; }

    // How often the file system was asked: folders listed, and paths of an unusual form
    // (links, names Windows trims, devices, shares it cannot list) looked at one by one.
    std::size_t FoldersListed() const { return foldersListed_; }
    std::size_t PathsLooked() const { return pathsLooked_; }

private:
    struct Entry {
        unsigned long attributes = 0;
        bool listed = false;
        std::unordered_map<std::wstring, Entry*> children;  // by upper-cased name
    };

    PathKind LookDirectly(const std::wstring& path);
    void List(Entry& folder, const std::wstring& path);
    Entry* Root(const std::wstring& root);

    std::deque<Entry> entries_;  // stable addresses for the children maps
    std::unordered_map<std::wstring, Entry*> roots_;
    std::unordered_map<std::wstring, PathKind> looked_;
    std::size_t foldersListed_ = 0;
    std::size_t pathsLooked_ = 0;
};

}  // namespace qor
