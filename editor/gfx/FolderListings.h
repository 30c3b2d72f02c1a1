#pragma once
// Whether paths named by the game's text files exist, answered from one listing per folder.
// Race data and NPC lists name thousands of files in a few folders; asking the file system for
// each name is slow under some systems, and a damaged file can name any number of them.

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qor {

enum class PathKind { kMissing, kFile, kFolder };

class FolderListings {
public:
    // A device or anything else that is neither a regular file nor a folder counts as missing,
    // and so does a path that holds a NUL or is longer than any Windows path.
    PathKind KindOf(const std::wstring& path);
    bool IsFile(const std::wstring& path) { return KindOf(path) == PathKind::kFile; }
    bool Exists(const std::wstring& path) { return KindOf(path) != PathKind::kMissing; }

    // The path made absolute as Windows makes it before it opens one (GetFullPathNameW), in
    // time linear in its length whatever its names. A device name stays a name here, where the
    // system would answer with the device. False when the system cannot make it full, for a
    // path that holds a NUL, and when the full form leaves the path's drive or share (a long
    // form "\\?\..." whose ".." parts climb out of it).
    bool FullPathOf(const std::wstring& path, std::wstring& full) { return MakeFull(path, full) == FullForm::kMade; }

    // Paths asked about.
    std::size_t Questions() const { return questions_; }
    // How often the file system was asked: folders listed, and paths of an unusual form
    // (links, streams, shares it cannot list) looked at one by one.
    std::size_t FoldersListed() const { return foldersListed_; }
    std::size_t PathsLooked() const { return pathsLooked_; }
    // Paths the system was asked to make full: a full path of plain names needs no asking.
    std::size_t FullPathsAsked() const { return fullPathsAsked_; }
    // The longest of them: the system's own pass is slow on long paths of unusual names.
    std::size_t LongestFullPathAsked() const { return longestFullPathAsked_; }

private:
    struct Entry {
        unsigned long attributes = 0;
        bool listed = false;
        std::unordered_map<std::wstring, Entry*> children;  // by upper-cased name
    };

    // A folder met by one of the last walks: null when it does not exist.
    struct RecentFolder {
        std::wstring path;  // its full path, letter case as asked
        Entry* entry = nullptr;
        bool device = false;  // NamesWindowsDevice(path), so that a name in it needs only its own check
    };

    bool Recent(std::wstring_view folder, Entry*& entry, bool* device = nullptr) const;
    void Remember(std::wstring_view folder, Entry* entry, bool device = false);
    // Missing; remembers `folder` (unless empty) as a folder that does not exist.
    PathKind Missing(std::wstring_view folder);
    PathKind LookDirectly(const std::wstring& path);
    bool SystemFullPath(const std::wstring& path, std::wstring& full);
    enum class FullForm { kMade, kNone, kLeavesRoot };
    FullForm MakeFull(const std::wstring& path, std::wstring& full);
    // The system's full form of the whole path.
    FullForm SystemFullForm(const std::wstring& path, std::wstring& full);
    void List(Entry& folder, const std::wstring& path);
    Entry* Root(const std::wstring& root);

    std::deque<Entry> entries_;  // stable addresses for the children maps
    std::unordered_map<std::wstring, Entry*> roots_;
    std::unordered_map<std::wstring, PathKind> looked_;
    // Names asked about in turn mostly lie in the same few folders.
    std::array<RecentFolder, 8> recent_;
    std::size_t nextRecent_ = 0;
    std::wstring upperName_;  // the name looked up last, kept to spare an allocation a lookup
    std::size_t foldersListed_ = 0;
    std::size_t pathsLooked_ = 0;
    std::size_t fullPathsAsked_ = 0;
    std::size_t longestFullPathAsked_ = 0;
    std::size_t questions_ = 0;
};

}  // namespace qor
