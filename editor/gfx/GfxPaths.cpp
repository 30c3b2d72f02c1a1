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

// folder / joined, where `joined` is `text` of a game file or the part of it after the work
// folder (kAnchored) or its file name: judged as the file wrote it. Names nothing when it would
// be longer than any path.
WrittenPath Candidate(const std::wstring& folder, const std::wstring& text, WorkFolderAnchor anchor,
                      const std::wstring& joined) {
    if (folder.size() + joined.size() > kLongestWindowsPath) return {};
    std::wstring path = JoinPath(folder, joined);
    if (path.size() > kLongestWindowsPath) return {};
    return WrittenPath::FromText(text, anchor, std::move(path));
}

WrittenPath Candidate(const std::wstring& folder, const std::wstring& text) {
    return Candidate(folder, text, WorkFolderAnchor::kNotAnchored, text);
}

std::wstring Replaced(std::wstring text, wchar_t from, wchar_t to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// The text after the first "vira work" + separator (any case), or false.
bool AfterViraWork(const std::wstring& text, wchar_t separator, std::wstring& rest) {
    const std::wstring marker = std::wstring(kViraWork) + separator;
    const std::size_t at = ToLowerCase(text).find(marker);
    if (at == std::wstring::npos) return false;
    rest = text.substr(at + marker.size());
    return true;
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

// ResolveGfxPath's candidates, in order.
std::array<WrittenPath, 4> GfxCandidates(const std::wstring& assetRoot, const std::wstring& folder,
                                         const std::wstring& text) {
    // The file-name candidate would drop the NUL with the folder part before it.
    if (HoldsNul(text)) return {};
    const std::wstring name = Replaced(text, L'/', L'\\');
    std::wstring rest;
    const std::wstring fileName = FileNameOfPath(name);
    return {
        AfterViraWork(name, L'\\', rest) ? Candidate(assetRoot, name, WorkFolderAnchor::kAnchored, rest)
                                         : Candidate(folder, name),
        Candidate(std::wstring(), name),
        Candidate(assetRoot, name),
        Candidate(folder, fileName, WorkFolderAnchor::kNotAnchored, fileName),
    };
}

}  // namespace

std::wstring FolderOfPath(const std::wstring& path) { return std::filesystem::path(path).parent_path().wstring(); }

std::wstring FileNameOfPath(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ResolveMsaPath(const std::wstring& assetRoot, const std::wstring& motionFolder, std::string_view text) {
    const std::wstring name = Replaced(AnsiToWideWithFallback(text), L'\\', L'/');
    // The file-name candidate would drop the NUL with the folder part before it.
    if (HoldsNul(name)) return {};
    std::wstring rest;
    const std::wstring fileName = FileNameOfPath(name);
    const WrittenPath candidates[] = {
        AfterViraWork(name, L'/', rest) ? Candidate(assetRoot, name, WorkFolderAnchor::kAnchored, rest)
                                        : Candidate(motionFolder, name),
        Candidate(motionFolder, fileName, WorkFolderAnchor::kNotAnchored, fileName),
    };
    for (const WrittenPath& candidate : candidates) {
        if (IsRegularFile(candidate.Openable())) return candidate.Openable();
    }
    return {};
}

std::wstring ResolveGfxPath(FolderListings& files, const std::wstring& assetRoot, const std::wstring& folder,
                            const std::wstring& text, GfxPathPick& pick) {
    const std::array<WrittenPath, 4> candidates = GfxCandidates(assetRoot, folder, text);
    for (unsigned char i = 0; i < candidates.size(); ++i) {
        const std::wstring& candidate = candidates[i].Openable();
        if (candidate.empty()) continue;
        pick = {i, false};
        if (files.Exists(candidate)) return candidate;
        const std::size_t extension = ExtensionStart(candidate);
        if (ToLowerCase(candidate.substr(extension)) == L".gr2") continue;
        std::wstring texture = candidate.substr(0, extension) + L".dds";
        pick.texture = true;
        if (files.IsFile(texture)) return texture;
    }
    pick = {0, false};
    return candidates[0].Openable();
}

std::wstring ResolveGfxPath(FolderListings& files, const std::wstring& assetRoot, const std::wstring& folder,
                            const std::wstring& text) {
    GfxPathPick pick;
    return ResolveGfxPath(files, assetRoot, folder, text, pick);
}

std::wstring GfxPathOfPick(const std::wstring& assetRoot, const std::wstring& folder, const std::wstring& text,
                           GfxPathPick pick) {
    std::wstring path = GfxCandidates(assetRoot, folder, text)[pick.candidate].Openable();
    if (pick.texture) path = path.substr(0, ExtensionStart(path)) + L".dds";
    return path;
}

std::wstring OpenablePath(FolderListings& files, std::wstring path) {
    if (path.size() <= kLongestPlainPath) return path;
    std::wstring full;
    return files.FullPathOf(path, full) && full.size() <= kLongestPlainPath ? full : std::wstring();
}

std::wstring ResolveGfxPath(const std::wstring& assetRoot, const std::wstring& folder, const std::wstring& text) {
    FolderListings files;
    return ResolveGfxPath(files, assetRoot, folder, text);
}

std::wstring ResolveMsmPath(FolderListings& files, bool classFolderRule, const std::wstring& baseFolder,
                            const std::wstring& assetRoot, const std::wstring& folder, const std::wstring& text) {
    std::wstring rest;
    if (classFolderRule && !baseFolder.empty() && AfterViraWork(Replaced(text, L'\\', L'/'), L'/', rest)) {
        // pc or pc2, the class folder, then at least one more slash.
        const std::size_t first = rest.find(L'/');
        const std::size_t second = first == std::wstring::npos ? first : rest.find(L'/', first + 1);
        if (second != std::wstring::npos) {
            const std::wstring tree = ToLowerCase(rest.substr(0, first));
            const std::wstring classFolder = ToLowerCase(rest.substr(first + 1, second - first - 1));
            const std::wstring baseClass = ToLowerCase(FileNameOfPath(baseFolder));
            if ((tree == L"pc" || tree == L"pc2") && !classFolder.empty() && classFolder == baseClass) {
                const WrittenPath candidate =
                    WrittenPath::FromText(text, WorkFolderAnchor::kAnchored,
                                          JoinPath(baseFolder, Replaced(rest.substr(second + 1), L'/', L'\\')));
                if (files.Exists(candidate.Openable())) return candidate.Openable();
            }
        }
    }
    return ResolveGfxPath(files, assetRoot, folder, text);
}

std::wstring ResolveMsmPath(bool classFolderRule, const std::wstring& baseFolder, const std::wstring& assetRoot,
                            const std::wstring& folder, const std::wstring& text) {
    FolderListings files;
    return ResolveMsmPath(files, classFolderRule, baseFolder, assetRoot, folder, text);
}

}  // namespace qor
