#pragma once
// The GFX studio's client size, which its window captures have.

#include <windows.h>

namespace qor::test {

constexpr int kGfxStudioWidth = 680;
constexpr int kGfxStudioHeight = 740;

// The studio's client size for an outer size, with or without its vertical scroll bar.
inline SIZE GfxStudioClient(int width, int height, bool scrollBar) {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
    const int bar = scrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    return SIZE{width - (frame.right - frame.left) - bar, height - (frame.bottom - frame.top)};
}

}  // namespace qor::test
