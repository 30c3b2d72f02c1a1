// The textures tab: switching to it, the per-frame scan and thumbnail steps, presses on the
// tab and on the texture inspector, the two folder menus and the ground painting switch.
// TextureBrowserPainter.cpp paints the tab and the inspector.

#include <d3dx9.h>
#include <windows.h>

#include <string>

#include "assets/WideText.h"
#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"

namespace qor {

namespace {

// Time the catalogue scan may take each frame.
constexpr double kScanBudgetMilliseconds = 2.0;
// Thumbnails are loaded scaled to 128 × 128.
constexpr UINT kThumbnailSide = 128;

// Commands of the view selector's menu.
constexpr UINT kMapTexturesCommand = 6000;
constexpr UINT kAllTexturesCommand = 6001;
constexpr UINT kRemoveActiveFolderCommand = 6099;
// Folder i of the view menu gets 6100 + i; the move menu uses 6200 + i.
constexpr UINT kFirstFolderViewCommand = 6100;
// Commands of a texture row's menu.
constexpr UINT kLeaveFoldersCommand = 6199;
constexpr UINT kFirstFolderMoveCommand = 6200;

// Both ends count as inside.
bool InBand(float value, float low, float high) { return value >= low && value <= high; }

POINT ScreenPoint(const EditorApp& app, int x, int y) {
    POINT point{x, y};
    // Popup menus are placed in screen coordinates; without a window the point stays in client
    // coordinates.
    if (app.MainWindow != nullptr) ClientToScreen(app.MainWindow, &point);
    return point;
}

// The folder index of a menu command made of `first` + index, or -1 (a cancel included).
int FolderOfCommand(UINT command, UINT first, std::size_t folders) {
    // The first test comes before the unsigned subtraction, so a 0 from a cancelled menu never
    // wraps around.
    if (command < first || command - first >= folders) return -1;
    return static_cast<int>(command - first);
}

void ShowTextureViewMenu(EditorApp& app, int x, int y) {
    const HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    AppendMenuTranslated(menu, MF_STRING, kMapTexturesCommand, L"Map-Texturen");
    AppendMenuTranslated(menu, MF_STRING, kAllTexturesCommand, L"Alle Texturen");
    const std::vector<std::wstring>& folders = app.Textures.folders;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        AppendFolderMenuItem(menu, MF_STRING, kFirstFolderViewCommand + i, folders[i], false);
    }
    // Checked before the menu opens, so the remove command is honoured only when it was offered.
    const bool userFolder = !app.SelectedTextureFolder.empty() && app.SelectedTextureFolder != kBuiltInCollection;
    if (userFolder) {
        AppendMenuTranslated(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuTranslated(menu, MF_STRING, kRemoveActiveFolderCommand, L"Aktiven Ordner entfernen\u2026");
    }
    const UINT command = app.ChoosePopupMenuCommand(menu, ScreenPoint(app, x, y));
    DestroyMenu(menu);

    if (command == kRemoveActiveFolderCommand && userFolder) {
        const std::wstring name = app.SelectedTextureFolder;  // the removal empties it
        app.RemoveFavoritesCollection(name);
        return;
    }
    // Both fixed views drop the folder; MapTexturesView then tells them apart.
    if (command == kMapTexturesCommand || command == kAllTexturesCommand) {
        app.SelectedTextureFolder.clear();
        app.MapTexturesView = command == kMapTexturesCommand;
    } else if (const int folder = FolderOfCommand(command, kFirstFolderViewCommand, folders.size()); folder >= 0) {
        app.SelectedTextureFolder = folders[static_cast<std::size_t>(folder)];
    }
    // Every outcome except a folder removal rebuilds the list, a cancel included.
    app.RebuildLibraryList();
}

}  // namespace

// Keys are unique, so the texture's one entry is found through the index: the inspector asks
// every frame, and a walk over thousands of entries would cost the frame.
bool SelectedTextureInFolder(const EditorApp& app) {
    if (app.SelectedTexture.empty()) return false;
    const auto found = app.Textures.index.find(TextureKey(app.SelectedTexture));
    if (found == app.Textures.index.end()) return false;
    // An entry with a non-empty folder counts as a favourite.
    return !app.Textures.entries[static_cast<std::size_t>(found->second)].folder.empty();
}

void EditorApp::ShowTextureLibrary() {
    // The list states are saved before the tab changes, and a pending edit is committed before the
    // brushes are switched off.
    SaveMapListState();
    SaveObjectListState(std::wstring());
    ToolWindows.mapToolsShown = false;
    PlaceMapToolsPanel();
    CommitPendingEdit();
    WaterBrushOn = false;
    AttributeBrushOn = false;
    Placement.placing = false;
    TerrainBrushOn = false;
    // Tab 2 is the tab StepTextureCatalogueScan works on.
    LibraryTab = 2;
    SearchText.clear();
    SearchActive = false;
    NamingNewFolder = false;  // the search box no longer names anything
    Textures.Open(MapRoot, UserFileInExeFolder(UserFileKind::kTextureFavorites), false, false);
    // The map's slot textures are added before the first list is built.
    Textures.AddSlotTextures(Document.textureSlots);
    RebuildLibraryList();
    StatusText =
        L"Textur anklicken aktiviert Boden malen. Escape/V: Pinsel aus. DDS hinzufügen / ersetzen im Inspektor.";
}

void EditorApp::StepTextureCatalogueScan() {
    if (LibraryTab != 2 || !Textures.scanning) return;
    const std::size_t before = Textures.entries.size();
    Textures.ScanStep(kScanBudgetMilliseconds);
    // Only the all-textures view with no folder gets new entries at once; the other views wait for
    // the final rebuild.
    if (SelectedTextureFolder.empty() && !MapTexturesView) {
        // Appended unsorted: a full rebuild per frame would cost more than the scan itself.
        const std::wstring query = TextureSearchText(SearchText);
        for (std::size_t i = before; i < Textures.entries.size(); ++i) {
            if (Textures.entries[i].key.find(query) != std::wstring::npos) TextureRows.push_back(static_cast<int>(i));
        }
    }
    // The finished scan gets a full rebuild; the scroll position is kept and then clamped to the
    // new row count.
    if (Textures.scanComplete) {
        const int first = FirstVisibleRow;
        RebuildLibraryList();
        FirstVisibleRow = first;
        ClampLibraryScroll();
    }
}

void EditorApp::LoadVisibleTextureThumbnails() {
    if (!LeftPanelExpanded || Device == nullptr) return;
    const int visible = LibraryVisibleRows();
    for (int p = 0; p < visible; ++p) {
        const int row = FirstVisibleRow + p;
        // Past the last row nothing more is visible, so the walk ends.
        if (row < 0 || row >= static_cast<int>(TextureRows.size())) return;
        const int position = TextureRows[static_cast<std::size_t>(row)];
        if (position < 0 || position >= static_cast<int>(Textures.entries.size())) continue;
        const TextureCatalogueEntry& entry = Textures.entries[static_cast<std::size_t>(position)];
        // Keys that loaded or failed before are not tried again.
        if (ThumbnailCache.count(entry.key) != 0 || FailedThumbnails.count(entry.key) != 0) continue;
        IDirect3DTexture9* texture = nullptr;
        // One mip level, box filtered, in the managed pool.
        const HRESULT loaded = D3DXCreateTextureFromFileExW(Device, entry.path.c_str(), kThumbnailSide, kThumbnailSide,
                                                            1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_BOX,
                                                            D3DX_FILTER_BOX, 0, nullptr, nullptr, &texture);
        if (FAILED(loaded) || texture == nullptr) {
            // A failure is remembered so the file is not reread each frame, and it also ends this
            // frame's loading.
            FailedThumbnails.insert(entry.key);
            return;
        }
        ThumbnailCache[entry.key] = texture;
        TextureThumbnailOrder.push_back(entry.key);
        // Thumbnails are dropped in load order: beyond kTextureThumbnailLimit the earliest loaded
        // one is released, whether or not it is still shown.
        if (TextureThumbnailOrder.size() > kTextureThumbnailLimit) {
            const auto oldest = ThumbnailCache.find(TextureThumbnailOrder.front());
            if (oldest != ThumbnailCache.end()) {
                ReleaseInterface(oldest->second);
                ThumbnailCache.erase(oldest);
            }
            TextureThumbnailOrder.pop_front();
        }
        return;  // one load a frame
    }
}

bool EditorApp::OnTextureBrowserClick(int x, int y, bool activatePainting) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // R, F and half are computed as in DrawTextureBrowser, so the press bands match the drawn
    // buttons.
    if (LeftPanelExpanded && RectContains(LeftPanelRect, x, y)) {
        const float R = LeftPanelRect.right;
        const float F = SearchBoxRect.bottom + 8.0f;
        const float half = (R - 29.0f) / 2.0f;
        if (InBand(fx, half + 19.0f, R - 10.0f) && InBand(fy, F, F + 27.0f)) {
            // The search box now takes the new folder's name instead of a query.
            NamingNewFolder = true;
            MoveSelectionIntoNewFolder = false;
            SearchText.clear();
            SearchActive = true;
            StatusText = L"Textur-Favoritenordner: Namen eingeben und Enter.";
            return true;
        }
        if (InBand(fx, 10.0f, half + 10.0f) && InBand(fy, F, F + 27.0f)) {
            ShowTextureViewMenu(*this, x, y);
            return true;
        }
        const std::int32_t folder = HitFolderRow(fx, fy, Textures.folders.size());
        if (folder >= 0) {
            // Copied because the removal may change the folders list.
            const std::wstring name = Textures.folders[static_cast<std::size_t>(folder)];
            // Only user folders have the trash button in their last 36 pixels; the built-in
            // collection selects from anywhere in its row.
            if (name != kBuiltInCollection && fx >= R - 36.0f) {
                RemoveFavoritesCollection(name);
            } else {
                SelectedTextureFolder = name;
                RebuildLibraryList();
            }
            return true;
        }
        const float top = LibraryListTop();
        if (fy >= top) {
            // With the press 95 pixels under the list top, 40 pixel rows and FirstVisibleRow 3,
            // this gives row 5.
            const int row = FirstVisibleRow + static_cast<int>((fy - top) / LibraryRowHeight());
            // A press below the last row is still consumed, so it does nothing else.
            if (row < 0 || row >= static_cast<int>(TextureRows.size())) return true;
            const int position = TextureRows[static_cast<std::size_t>(row)];
            if (position < 0 || position >= static_cast<int>(Textures.entries.size())) return true;
            // The edit in progress is committed before the selection changes and painting stops.
            CommitPendingEdit();
            SelectedTexture = Textures.entries[static_cast<std::size_t>(position)].path;
            Placement.hoverValid = false;
            Camera.BrushHover = false;
            TexturePaintingOn = false;
            // Painting restarts only when the caller asks for it, a map is loaded and GfxMode is
            // off.
            if (activatePainting && IsMapLoaded() && !GfxMode) ActivateTexturePainting(false);
            SearchActive = false;
            // The held path and the press point are kept for the moves that follow; the capture
            // keeps mouse messages coming while the pointer is outside the window.
            HeldTexturePath = SelectedTexture;
            ListPressPoint = POINT{x, y};
            ListDragStarted = false;
            if (MainWindow != nullptr) SetCapture(MainWindow);
            return true;
        }
    }
    if (RightPanelExpanded && RectContains(RightPanelRect, x, y) &&
        InBand(fx, RightPanelRect.left + 16.0f, RightPanelRect.right - 16.0f)) {
        // The bands match the buttons of DrawTextureInspector and do not overlap, so the order of
        // the tests does not matter.
        const float Y = InspectorContentTop();
        if (InBand(fy, Y + 105.0f, Y + 135.0f)) {
            ActivateTexturePainting(true);
        } else if (InBand(fy, Y + 142.0f, Y + 172.0f)) {
            AddOrReplaceMapTexture(false);
        } else if (InBand(fy, Y + 180.0f, Y + 210.0f)) {
            AddOrReplaceMapTexture(true);
        } else if (InBand(fy, Y + 257.0f, Y + 284.0f)) {
            RemoveSelectedMapTextureSlot();
        } else if (InBand(fy, Y + 218.0f, Y + 248.0f)) {
            // A copy is passed, so the argument stays fixed if SelectedTexture changes during the
            // move.
            const std::wstring texture = SelectedTexture;
            // A texture in any folder leaves the favourites; one in none goes to the built-in
            // collection.
            MoveTextureToFolder(texture, SelectedTextureInFolder(*this) ? std::wstring() : kBuiltInCollection);
        } else if (InBand(fy, Y + 357.0f, Y + 387.0f)) {
            CommitPendingEdit();
            TexturePaintingOn = false;
            Placement.hoverValid = false;
            Camera.BrushHover = false;
        } else {
            // Other spots of the inspector fall through to the caller.
            return false;
        }
        return true;
    }
    return false;
}

void EditorApp::ShowTextureContextMenu(int x, int y) {
    if (!LeftPanelExpanded || static_cast<float>(y) < LibraryListTop()) return;
    // The press first selects the row under the cursor, without starting to paint.
    OnTextureBrowserClick(x, y, false);
    if (SelectedTexture.empty()) return;
    // The menu takes the place of the drag the press began, so the held path and the capture are
    // dropped.
    HeldTexturePath.clear();
    ReleaseCapture();

    const HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    for (std::size_t i = 0; i < Textures.folders.size(); ++i) {
        AppendFolderMenuItem(menu, MF_STRING, kFirstFolderMoveCommand + i, Textures.folders[i], false);
    }
    AppendMenuTranslated(menu, MF_STRING, kLeaveFoldersCommand, L"Aus Favoriten entfernen");
    const UINT command = ChoosePopupMenuCommand(menu, ScreenPoint(*this, x, y), TPM_RIGHTBUTTON);
    DestroyMenu(menu);

    const std::wstring texture = SelectedTexture;
    const int folder = FolderOfCommand(command, kFirstFolderMoveCommand, Textures.folders.size());
    // A cancel or an unknown command only rebuilds the list.
    if (command == kLeaveFoldersCommand) {
        MoveTextureToFolder(texture, std::wstring());
    } else if (folder >= 0) {
        const std::wstring name = Textures.folders[static_cast<std::size_t>(folder)];
        MoveTextureToFolder(texture, name);
    } else {
        RebuildLibraryList();
    }
}

bool EditorApp::MoveTextureToFolder(const std::wstring& path, const std::wstring& folder) {
    // An empty folder name takes the texture out of the favourites folders.
    const bool moved = Textures.AddToFolder(path, folder);
    RebuildLibraryList();
    // The catalogue keeps the folder in memory even when the file could not be written: the
    // user must learn that it will not be there next time.
    if (!moved) {
        StatusText = L"Textur konnte nicht in den Favoritenordner verschoben werden.";
    } else {
        StatusText =
            folder.empty() ? L"Textur aus den Favoritenordnern genommen." : L"Textur in Favoritenordner verschoben.";
    }
    return moved;
}

void EditorApp::ActivateTexturePainting(bool toggle) {
    if (!IsMapLoaded() || SelectedTexture.empty()) {
        StatusText = L"Zuerst eine Map und eine DDS-Textur auswählen.";
        return;
    }
    CommitPendingEdit();
    // A texture listed twice paints with its later slot, as removal takes the later one.
    std::size_t slot = 0;
    for (std::size_t i = 0; i < Document.textureSlots.size(); ++i) {
        if (SameTexturePath(Document.textureSlots[i].texturePath.Shown(), SelectedTexture)) slot = i + 1;
    }
    if (slot == 0) {
        // With -1 the new slot is taken to be the last one afterwards; an empty undo step means
        // nothing was added.
        UndoStep step = Document.SetTextureSlot(SelectedTexture, -1);
        if (step.IsEmpty()) {
            StatusText = L"Maximal 255 Texturen oder ungültige DDS-Datei.";
            return;
        }
        PushUndoStep(std::move(step));
        // Rendering caches are reset because the slot list changed.
        ResetTerrainRenderCaches(true);
        slot = Document.textureSlots.size();
    }
    Brush.PaintSlot = static_cast<std::uint8_t>(slot);
    // A toggle turns painting off when it is on; every other call turns it on.
    TexturePaintingOn = !(toggle && TexturePaintingOn);
    // The other modes are switched off so only the ground brush stays active.
    EndObjectDrag(false);
    Placement.placing = false;
    AttributeBrushOn = false;
    TerrainBrushOn = false;
    StatusText = TexturePaintingOn ? L"Boden malen: Linksklick halten und ziehen. Escape/V schaltet den Pinsel aus."
                                   : L"Auswahlmodus: Bodenpinsel aus.";
}

}  // namespace qor
