// The GFX studio window. Not built yet: the studio never opens.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::OpenGfxStudio() {}
void EditorApp::RefreshGfxStudio() {}
void EditorApp::OnGfxStudioCommand(int, int) {}

// The drop handle belongs to the receiver and is finished even though no file is used yet.
void EditorApp::OnGfxFilesDropped(HDROP drop, bool) {
    if (drop != nullptr) DragFinish(drop);
}

}  // namespace qor
