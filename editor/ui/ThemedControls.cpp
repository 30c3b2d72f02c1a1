#include "editor/ui/ThemedControls.h"

#include <cwchar>

#include "core/TranslatedWindows.h"

namespace qor {

// So far the least the tool windows need: plain child controls with translated labels on the
// kit's background; the kit's own painting comes later.
HWND CreateThemedControl(HWND parent, const wchar_t* className, const wchar_t* sourceText, int controlId, int x, int y,
                         int width, int height, DWORD style) {
    const bool isStatic = std::wcscmp(className, L"STATIC") == 0;
    style |= WS_CHILD | WS_VISIBLE | (isStatic ? SS_NOPREFIX : WS_TABSTOP);
    return CreateWindowTranslated(0, className, sourceText, style, x, y, width, height, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), GetModuleHandleW(nullptr),
                                  nullptr);
}

HBRUSH ThemedDialogBrush() {
    static const HBRUSH brush = CreateSolidBrush(RGB(23, 29, 38));
    return brush;
}

bool HandleThemedDialogMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) { return false; }

}  // namespace qor
