// The textures tab. Not built yet.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::ShowTextureLibrary() {}
void EditorApp::ShowTextureContextMenu(int, int) {}
bool EditorApp::OnTextureBrowserClick(int, int, bool) { return false; }
void EditorApp::StepTextureCatalogueScan() {}
void EditorApp::LoadVisibleTextureThumbnails() {}

}  // namespace qor
