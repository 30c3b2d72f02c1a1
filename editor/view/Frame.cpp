// One frame of the map view and the interface. Not built yet: nothing is drawn.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::RenderFrame() {}

}  // namespace qor
