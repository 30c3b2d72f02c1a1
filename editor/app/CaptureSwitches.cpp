// The capture and diagnostic switches read at start-up. Not built yet: none is honoured.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::PublishCaptureBanner() {}
void EditorApp::OpenCaptureMap() {}
void EditorApp::RunCaptureSwitches() {}

}  // namespace qor
