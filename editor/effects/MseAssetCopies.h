#pragma once
// What a saved effect script names: mesh and texture paths in their canonical form, and
// scaled copies of MDE meshes.

#include <array>
#include <string>

namespace qor {

// A path under the asset root as "d:/vira work/..." (whatever the local root is), any other
// path absolute; slashes forward, in the ANSI code page. False when a character has no exact
// form there or the text would be empty. Touches no file.
bool MakeMseAssetPath(const std::wstring& absolutePath, const std::wstring& assetRoot, std::string& text);

// The whole MDE file with every position multiplied by the axis factors (x, y, z) and every
// texture name rewritten in its canonical form; same length as the file. On failure `bytes`
// is empty and the message tells why.
bool CopyScaledMde(const std::wstring& mdePath, const std::wstring& assetRoot, const std::array<float, 3>& axes,
                   std::string& bytes, std::wstring& message);

}  // namespace qor
