#pragma once
// A path made lexically normal as std::filesystem::path::lexically_normal makes it, in time
// linear in its length: the library's own form appends part by part and parses the whole
// result again each time, which a favourites line of thousands of parts turns into minutes.

#include <cstddef>
#include <string>

namespace qor {

// The longest path Windows can open, in UTF-16 units: a longer name read from a file can name
// nothing, so readers skip it before any work on it.
inline constexpr std::size_t kLongestWindowsPath = 32767;
// The longest full path Windows opens for a program that has not declared itself aware of long
// paths, as these programs have not: MAX_PATH less its terminating NUL.
inline constexpr std::size_t kLongestPlainPath = 259;
// The most bytes the longest Windows path takes as narrow text in any ANSI code page (three a unit), so a
// longer narrow name is skipped before it is converted.
inline constexpr std::size_t kLongestWindowsPathBytes = 3 * kLongestWindowsPath;

// Dot parts removed, a part followed by ".." removed with it, ".." after a root directory
// dropped, separators as backslashes; "." for an empty result. A path that holds a NUL is
// given back as it stands, so that it still names no file.
std::wstring LexicallyNormalPath(const std::wstring& path);

// `path` below `root` as a relative name, both made lexically normal and compared with ASCII
// case ignored; empty when it does not lie below (or `root` is empty). A guess from the text:
// a writer that takes it as a name for the file reads the name back before it uses it.
std::wstring LexicallyBelow(const std::wstring& path, const std::wstring& root);

}  // namespace qor
