// Editing placed objects: drags, placement, clipboard, the transform inspector. Not built
// yet: no object is ever dragged, placed or changed.

#include "editor/app/EditorApp.h"

namespace qor {

bool EditorApp::OnObjectInspectorClick(int, int) { return false; }
void EditorApp::ApplyTransformField(int, float) {}
float EditorApp::SelectionTransformValue(int) const { return 0.0f; }
void EditorApp::CommitInspectorValueEntry() {}
bool EditorApp::IsNoiseBrushActive() const {
    return TerrainBrushOn && Brush.Tool == 4 && LibraryTab == 0 && !WaterBrushOn && !AttributeBrushOn && !GfxMode &&
           Selection.selected.empty();
}
void EditorApp::SetBrushValueFromSlider(int) {}

int TransformFieldOfRow(int) { return 0; }

}  // namespace qor
