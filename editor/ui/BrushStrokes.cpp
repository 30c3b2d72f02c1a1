// Brush strokes and the pending edit. Not built yet: there is never a pending edit.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::CommitPendingEdit() {}

}  // namespace qor
