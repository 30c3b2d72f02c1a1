#include "assets/PropertyFileList.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_set>

#include "assets/LineReader.h"
#include "core/AsciiCase.h"
#include "core/DevicePaths.h"
#include "core/FileIo.h"
#include "core/LexicalPath.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

// Saves and output files keep their backups here; copies of property files must not be listed.
constexpr std::wstring_view kBackupFolderName = L"_revizer_backup";

// A folder as the file system knows it, whatever path or link led to it.
struct FolderIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool operator==(const FolderIdentity& other) const {
        return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
    }
};

struct FolderIdentityHash {
    std::size_t operator()(const FolderIdentity& id) const {
        const std::uint64_t index = (static_cast<std::uint64_t>(id.indexHigh) << 32) | id.indexLow;
        return std::hash<std::uint64_t>()(index ^ (static_cast<std::uint64_t>(id.volume) * 0x9E3779B97F4A7C15ull));
    }
};

// Opening follows links, so this describes what a link points to. False for a link that points
// nowhere or a path that cannot be opened.
bool QueryTarget(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
    const FileHandle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle.Valid() && GetFileInformationByHandle(handle.Get(), &info);
}

bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

bool HasPropertyExtension(std::wstring_view name) {
    // A name that is only the extension (".prb") has none, as with std::filesystem.
    if (name.size() <= 4 || name[name.size() - 4] != L'.') return false;
    if (FoldAscii(name[name.size() - 3]) != L'p' || FoldAscii(name[name.size() - 2]) != L'r') return false;
    const wchar_t last = FoldAscii(name.back());
    return last == L'b' || last == L'd' || last == L't' || last == L'e' || last == L'a';
}

bool IsBackupFolder(std::wstring_view name) {
    return name.size() == kBackupFolderName.size() &&
           std::equal(name.begin(), name.end(), kBackupFolderName.begin(),
                      [](wchar_t a, wchar_t b) { return FoldAscii(a) == b; });
}

struct PendingFolder {
    std::wstring path;
    bool reachedThroughLink = false;
};

// Lists one folder: property files into `files`, sub-folders onto the end of `work`.
void ListFolder(const std::wstring& folder, std::vector<std::wstring>& files, std::vector<PendingFolder>& work) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(JoinPath(folder, L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        DWORD attributes = found.dwFileAttributes;
        const bool link = IsLink(attributes);
        const bool wanted = HasPropertyExtension(name);
        // A link counts as what it points to; only links that could matter are resolved.
        if (link && (wanted || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
            BY_HANDLE_FILE_INFORMATION target{};
            if (!QueryTarget(JoinPath(folder, std::wstring(name)), target)) continue;
            attributes = target.dwFileAttributes;
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if (!IsBackupFolder(name)) work.push_back({JoinPath(folder, std::wstring(name)), link});
        } else if (wanted && (attributes & FILE_ATTRIBUTE_DEVICE) == 0) {
            files.push_back(JoinPath(folder, std::wstring(name)));
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// A longer line than any path, or one with a control character, names no file, and skipping it
// keeps a damaged index file of any size from filling memory with paths.
bool CanNameAFile(std::string_view text) {
    return text.size() <= kLongestWindowsPathBytes &&
           std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Each path at most once, compared ignoring ASCII case.
class PathList {
public:
    void Add(WrittenPath path) {
        if (listed_.insert(FoldAscii(path.Shown())).second) paths_.push_back(std::move(path));
    }
    std::vector<WrittenPath> Take() { return std::move(paths_); }

private:
    std::vector<WrittenPath> paths_;
    std::unordered_set<std::wstring> listed_;
};

// The lines of the index file that name files, joined to the asset root.
void ReadIndexFile(const std::wstring& assetRoot, PathList& files) {
    LineReader reader(JoinPath(JoinPath(assetRoot, L"property"), L"config.txt"));
    std::string_view line;
    while (reader.Next(line)) {
        const std::string_view trimmed = TrimmedView(line);
        if (trimmed.empty() || trimmed == "{" || trimmed == "}" || reader.LineWasCut() || !CanNameAFile(trimmed)) {
            continue;
        }
        if (trimmed.size() == 10 && ToLowerNarrow(trimmed) == "list files") continue;
        std::string narrow(trimmed);
        std::replace(narrow.begin(), narrow.end(), '/', '\\');
        const std::wstring text = AnsiToWideWithFallback(narrow);
        files.Add(WrittenPath::FromText(text, WorkFolderAnchor::kNotAnchored, JoinPath(assetRoot, text)));
    }
}

}  // namespace

bool IsRegularFileFollowingLinks(const std::wstring& path) {
    if (NamesNoFile(path)) return false;
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (IsLink(attributes)) {
        BY_HANDLE_FILE_INFORMATION target{};
        if (!QueryTarget(path, target)) return false;
        attributes = target.dwFileAttributes;
    }
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::vector<std::wstring> WalkPropertyFolder(const std::wstring& folder) {
    std::vector<std::wstring> files;
    std::vector<PendingFolder> work{{folder, false}};
    std::unordered_set<FolderIdentity, FolderIdentityHash> entered;
    // Processed front to back while sub-folders are appended: breadth first.
    for (std::size_t next = 0; next < work.size(); ++next) {
        const PendingFolder current = work[next];
        BY_HANDLE_FILE_INFORMATION info{};
        // Some network file systems give every file the index 0, which identifies nothing.
        if (QueryTarget(current.path, info) && (info.nFileIndexHigh != 0 || info.nFileIndexLow != 0)) {
            if (!entered.insert({info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow}).second) continue;
        } else if (current.reachedThroughLink) {
            // Without its identity a linked folder could lead back into the tree for ever.
            continue;
        }
        ListFolder(current.path, files, work);
    }
    return files;
}

std::vector<WrittenPath> ListPropertyFiles(const std::wstring& assetRoot) {
    PathList files;
    // An empty root would make every path relative to the current folder.
    if (assetRoot.empty()) return files.Take();
    ReadIndexFile(assetRoot, files);
    for (std::wstring& path : WalkPropertyFolder(JoinPath(assetRoot, L"property"))) {
        files.Add(WrittenPath::ChosenByUser(std::move(path)));
    }
    return files.Take();
}

}  // namespace qor
