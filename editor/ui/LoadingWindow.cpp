// The loading window shown while a map opens. Not built yet: no window is made.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::ShowLoadingProgress(const std::wstring&, const std::wstring&, float) {}
void EditorApp::CloseLoadingWindow() {}

}  // namespace qor
