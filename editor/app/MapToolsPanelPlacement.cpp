// The map tools panel lives inside the left panel: placed and shown or hidden there whenever
// the layout or the panel's shown flag may have changed (every frame among others).

#include <windows.h>

#include <algorithm>

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::PlaceMapToolsPanel() {
    HWND panel = ToolWindows.mapTools;
    if (panel == nullptr) return;
    const bool wanted = ToolWindows.mapToolsShown && LeftPanelExpanded;
    if (wanted) {
        const int top = static_cast<int>(LeftPanelRect.top);
        const int right = static_cast<int>(LeftPanelRect.right);
        const int bottom = static_cast<int>(LeftPanelRect.bottom);
        const RECT want{10, top + 52, 10 + (right - 20), top + 52 + std::max(40, bottom - top - 58)};
        RECT now{};
        GetWindowRect(panel, &now);
        MapWindowPoints(nullptr, GetParent(panel), reinterpret_cast<POINT*>(&now), 2);
        // Moving it every frame would repaint it every frame.
        if (!EqualRect(&now, &want)) {
            SetWindowPos(panel, nullptr, want.left, want.top, want.right - want.left, want.bottom - want.top,
                         SWP_NOACTIVATE | SWP_NOZORDER);
        }
    }
    // Its own flag, not IsWindowVisible: a hidden main window must not make it look hidden.
    const bool visible = (GetWindowLongW(panel, GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible != wanted) ShowWindow(panel, wanted ? SW_SHOWNA : SW_HIDE);
}

}  // namespace qor
