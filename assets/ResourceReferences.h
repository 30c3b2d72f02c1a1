#pragma once
// The names that asset files hold (image lists, effect meshes, quoted references in texts,
// the textures of models and trees), how such a name becomes the file it means, and the small
// path tests the export uses to classify files. Names are narrow bytes exactly as stored.
// Nothing here throws or reports a message: a file that cannot be opened gives no names.
// The readers take a path that may be opened (WrittenPath::Openable()): an empty one reads as
// a missing file.

#include <string>
#include <string_view>
#include <vector>

#include "core/WrittenPaths.h"

namespace qor {

// The image name of every line of an ".ifl" list, in its own case, cut after the first image
// extension that the line holds (".dds" is tried first, then ".tga", ".png", ".jpg", ".bmp").
std::vector<std::string> ReadIflEntries(const std::wstring& path);
// One texture name per object of an ".mde" effect mesh; empty for a damaged file.
std::vector<std::string> ReadMdeTextureNames(const std::wstring& path);
// Every non-empty double-quoted text that contains a '.', line by line.
std::vector<std::string> ScanQuotedReferences(const std::wstring& path);

// Texture source names of a GR2 model or an SPT tree through their runtimes; false when the
// runtime cannot read the file (names then stays empty).
bool ReadGr2TextureNames(const std::wstring& path, std::vector<std::string>& names);
bool ReadSptTextureNames(const std::wstring& path, std::vector<std::string>& names);

// The file that a name inside `namingFile` (a model, tree, effect or list) means: resolved
// against the asset root and the file's folder, falling back to a ".dds" of the same name and
// to the bare file name beside the naming file. A tree prefers a ".dds" beside it. The
// resolved path when none of them exists or when the name, as written, names no file: that one
// is never looked at.
WrittenPath ResolveNamedFile(std::string_view name, const std::wstring& root, const std::wstring& namingFile,
                             bool tree);

// The path's extension with its dot, ASCII letters lower-cased; empty when the file name has
// none (a name whose only '.' is its first character has none).
std::wstring LowerCaseExtension(const std::wstring& path);
// The part from the token's last '.' is, ignoring ASCII case, one of the resource extensions.
bool HasResourceExtension(std::string_view token);
// By the path's extension, ignoring ASCII case: a text file that names other files ...
bool IsTextDependency(const std::wstring& path);
// ... or an image.
bool IsTextureFile(const std::wstring& path);
// A relative path without drive, root, empty, "." or ".." components, without ':' and naming a
// file (NamesNoFile), so that joined to a folder it stays inside that folder.
bool IsSafeRelativePath(const std::wstring& path);

}  // namespace qor
