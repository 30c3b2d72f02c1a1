#pragma once
// Paths that reach a Windows device instead of a file. Writing to one, or creating folders
// along one, must be refused before anything is created: the standard library's folder
// creation does not survive a device path.

#include <string_view>

namespace qor {

// True for a device namespace path ("\\.\...", "\??\...", and "\\?\..." unless a drive or
// "UNC\" follows) and for a path with a component that is a reserved device name (CON, PRN,
// AUX, NUL, COM0-COM9, LPT0-LPT9 and their superscript forms, CONIN$, CONOUT$), in any case,
// with or without an extension, with blanks before the extension. Either separator counts.
// Touches no file.
bool NamesWindowsDevice(std::wstring_view path);

// A network or device path (it begins with two slashes or backslashes, or with "\??\"). Such a name in an
// asset or game file is never opened: merely looking at it could reach a server of the
// file's choice.
bool IsNetworkOrDevicePath(std::wstring_view path);

}  // namespace qor
