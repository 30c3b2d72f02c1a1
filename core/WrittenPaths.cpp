#include "core/WrittenPaths.h"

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

WrittenPath WrittenPath::FromText(std::wstring_view text, WorkFolderAnchor anchor, std::wstring path) {
    const bool namesFile = !WrittenTextNamesNoFile(text, anchor);
    return WrittenPath(std::move(path), namesFile);
}

WrittenPath WrittenPath::ChosenByUser(std::wstring path) {
    const bool namesFile = !NamesNoFile(path);
    return WrittenPath(std::move(path), namesFile);
}

WrittenPath WrittenPath::Join(std::wstring_view name) const {
    std::wstring path = JoinPath(path_, std::wstring(name));
    // The join keeps the folder's components and adds the name's, each judged already; only a
    // root can be new, and only where the folder was empty.
    const bool gainedRoot = HasNetworkRoot(path) && !HasNetworkRoot(path_);
    const bool namesFile = namesFile_ && !gainedRoot && !WrittenTextNamesNoFile(name, WorkFolderAnchor::kNotAnchored);
    return WrittenPath(std::move(path), namesFile);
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
