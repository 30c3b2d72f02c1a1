#include "editor/gfx/GfxPaths.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "assets/WideText.h"
#include "core/DevicePaths.h"
#include "core/FileIo.h"
#include "core/LexicalPath.h"
#include "core/TextHelpers.h"
#include "core/WrittenPaths.h"

namespace qor {

namespace {

constexpr std::wstring_view kViraWork = L"vira work";
constexpr unsigned char kGfxCandidateCount = 4;

// `joined`, a game file's text or a part of it, below `folder`, judged as joined. Names nothing
// when it would be longer than any path.
WrittenPath Below(const WrittenPath& folder, std::wstring_view joined) {
    if (folder.Shown().size() + joined.size() > kLongestWindowsPath) return {};
    WrittenPath path = folder.Join(joined);
    if (path.Shown().size() > kLongestWindowsPath) return {};
    return path;
}

// The text as a path of its own (absolute, or relative to the current folder).
WrittenPath AsWritten(const std::wstring& text) {
    if (text.size() > kLongestWindowsPath) return {};
    return WrittenPath::FromText(text, WorkFolderAnchor::kNotAnchored, text);
}

// A path the program made of `path` without a file's text (its folder, its name with another
// extension): it names a file only when `path` does, and keeps its root.
WrittenPath MadeOf(const WrittenPath& path, std::wstring made) {
    return path.NamesFile() ? WrittenPath::ChosenByUser(std::move(made)) : WrittenPath();
}

std::wstring Replaced(std::wstring text, wchar_t from, wchar_t to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// Where the text after the first "vira work" + separator (any case) begins, or npos.
std::size_t AfterViraWork(const std::wstring& text, wchar_t separator) {
    const std::wstring marker = std::wstring(kViraWork) + separator;
    const std::size_t at = ToLowerCase(text).find(marker);
    return at == std::wstring::npos ? at : at + marker.size();
}

// Where the file name's extension begins (its size when it has none), as
// std::filesystem::path::extension finds it, without parsing a path of thousands of parts
// into as many pieces.
std::size_t ExtensionStart(const std::wstring& path) {
    std::size_t name = path.find_last_of(L"\\/");
    name = name != std::wstring::npos ? name + 1 : (path.size() >= 2 && path[1] == L':' ? 2 : 0);
    const std::wstring_view fileName = std::wstring_view(path).substr(name);
    if (fileName.empty() || (fileName.size() <= 2 && fileName[0] == L'.')) return path.size();
    const std::size_t dot = fileName.rfind(L'.');
    return dot == 0 || dot == std::wstring_view::npos ? path.size() : name + dot;
}

// The same path with its extension replaced by ".dds". Another extension changes neither the
// path's root nor its names: the texture names a file when the path does.
std::wstring TextureOf(const std::wstring& path) { return path.substr(0, ExtensionStart(path)) + L".dds"; }

// ResolveGfxPath's candidate `index` for `name`, the text with backslashes only.
WrittenPath GfxCandidate(const WrittenPath& assetRoot, const WrittenPath& folder, const std::wstring& name,
                         unsigned char index) {
    switch (index) {
        case 0: {
            const std::size_t rest = AfterViraWork(name, L'\\');
            return rest != std::wstring::npos ? Below(assetRoot, std::wstring_view(name).substr(rest))
                                              : Below(folder, name);
        }
        case 1:
            return AsWritten(name);
        case 2:
            return Below(assetRoot, name);
        default:
            return Below(folder, FileNameOfPath(name));
    }
}

// The class-folder rule's candidate: base folder / what follows pc/<class>/ or pc2/<class>/
// after "vira work/", when <class> is the base folder's own; nothing otherwise.
WrittenPath ClassFolderCandidate(const WrittenPath& baseFolder, const std::wstring& text) {
    const std::wstring name = Replaced(text, L'\\', L'/');
    const std::size_t after = AfterViraWork(name, L'/');
    if (after == std::wstring::npos) return {};
    // pc or pc2, the class folder, then at least one more slash.
    const std::wstring rest = name.substr(after);
    const std::size_t first = rest.find(L'/');
    const std::size_t second = first == std::wstring::npos ? first : rest.find(L'/', first + 1);
    if (second == std::wstring::npos) return {};
    const std::wstring tree = ToLowerCase(rest.substr(0, first));
    const std::wstring classFolder = ToLowerCase(rest.substr(first + 1, second - first - 1));
    const std::wstring baseClass = ToLowerCase(FileNameOfPath(baseFolder.Shown()));
    if ((tree != L"pc" && tree != L"pc2") || classFolder.empty() || classFolder != baseClass) return {};
    return Below(baseFolder, Replaced(rest.substr(second + 1), L'/', L'\\'));
}

}  // namespace

std::wstring FolderOfPath(const std::wstring& path) { return std::filesystem::path(path).parent_path().wstring(); }

std::wstring FileNameOfPath(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

WrittenPath FolderOfPath(const WrittenPath& path) { return MadeOf(path, FolderOfPath(path.Shown())); }

std::wstring ResolveMsaPath(const WrittenPath& assetRoot, const WrittenPath& motionFolder, std::string_view text) {
    const std::wstring name = Replaced(AnsiToWideWithFallback(text), L'\\', L'/');
    // The file-name candidate would drop the NUL with the folder part before it.
    if (HoldsNul(name)) return {};
    const std::size_t rest = AfterViraWork(name, L'/');
    const WrittenPath candidates[] = {
        rest != std::wstring::npos ? Below(assetRoot, std::wstring_view(name).substr(rest)) : Below(motionFolder, name),
        Below(motionFolder, FileNameOfPath(name)),
    };
    for (const WrittenPath& candidate : candidates) {
        if (IsRegularFile(candidate.Openable())) return candidate.Openable();
    }
    return {};
}

WrittenPath ResolveGfxPath(FolderListings& files, const WrittenPath& assetRoot, const WrittenPath& folder,
                           const std::wstring& text, GfxPathPick& pick) {
    pick = {0, false};
    // The file-name candidate would drop the NUL with the folder part before it.
    if (HoldsNul(text)) return {};
    const std::wstring name = Replaced(text, L'/', L'\\');
    // Made one at a time: most references are found by the first. A name without a folder part
    // makes the file-name candidate the first again.
    const unsigned char count = name.find(L'\\') == std::wstring::npos ? kGfxCandidateCount - 1 : kGfxCandidateCount;
    std::array<WrittenPath, kGfxCandidateCount> candidates;
    for (unsigned char i = 0; i < count; ++i) {
        candidates[i] = GfxCandidate(assetRoot, folder, name, i);
        const std::wstring& candidate = candidates[i].Openable();
        if (candidate.empty()) continue;
        pick = {i, false};
        if (files.Exists(candidate)) return std::move(candidates[i]);
        if (ToLowerCase(candidate.substr(ExtensionStart(candidate))) == L".gr2") continue;
        std::wstring texture = TextureOf(candidate);
        pick.texture = true;
        if (files.IsFile(texture)) return MadeOf(candidates[i], std::move(texture));
    }
    pick = {0, false};
    return std::move(candidates[0]);
}

WrittenPath ResolveGfxPath(FolderListings& files, const WrittenPath& assetRoot, const WrittenPath& folder,
                           const std::wstring& text) {
    GfxPathPick pick;
    return ResolveGfxPath(files, assetRoot, folder, text, pick);
}

WrittenPath GfxPathOfPick(const WrittenPath& assetRoot, const WrittenPath& folder, const std::wstring& text,
                          GfxPathPick pick) {
    if (HoldsNul(text)) return {};
    WrittenPath path = GfxCandidate(assetRoot, folder, Replaced(text, L'/', L'\\'), pick.candidate);
    return pick.texture ? MadeOf(path, TextureOf(path.Shown())) : path;
}

WrittenPath OpenablePath(FolderListings& files, WrittenPath path) {
    if (path.Shown().size() <= kLongestPlainPath) return path;
    std::wstring full;
    if (!path.NamesFile() || !files.FullPathOf(path.Shown(), full) || full.size() > kLongestPlainPath) return {};
    return path.MadeFull(std::move(full));
}

WrittenPath ResolveGfxPath(const WrittenPath& assetRoot, const WrittenPath& folder, const std::wstring& text) {
    FolderListings files;
    return ResolveGfxPath(files, assetRoot, folder, text);
}

WrittenPath ResolveMsmPath(FolderListings& files, bool classFolderRule, const WrittenPath& baseFolder,
                           const WrittenPath& assetRoot, const WrittenPath& folder, const std::wstring& text) {
    if (classFolderRule && !baseFolder.Shown().empty()) {
        const WrittenPath candidate = ClassFolderCandidate(baseFolder, text);
        if (files.Exists(candidate.Openable())) return candidate;
    }
    return ResolveGfxPath(files, assetRoot, folder, text);
}

WrittenPath ResolveMsmPath(bool classFolderRule, const WrittenPath& baseFolder, const WrittenPath& assetRoot,
                           const WrittenPath& folder, const std::wstring& text) {
    FolderListings files;
    return ResolveMsmPath(files, classFolderRule, baseFolder, assetRoot, folder, text);
}

}  // namespace qor
