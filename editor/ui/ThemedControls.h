#pragma once
// The control kit of the tool windows: themed child controls, their background brush and
// the message hook that paints them. So far plain controls on the kit's background.

#include <windows.h>

namespace qor {

HWND CreateThemedControl(HWND parent, const wchar_t* className, const wchar_t* sourceText, int controlId, int x, int y,
                         int width, int height, DWORD style);
HBRUSH ThemedDialogBrush();
// True when the message was handled; `result` is then set.
bool HandleThemedDialogMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace qor
