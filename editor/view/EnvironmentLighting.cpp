// The map environment applied to the device: light, material, fog and the skybox. Not
// built yet: the map view keeps its default light and draws no sky.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::ApplyEnvironmentLighting(bool) {}
void EditorApp::DrawSkybox() {}

}  // namespace qor
