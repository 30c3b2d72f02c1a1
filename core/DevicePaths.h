#pragma once
// Which paths name no file at all, wherever they come from; what a game or asset file may name
// is judged in WrittenPaths.h. Writing to a device, or creating folders along one, must be
// refused before anything is created: the standard library's folder creation does not survive
// a device path.

#include <string_view>

namespace qor {

// True for a device namespace path ("\\.\...", "\??\...", and "\\?\..." unless a drive or
// "UNC\" follows) and for a path with a component that is a reserved device name (CON, PRN,
// AUX, NUL, COM0-COM9, LPT0-LPT9 and their superscript forms, CONIN$, CONOUT$), in any case,
// with or without an extension, with blanks before the extension; at the start also after a
// drive, which the system reads in any character but a separator before ':' ("1:con"). Either
// separator counts. Touches no file.
bool NamesWindowsDevice(std::wstring_view path);

// True for a device namespace path alone: "\\.\...", "\??\..." and "\\?\..." unless a drive or
// "UNC\" follows, either separator counting. Reads only the start of the path.
bool NamesDeviceNamespace(std::wstring_view path);

// The path holds a NUL. The system reads a name only up to it, so every check of the whole text
// (its ".." parts, "inside the root", the device rule) would answer for another path than the
// one opened.
bool HoldsNul(std::wstring_view path);

// No file, wherever the path comes from: it holds a NUL or reaches a device. The project's own
// file calls refuse such a path before the system sees it.
bool NamesNoFile(std::wstring_view path);

}  // namespace qor
