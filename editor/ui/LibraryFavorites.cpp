// Favourites and collections of the object library: the star, moves between collections and
// the favourite button of a selected map object. The catalogue keeps the files; here the
// selection follows its entry through the catalogue's re-sort.

#include <string>

#include "assets/WideText.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

constexpr wchar_t kCollectionNotSaved[] = L"Favoritenordner konnte nicht gespeichert werden.";

// Property paths compared as paths: either separator, any ASCII case.
bool SamePropertyPath(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i] == L'/' ? L'\\' : a[i];
        wchar_t y = b[i] == L'/' ? L'\\' : b[i];
        if (x >= L'A' && x <= L'Z') x = static_cast<wchar_t>(x - L'A' + L'a');
        if (y >= L'A' && y <= L'Z') y = static_cast<wchar_t>(y - L'A' + L'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

int CataloguePositionOfPath(const AssetCatalogue& catalogue, const std::wstring& path) {
    if (path.empty()) return -1;
    for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
        if (SamePropertyPath(catalogue.entries[i].propertyPath, path)) return static_cast<int>(i);
    }
    return -1;
}

void EditorApp::ToggleLibraryFavorite(int position) {
    if (position < 0 || position >= static_cast<int>(Catalogue.entries.size())) return;
    const AssetEntry& entry = Catalogue.entries[static_cast<std::size_t>(position)];
    const bool wasFavorite = entry.favorite;
    const std::wstring path = entry.propertyPath;
    const std::wstring selectedPath =
        SelectedObjectRow >= 0 && SelectedObjectRow < static_cast<int>(Catalogue.entries.size())
            ? Catalogue.entries[static_cast<std::size_t>(SelectedObjectRow)].propertyPath
            : std::wstring();
    SaveObjectListState(path);
    const bool ok =
        Catalogue.ToggleFavorite(static_cast<std::size_t>(position), UserFileInExeFolder(UserFileKind::kFavorites));
    SelectedObjectRow = CataloguePositionOfPath(Catalogue, selectedPath);
    RebuildLibraryList();
    if (!ok) {
        StatusText = L"Could not save favorites.";
    } else {
        StatusText =
            wasFavorite ? L"Removed from favorites." : L"Added to favorites. The star does not change the map.";
    }
}

void EditorApp::ToggleSelectedFavorite() {
    if (SelectedObjectRow >= 0 && SelectedObjectRow < static_cast<int>(Catalogue.entries.size())) {
        ToggleLibraryFavorite(SelectedObjectRow);
    }
}

bool EditorApp::MoveSelectedToCollection(const std::wstring& name) {
    if (SelectedObjectRow < 0 || SelectedObjectRow >= static_cast<int>(Catalogue.entries.size())) return false;
    const std::wstring path = Catalogue.entries[static_cast<std::size_t>(SelectedObjectRow)].propertyPath;
    SaveObjectListState(path);
    const bool ok = Catalogue.SetCollection(static_cast<std::size_t>(SelectedObjectRow), name,
                                            UserFileInExeFolder(UserFileKind::kFavorites));
    SelectedObjectRow = CataloguePositionOfPath(Catalogue, path);
    RebuildLibraryList();
    // The catalogue took the move back: saying "moved" would be a lie.
    if (!ok) {
        StatusText = kCollectionNotSaved;
    } else if (name.empty()) {
        StatusText = L"Objekt aus den Sammlungen entfernt.";
    } else {
        StatusText = L"Objekt nach \u201A" + name + L"\u2018 verschoben.";
    }
    return ok;
}

void EditorApp::AddSelectedMapObjectToFavorites() {
    const int primary = Selection.primary;
    if (primary < 0 || primary >= static_cast<int>(Document.placedObjects.size())) return;
    const std::uint32_t id = Document.placedObjects[static_cast<std::size_t>(primary)].propertyId;
    for (std::size_t i = 0; i < Catalogue.entries.size(); ++i) {
        if (Catalogue.entries[i].id != id) continue;
        SelectedObjectRow = static_cast<int>(i);
        if (MoveSelectedToCollection(CollectionFilter.empty() ? std::wstring(kBuiltInCollection) : CollectionFilter)) {
            StatusText = L"Map-Objekt wurde direkt in deinen Favoriten gespeichert.";
        }
        return;
    }
    StatusText = L"Die Property dieses Map-Objekts fehlt oder das Modell/SPT ist ung\u00FCltig.";
}

}  // namespace qor
