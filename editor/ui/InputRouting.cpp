// Keyboard and mouse input of the main window. Not built yet: input is ignored.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::OnKeyDown(WPARAM) {}
void EditorApp::OnChar(WPARAM) {}
void EditorApp::OnMouseMove(int, int, WPARAM) {}
void EditorApp::OnMouseWheel(int, int, int) {}
void EditorApp::OnLeftButtonDown(int, int, WPARAM, bool) {}
void EditorApp::OnLeftButtonUp(int, int) {}
void EditorApp::OnLeftDoubleClick(int, int) {}

}  // namespace qor
