// Device resources of the map view: pick buffers, terrain meshes and textures, the
// environment. Not built yet: there is nothing to release.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::ReleasePickBuffers() {}
void EditorApp::ReleaseSectorMeshes() {}
void EditorApp::ReleaseTerrainTextures() {}
void EditorApp::ResetEnvironment() {}

}  // namespace qor
