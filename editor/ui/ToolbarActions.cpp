// What the toolbar buttons do, and the collection menu of the object list.

#include <string>

#include "assets/WideText.h"
#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// Collection i gets id 3100 + i, above both fixed ids, so no number of collections collides with
// them; the third collection, for example, is 3102.
constexpr UINT kAllObjectsCommand = 3000;
constexpr UINT kRemoveActiveCollectionCommand = 3099;
constexpr UINT kFirstCollectionCommand = 3100;

}  // namespace

// `button` is the toolbar index of the layout (also the icon kind).
void EditorApp::RunToolbarAction(int button) {
    // Each case is one toolbar index, and an index without a case does nothing. Saving acts only
    // with a loaded map, and top view only when the viewport shows the map.
    switch (button) {
        case 0:
            ShowSettingsWindow();
            break;
        case 1:
            // The new-map dialog always opens with a 2 by 2 preset, not with the size last
            // entered.
            NewMapWidth = 2;
            NewMapHeight = 2;
            ShowNewMapDialog();
            break;
        case 2:
            ShowMapLibrary();
            break;
        case 3:
            ShowObjectLibrary(false, false);
            break;
        case 4:
            if (IsMapLoaded()) SaveActiveMap(true);
            break;
        case 5:
            ExportActiveMapToExports();
            break;
        case 6:
            Undo();
            break;
        case 7:
            Redo();
            break;
        case 8:
            if (ViewportShowsMap()) ToggleTopView();
            break;
        case 9:
            ShowHelpWindow();
            break;
        case 10:
            ShowTextureLibrary();
            break;
        case 11:
            // Before the tools panel opens, any pending brush edit is committed and both placing
            // and texture painting stop.
            CommitPendingEdit();
            Placement.placing = false;
            TexturePaintingOn = false;
            ShowMapToolsPanel();
            break;
        case 12:
            OpenGfxStudio();
            break;
        case 13:
            ShowObjectLibrary(true, false);
            break;
        case 14:
            OpenEffectEditor();
            break;
        default:
            break;
    }
}

// At the client point (x, y): all objects, each collection, and removing the active one.
void EditorApp::ShowCollectionMenu(int x, int y) {
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    // Gives the check flag for a menu item that should show as current, and no flag otherwise.
    const auto checked = [](bool on) { return on ? static_cast<UINT>(MF_CHECKED) : 0u; };
    AppendMenuTranslated(menu, MF_STRING | checked(CollectionFilter.empty()), kAllObjectsCommand, L"Alle Objekte");
    AppendMenuTranslated(menu, MF_SEPARATOR, 0, nullptr);
    for (std::size_t i = 0; i < Catalogue.collections.size(); ++i) {
        const std::wstring& name = Catalogue.collections[i];
        // A collection is checked when it matches the filter regardless of ASCII case; an empty
        // filter checks only the all-objects item.
        const bool current = !CollectionFilter.empty() && CompareIgnoringAsciiCase(name, CollectionFilter) == 0;
        AppendFolderMenuItem(menu, MF_STRING | checked(current), kFirstCollectionCommand + static_cast<UINT>(i), name,
                             false);
    }
    // Removing is offered only while a collection other than the built-in one is active.
    if (!CollectionFilter.empty() && CompareIgnoringAsciiCase(CollectionFilter, kBuiltInCollection) != 0) {
        AppendMenuTranslated(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuTranslated(menu, MF_STRING, kRemoveActiveCollectionCommand, L"Aktiven Ordner entfernen\u2026");
    }
    POINT screen{x, y};
    ClientToScreen(MainWindow, &screen);
    // The menu is destroyed right after the choice, so only the returned command id decides what
    // follows.
    const UINT command = ChoosePopupMenuCommand(menu, screen);
    DestroyMenu(menu);

    if (command == kRemoveActiveCollectionCommand) {
        // The name is copied first, so the call gets its own string rather than a reference to
        // CollectionFilter.
        const std::wstring name = CollectionFilter;
        RemoveFavoritesCollection(name);
        return;
    }
    if (command == kAllObjectsCommand) {
        CollectionFilter.clear();
    } else if (command >= kFirstCollectionCommand && command - kFirstCollectionCommand < Catalogue.collections.size()) {
        CollectionFilter = Catalogue.collections[command - kFirstCollectionCommand];
    }
    RebuildLibraryList();
}

}  // namespace qor
