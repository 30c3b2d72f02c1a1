// The map favourites. Not built yet: the set stays empty.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::LoadMapFavorites(const std::wstring&) {}
void EditorApp::ToggleMapFavorite(std::size_t, bool) {}

}  // namespace qor
