#pragma once
// Printing a tool window with its child controls into a device context, for capture pictures.

#include <windows.h>

namespace qor {

// EnumChildWindows callback; lParam is the HDC. Prints each direct child at its place in the
// parent's client area and always continues.
BOOL CALLBACK PrintChildWindowForCapture(HWND child, LPARAM lParam);

}  // namespace qor
