#pragma once
// Reading the text of a tool window's control.

#include <windows.h>

#include <string>

namespace qor {

// The control's text, at most 32,767 characters (longer texts are cut); empty when the window
// or the control does not exist.
std::wstring GetDialogItemText(HWND dialog, int controlId);

}  // namespace qor
