// The diagnostic scenarios run in capture mode. Not built yet: they write no report.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::RunEffectBench() {}
void EditorApp::RunDefaultChecks() {}
void EditorApp::RunEffectChecks() {}
void EditorApp::RunGfxSpecularChecks(std::ostream&) {}
void EditorApp::RunMapBrowserChecks(std::ostream&) {}
void EditorApp::RunFeedbackFixChecks(std::ostream&) {}
void EditorApp::RunGfxExtrasChecks(std::ostream&) {}
void EditorApp::RunLocalizedScreenshots() {}
void EditorApp::RunResponsiveLayoutChecks() {}
void EditorApp::RunUiChecks(std::ostream&) {}
void EditorApp::RunWorkspaceChecks(std::ostream&) {}

}  // namespace qor
