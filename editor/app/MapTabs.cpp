// The two map tabs: the active tab's state lives in the application's members, the other's
// rests in its slot; switching moves both ways and rebuilds what the view derived from it.

#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

void StoreLiveState(EditorApp& app, MapTab& slot) {
    slot.document = std::move(app.Document);
    app.Document = MapDocument();
    slot.undoList = std::move(app.UndoList);
    slot.redoList = std::move(app.RedoList);
    app.UndoList.clear();
    app.RedoList.clear();
    slot.selection.clear();
    std::swap(slot.selection, app.Selection.selected);
    slot.npcFigures = std::move(app.NpcFigures);
    app.NpcFigures.clear();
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
    slot.selectedNpcFigure = app.SelectedNpcFigure;
}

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
    app.NpcFigures = std::move(slot.npcFigures);
    slot.npcFigures.clear();
    app.Camera.Target = D3DXVECTOR3(slot.cameraTargetX, slot.cameraTargetY, slot.cameraTargetZ);
    app.Camera.Yaw = slot.orbitYaw;
    app.Camera.Pitch = slot.orbitPitch;
    app.Camera.Distance = slot.orbitDistance;
    app.Camera.TopView = slot.topView != 0;
    app.Camera.TopViewZoom = slot.topViewZoom;
    app.Camera.TopViewCentreX = slot.topViewCentreX;
    app.Camera.TopViewCentreY = slot.topViewCentreY;
    app.SelectedNpcFigure = slot.selectedNpcFigure;
}

}  // namespace

void EditorApp::DestroyMapToolWindows() {
    if (ToolWindows.environment != nullptr) DestroyWindow(ToolWindows.environment);
    if (ToolWindows.mapTools != nullptr) DestroyWindow(ToolWindows.mapTools);
    ToolWindows.environment = nullptr;
    ToolWindows.mapTools = nullptr;
}

void EditorApp::StoreActiveMapTab() {
    EndObjectDrag(false);
    CommitInspectorValueEntry();
    CommitPendingEdit();
    StoreLiveState(*this, Tabs[static_cast<std::size_t>(ActiveTab)]);
}

void EditorApp::SwitchMapTab(unsigned tab) {
    if (tab >= Tabs.size() || static_cast<int>(tab) == ActiveTab) return;
    EndObjectDrag(false);
    CommitInspectorValueEntry();
    CommitPendingEdit();
    StoreLiveState(*this, Tabs[static_cast<std::size_t>(ActiveTab)]);
    ActiveTab = static_cast<int>(tab);
    DestroyMapToolWindows();
    RestoreLiveState(*this, Tabs[tab]);
    WaterBrushOn = false;
    AttributeBrushOn = false;
    TerrainBrushOn = false;
    Camera.BrushHover = false;
    RefreshGfxStudio();
    ReleaseSectorMeshes();
    ReleaseTerrainTextures();
    ClearSceneModels();
    ResetEnvironment();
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
    StatusText = IsMapLoaded() ? L"Aktiver Tab: " + Document.mapName
                               : L"Zweiter Map-Tab: links eine Karte öffnen oder Neue Map erstellen.";
    ObjectDragActive = false;
    if (MainWindow != nullptr) {
        const std::wstring name = IsMapLoaded() ? Document.mapName : std::wstring(L"Neue Karte");
        SetWindowTextTranslated(MainWindow, (L"Divoze Map Editor 0.5.19 - " + name).c_str());
    }
}

}  // namespace qor
