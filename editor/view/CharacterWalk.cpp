// The keyboard walk of the map-view character. Not built yet.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::UpdateCharacterWalk() {}

}  // namespace qor
