// Stand-ins for work of open issues: each does nothing until its own work lands and
// replaces it here.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::ExportMapImages(int, bool) {}

// Refuses until the bake exists, so a caller never reports shadows that were not made.
bool EditorApp::BakeShadows(std::wstring& message) {
    message = IsMapLoaded() ? L"Shadow bake is not available in this build." : L"Open a map first.";
    return false;
}

}  // namespace qor
