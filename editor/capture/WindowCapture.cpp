// Tool windows printed for capture pictures.

#include "editor/capture/WindowCapture.h"

#include <string>

namespace qor {

namespace {

// Text statics do not answer WM_PRINTCLIENT on every system (not under Wine): their text is
// drawn here as the control would, with its font and the colours its parent gives it.
bool PrintStaticText(HWND child, HWND parent, HDC dc, const RECT& client) {
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    if (lstrcmpiW(className, L"Static") != 0) return false;
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    const LONG_PTR type = style & SS_TYPEMASK;
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE) {
        return false;
    }
    const int length = GetWindowTextLengthW(child);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(child, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
    if (font != nullptr) SelectObject(dc, font);
    SetBkMode(dc, OPAQUE);
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child)));
    if (brush != nullptr) FillRect(dc, &client, brush);
    SetBkMode(dc, TRANSPARENT);
    UINT format = (style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0;
    if (type == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
    else if (type == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
    else if (type == SS_LEFT) format |= DT_LEFT | DT_WORDBREAK;
    else format |= DT_LEFT | DT_SINGLELINE;
    if ((style & SS_CENTERIMAGE) != 0) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
    RECT textRect = client;
    DrawTextW(dc, text.c_str(), length, &textRect, format);
    return true;
}

}  // namespace

BOOL CALLBACK PrintChildWindowForCapture(HWND child, LPARAM lParam) {
    HDC dc = reinterpret_cast<HDC>(lParam);
    HWND parent = GetParent(child);
    // EnumChildWindows walks grandchildren too (a combo box's list); their parent, itself a
    // child, prints them.
    if (parent == nullptr || (GetWindowLongPtrW(parent, GWL_STYLE) & WS_CHILD) != 0) return TRUE;
    // The window itself may be hidden (capture runs): the child's own style says what is shown.
    if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) == 0) return TRUE;
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    POINT oldOrigin{};
    const int saved = SaveDC(dc);
    OffsetViewportOrgEx(dc, rect.left, rect.top, &oldOrigin);
    RECT client{};
    GetClientRect(child, &client);
    if (!PrintStaticText(child, parent, dc, client)) {
        SendMessageW(child, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    }
    RestoreDC(dc, saved);
    return TRUE;
}

}  // namespace qor
