// The studio's PNG of the 3D view without the editor's interface: the request chooses the
// file; the next full frame writes it (Frame.cpp).

#include <windows.h>

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::RequestGfxScreenshot() {
    if (!IsMapLoaded()) {
        StatusText = L"Zuerst eine Map \u00f6ffnen.";
        return;
    }
    std::wstring path = L"Revizer-GFX.png";
    // The filter is not translated: "PNG" reads the same in every language.
    if (!ChooseFile(GfxStudio.window, true, L"PNG (*.png)\0*.png\0", L"png", std::wstring(), path)) return;
    // The maps tab, so that the view shows the map and not a library preview.
    if (LibraryTab != 0) {
        LibraryTab = 0;
        RebuildLibraryList();
    }
    PendingScreenshotPath = path;
    StatusText = L"PNG wird aus dem n\u00e4chsten vollst\u00e4ndigen 3D-Bild gespeichert...";
}

}  // namespace qor
