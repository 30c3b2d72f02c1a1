// The popup menu of the header's export button.

#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// Command ids start at 1, so a zero result from the menu matches neither.
enum : UINT { kExtractCurrentMap = 1, kExtractAllMaps = 2 };

}  // namespace

void EditorApp::ShowExportMenu(int x, int y) {
    POINT point{x, y};
    // x and y are main window client coordinates; the popup needs screen coordinates.
    if (MainWindow != nullptr) ClientToScreen(MainWindow, &point);
    const HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    // The current-map item is greyed out while no map is loaded.
    AppendMenuTranslated(menu, MF_STRING | (IsMapLoaded() ? 0u : MF_GRAYED), kExtractCurrentMap,
                         L"Extract current map");
    AppendMenuTranslated(menu, MF_STRING, kExtractAllMaps, L"Extract all maps");
    const UINT command = ChoosePopupMenuCommand(menu, point, TPM_RIGHTBUTTON);
    // The menu is destroyed before the chosen export runs.
    DestroyMenu(menu);
    if (command == kExtractCurrentMap) {
        ExportActiveMapToExports();
    } else if (command == kExtractAllMaps) {
        ExportAllMaps();
    }
}

}  // namespace qor
