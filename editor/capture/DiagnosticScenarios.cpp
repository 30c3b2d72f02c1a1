// The diagnostic scenarios run in capture mode. Not built yet: they write no report.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::RunEffectBench() {}
void EditorApp::RunDefaultChecks() {}
void EditorApp::RunSelectionEffectChecks(std::ostream&) {}
void EditorApp::RunEffectChecks() {}
void EditorApp::RunNewMapDialogChecks(std::ostream&) {}
void EditorApp::RunTerrainViewChecks(std::ostream&) {}
void EditorApp::RunTerrainSeamChecks(std::ostream&) {}
void EditorApp::RunGfxSpecularChecks(std::ostream&) {}
void EditorApp::RunMapBrowserChecks(std::ostream&) {}
void EditorApp::RunAssetBrowserChecks(std::ostream&) {}
void EditorApp::RunFeedbackFixChecks(std::ostream&) {}
void EditorApp::RunGfxUsabilityChecks(std::ostream&) {}
void EditorApp::RunGfxExtrasChecks(std::ostream&) {}
void EditorApp::RunMapImageChecks(std::ostream&) {}
void EditorApp::RunUiChecks(std::ostream&) {}
void EditorApp::RunWorkspaceChecks(std::ostream&) {}

}  // namespace qor
