// The map favourites: the star of a map row. Reading and writing their file come with the
// favourites file itself; until then the set lives for the run.

#include <filesystem>

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::LoadMapFavorites(const std::wstring&) {}

void EditorApp::ToggleMapFavorite(std::size_t mapIndex, bool) {
    if (mapIndex >= MapLibrary.size()) return;
    const std::wstring key = MapFolderKey(MapLibrary[mapIndex].path);
    const bool removed = MapFavorites.keys.erase(key) != 0;
    if (!removed) MapFavorites.keys.insert(key);
    RebuildLibraryList();
    if (IsMapLoaded()) {
        const std::filesystem::path open(Document.folderPath);
        for (std::size_t row = 0; row < VisibleMapRows.size(); ++row) {
            if (std::filesystem::path(MapLibrary[static_cast<std::size_t>(VisibleMapRows[row])].path) == open) {
                SelectedMap = static_cast<int>(row);
            }
        }
    }
    StatusText = removed ? L"Karte aus Favoriten entfernt."
                         : L"Karte zu Favoriten hinzugefügt. Der Stern lädt oder ändert die Map nicht.";
}

}  // namespace qor
