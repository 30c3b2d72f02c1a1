#pragma once
// The control kit of the tool windows: child controls in the editor's dark scheme, painted
// by the kit, with the checked state of check boxes and radio buttons kept as a property.

#include <windows.h>

#include <string>
#include <vector>

namespace qor {

// One text as the kit paints it: the room it has, its DrawTextW flags and the font it takes.
struct ThemedTextDraw {
    std::wstring text;
    RECT room{};
    UINT flags = 0;
    HFONT font = nullptr;
};

HWND CreateThemedControl(HWND parent, const wchar_t* className, const wchar_t* sourceText, int controlId, int x, int y,
                         int width, int height, DWORD style);
HBRUSH ThemedDialogBrush();
HBRUSH ThemedControlBrush();
// The kit's own text font. A text too wide (one line) or too tall (wrapped) for its room is
// drawn in the largest of the kit's smaller sizes that fits, and in the smallest when none does.
HFONT ThemedFont();
// The texts the kit paints for `control`; none for edits, plain statics and icon-only buttons.
std::vector<ThemedTextDraw> ThemedTextsOf(HWND control);
// The text fits its room in its font: one line within the room, or the lines it wraps into.
bool ThemedTextFits(const ThemedTextDraw& draw);
// True when the message was handled; `result` is then set.
bool HandleThemedDialogMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
// The icon kind (0 none) of a control without its own icon property.
int ThemedIconForControlId(int controlId);
void DrawThemedIcon(HDC dc, int kind, int x, int y, COLORREF colour);
void PaintThemedControl(HWND window, HDC dc);
LRESULT CALLBACK ThemedControlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                           DWORD_PTR data);

}  // namespace qor
