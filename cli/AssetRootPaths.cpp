/*
 * Maps paths given by users and map files onto the asset root, and reports paths back relative to
 * it. AssetRootPath first turns every "/" into "\" and cuts at a "vira work\" segment found
 * whatever its case. AssetRootRelativeText normalises both the root and the path lexically before
 * the prefix test, so ".." parts and mixed separators do not stop a match.
 */
#include "cli/AssetRootPaths.h"

#include <algorithm>

#include "cli/PathForms.h"
#include "core/AsciiCase.h"
#include "core/FileIo.h"

namespace qor::cli {

namespace {

// Searched for in the ASCII-folded path, so it has to stay in the case FoldAscii produces or the
// find never hits.
constexpr std::wstring_view kWorkFolder = L"vira work\\";

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool IsAbsolute(const std::wstring& path) {
    if (path.size() < 3) return false;
    if (IsAsciiLetter(path[0]) && path[1] == L':' && path[2] == L'\\') return true;
    // A network path starts with exactly two backslashes; "\\\x" with a third, "\a" and "C:a" all
    // count as relative.
    return path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\';
}

// Whether `path` lies inside `root`: its text begins with the root's and a separator follows
// there, so "D:\vira work2\a.dds" is not inside "D:\vira work".
bool IsInsideRoot(const std::wstring& path, const std::wstring& root) {
    if (root.empty() || path.size() <= root.size()) return false;
    if (FoldAscii(path.substr(0, root.size())) != FoldAscii(root)) return false;
    return IsSeparator(root.back()) || IsSeparator(path[root.size()]);
}

}  // namespace

std::wstring AssetRootPath(const CliContext& context, const std::wstring& path) {
    std::wstring text = path;
    std::replace(text.begin(), text.end(), L'/', L'\\');
    // The first occurrence wins: "D:\x\vira work\maps\vira work\a.dds" keeps "maps\vira
    // work\a.dds" under the root.
    const std::size_t work = FoldAscii(text).find(kWorkFolder);
    if (work != std::wstring::npos) return JoinPath(context.assetRoot, text.substr(work + kWorkFolder.size()));
    if (IsAbsolute(text)) return text;
    return JoinPath(context.assetRoot, text);
}

std::wstring AssetRootRelativeText(const CliContext& context, const std::wstring& path) {
    const std::wstring root = LexicallyNormalPath(context.assetRoot);
    std::wstring normal = LexicallyNormalPath(path);
    if (!IsInsideRoot(normal, root)) return normal;
    std::wstring relative = normal.substr(root.size());
    // Drops the separator left at the front when the root does not end in one: root "D:\r" and
    // path "D:\r\a\b.dds" give "\a\b.dds", then "a/b.dds".
    relative.erase(0, relative.find_first_not_of(L"\\/"));
    std::replace(relative.begin(), relative.end(), L'\\', L'/');
    return relative;
}

}  // namespace qor::cli
