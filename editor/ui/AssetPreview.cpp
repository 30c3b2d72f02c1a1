// The library's asset preview, thumbnails and effect validation refresh. Not built yet: no
// thumbnail is rendered and no effect is checked.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::UpdateEffectValidation() {}
void EditorApp::RenderNextThumbnail() {}

}  // namespace qor
