// Painted controls of the interface: sliders, scrollbars, panels. Not built yet beyond the
// least that shows where they are: sliders as a track with its filled part, the inspector's
// scrollbar thumb, plain buttons.

#include <algorithm>

#include "editor/app/EditorApp.h"
#include "editor/ui/UiPalette.h"

namespace qor {

void EditorApp::DrawSliderBar(const UiRect& rect, float value, float minimum, float maximum) {
    const float fraction = maximum > minimum ? std::clamp((value - minimum) / (maximum - minimum), 0.0f, 1.0f) : 0.0f;
    const float cy = (rect.top + rect.bottom) / 2.0f;
    DrawFilledRect(UiRect{rect.left, cy - 2.0f, rect.right, cy + 2.0f}, UiPalette::Border);
    DrawFilledRect(UiRect{rect.left, cy - 2.0f, rect.left + (rect.right - rect.left) * fraction, cy + 2.0f},
                   UiPalette::Accent);
}

void EditorApp::DrawInspectorScrollbar() {
    if (!RightPanelExpanded || InspectorScrollRange() <= 0.0f) return;
    DrawFilledRect(InspectorScrollThumbRect(), UiPalette::Border);
}

void EditorApp::DrawFolderDeleteButton(const UiRect& rect) { DrawButton(rect, L"\u00D7", false, true, true); }

void EditorApp::DrawPlaceOnMapButton(const UiRect& rect, bool enabled) {
    DrawButton(rect, L"Auf Map platzieren", false, enabled, false);
}

void EditorApp::DrawLibraryScrollbar() {}
void EditorApp::DrawTextureLibraryPanel() {}
void EditorApp::DrawTextureInspector() {}
void EditorApp::DrawObjectInspector() {}

}  // namespace qor
