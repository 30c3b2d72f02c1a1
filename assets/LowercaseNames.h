#pragma once
// The lowercase mode of exports and output folders, for game clients that load loose files
// with case-sensitive names: only ASCII letters change, and no text is ever converted between
// encodings, so a path element holding any non-ASCII character keeps its case apart from an
// all-ASCII extension.

#include <cstddef>
#include <string>
#include <string_view>

namespace qor {

// Each element (root name, then each name) lower-cased by the rule above, joined with '\'.
std::wstring LowercaseExportPath(const std::wstring& path);

// The text of a text dependency with its resource path tokens lower-cased by the same rule.
// Same length; only bytes 'A' to 'Z' change. A text with a zero byte is returned unchanged.
// `ifl`: every line is a file name.
std::string LowercaseResourceReferences(std::string_view text, bool ifl);
// Lower-cases text[start, end) when it names a resource file (end is clamped to the text).
void LowercasePathToken(std::string& text, std::size_t start, std::size_t end);

}  // namespace qor
