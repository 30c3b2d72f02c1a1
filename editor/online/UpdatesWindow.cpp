// The updates window. Not built yet: it never opens.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::ShowUpdatesWindow() {}
void EditorApp::RefreshUpdatesWindow() {}

}  // namespace qor
