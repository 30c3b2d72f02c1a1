#include "editor/gfx/GfxPaths.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "assets/WideText.h"
#include "core/DevicePaths.h"
#include "core/FileIo.h"
#include "core/LexicalPath.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

constexpr std::wstring_view kViraWork = L"vira work";

// folder / text, or empty when a text from a game file would make it name a share or a device,
// or make it longer than any path.
std::wstring Candidate(const std::wstring& folder, const std::wstring& text) {
    if (folder.size() + text.size() > kLongestWindowsPath) return {};
    const std::wstring path = JoinPath(folder, text);
    return (folder.empty() && IsNetworkOrDevicePath(path)) || path.size() > kLongestWindowsPath ? std::wstring() : path;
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

}  // namespace

std::wstring FolderOfPath(const std::wstring& path) { return std::filesystem::path(path).parent_path().wstring(); }

std::wstring FileNameOfPath(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ResolveMsaPath(const std::wstring& assetRoot, const std::wstring& motionFolder, std::string_view text) {
    const std::wstring name = Replaced(AnsiToWideWithFallback(text), L'\\', L'/');
    std::wstring rest;
    const std::wstring candidates[] = {
        AfterViraWork(name, L'/', rest) ? Candidate(assetRoot, rest) : Candidate(motionFolder, name),
        Candidate(motionFolder, FileNameOfPath(name)),
    };
    for (const std::wstring& candidate : candidates) {
        if (!candidate.empty() && IsRegularFile(candidate)) return candidate;
    }
    return {};
}

std::wstring ResolveGfxPath(FolderListings& files, const std::wstring& assetRoot, const std::wstring& folder,
                            const std::wstring& text) {
    const std::wstring name = Replaced(text, L'/', L'\\');
    std::wstring rest;
    const std::wstring candidates[] = {
        AfterViraWork(name, L'\\', rest) ? Candidate(assetRoot, rest) : Candidate(folder, name),
        Candidate(std::wstring(), name),
        Candidate(assetRoot, name),
        Candidate(folder, FileNameOfPath(name)),
    };
    for (const std::wstring& candidate : candidates) {
        if (candidate.empty()) continue;
        if (files.Exists(candidate)) return candidate;
        std::filesystem::path path(candidate);
        if (ToLowerCase(path.extension().wstring()) == L".gr2") continue;
        const std::wstring texture = path.replace_extension(L".dds").wstring();
        if (files.IsFile(texture)) return texture;
    }
    return candidates[0];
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
                const std::wstring candidate = JoinPath(baseFolder, Replaced(rest.substr(second + 1), L'/', L'\\'));
                if (files.Exists(candidate)) return candidate;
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
