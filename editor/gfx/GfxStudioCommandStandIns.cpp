// Stand-ins of the studio's file dialogs, slot files and screenshot until their own work lands:
// every dialog is cancelled and no screenshot is requested.

#include "editor/app/EditorApp.h"

namespace qor {

std::wstring EditorApp::ShowOpenFileDialog(HWND, const wchar_t*, const wchar_t*, const std::wstring&) { return {}; }

void EditorApp::ChooseGfxSlotFile(int) {}

void EditorApp::RequestGfxScreenshot() {}

}  // namespace qor
