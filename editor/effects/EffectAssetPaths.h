#pragma once
// How a name written in an effect script, MDE or IFL file becomes an existing file here.

#include <string>
#include <string_view>

namespace qor {

// The first existing regular file among: the name joined to the base folder (an absolute
// name stands for itself), the part after "vira work\" joined to the asset root, and the
// name itself; each also tried with ".dds" for its extension unless that is ".mde" or ".ifl".
// Empty when none exists. A name that leads to another machine or a device namespace is never
// looked at; under the asset root only the part after the work folder counts, so a name written
// on another machine ("\\nas\share\vira work\x.dds") finds x.dds under this root.
std::wstring ResolveEffectAssetPath(const std::wstring& assetRoot, const std::wstring& baseFolder,
                                    std::string_view name);

// The same lookup for the effect editor's save: the reference loses one pair of enclosing
// quotes, and ".mde" and ".ifl" are recognised in any case.
std::wstring ResolveMseAssetPath(const std::wstring& assetRoot, const std::wstring& referencingFolder,
                                 std::string_view reference);

// The text without one pair of enclosing double quotes.
std::string_view UnquoteMseValue(std::string_view text);

}  // namespace qor
