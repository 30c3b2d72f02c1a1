// The painted interface over the 3D view. Not built yet: nothing is painted.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::DrawUi() {}
void EditorApp::DrawViewportPlaceholder() {}

}  // namespace qor
