#pragma once
// The control kit of the tool windows: child controls in the editor's dark scheme, painted
// by the kit, with the checked state of check boxes and radio buttons kept as a property.

#include <windows.h>

namespace qor {

HWND CreateThemedControl(HWND parent, const wchar_t* className, const wchar_t* sourceText, int controlId, int x, int y,
                         int width, int height, DWORD style);
HBRUSH ThemedDialogBrush();
HBRUSH ThemedControlBrush();
HFONT ThemedFont();
// The program icon as the small icon and a dark title bar, for a tool window.
void DecorateToolWindow(HWND window, HINSTANCE instance);
// True when the message was handled; `result` is then set.
bool HandleThemedDialogMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
// The icon kind (0 none) of a control without its own icon property.
int ThemedIconForControlId(int controlId);
void DrawThemedIcon(HDC dc, int kind, int x, int y, COLORREF colour);
void PaintThemedControl(HWND window, HDC dc);
LRESULT CALLBACK ThemedControlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                           DWORD_PTR data);

}  // namespace qor
