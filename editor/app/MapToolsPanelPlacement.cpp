// The map tools panel lives inside the left panel: placed and shown or hidden there whenever
// the layout or the panel's shown flag may have changed (every frame among others).

#include <windows.h>

#include <algorithm>

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::PlaceMapToolsPanel() {
    HWND panel = ToolWindows.mapTools;
    if (panel == nullptr) return;
    // The panel is owned by the main window (or, in older layouts, its child): its rectangle is
    // given in the main window's client area and mapped to the panel's own coordinates.
    const bool child = (GetWindowLongW(panel, GWL_STYLE) & WS_CHILD) != 0;
    const HWND frame = child ? GetParent(panel) : GetWindow(panel, GW_OWNER);
    const HWND coordinates = child ? frame : nullptr;
    bool wanted = ToolWindows.mapToolsShown && LeftPanelExpanded;
    // An owned panel over a hidden or minimised main window would float alone on the screen.
    if (!child) wanted = wanted && frame != nullptr && IsWindowVisible(frame) && !IsIconic(frame);
    if (wanted) {
        const int top = static_cast<int>(LeftPanelRect.top);
        const int right = static_cast<int>(LeftPanelRect.right);
        const int bottom = static_cast<int>(LeftPanelRect.bottom);
        RECT want{10, top + 52, 10 + (right - 20), top + 52 + std::max(40, bottom - top - 58)};
        MapWindowPoints(frame, coordinates, reinterpret_cast<POINT*>(&want), 2);
        RECT now{};
        GetWindowRect(panel, &now);
        MapWindowPoints(nullptr, coordinates, reinterpret_cast<POINT*>(&now), 2);
        // Moving it every frame would repaint it every frame.
        if (!EqualRect(&now, &want)) {
            SetWindowPos(panel, nullptr, want.left, want.top, want.right - want.left, want.bottom - want.top,
                         SWP_NOACTIVATE | SWP_NOZORDER);
        }
    }
    // Its own flag, not IsWindowVisible: a hidden main window must not make a child look hidden.
    const bool visible = (GetWindowLongW(panel, GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible != wanted) ShowWindow(panel, wanted ? SW_SHOWNA : SW_HIDE);
}

}  // namespace qor
