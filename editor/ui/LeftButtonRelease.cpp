// The left button's release and double click: the ends of the drags a press started
// (inspector scroll, object drag, library thumb, slider, texture and object rows dropped on
// folders, box selection) and the double click's favourite shortcuts of the library lists.

#include <algorithm>
#include <string>

#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// A texture row dropped on one of the shown texture folder rows sorts it into that folder.
void DropHeldTexture(EditorApp& app, int x, int y) {
    if (app.ListDragStarted && app.LibraryTab == 2 && app.LeftPanelExpanded) {
        const std::int32_t folder =
            app.HitFolderRow(static_cast<float>(x), static_cast<float>(y), app.Textures.folders.size());
        if (folder >= 0) {
            const std::wstring name = app.Textures.folders[static_cast<std::size_t>(folder)];
            app.MoveTextureToFolder(app.HeldTexturePath, name);
        }
    }
    app.HeldTexturePath.clear();
}

// A press without a drag of more than 5 px keeps the selection the press made.
void FinishBoxSelection(EditorApp& app, int x, int y) {
    ObjectSelection& selection = app.Selection;
    selection.boxCurrentX = x;
    selection.boxCurrentY = y;
    const int left = std::min(selection.boxStartX, x), right = std::max(selection.boxStartX, x);
    const int top = std::min(selection.boxStartY, y), bottom = std::max(selection.boxStartY, y);
    if (right - left > 5 || bottom - top > 5) {
        const IdSet boxed = app.PickObjectsInRect(static_cast<float>(left), static_cast<float>(top),
                                                  static_cast<float>(right + 1), static_cast<float>(bottom + 1));
        selection.selected = selection.boxAdditive ? selection.selectionAtBoxStart : IdSet();
        selection.selected.insert(boxed.begin(), boxed.end());
    }
    selection.SettlePrimary();
    selection.boxActive = false;
    selection.picked = -1;
    app.StatusText = selection.selected.empty()
                         ? std::wstring(L"Keine Objekte im Auswahlrahmen.")
                         : std::to_wstring(selection.selected.size()) + L" Map-Objekt(e) ausgew\u00E4hlt.";
}

// An object row dropped on a collection row moves its entry there.
void DropDraggedEntry(EditorApp& app, int x, int y) {
    if (app.ListDragStarted) {
        // The entry is found again by its path: the list may have been rebuilt meanwhile.
        const int position = CataloguePositionOfPath(app.Catalogue, app.DraggedEntryPath);
        if (position >= 0) {
            app.SelectedObjectRow = position;
            const std::int32_t row = app.HitCollectionArea(static_cast<float>(x), static_cast<float>(y));
            if (row >= 0) app.MoveSelectedToCollection(app.Catalogue.collections[static_cast<std::size_t>(row)]);
        }
    }
    app.DraggedEntryPath.clear();
    app.ListDragStarted = false;
}

}  // namespace

void EditorApp::OnLeftButtonUp(int x, int y) {
    if (InspectorScrollDragging) {
        DragInspectorScroll(y);
        InspectorScrollDragging = false;
        ReleaseCapture();
    }
    if (ObjectDrag.dragging && ObjectDrag.buttonHeld) {
        if (RectContains(ViewportRect, x, y)) {
            UpdateObjectDrag(x, y, KeyIsDown(VK_SHIFT));
            EndObjectDrag(true);
        } else if (ObjectDrag.armedByClick) {
            EndObjectDrag(false);
        } else {
            ObjectDrag.buttonHeld = false;  // the drag goes on following the mouse
        }
    }
    if (LibraryThumbDragging) {
        DragLibraryScrollThumb(y);
        LibraryThumbDragging = false;
        ReleaseCapture();
    }
    if (DraggedSlider != 0) {
        SetBrushValueFromSlider(x);
        if (DraggedSlider == 3) SaveSettings();
        DraggedSlider = 0;
        ReleaseCapture();
    }
    if (!HeldTexturePath.empty()) DropHeldTexture(*this, x, y);
    if (Selection.boxActive) FinishBoxSelection(*this, x, y);
    if (!DraggedEntryPath.empty()) DropDraggedEntry(*this, x, y);
}

void EditorApp::OnLeftDoubleClick(int x, int y) {
    if (!LeftPanelExpanded || !RectContains(LeftPanelRect, x, y)) return;
    if (static_cast<float>(x) >= LibraryScrollTrackRect().left) return;  // the scrollbar's column
    const int row = LibraryRowAt(y);
    if (row < 0) return;
    if (LibraryTab == 2) {
        // Only a double click on a texture row: elsewhere it would move whatever texture was
        // chosen before.
        if (row >= static_cast<int>(TextureRows.size())) return;
        OnTextureBrowserClick(x, y, false);
        const auto found = Textures.index.find(TextureKey(SelectedTexture));
        if (found == Textures.index.end()) {
            RebuildLibraryList();
            return;
        }
        const TextureCatalogueEntry& entry = Textures.entries[static_cast<std::size_t>(found->second)];
        const std::wstring path = entry.path;
        MoveTextureToFolder(path, entry.folder.empty() ? std::wstring(kBuiltInCollection) : std::wstring());
    } else if (LibraryTab == 1 && row < static_cast<int>(ObjectRows.size())) {
        // The first click of the pair already toggled a star that was hit.
        if (RectContains(LibraryRowStarRect(row - FirstVisibleRow), x, y)) return;
        SelectLibraryItem(ObjectRows[static_cast<std::size_t>(row)]);
        ToggleSelectedFavorite();
    }
    // The maps tab: the first click already opened the map.
}

}  // namespace qor
