#pragma once
// A path made lexically normal as std::filesystem::path::lexically_normal makes it, in time
// linear in its length: the library's own form appends part by part and parses the whole
// result again each time, which a favourites line of thousands of parts turns into minutes.

#include <string>

namespace qor {

// Dot parts removed, a part followed by ".." removed with it, ".." after a root directory
// dropped, separators as backslashes; "." for an empty result.
std::wstring LexicallyNormalPath(const std::wstring& path);

}  // namespace qor
