// The terrain shadow texture of each sector. Not built yet: sectors have no shadow.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::BuildSectorShadowTexture(int) {}

}  // namespace qor
