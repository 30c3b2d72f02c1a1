#include "editor/gfx/FolderListings.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <string_view>

#include "core/DevicePaths.h"
#include "core/LexicalPath.h"
#include "core/WrittenPaths.h"

namespace qor {

namespace {

// Paths this long are not kept as keys: only a damaged file names them, and each would hold
// its whole length once more.
constexpr std::size_t kLongestKeptLook = 1024;

// Names of plain letters are upper-cased here: the system's call costs more than the lookup
// it serves, and it maps these letters the same way.
void UpperInPlace(std::wstring& text) {
    for (wchar_t& c : text) {
        if (c >= 0x80) {
            CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
            return;
        }
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - (L'a' - L'A'));
    }
}

std::wstring Upper(std::wstring_view text) {
    std::wstring upper(text);
    UpperInPlace(upper);
    return upper;
}

PathKind KindOfAttributes(DWORD attributes) {
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DEVICE) != 0) return PathKind::kMissing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::kFolder : PathKind::kFile;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "X:\" and names joined by single backslashes, none of them "." or "..", empty, ending in a
// dot or a blank (which Windows trims) or holding a NUL: the system would give such a path back
// as it stands.
bool IsPlainFullPath(const std::wstring& path) {
    if (path.size() < 3 || path[1] != L':' || path[2] != L'\\') return false;
    const wchar_t drive = static_cast<wchar_t>(path[0] | 0x20);
    if (drive < L'a' || drive > L'z') return false;
    std::size_t start = 3;
    while (start < path.size()) {
        std::size_t end = start;
        for (; end < path.size() && !IsSeparator(path[end]); ++end) {
            // Told here, in the one pass over the path that most questions take.
            if (path[end] == L'\0') return false;
        }
        if (end < path.size() && path[end] == L'/') return false;
        if (end == start || path[end - 1] == L'.' || path[end - 1] == L' ') return false;
        if (end + 1 == path.size()) return false;  // a trailing separator
        start = end + 1;
    }
    return true;
}

// Where the first part of the path begins that Windows changes when it makes the path full:
// "." and "..", and names ending in a dot or a blank, which it trims. npos when it has none.
// A drive-relative path ("C:name") has its first part after the drive.
std::size_t FirstWalkedPart(const std::wstring& path) {
    std::size_t start = path.size() >= 2 && path[1] == L':' && (path.size() == 2 || !IsSeparator(path[2])) ? 2 : 0;
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        if (end > start && (path[end - 1] == L'.' || path[end - 1] == L' ')) return start;
        start = end + 1;
    }
    return std::wstring::npos;
}

enum class NameForm {
    kListed,   // looked up in its folder's listing as it stands
    kInvalid,  // no file can have it: Windows refuses to open it
    kAsk,      // a stream of a file, or the end of a path that ends in a separator
};

// A name of a path made full: Windows has trimmed it already, so a dot or a blank at its end
// belongs to the name.
NameForm FormOfName(std::wstring_view name, bool last) {
    if (name.empty()) return NameForm::kAsk;
    bool colon = false;
    for (const wchar_t c : name) {
        if (c < 0x20 || std::wstring_view(L"<>\"/|?*").find(c) != std::wstring_view::npos) return NameForm::kInvalid;
        colon = colon || c == L':';
    }
    // A colon names a stream of a file, which nothing lies below.
    if (colon) return last ? NameForm::kAsk : NameForm::kInvalid;
    return NameForm::kListed;
}

// A path made full, in the form the system opens as it stands: asked again in the usual form, a
// name ending in a dot or a blank would be trimmed once more and name another file.
std::wstring LiteralForm(const std::wstring& full) {
    bool trimmable = false;
    for (std::size_t i = 0; i < full.size() && !trimmable; ++i) {
        trimmable = (full[i] == L'.' || full[i] == L' ') && (i + 1 == full.size() || full[i + 1] == L'\\');
    }
    if (!trimmable) return full;
    if (full.size() >= 3 && full[1] == L':') return L"\\\\?\\" + full;
    if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC" + full.substr(1);
    return full;
}

// The length of the root ("C:\" or "\\server\share\") of a full path; 0 for other forms.
std::size_t RootLength(const std::wstring& full) {
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\' && std::iswalpha(full[0])) return 3;
    if (full.compare(0, 2, L"\\\\") != 0 || full.compare(0, 4, L"\\\\?\\") == 0 ||
        full.compare(0, 4, L"\\\\.\\") == 0) {
        return 0;
    }
    const std::size_t server = full.find(L'\\', 2);
    if (server == std::wstring::npos || server == 2) return 0;
    const std::size_t share = full.find(L'\\', server + 1);
    if (share == std::wstring::npos || share == server + 1) return 0;
    return share + 1;
}

// The current folder; empty when the system cannot tell it.
std::wstring CurrentFolder() {
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    if (length == 0) return {};
    std::wstring folder(length, L'\0');
    const DWORD written = GetCurrentDirectoryW(length, &folder[0]);
    folder.resize(written < length ? written : 0);
    // The root of a drive ends in its separator.
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

}  // namespace

bool FolderListings::SystemFullPath(const std::wstring& path, std::wstring& full) {
    ++fullPathsAsked_;
    if (path.size() > longestFullPathAsked_) longestFullPathAsked_ = path.size();
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return false;
    full.assign(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, &full[0], nullptr);
    if (written == 0 || written >= length) return false;
    // Only what was written counts: a count one too high has been seen for a Unix path under Wine.
    full.resize(written);
    full.resize(std::wcslen(full.c_str()));
    return !full.empty();
}

// The system's own pass takes out "." and ".." parts and trims names by moving the rest of the
// path each time (so under Wine), which a path of thousands of them turns into seconds. Here
// the system makes full only the part before the first such name, and the walk does the rest as
// Windows does: "." dropped, ".." going up (never above the root), one dot trimmed from a name
// ending in a dot, and at the end of the path every dot and blank.
FolderListings::FullForm FolderListings::SystemFullForm(const std::wstring& path, std::wstring& full) {
    if (!SystemFullPath(path, full)) return FullForm::kNone;
    return FullFormKeepsRoot(path, full) ? FullForm::kMade : FullForm::kLeavesRoot;
}

FolderListings::FullForm FolderListings::MakeFull(const std::wstring& path, std::wstring& full) {
    // The system would make full only what comes before a NUL, and the walk what comes after it.
    if (path.empty() || HoldsNul(path)) return FullForm::kNone;
    if (IsPlainFullPath(path)) {
        full = path;
        return FullForm::kMade;
    }
    // Unix paths under Wine ("/tmp/x") and "\\?\" or "\\.\" paths: the system's own forms.
    const bool systemForm = (path[0] == L'/' && (path.size() == 1 || !IsSeparator(path[1]))) ||
                            (path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
                             (path[2] == L'?' || path[2] == L'.') && (path.size() == 3 || IsSeparator(path[3])));
    const std::size_t first = systemForm ? std::wstring::npos : FirstWalkedPart(path);
    if (first == std::wstring::npos) {
        // A name below the current folder, as most names the game's files write.
        if (!systemForm && !IsSeparator(path[0]) && (path.size() < 2 || path[1] != L':')) {
            std::wstring joined = CurrentFolder() + L'\\' + path;
            if (IsPlainFullPath(joined)) {
                full = std::move(joined);
                return FullForm::kMade;
            }
        }
        return SystemFullForm(path, full);
    }
    // The walk never climbs above the root of what comes before the first part it walks.
    std::wstring out;
    if (!SystemFullPath(first == 0 ? std::wstring(L".\\") : path.substr(0, first), out)) return FullForm::kNone;
    // Forms the walk does not know, such as a server without a share.
    const std::size_t root = RootLength(out);
    if (root == 0) return SystemFullForm(path, full);
    if (out.back() != L'\\') out += L'\\';
    for (std::size_t start = first; start < path.size();) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const std::wstring_view part = std::wstring_view(path).substr(start, end - start);
        const bool last = end == path.size();
        start = end + 1;
        if (part.empty()) continue;
        if (part == L"." || part == L"..") {
            if (part == L".." && out.size() > root) out.resize(out.rfind(L'\\', out.size() - 2) + 1);
            // A path ending in a dot part ends in the folder it names, without a separator.
            if (last && out.size() > root) out.pop_back();
            continue;
        }
        out.append(part);
        if (last) break;
        if (out.back() == L'.') out.pop_back();
        out += L'\\';
    }
    if (!IsSeparator(path.back())) {
        while (out.size() > root && (out.back() == L'.' || out.back() == L' ')) out.pop_back();
    }
    full = std::move(out);
    return FullForm::kMade;
}

PathKind FolderListings::LookDirectly(const std::wstring& path) {
    const auto known = looked_.find(path);
    if (known != looked_.end()) return known->second;
    ++pathsLooked_;
    const PathKind kind = KindOfAttributes(GetFileAttributesW(path.c_str()));
    if (path.size() <= kLongestKeptLook) looked_.emplace(path, kind);
    return kind;
}

FolderListings::Entry* FolderListings::Root(const std::wstring& root) {
    const std::wstring key = Upper(root);
    const auto found = roots_.find(key);
    if (found != roots_.end()) return found->second;
    entries_.emplace_back();
    entries_.back().attributes = FILE_ATTRIBUTE_DIRECTORY;
    return roots_.emplace(key, &entries_.back()).first->second;
}

void FolderListings::List(Entry& folder, const std::wstring& path) {
    folder.listed = true;
    ++foldersListed_;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW((LiteralForm(path) + L"\\*").c_str(), FindExInfoStandard, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        entries_.emplace_back();
        Entry* entry = &entries_.back();
        entry->attributes = found.dwFileAttributes;
        folder.children.emplace(Upper(name), entry);
        // A short name opens the same entry.
        if (found.cAlternateFileName[0] != L'\0') folder.children.emplace(Upper(found.cAlternateFileName), entry);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

PathKind FolderListings::KindOf(const std::wstring& path) {
    ++questions_;
    if (path.empty() || path.size() > kLongestWindowsPath) return PathKind::kMissing;
    std::wstring made;
    // A plain path holds no NUL, and FullPathOf makes none full: past a NUL the walk would see
    // parts that the system never reads.
    if (!IsPlainFullPath(path)) {
        const FullForm form = MakeFull(path, made);
        if (form == FullForm::kLeavesRoot) return PathKind::kMissing;
        if (form == FullForm::kNone) return NamesNoFile(path) ? PathKind::kMissing : LookDirectly(path);
    }
    const std::wstring& full = made.empty() ? path : made;
    if (full.size() > kLongestWindowsPath) return PathKind::kMissing;
    // The system answers for a device as for a file; no reader may open one as a file. Asked only
    // of a path the system is asked about or a listing holds: most names end at one it lacks.
    const auto look = [this, &full](const std::wstring& asked) {
        return NamesWindowsDevice(full) ? PathKind::kMissing : LookDirectly(asked);
    };
    const std::size_t rootLength = RootLength(full);
    // A form the walk does not know is the system's to answer; a root is asked in its full form.
    if (rootLength == 0) return look(path);
    if (rootLength == full.size()) return look(full);

    // The folder part from the folders met last, else down from the root, one listing per
    // folder; the first name a listing lacks ends it.
    const std::size_t lastSlash = full.rfind(L'\\');
    const bool deeper = lastSlash >= rootLength;  // a folder below the root holds the name
    const std::wstring_view folderPart = std::wstring_view(full).substr(0, lastSlash);
    Entry* folder = nullptr;
    // Whether the folder part names a device: the full path does when it or the last name does.
    bool folderDevice = false;
    std::size_t start = rootLength;
    const std::size_t parentSlash = deeper ? full.rfind(L'\\', lastSlash - 1) : std::wstring::npos;
    if (deeper && Recent(folderPart, folder, &folderDevice)) {
        if (folder == nullptr) return PathKind::kMissing;
        start = lastSlash + 1;
    } else if (parentSlash != std::wstring::npos && parentSlash >= rootLength &&
               Recent(folderPart.substr(0, parentSlash), folder)) {
        // A folder new to the last walks in one they met, as the folders of one name in turn.
        if (folder == nullptr) return Missing(folderPart);
        start = parentSlash + 1;
    } else {
        folder = Root(full.substr(0, rootLength - 1));
    }
    for (;;) {
        const std::size_t slash = full.find(L'\\', start);
        const bool last = slash == std::wstring::npos;
        const std::wstring_view name = std::wstring_view(full).substr(start, last ? std::wstring::npos : slash - start);
        const NameForm form = FormOfName(name, last);
        if (form == NameForm::kInvalid) return Missing(last ? std::wstring_view() : folderPart);
        // Asked in the form Windows would open: the text as written may be thousands of dot parts.
        if (form == NameForm::kAsk) return look(LiteralForm(full));
        if (!folder->listed) List(*folder, full.substr(0, start - 1));
        upperName_.assign(name);
        UpperInPlace(upperName_);
        const auto found = folder->children.find(upperName_);
        if (found == folder->children.end()) return Missing(last ? std::wstring_view() : folderPart);
        const Entry& entry = *found->second;
        // A link is followed or not as the system opens it.
        if ((entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return look(LiteralForm(full));
        if (last) {
            if (!deeper) folderDevice = NamesWindowsDevice(folderPart);
            return folderDevice || NamesWindowsDevice(name) ? PathKind::kMissing : KindOfAttributes(entry.attributes);
        }
        if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return Missing(folderPart);
        folder = found->second;
        start = slash + 1;
        if (start == lastSlash + 1) {
            folderDevice = NamesWindowsDevice(folderPart);
            Remember(folderPart, folder, folderDevice);
        }
    }
}

bool FolderListings::Recent(std::wstring_view folder, Entry*& entry, bool* device) const {
    for (const RecentFolder& recent : recent_) {
        if (recent.path == folder) {
            entry = recent.entry;
            if (device != nullptr) *device = recent.device;
            return true;
        }
    }
    return false;
}

void FolderListings::Remember(std::wstring_view folder, Entry* entry, bool device) {
    // A folder this long is met only in a damaged file; kept, it would hold its length eight times.
    if (folder.size() > kLongestKeptLook) return;
    RecentFolder& slot = recent_[nextRecent_];
    nextRecent_ = (nextRecent_ + 1) % recent_.size();
    slot.path.assign(folder);
    slot.entry = entry;
    slot.device = device;
}

PathKind FolderListings::Missing(std::wstring_view folder) {
    if (!folder.empty()) Remember(folder, nullptr);
    return PathKind::kMissing;
}

}  // namespace qor
