// The library panel list's scrollbar and row resizing. Not built yet
// beyond the track's place: the list has no scrollbar and its rows keep their height.

#include "editor/app/EditorApp.h"

namespace qor {

// The objects tab shows the asset preview instead.
bool EditorApp::ViewportShowsMap() const { return LibraryTab != 1; }
UiRect EditorApp::LibraryScrollTrackRect() const {
    const float right = LeftPanelRect.right;
    return UiRect{right - 18.0f, LibraryListTop() + 20.0f, right - 4.0f, LeftPanelRect.bottom - 50.0f};
}
bool EditorApp::OnLibraryScrollbarClick(int, int) { return false; }
void EditorApp::DragLibraryScrollThumb(int) {}
void EditorApp::ResizeLibraryRows(int, int) {}

}  // namespace qor
