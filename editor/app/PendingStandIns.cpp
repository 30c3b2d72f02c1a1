// Stand-ins for work of open issues: each does nothing until its own work lands and
// replaces it here.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::ShowSelectedGfxFigure() {}

}  // namespace qor
