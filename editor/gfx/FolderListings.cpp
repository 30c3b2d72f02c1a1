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

std::wstring Upper(std::wstring_view text) {
    std::wstring upper(text);
    if (!upper.empty()) CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    return upper;
}

PathKind KindOfAttributes(DWORD attributes) {
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DEVICE) != 0) return PathKind::kMissing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::kFolder : PathKind::kFile;
}

// Absolute, with "." and ".." taken out as Windows takes them out before it opens a path.
bool FullPath(const std::wstring& path, std::wstring& full) {
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return false;
    full.assign(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, &full[0], nullptr);
    if (written == 0 || written >= length) return false;
    full.resize(written);
    return true;
}

bool IsDeviceName(std::wstring_view name) {
    std::wstring base = Upper(name.substr(0, name.find(L'.')));
    while (!base.empty() && base.back() == L' ') base.pop_back();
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

}  // namespace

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
    if (path.empty() || path.size() > kLongestWindowsPath) return PathKind::kMissing;
    std::wstring full;
    if (!FullPath(path, full)) return LookDirectly(path);
    if (full.size() > kLongestWindowsPath) return PathKind::kMissing;
    const std::size_t rootLength = RootLength(full);
    if (rootLength == 0 || rootLength == full.size()) return LookDirectly(path);

    // Down from the root, one listing per folder; the first name a listing lacks ends it.
    Entry* folder = Root(full.substr(0, rootLength - 1));
    for (std::size_t start = rootLength;;) {
        const std::size_t slash = full.find(L'\\', start);
        const bool last = slash == std::wstring::npos;
        const std::wstring_view name = std::wstring_view(full).substr(start, last ? std::wstring::npos : slash - start);
        const NameForm form = FormOfName(name, last);
        if (form == NameForm::kInvalid) return PathKind::kMissing;
        if (form == NameForm::kAsk) return LookDirectly(path);
        if (!folder->listed) List(*folder, full.substr(0, start - 1));
        const auto found = folder->children.find(Upper(name));
        if (found == folder->children.end()) return PathKind::kMissing;
        const Entry& entry = *found->second;
        // A link is followed or not as the system opens it.
        if ((entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return LookDirectly(path);
        if (last) return KindOfAttributes(entry.attributes);
        if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return PathKind::kMissing;
        folder = found->second;
        start = slash + 1;
    }
}

}  // namespace qor
