#include "assets/ResourcePaths.h"

#include <algorithm>
#include <vector>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

constexpr std::string_view kAssetRootMarker = "vira work/";

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// "C:" followed by a name is relative to that drive's current folder, so it counts as relative.
bool IsAbsolutePath(std::wstring_view path) {
    if (path.size() < 3) return false;
    if (IsAsciiLetter(path[0]) && path[1] == L':' && IsSeparator(path[2])) return true;
    return IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]);
}

std::vector<std::wstring_view> PathElements(std::wstring_view path) {
    std::vector<std::wstring_view> elements;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const std::wstring_view element = path.substr(start, end - start);
        if (!element.empty() && element != L".") elements.push_back(element);
        start = end + 1;
    }
    return elements;
}

std::wstring FileNameOf(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

}  // namespace

std::wstring ResolveResourcePath(std::string_view value, const std::wstring& root, const std::wstring& base) {
    std::string v = TrimQuotedValue(value);
    std::replace(v.begin(), v.end(), '\\', '/');
    const std::size_t marker = ToLowerNarrow(v).find(kAssetRootMarker);
    if (marker != std::string::npos) {
        return JoinPath(root, AnsiToWideWithFallback(std::string_view(v).substr(marker + kAssetRootMarker.size())));
    }
    std::wstring wide = AnsiToWideWithFallback(v);
    if (IsAbsolutePath(wide)) return wide;
    return JoinPath(base.empty() ? root : base, wide);
}

std::wstring RelativeToRoot(const std::wstring& path, const std::wstring& root) {
    const std::vector<std::wstring_view> pathElements = PathElements(path);
    const std::vector<std::wstring_view> rootElements = PathElements(root);
    std::size_t common = 0;
    while (common < pathElements.size() && common < rootElements.size() &&
           pathElements[common] == rootElements[common]) {
        ++common;
    }
    // Whatever is left of the root would make the result climb out of it.
    if (common < rootElements.size() || common == pathElements.size() || pathElements[common] == L"..") {
        return FileNameOf(path);
    }
    std::wstring relative;
    for (std::size_t i = common; i < pathElements.size(); ++i) {
        if (!relative.empty()) relative += L'\\';
        relative += pathElements[i];
    }
    return relative;
}

}  // namespace qor
