#pragma once
// Narrow paths for the model runtimes, which open files by char* names in the ANSI code page.
// A folder whose name holds letters outside that code page (a root under "Mapy łódź 地图")
// would reach them with "?" or best-fit letters in it: another file, or none.

#include <string>

namespace qor {

// A narrow form of the path that names the same file: the path itself when it converts to the
// ANSI code page and back unchanged, else its short (8.3) form when the file system has one
// that does. Empty when no narrow form reaches the file, also for a missing file whose own
// path does not convert. The short form of a device path is never asked for. `path` is one
// that may be looked at: a user's folder (a share among them) or made from one, or a
// `WrittenPath`'s `Openable()`; the text of a game file is judged before it gets here.
std::string NarrowPathReaching(const std::wstring& path);

// Where short forms come from: GetShortPathNameW, or a test's stand-in. Returns the short
// form, or an empty text when there is none.
using ShortPathSource = std::wstring (*)(const std::wstring& path);
// Replaces the source; null restores GetShortPathNameW. Returns the source in use before.
ShortPathSource SetShortPathSource(ShortPathSource source);

}  // namespace qor
