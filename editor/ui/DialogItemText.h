#pragma once
// Reading the text, numbers and list choices of a tool window's controls.

#include <windows.h>

#include <string>

namespace qor {

// The control's text, at most 32,767 characters (longer texts are cut); empty when the window
// or the control does not exist.
std::wstring GetDialogItemText(HWND dialog, int controlId);

// The selected item of a drop-down list; -1 when nothing is selected or there is no such list.
int GetComboSelection(HWND dialog, int controlId);

// The number at the start of a text (leading white space skipped, anything after it ignored),
// "inf" and "nan" included; false when the text starts with no number or the number lies
// outside the single-precision range.
bool ParseLeadingFloat(const std::wstring& text, float& value);

}  // namespace qor
