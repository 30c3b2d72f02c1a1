#include "editor/gfx/FolderListings.h"

#include <windows.h>

#include <cwctype>
#include <string_view>

#include "core/LexicalPath.h"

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

bool IsDotPart(std::wstring_view part) { return part == L"." || part == L".."; }

// "X:\" and names joined by single backslashes, none of them "." or "..", empty or ending in a
// dot or a blank (which Windows trims): the system would give such a path back as it stands.
bool IsPlainFullPath(const std::wstring& path) {
    if (path.size() < 3 || path[1] != L':' || path[2] != L'\\') return false;
    const wchar_t drive = static_cast<wchar_t>(path[0] | 0x20);
    if (drive < L'a' || drive > L'z') return false;
    std::size_t start = 3;
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        if (end < path.size() && path[end] == L'/') return false;
        if (end == start || path[end - 1] == L'.' || path[end - 1] == L' ') return false;
        if (end + 1 == path.size()) return false;  // a trailing separator
        start = end + 1;
    }
    return true;
}

// Where the first "." or ".." part of the path begins; npos when it has none.
std::size_t FirstDotPart(const std::wstring& path) {
    for (std::size_t start = 0; start < path.size();) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        if (IsDotPart(std::wstring_view(path).substr(start, end - start))) return start;
        start = end + 1;
    }
    return std::wstring::npos;
}

bool IsDeviceName(std::wstring_view name) {
    std::wstring_view stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
    // No device has a longer name ("CONOUT$"): most names are told apart here, without a copy.
    if (stem.size() < 3 || stem.size() > 7) return false;
    const std::wstring base = Upper(stem);
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kDevices) {
        if (base == device) return true;
    }
    return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0);
}

enum class NameForm {
    kListed,   // opened as a listing shows it
    kInvalid,  // no file can have it: Windows refuses to open it
    kAsk,      // trimmed by Windows, a stream or a device: only the system knows
};

NameForm FormOfName(std::wstring_view name, bool last) {
    if (name.empty() || name.back() == L'.' || name.back() == L' ') return NameForm::kAsk;
    bool colon = false;
    for (const wchar_t c : name) {
        if (c < 0x20 || std::wstring_view(L"<>\"/|?*").find(c) != std::wstring_view::npos) return NameForm::kInvalid;
        colon = colon || c == L':';
    }
    // A colon names a stream of a file, which nothing lies below.
    if (colon) return last ? NameForm::kAsk : NameForm::kInvalid;
    return IsDeviceName(name) ? NameForm::kAsk : NameForm::kListed;
}

// The length of the root ("C:\" or "\\server\share\") of a full path; 0 for other forms.
std::size_t RootLength(const std::wstring& full) {
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\' && std::iswalpha(full[0])) return 3;
    if (full.compare(0, 2, L"\\\\") != 0 || full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0) {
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
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return false;
    full.assign(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, &full[0], nullptr);
    if (written == 0 || written >= length) return false;
    full.resize(written);
    return true;
}

// The system's own pass takes out each "." and ".." part by moving the rest of the path (so
// under Wine), which a path of thousands of them turns into seconds. Here they are taken out
// first, as Windows takes them out before it trims names, and the system then gets a path
// without any: the part before the first one, and the whole path at the end.
bool FolderListings::FullPathOf(const std::wstring& path, std::wstring& full) {
    if (path.empty()) return false;
    if (IsPlainFullPath(path)) {
        full = path;
        return true;
    }
    const std::size_t firstDot = FirstDotPart(path);
    if (firstDot == std::wstring::npos) {
        // A name below the current folder, as most names the game's files write.
        if (!IsSeparator(path[0]) && (path.size() < 2 || path[1] != L':')) {
            std::wstring joined = CurrentFolder() + L'\\' + path;
            if (IsPlainFullPath(joined)) {
                full = std::move(joined);
                return true;
            }
        }
        return SystemFullPath(path, full);
    }
    std::wstring out;
    if (!SystemFullPath(firstDot == 0 ? std::wstring(L".\\") : path.substr(0, firstDot), out)) return false;
    // Forms the walk does not know, such as "\\?\" paths that Windows takes as they stand.
    const std::size_t root = RootLength(out);
    if (root == 0) return SystemFullPath(path, full);
    if (out.back() != L'\\') out += L'\\';
    for (std::size_t start = firstDot; start < path.size();) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const std::wstring_view part = std::wstring_view(path).substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == L".") continue;
        if (part == L"..") {
            // Never above the root.
            if (out.size() > root) out.resize(out.rfind(L'\\', out.size() - 2) + 1);
            continue;
        }
        out.append(part);
        out += L'\\';
    }
    if (!IsSeparator(path.back()) && out.size() > root) out.pop_back();
    if (IsPlainFullPath(out)) {
        full = std::move(out);
        return true;
    }
    return SystemFullPath(out, full);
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
    const HANDLE search =
        FindFirstFileExW((path + L"\\*").c_str(), FindExInfoStandard, &found, FindExSearchNameMatch, nullptr, 0);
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
    if (!IsPlainFullPath(path) && !FullPathOf(path, made)) return LookDirectly(path);
    const std::wstring& full = made.empty() ? path : made;
    if (full.size() > kLongestWindowsPath) return PathKind::kMissing;
    const std::size_t rootLength = RootLength(full);
    if (rootLength == 0 || rootLength == full.size()) return LookDirectly(path);

    // The folder part from the folders met last, else down from the root, one listing per
    // folder; the first name a listing lacks ends it.
    const std::size_t lastSlash = full.rfind(L'\\');
    const bool deeper = lastSlash >= rootLength;  // a folder below the root holds the name
    const std::wstring_view folderPart = std::wstring_view(full).substr(0, lastSlash);
    Entry* folder = nullptr;
    std::size_t start = rootLength;
    const std::size_t parentSlash = deeper ? full.rfind(L'\\', lastSlash - 1) : std::wstring::npos;
    if (deeper && Recent(folderPart, folder)) {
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
        if (form == NameForm::kAsk) return LookDirectly(full);
        if (!folder->listed) List(*folder, full.substr(0, start - 1));
        upperName_.assign(name);
        UpperInPlace(upperName_);
        const auto found = folder->children.find(upperName_);
        if (found == folder->children.end()) return Missing(last ? std::wstring_view() : folderPart);
        const Entry& entry = *found->second;
        // A link is followed or not as the system opens it.
        if ((entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return LookDirectly(full);
        if (last) return KindOfAttributes(entry.attributes);
        if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return Missing(folderPart);
        folder = found->second;
        start = slash + 1;
        if (start == lastSlash + 1) Remember(folderPart, folder);
    }
}

bool FolderListings::Recent(std::wstring_view folder, Entry*& entry) const {
    for (const RecentFolder& recent : recent_) {
        if (recent.path == folder) {
            entry = recent.entry;
            return true;
        }
    }
    return false;
}

void FolderListings::Remember(std::wstring_view folder, Entry* entry) {
    RecentFolder& slot = recent_[nextRecent_];
    nextRecent_ = (nextRecent_ + 1) % recent_.size();
    slot.path.assign(folder);
    slot.entry = entry;
}

PathKind FolderListings::Missing(std::wstring_view folder) {
    if (!folder.empty()) Remember(folder, nullptr);
    return PathKind::kMissing;
}

}  // namespace qor
