// Painted controls of the interface: icon buttons, sliders, scrollbars, panels. Not built
// yet: they draw nothing.

#include "editor/app/EditorApp.h"

namespace qor {

void DrawIconGlyph(EditorApp&, const UiRect&, const std::wstring&, int, bool, bool) {}

void EditorApp::DrawSliderBar(const UiRect&, float, float, float) {}
void EditorApp::DrawInspectorScrollbar() {}
void EditorApp::DrawFolderDeleteButton(const UiRect&) {}
void EditorApp::DrawPlaceOnMapButton(const UiRect&, bool) {}
void EditorApp::DrawLibraryScrollbar() {}
void EditorApp::DrawTextureLibraryPanel() {}
void EditorApp::DrawTextureInspector() {}
void EditorApp::DrawObjectTransformPanel() {}

}  // namespace qor
