// The painted interface's rectangles and hit tests. Not built yet beyond the 3D view's
// rectangle: no point hits anything.

#include <algorithm>

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::LayoutUi() {
    const float w = static_cast<float>(ClientWidth);
    const float h = static_cast<float>(ClientHeight);
    const float left = LeftPanelExpanded ? std::clamp(0.2f * w, 245.0f, 310.0f) : 30.0f;
    const float right = RightPanelExpanded ? std::clamp(0.22f * w, 285.0f, 340.0f) : 30.0f;
    ViewportRect = UiRect{left, 134.0f, w - right, h - 30.0f};
}
bool EditorApp::HitFooterLink(int, int) const { return false; }
bool EditorApp::PointInBanner(int, int) const { return false; }
bool EditorApp::PointInExportButton(int, int) const { return false; }
bool EditorApp::PointInLibraryList(int, int) const { return false; }
bool EditorApp::PointInViewport(int, int) const { return false; }

}  // namespace qor
