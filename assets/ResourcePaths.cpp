/*
 * Turns values written in asset files into paths, and catalogued paths into text relative to the
 * asset root. ResolveResourcePath normalises the value with WrittenResourceText and passes it to
 * PathWrittenInFile. RelativeToRoot works only on text, comparing path elements.
 */
#include "assets/ResourcePaths.h"

#include <algorithm>
#include <vector>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Splits on either separator and drops empty and "." elements, so "C:\a\\./b" gives "C:", "a",
// "b". Because the loop runs while start <= size, a last element with no separator after it is
// still taken.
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

std::wstring WrittenResourceText(std::string_view value) {
    std::string v = TrimQuotedValue(value);
    std::replace(v.begin(), v.end(), '\\', '/');
    return AnsiToWideWithFallback(v);
}

WrittenPath ResolveResourcePath(std::string_view value, const std::wstring& root, const std::wstring& base) {
    return PathWrittenInFile(WrittenResourceText(value), root, base);
}

WrittenPath CataloguedFile(const std::wstring& path) { return WrittenPath::ChosenByUser(path); }

// Elements are compared exactly, with case counting, and ".." is not collapsed. For example, path
// "D:\root\mesh\x.gr2" with root "D:\root" gives "mesh\x.gr2".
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
