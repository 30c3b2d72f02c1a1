// The library panel list's scrollbar and row resizing. Not built yet:
// the list has no scrollbar and its rows keep their height.

#include "editor/app/EditorApp.h"

namespace qor {

// The objects tab shows the asset preview instead.
bool EditorApp::ViewportShowsMap() const { return LibraryTab != 1; }
UiRect EditorApp::LibraryScrollTrackRect() const { return UiRect{}; }
bool EditorApp::OnLibraryScrollbarClick(int, int) { return false; }
void EditorApp::DragLibraryScrollThumb(int) {}
void EditorApp::ResizeLibraryRows(int, int) {}

}  // namespace qor
