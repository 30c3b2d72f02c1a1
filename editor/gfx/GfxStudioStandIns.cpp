// Stand-ins of the GFX studio's commands, refresh and file drops: only the page buttons and
// the attachment toggle work yet.

#include "editor/app/EditorApp.h"
#include "editor/gfx/GfxStudioPages.h"

namespace qor {

void EditorApp::OnGfxStudioCommand(int controlId, int notification) {
    if (FillingControls || GfxStudio.window == nullptr || notification != 0) return;
    if (controlId == kGfxAttachmentToggle) {
        GfxStudio.attachmentOptions = !GfxStudio.attachmentOptions;
        ShowGfxStudioPage(kGfxEquipmentPage);
    } else if (controlId >= kGfxFirstPageButton && controlId < kGfxFirstPageButton + kGfxPageCount) {
        ShowGfxStudioPage(controlId - kGfxFirstPageButton);
    }
}

}  // namespace qor
