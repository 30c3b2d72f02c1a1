// Device resources of the map view owned by later parts: the pick buffers. Not built yet:
// there is nothing to release.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::ReleasePickBuffers() {}

}  // namespace qor
