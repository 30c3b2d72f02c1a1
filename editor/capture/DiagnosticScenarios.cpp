// The diagnostic scenarios run in capture mode. Not built yet: they write no report.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::RunGfxSpecularChecks(std::ostream&) {}
void EditorApp::RunGfxExtrasChecks(std::ostream&) {}

}  // namespace qor
