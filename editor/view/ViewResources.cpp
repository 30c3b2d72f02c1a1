// Device resources of the map view owned by later parts: pick buffers and the environment.
// Not built yet: there is nothing to release.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::ReleasePickBuffers() {}
void EditorApp::ResetEnvironment() {}

}  // namespace qor
