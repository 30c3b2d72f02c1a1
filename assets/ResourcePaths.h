#pragma once
// The rules by which names written in asset files become paths under the asset root, and
// by which catalogued paths are shown relative to it. Neither touches the file system.

#include <string>
#include <string_view>

namespace qor {

// The path that a value of a property, model, tree or effect file names: the part after
// "vira work/" (any case, either separator) joined to the asset root; an absolute path (drive
// letter with separator, or a network path) as it is; anything else joined to `base`, or to
// the root when `base` is empty. Quotes and blanks around the value are dropped.
std::wstring ResolveResourcePath(std::string_view value, const std::wstring& root, const std::wstring& base);

// `path` relative to `root` by comparing path elements, elements joined with '\'. The bare
// file name of `path` when it does not lie below the root.
std::wstring RelativeToRoot(const std::wstring& path, const std::wstring& root);

}  // namespace qor
