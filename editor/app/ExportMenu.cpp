// The header's export menu. Not built yet.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::ShowExportMenu(int, int) {}

}  // namespace qor
