// The library panel's lists, favourites menu and thumbnails. Not built yet.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::ScanMapLibrary() {}
void EditorApp::ShowObjectFavoritesMenu(int, int) {}
void EditorApp::ReleaseThumbnailTextures() {}

}  // namespace qor
