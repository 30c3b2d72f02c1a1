// Picking objects in the map view and the highlight of the selection. Not built yet:
// nothing is highlighted.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::DrawSelectionHighlight() {}

}  // namespace qor
