#pragma once
// Narrow paths for the model runtimes, which open files by char* names in the ANSI code page,
// and narrow names for the game files, which hold them in that code page. A folder whose name
// holds letters outside it (a root under "Mapy łódź 地图") would be named with "?" or best-fit
// letters in it: another file, or none.

#include <initializer_list>
#include <string>

namespace qor {

// A narrow form of the path that names the same file: the path itself when it converts to the
// ANSI code page and back unchanged, else its short (8.3) form when the file system has one
// that does. Empty when no narrow form reaches the file, also for a missing file whose own
// path does not convert. The short form of a device path is never asked for. `path` is one
// that may be looked at: a user's folder (a share among them) or made from one, or a
// `WrittenPath`'s `Openable()`; the text of a game file is judged before it gets here.
std::string NarrowPathReaching(const std::wstring& path);
// The exact ANSI form of the file's short (8.3) path alone; empty when the file system gives
// none that converts, and for a device path.
std::string NarrowShortPath(const std::wstring& path);

// The text a game file gets for a file's name, which its reader must resolve to that same file:
// the first of `forms` (spellings that reader resolves to the file, preferred first) whose ANSI
// form reads back exactly, else the short form of `file` (as NarrowPathReaching) when `file` is
// given. Empty when none: the writer then writes nothing for the name and says so, since a
// best-fit or default character ('\\' for a fullwidth backslash, '?') names another file or
// another place. Every writer of names into a game file goes through here.
std::string NarrowNameForFile(std::initializer_list<std::wstring> forms, const std::wstring& file = {});

// Where short forms come from: GetShortPathNameW, or a test's stand-in. Returns the short
// form, or an empty text when there is none.
using ShortPathSource = std::wstring (*)(const std::wstring& path);
// Replaces the source; null restores GetShortPathNameW. Returns the source in use before.
ShortPathSource SetShortPathSource(ShortPathSource source);

}  // namespace qor
