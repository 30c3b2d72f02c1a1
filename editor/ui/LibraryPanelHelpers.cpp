// Scrolling and sizing of the library panel's list. Not built yet: the list is one empty
// page that never scrolls.

#include "editor/app/EditorApp.h"

namespace qor {

// The objects tab shows the asset preview instead.
bool EditorApp::ViewportShowsMap() const { return LibraryTab != 1; }
int EditorApp::LibraryVisibleRows() const { return 1; }
void EditorApp::ClampLibraryScroll() {}
UiRect EditorApp::LibraryScrollTrackRect() const { return UiRect{}; }
bool EditorApp::OnLibraryScrollbarClick(int, int) { return false; }
void EditorApp::DragLibraryScrollThumb(int) {}
void EditorApp::ResizeLibraryRows(int, int) {}
void EditorApp::ConfirmRemoveCollection(const std::wstring&) {}

}  // namespace qor
