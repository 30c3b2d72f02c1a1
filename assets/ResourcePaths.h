#pragma once
// The rules by which names written in asset files become paths under the asset root, and
// by which catalogued paths are shown relative to it. Neither touches the file system.

#include <string>
#include <string_view>

#include "core/WrittenPaths.h"

namespace qor {

// A path value as an asset file writes it: quotes and blanks around it dropped, '\' turned
// into '/', taken in the ANSI code page. The text that the paths made from it are judged by.
std::wstring WrittenResourceText(std::string_view value);

// The path that a value of a property, model, tree or effect file names (PathWrittenInFile of
// its written text): the part after "vira work/" joined to the asset root; an absolute path
// (drive letter with separator, or a network path) as it is, and then naming a file only when
// it is local; anything else joined to `base`, or to the root when `base` is empty.
WrittenPath ResolveResourcePath(std::string_view value, const std::wstring& root, const std::wstring& base);

// A file of a catalogue entry whose model the catalogue found (modelPresent): the property file
// was listed below the root or named by the cache, the model judged as its property file wrote
// it, so neither is judged again.
WrittenPath CataloguedFile(const std::wstring& path);

// `path` relative to `root` by comparing path elements, elements joined with '\'. The bare
// file name of `path` when it does not lie below the root.
std::wstring RelativeToRoot(const std::wstring& path, const std::wstring& root);

}  // namespace qor
