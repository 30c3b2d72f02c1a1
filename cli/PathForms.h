#pragma once
// Path texts as the console program reports, compares and checks them. None touches the files.

#include <string>

namespace qor::cli {

// Separators made "\", "." and ".." resolved, without making the path absolute. A network
// path keeps its leading "\\server"; one that holds a NUL is given back as it stands.
std::wstring LexicallyNormalPath(const std::wstring& path);

// The full path against the current folder, lexically normal; the text unchanged when the
// system cannot make it absolute (an empty text, for one) or would read it only up to a NUL.
std::wstring AbsoluteNormalPath(const std::wstring& path);

// Fails with "cannot write " + `path` (exit 2) when `typed` (the value as given) or `path` (the
// form it will be used in) names a Windows device: nothing may be written or created along it.
void RefuseDeviceOutput(const std::wstring& typed, const std::wstring& path);

}  // namespace qor::cli
