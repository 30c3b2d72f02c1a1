// Favourites and collections of the object library: the star, moves between collections, the
// collection menu, the new-folder prompt and the favourite button of a selected map object.
// The catalogues keep the files; here the selection follows its entry through the re-sort.

#include <cmath>
#include <string>

#include "assets/WideText.h"
#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

constexpr wchar_t kCollectionNotSaved[] = L"Favoritenordner konnte nicht gespeichert werden.";

// Commands of the collection menu.
constexpr UINT kNewCollectionCommand = 1900;
constexpr UINT kLeaveCollectionsCommand = 1901;
// The two fixed commands lie below kFirstCollectionCommand, so collection i can take
// kFirstCollectionCommand + i for any i without meeting them.
constexpr UINT kFirstCollectionCommand = 2000;

// Property paths compared as paths: either separator, any ASCII case.
bool SamePropertyPath(const std::wstring& a, const std::wstring& b) {
    // Lengths must match, so there is no path normalisation: "Props/Tree.xml" equals
    // "props\TREE.xml", but "a\\b" never equals "a\b". Only A to Z are folded; every other
    // character must match exactly.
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

// Linear search that returns the first entry whose path matches by SamePropertyPath, or -1. An
// empty path gives -1 at once, so a cleared selection stays cleared after a re-sort.
int CataloguePositionOfPath(const AssetCatalogue& catalogue, const std::wstring& path) {
    if (path.empty()) return -1;
    for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
        if (SamePropertyPath(catalogue.entries[i].propertyPath, path)) return static_cast<int>(i);
    }
    return -1;
}

namespace {

// The property path of the first shown row other than `moving`: the view keeps that row where
// it is while the moving entry re-sorts elsewhere, so a star or a move never scrolls the list.
// `moving` itself when no other row is shown.
std::wstring StayingRowPath(const EditorApp& app, const std::wstring& moving) {
    // Walks only the rows on screen. The row is computed as long long so FirstVisibleRow plus the
    // offset cannot overflow before the bounds check, and a row past ObjectRows ends the walk.
    const int visible = app.LibraryVisibleRows();
    for (int i = 0; i < visible; ++i) {
        const long long row = static_cast<long long>(app.FirstVisibleRow) + i;
        if (row < 0 || row >= static_cast<long long>(app.ObjectRows.size())) break;
        const int position = app.ObjectRows[static_cast<std::size_t>(row)];
        // A row holding a position outside the catalogue is skipped instead of ending the search.
        if (position < 0 || position >= static_cast<int>(app.Catalogue.entries.size())) continue;
        const std::wstring& path = app.Catalogue.entries[static_cast<std::size_t>(position)].propertyPath;
        if (!SamePropertyPath(path, moving)) return path;
    }
    return moving;
}

// The collection that AddCollection made or found for a typed name.
std::wstring StoredCollectionName(const AssetCatalogue& catalogue, const std::wstring& typed) {
    // Trims only the space character, and an all-space name comes back unchanged. Example: typed "
    // Trees " with an existing "trees" gives "trees"; with no match it gives "Trees".
    const std::size_t first = typed.find_first_not_of(L' ');
    if (first == std::wstring::npos) return typed;
    const std::wstring trimmed = typed.substr(first, typed.find_last_not_of(L' ') + 1 - first);
    for (const std::wstring& known : catalogue.collections) {
        if (CompareIgnoringAsciiCase(known, trimmed) == 0) return known;
    }
    return trimmed;
}

}  // namespace

// Both paths are copied before the toggle because the catalogue may re-sort its entries. After
// that, position and SelectedObjectRow can point at other entries.
void EditorApp::ToggleLibraryFavorite(int position) {
    if (position < 0 || position >= static_cast<int>(Catalogue.entries.size())) return;
    const AssetEntry& entry = Catalogue.entries[static_cast<std::size_t>(position)];
    const bool wasFavorite = entry.favorite;
    const std::wstring path = entry.propertyPath;
    const std::wstring selectedPath =
        SelectedObjectRow >= 0 && SelectedObjectRow < static_cast<int>(Catalogue.entries.size())
            ? Catalogue.entries[static_cast<std::size_t>(SelectedObjectRow)].propertyPath
            : std::wstring();
    // This must run before the toggle because it reads the current rows against the current
    // entries. It also clears the active key, so the save inside RebuildLibraryList does nothing
    // and this anchor survives.
    SaveObjectListState(StayingRowPath(*this, path));
    const bool ok =
        Catalogue.ToggleFavorite(static_cast<std::size_t>(position), UserFileInExeFolder(UserFileKind::kFavorites));
    // Re-finds the selection by path in the re-sorted catalogue, giving -1 if nothing was
    // selected.
    SelectedObjectRow = CataloguePositionOfPath(Catalogue, selectedPath);
    RebuildLibraryList();
    // The list is rebuilt on failure too, so it shows whatever the catalogue holds after the
    // failed save.
    if (!ok) {
        StatusText = L"Could not save favorites.";
    } else {
        StatusText =
            wasFavorite ? L"Removed from favorites." : L"Added to favorites. The star does not change the map.";
    }
}

// Without a valid selection nothing happens and no status is set.
void EditorApp::ToggleSelectedFavorite() {
    if (SelectedObjectRow >= 0 && SelectedObjectRow < static_cast<int>(Catalogue.entries.size())) {
        ToggleLibraryFavorite(SelectedObjectRow);
    }
}

// An empty name takes the entry out of every collection. The catalogue's result is returned so
// callers can add their own status only on success.
bool EditorApp::MoveSelectedToCollection(const std::wstring& name) {
    if (SelectedObjectRow < 0 || SelectedObjectRow >= static_cast<int>(Catalogue.entries.size())) return false;
    const std::wstring path = Catalogue.entries[static_cast<std::size_t>(SelectedObjectRow)].propertyPath;
    // The order matches the toggle: save the anchor, change the catalogue, re-find the selection
    // by path, then rebuild the list.
    SaveObjectListState(StayingRowPath(*this, path));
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
        SetStatus(L"Objekt nach \u201A" + name + L"\u2018 verschoben.", {name});
    }
    return ok;
}

// x and y are client coordinates, and a click on the list first selects its row. With listTop 120,
// row height 52, y 230 and FirstVisibleRow 3, floor(110 / 52) = 2 gives row 5. A click above the
// list keeps the current selection.
void EditorApp::ShowObjectFavoritesMenu(int x, int y) {
    const float listTop = LibraryListTop();
    if (static_cast<float>(y) >= listTop) {
        const int row = FirstVisibleRow +
                        static_cast<int>(std::floor((static_cast<float>(y) - listTop) / LibraryRowHeight()));
        if (row >= 0 && row < static_cast<int>(ObjectRows.size())) {
            SelectLibraryItem(ObjectRows[static_cast<std::size_t>(row)]);
        }
    }
    // If no valid selection remains after that, no menu is shown.
    if (SelectedObjectRow < 0 || SelectedObjectRow >= static_cast<int>(Catalogue.entries.size())) return;

    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    AppendMenuTranslated(menu, MF_STRING, kNewCollectionCommand, L"Neuen Favoritenordner erstellen\u2026");
    AppendMenuTranslated(menu, MF_SEPARATOR, 0, nullptr);
    for (std::size_t i = 0; i < Catalogue.collections.size(); ++i) {
        // Collection i gets command kFirstCollectionCommand + i, which the dispatch below decodes
        // with a range check against the current count.
        AppendFolderMenuItem(menu, MF_STRING, kFirstCollectionCommand + i, Catalogue.collections[i], true);
    }
    AppendMenuTranslated(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuTranslated(menu, MF_STRING, kLeaveCollectionsCommand, L"Aus Favoritenordner entfernen");
    POINT screen{x, y};
    ClientToScreen(MainWindow, &screen);
    const UINT command = ChoosePopupMenuCommand(menu, screen, TPM_RIGHTBUTTON);
    // The menu is destroyed before any command runs, so the handlers below can rebuild the list
    // freely.
    DestroyMenu(menu);

    // Any other value, including a command past the current collection count, does nothing.
    if (command == kNewCollectionCommand) {
        BeginNewFolderPrompt(true);
    } else if (command == kLeaveCollectionsCommand) {
        MoveSelectedToCollection(std::wstring());
    } else if (command >= kFirstCollectionCommand &&
               command - kFirstCollectionCommand < Catalogue.collections.size()) {
        // A copy: the move re-reads the list it came from.
        const std::wstring name = Catalogue.collections[command - kFirstCollectionCommand];
        MoveSelectedToCollection(name);
    }
}

// The search box doubles as the name field: its text is cleared and it is activated, while
// NamingNewFolder marks its text as a folder name. The move is remembered only if a valid entry is
// selected at this moment.
void EditorApp::BeginNewFolderPrompt(bool moveSelection) {
    NamingNewFolder = true;
    MoveSelectionIntoNewFolder =
        moveSelection && SelectedObjectRow >= 0 && SelectedObjectRow < static_cast<int>(Catalogue.entries.size());
    SearchText.clear();
    SearchActive = true;
    StatusText = L"Namen f\u00FCr den neuen Favoritenordner eingeben und Enter dr\u00FCcken.";
}

// Reads the typed name from the search box; an empty name returns with the prompt still open. On
// the textures tab a texture folder is created instead and selected at once.
void EditorApp::CreateFolderFromPrompt() {
    const std::wstring name = SearchText;
    if (name.empty()) return;
    if (LibraryTab == 2) {
        // On failure the prompt stays open with its text, so the name can be changed and tried
        // again.
        if (!Textures.CreateFolder(name)) return;
        SelectedTextureFolder = name;
        NamingNewFolder = false;
        MoveSelectionIntoNewFolder = false;
        SearchActive = false;
        SearchText.clear();
        RebuildLibraryList();
        StatusText = L"Texturordner erstellt. Rechtsklick auf eine Textur zum Verschieben.";
        return;
    }
    // On failure the prompt also stays open; only the status changes.
    if (!Catalogue.AddCollection(name, UserFileInExeFolder(UserFileKind::kFavorites))) {
        StatusText = kCollectionNotSaved;
        return;
    }
    // The catalogue trims the name and keeps an existing one of another case: moving into or
    // showing the typed text would make a second collection of the same name.
    const std::wstring collection = StoredCollectionName(Catalogue, name);
    NamingNewFolder = false;
    SearchActive = false;
    SearchText.clear();
    // With a pending move, the move sets its own status. Otherwise the list switches to the new
    // collection's filter.
    if (MoveSelectionIntoNewFolder) {
        MoveSelectedToCollection(collection);
    } else {
        CollectionFilter = collection;
        RebuildLibraryList();
        SetStatus(L"Favoritenordner \u201A" + collection + L"\u2018 erstellt.", {collection});
    }
    // Cleared on both branches, so the next prompt starts without a pending move.
    MoveSelectionIntoNewFolder = false;
}

// Any answer other than IDYES returns without a change.
void EditorApp::RemoveFavoritesCollection(const std::wstring& collection) {
    const std::wstring question = L"Sammlung '" + collection +
                                  L"' entfernen?\nDateien werden nicht gel\u00F6scht; Eintr\u00E4ge bleiben unter Alle "
                                  L"verf\u00FCgbar.\nVorher wird die Favoritendatei gesichert.";
    // Headless, nothing is removed unasked.
    if (AskUser(question, L"Favoritenordner entfernen", MB_YESNO | MB_ICONQUESTION, IDNO, nullptr, {collection}) !=
        IDYES) {
        return;
    }
    const std::wstring name = collection;  // may live in the list that the removal changes
    // On the textures tab the folder of that name is deleted, the chosen folder cleared and the
    // view switched to the map textures.
    if (LibraryTab == 2) {
        if (!Textures.DeleteFolder(name)) {
            StatusText = L"Sammlung konnte nicht entfernt/gesichert werden.";
            return;
        }
        SelectedTextureFolder.clear();
        MapTexturesView = true;
        RebuildLibraryList();
        StatusText = L"Sammlung entfernt; Quelldateien bleiben erhalten.";
        return;
    }
    // Copied before the delete, since the catalogue may reorder its entries.
    const std::wstring selectedPath =
        SelectedObjectRow >= 0 && SelectedObjectRow < static_cast<int>(Catalogue.entries.size())
            ? Catalogue.entries[static_cast<std::size_t>(SelectedObjectRow)].propertyPath
            : std::wstring();
    if (!Catalogue.DeleteCollection(name, UserFileInExeFolder(UserFileKind::kFavorites))) {
        StatusText = L"Sammlung konnte nicht entfernt/gesichert werden.";
        return;
    }
    // A filter on the removed collection would leave an empty list with no way to its entries.
    for (std::wstring& filter : KindCollectionFilters) {
        if (CompareIgnoringAsciiCase(filter, name) == 0) filter.clear();
    }
    if (CompareIgnoringAsciiCase(CollectionFilter, name) == 0) CollectionFilter.clear();
    // Re-finds the selection by path after the removal.
    SelectedObjectRow = CataloguePositionOfPath(Catalogue, selectedPath);
    RebuildLibraryList();
    StatusText = L"Sammlung entfernt; Quelldateien bleiben erhalten.";
}

// Takes the first catalogue entry whose id equals the primary placed object's propertyId, selects
// it and moves it into the current collection filter, or into kBuiltInCollection when no filter is
// set. If the move fails, the move's own status stays.
void EditorApp::AddSelectedMapObjectToFavorites() {
    const int primary = Selection.primary;
    if (primary < 0 || primary >= static_cast<int>(Document.placedObjects.size())) return;
    const std::uint32_t id = Document.placedObjects[static_cast<std::size_t>(primary)].propertyId;
    for (std::size_t i = 0; i < Catalogue.entries.size(); ++i) {
        if (Catalogue.entries[i].id != id) continue;
        SelectedObjectRow = static_cast<int>(i);
        // The library selection is overwritten even if the move then fails.
        if (MoveSelectedToCollection(CollectionFilter.empty() ? std::wstring(kBuiltInCollection) : CollectionFilter)) {
            StatusText = L"Map-Objekt wurde direkt in deinen Favoriten gespeichert.";
        }
        return;
    }
    StatusText = L"Die Property dieses Map-Objekts fehlt oder das Modell/SPT ist ung\u00FCltig.";
}

}  // namespace qor
