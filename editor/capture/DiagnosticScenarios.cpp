// The diagnostic scenarios run in capture mode. Not built yet: they write no report.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::RunGfxExtrasChecks(std::ostream&) {}
void EditorApp::RunUiGfxStudioChecks(UiCheckRun&) {}

}  // namespace qor
