#include "core/WrittenPaths.h"

#include <windows.h>

#include "core/DevicePaths.h"
#include "core/FileIo.h"

namespace qor {

namespace {

constexpr std::wstring_view kWorkFolder = L"vira work";

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool IsWorkFolderAt(std::wstring_view text, std::size_t at) {
    if (text.size() - at <= kWorkFolder.size()) return false;
    for (std::size_t i = 0; i < kWorkFolder.size(); ++i) {
        if (AsciiLower(text[at + i]) != kWorkFolder[i]) return false;
    }
    return IsSeparator(text[at + kWorkFolder.size()]);
}

// Two separators first: a network root, or a device namespace ("\\.\", "\\?\").
bool HasNetworkRoot(std::wstring_view text) { return text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1]); }

// A drive letter, ':' and a separator, or a network root. "C:" followed by a name is relative to
// that drive's current folder, so it counts as relative.
bool IsAbsoluteText(std::wstring_view text) {
    if (text.size() >= 3 && IsAsciiLetter(text[0]) && text[1] == L':' && IsSeparator(text[2])) return true;
    return HasNetworkRoot(text);
}

wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// The next component of `text` from `at` (up to a separator or the end), upper-cased.
std::wstring UpperComponent(std::wstring_view text, std::size_t& at) {
    std::wstring component;
    for (; at < text.size() && !IsSeparator(text[at]); ++at) component += AsciiUpper(text[at]);
    if (at < text.size()) ++at;
    return component;
}

// "\\HOST\SHARE" of the host and share names that begin at `at`.
std::wstring ShareRoot(std::wstring_view text, std::size_t at) {
    std::wstring root = L"\\\\" + UpperComponent(text, at);
    root += L'\\';
    root += UpperComponent(text, at);
    return root;
}

enum class RootKind { kOwn, kNone, kDevice };

// The drive ("X:") or share ("\\HOST\SHARE") that the text names as its root, upper-cased, with
// a long form ("\\?\X:", "\\?\UNC\host\share") taken as the plain one it stands for.
RootKind RootOfText(std::wstring_view text, std::wstring& root) {
    if (NamesDeviceNamespace(text)) return RootKind::kDevice;
    const bool longForm =
        text.size() >= 4 && IsSeparator(text[0]) && IsSeparator(text[1]) && text[2] == L'?' && IsSeparator(text[3]);
    if (longForm) {
        text.remove_prefix(4);
        // Not a device namespace: a drive or "UNC\" follows.
        if (text.size() >= 2 && text[1] == L':') {
            root = {AsciiUpper(text[0]), L':'};
            return RootKind::kOwn;
        }
        root = ShareRoot(text, 4);  // after "UNC\\"
        return RootKind::kOwn;
    }
    if (HasNetworkRoot(text)) {
        root = ShareRoot(text, 2);
        return RootKind::kOwn;
    }
    // The system reads any character but a separator before ':' as a drive.
    if (text.size() >= 2 && !IsSeparator(text[0]) && text[1] == L':') {
        root = {AsciiUpper(text[0]), L':'};
        return RootKind::kOwn;
    }
    return RootKind::kNone;
}

// The root of the current folder, where a text without a root of its own lies.
bool CurrentRoot(std::wstring& root) {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD written = GetFullPathNameW(L".", MAX_PATH + 1, buffer, nullptr);
    if (written == 0 || written > MAX_PATH) return false;
    return RootOfText(std::wstring_view(buffer, written), root) == RootKind::kOwn;
}

const std::wstring& NoPath() {
    static const std::wstring empty;
    return empty;
}

}  // namespace

std::size_t AfterWorkFolderStart(std::wstring_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (IsWorkFolderAt(text, at)) return at + kWorkFolder.size() + 1;
    }
    return std::wstring_view::npos;
}

bool WrittenTextNamesNoFile(std::wstring_view text, WorkFolderAnchor anchor) {
    if (anchor == WorkFolderAnchor::kAnchored) {
        const std::size_t rest = AfterWorkFolderStart(text);
        if (rest != std::wstring_view::npos) text.remove_prefix(rest);
    }
    // "\??\" (a raw object name) is a device namespace to NamesNoFile.
    return HasNetworkRoot(text) || NamesNoFile(text);
}

bool FullFormKeepsRoot(std::wstring_view path, std::wstring_view full) {
    std::wstring fullRoot;
    if (RootOfText(full, fullRoot) != RootKind::kOwn) return false;
    std::wstring root;
    switch (RootOfText(path, root)) {
        case RootKind::kOwn:
            return root == fullRoot;
        case RootKind::kNone:
            return CurrentRoot(root) && root == fullRoot;
        default:
            return false;
    }
}

WrittenPath WrittenPath::FromText(std::wstring_view text, WorkFolderAnchor anchor, std::wstring path) {
    // A reader's join can make a raw system name of a text that is none ("\" and "??\UNC\...").
    const bool namesFile = !WrittenTextNamesNoFile(text, anchor) && !NamesDeviceNamespace(path);
    return WrittenPath(std::move(path), namesFile);
}

WrittenPath WrittenPath::ChosenByUser(std::wstring path) {
    const bool namesFile = !NamesNoFile(path);
    return WrittenPath(std::move(path), namesFile);
}

WrittenPath WrittenPath::Join(std::wstring_view name) const {
    std::wstring path = JoinPath(path_, std::wstring(name));
    // The join keeps the folder's components and adds the name's, each judged already; only a
    // root can be new: a share where the folder was empty, a device namespace where it was "\".
    const bool gainedRoot = (HasNetworkRoot(path) && !HasNetworkRoot(path_)) || NamesDeviceNamespace(path);
    const bool namesFile = namesFile_ && !gainedRoot && !WrittenTextNamesNoFile(name, WorkFolderAnchor::kNotAnchored);
    return WrittenPath(std::move(path), namesFile);
}

WrittenPath WrittenPath::MadeFull(std::wstring full) const {
    const bool namesFile = namesFile_ && FullFormKeepsRoot(path_, full) && !NamesNoFile(full);
    return WrittenPath(std::move(full), namesFile);
}

const std::wstring& WrittenPath::Openable() const { return namesFile_ ? path_ : NoPath(); }

WrittenPath PathWrittenInFile(std::wstring_view text, const std::wstring& root, const std::wstring& base) {
    const std::size_t rest = AfterWorkFolderStart(text);
    std::wstring path;
    if (rest != std::wstring_view::npos) {
        path = JoinPath(root, std::wstring(text.substr(rest)));
    } else if (IsAbsoluteText(text)) {
        path = std::wstring(text);
    } else {
        path = JoinPath(base.empty() ? root : base, std::wstring(text));
    }
    return WrittenPath::FromText(text, WorkFolderAnchor::kAnchored, std::move(path));
}

}  // namespace qor
