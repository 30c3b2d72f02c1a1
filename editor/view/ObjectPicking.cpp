// Picking objects in the map view and the highlight of the selection. Not built yet:
// nothing is highlighted and no object is ever picked.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::DrawSelectionHighlight() {}
IdSet EditorApp::PickObjectsInRect(float, float, float, float) { return IdSet(); }
int EditorApp::PickObjectAt(int, int) { return -1; }

}  // namespace qor
