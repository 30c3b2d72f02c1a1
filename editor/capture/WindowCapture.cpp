// Tool windows printed for capture pictures.

#include "editor/capture/WindowCapture.h"

namespace qor {

BOOL CALLBACK PrintChildWindowForCapture(HWND child, LPARAM lParam) {
    HDC dc = reinterpret_cast<HDC>(lParam);
    HWND parent = GetParent(child);
    // EnumChildWindows walks grandchildren too (a combo box's list); their parent, itself a
    // child, prints them.
    if (parent == nullptr || (GetWindowLongPtrW(parent, GWL_STYLE) & WS_CHILD) != 0) return TRUE;
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    POINT oldOrigin{};
    const int saved = SaveDC(dc);
    OffsetViewportOrgEx(dc, rect.left, rect.top, &oldOrigin);
    SendMessageW(child, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    RestoreDC(dc, saved);
    return TRUE;
}

}  // namespace qor
