// Brush strokes and the pending edit. Not built yet: no stroke starts and there is never a
// pending edit.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::BeginBrushStroke(int, int) {}
void EditorApp::CommitPendingEdit() {}

}  // namespace qor
