// The painted interface's rectangles and hit tests. Not built yet: nothing is laid out and
// no point hits anything.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::LayoutUi() {}
bool EditorApp::HitFooterLink(int, int) const { return false; }
bool EditorApp::PointInBanner(int, int) const { return false; }
bool EditorApp::PointInExportButton(int, int) const { return false; }
bool EditorApp::PointInLibraryList(int, int) const { return false; }
bool EditorApp::PointInViewport(int, int) const { return false; }

}  // namespace qor
