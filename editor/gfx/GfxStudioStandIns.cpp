// Stand-ins of the GFX studio's refresh and file drops.

#include "editor/app/EditorApp.h"
#include "editor/gfx/GfxStudioPages.h"

namespace qor {

void EditorApp::RefreshGfxStudio() {}

// The drop handle belongs to the receiver and is finished even though no file is used yet.
void EditorApp::OnGfxFilesDropped(HDROP drop, bool) {
    if (drop != nullptr) DragFinish(drop);
}

}  // namespace qor
