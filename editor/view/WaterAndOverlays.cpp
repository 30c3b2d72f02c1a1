// Water surfaces, the brush ring, object markers and the attribute overlay. Not built yet:
// none of them is drawn.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::BuildSectorWaterVertices(int) {}
void EditorApp::DrawWater() {}
void EditorApp::DrawObjectMarkers() {}
void EditorApp::DrawBrushRing() {}
void EditorApp::DrawAttributeOverlay() {}

}  // namespace qor
