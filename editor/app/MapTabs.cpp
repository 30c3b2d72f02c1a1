// The two map tabs: the active tab's state lives in the application's members, the other's
// rests in its slot; switching moves both ways and rebuilds what the view derived from it.
// Closing asks about unsaved changes and empties the tab. Also the main window's title.

#include <string>
#include <utility>

#include "core/MapSaving.h"
#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/app/TabCamera.h"

namespace qor {

namespace {

constexpr wchar_t kEditorTitle[] = L"Divoze Map Editor 0.5.19";

// The title names the map shown; an empty name leaves the bare program title.
// A map's name is shown as written; without a map the title follows the language.
void SetMapTitle(EditorApp& app, const std::wstring& mapName) {
    if (app.MainWindow == nullptr) return;
    if (mapName.empty()) {
        SetWindowTextTranslated(app.MainWindow, kEditorTitle);
    } else {
        SetWindowTextVerbatim(app.MainWindow, (kEditorTitle + (L" - " + mapName)).c_str());
    }
}

// A drag, a typed inspector value and a stroke all belong to the live map: they end before
// the map leaves, or they would land on the other tab's document.
void EndLiveEdits(EditorApp& app) {
    app.EndObjectDrag(false);
    app.SelectedObjectListOpen = false;
    app.CommitInspectorValueEntry();
    app.CommitPendingEdit();
}

// What the 3D view built from the live map.
void ReleaseMapScene(EditorApp& app) {
    app.ReleaseSectorMeshes();
    app.ReleaseTerrainTextures();
    app.ClearSceneModels();
    app.ResetEnvironment();
}

// Leaves an empty document, empty lists and nothing selected live.
void StoreLiveState(EditorApp& app, MapTab& slot) {
    slot.document = std::move(app.Document);
    app.Document = MapDocument();
    slot.undoList = std::move(app.UndoList);
    slot.redoList = std::move(app.RedoList);
    app.UndoList.clear();
    app.RedoList.clear();
    slot.selection.clear();
    std::swap(slot.selection, app.Selection.selected);
    slot.gfxFigures = std::move(app.GfxFigures);
    app.GfxFigures.clear();
    slot.cameraTargetX = app.Camera.Target.x;
    slot.cameraTargetY = app.Camera.Target.y;
    slot.cameraTargetZ = app.Camera.Target.z;
    slot.orbitYaw = app.Camera.Yaw;
    slot.orbitPitch = app.Camera.Pitch;
    slot.orbitDistance = app.Camera.Distance;
    slot.topView = app.Camera.TopView ? 1 : 0;
    slot.topViewZoom = app.Camera.TopViewZoom;
    slot.topViewCentreX = app.Camera.TopViewCentreX;
    slot.topViewCentreY = app.Camera.TopViewCentreY;
    slot.selectedObject = app.Selection.primary;
    slot.selectedGfxFigure = app.SelectedGfxFigure;
    app.Selection = ObjectSelection();
    app.SelectedGfxFigure = -1;
}

}  // namespace

void TakeTabCamera(EditorApp& app, const MapTab& tab) {
    app.Camera.Target = D3DXVECTOR3(tab.cameraTargetX, tab.cameraTargetY, tab.cameraTargetZ);
    app.Camera.Yaw = tab.orbitYaw;
    app.Camera.Pitch = tab.orbitPitch;
    app.Camera.Distance = tab.orbitDistance;
    app.Camera.TopView = tab.topView != 0;
    app.Camera.TopViewZoom = tab.topViewZoom;
    app.Camera.TopViewCentreX = tab.topViewCentreX;
    app.Camera.TopViewCentreY = tab.topViewCentreY;
}

namespace {

void RestoreLiveState(EditorApp& app, MapTab& slot) {
    app.Document = std::move(slot.document);
    slot.document = MapDocument();
    app.UndoList = std::move(slot.undoList);
    app.RedoList = std::move(slot.redoList);
    slot.undoList.clear();
    slot.redoList.clear();
    app.Selection = ObjectSelection();
    std::swap(app.Selection.selected, slot.selection);
    app.Selection.primary = slot.selectedObject;
    app.GfxFigures = std::move(slot.gfxFigures);
    slot.gfxFigures.clear();
    TakeTabCamera(app, slot);
    app.SelectedGfxFigure = slot.selectedGfxFigure;
}

// Everything that belongs to the live map, when the active tab closes.
void ClearLiveMap(EditorApp& app) {
    ReleaseMapScene(app);
    app.DestroyMapToolWindows();
    app.Document = MapDocument();
    app.Tabs[static_cast<std::size_t>(app.ActiveTab)] = MapTab();
    app.UndoList.clear();
    app.RedoList.clear();
    app.Selection = ObjectSelection();
    app.SelectedObjectListOpen = false;
    app.GfxFigures.clear();
    app.SelectedGfxFigure = -1;
    app.Camera.BrushHover = false;
    app.Placement.placing = false;
    app.TexturePaintingOn = false;
    app.AttributeBrushOn = false;
    app.TerrainBrushOn = false;
    app.ToolWindows.mapToolsShown = false;
    app.OrbitDragging = false;
    app.PanDragging = false;
    app.PanOwnedByRightButton = false;
    app.Camera.TopView = false;
    app.SearchText.clear();
    app.LibraryTab = 0;
    app.SelectedMap = -1;
    if (app.MainWindow != nullptr && GetCapture() == app.MainWindow) ReleaseCapture();
}

}  // namespace

void EditorApp::DestroyMapToolWindows() {
    if (ToolWindows.environment != nullptr) DestroyWindow(ToolWindows.environment);
    if (ToolWindows.mapTools != nullptr) DestroyWindow(ToolWindows.mapTools);
    ToolWindows.environment = nullptr;
    ToolWindows.mapTools = nullptr;
}

bool EditorApp::SaveMapWithEnvironment(MapDocument& document, std::wstring& message) {
    // A copy that cannot be written refuses the save before anything is written.
    std::string copy;
    return EnvironmentCopyText(document, copy, message) && SaveMap(document, message) &&
           WriteEnvironmentCopy(document, copy, message);
}

void EditorApp::StoreActiveMapTab() {
    EndLiveEdits(*this);
    StoreLiveState(*this, Tabs[static_cast<std::size_t>(ActiveTab)]);
}

void EditorApp::SwitchMapTab(unsigned tab) {
    if (tab >= Tabs.size() || static_cast<int>(tab) == ActiveTab) return;
    EndLiveEdits(*this);
    StoreLiveState(*this, Tabs[static_cast<std::size_t>(ActiveTab)]);
    ActiveTab = static_cast<int>(tab);
    DestroyMapToolWindows();
    RestoreLiveState(*this, Tabs[tab]);
    WaterBrushOn = false;
    AttributeBrushOn = false;
    TerrainBrushOn = false;
    TexturePaintingOn = false;
    Placement.placing = false;
    Camera.BrushHover = false;
    RefreshGfxStudio();
    ReleaseMapScene(*this);
    ToolWindows.mapToolsShown = false;
    ToolWindows.mapToolsScroll = 0;
    LibraryTab = 0;
    SearchText.clear();
    RebuildLibraryList();
    if (IsMapLoaded()) {
        LoadTerrainTextures();
        LoadEnvironment();
        BuildTerrainMeshes();
        LoadSceneObjects(true);
    }
    if (IsMapLoaded()) {
        SetStatus(L"Aktiver Tab: " + Document.mapName, {Document.mapName});
    } else {
        StatusText = L"Zweiter Map-Tab: links eine Karte öffnen oder Neue Map erstellen.";
    }
    ObjectDrag.dragging = false;
    if (IsMapLoaded()) {
        SetMapTitle(*this, Document.mapName);
    } else if (MainWindow != nullptr) {
        SetWindowTextTranslated(MainWindow, (kEditorTitle + std::wstring(L" - Neue Karte")).c_str());
    }
}

bool EditorApp::CloseMapTab(unsigned tab, int answer) {
    if (tab >= Tabs.size()) return false;
    const bool active = static_cast<int>(tab) == ActiveTab;
    if (active) EndLiveEdits(*this);
    MapDocument& document = active ? Document : Tabs[tab].document;
    if (document.folderPath.empty()) return true;

    if (document.UnsavedChangeCount() > 0) {
        // A job has nobody to ask: it keeps the tab and its changes.
        if (answer == 0) {
            answer = AskUser(L"Änderungen an '" + document.mapName + L"' vor dem Schließen speichern?",
                             L"Map schließen", MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL, nullptr, {document.mapName});
        }
        if (answer == IDYES) {
            std::wstring message;
            if (!SaveMapWithEnvironment(document, message)) {
                StatusText = message;
                AskUserUnlessCapture(message, L"Schließen abgebrochen", MB_OK | MB_ICONERROR, IDOK, IDOK);
                return false;
            }
        } else if (answer != IDNO) {
            return false;
        }
    }

    const std::wstring name = document.mapName;
    if (active) {
        ClearLiveMap(*this);
        const unsigned other = tab == 0 ? 1u : 0u;
        if (!Tabs[other].document.folderPath.empty()) {
            SwitchMapTab(other);
        } else {
            RebuildLibraryList();
            RefreshGfxStudio();
            SetMapTitle(*this, std::wstring());
        }
    } else {
        Tabs[tab] = MapTab();
    }
    SetStatus(L"Map geschlossen: " + name, {name});
    return true;
}

}  // namespace qor
