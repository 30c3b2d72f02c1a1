// Opening a library map with its whole scene, and saving the active one.

#include <windows.h>

#include <exception>
#include <filesystem>
#include <string>

#include "core/MapLoading.h"
#include "core/MapSaving.h"
#include "core/TextHelpers.h"
#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

constexpr wchar_t kBullet[] = L"  \u2022  ";
constexpr wchar_t kUnsavedQuestion[] =
    L"Die aktuelle Karte enthält ungespeicherte Änderungen.\n\nJa = speichern\nNein = verwerfen\nAbbrechen = hier "
    L"bleiben";

// LoadMap, with a failed status query turned into a message like any other load failure.
bool LoadMapReporting(MapDocument& document, const std::wstring& folder, std::wstring& error) {
    try {
        return LoadMap(document, folder, error);
    } catch (const std::exception& failure) {
        document.Reset();
        error = L"Karte konnte nicht geladen werden: " + AnsiToWideWithFallback(failure.what());
        return false;
    }
}

// What a freshly opened map starts with, and what a failed load leaves: no history, nothing
// selected, no brush, no terrain meshes.
void ResetPerMapState(EditorApp& app) {
    app.UndoList.clear();
    app.RedoList.clear();
    app.PendingStep = UndoStep();
    app.History.CellEditIndex.clear();
    app.BrushStrokeActive = false;
    app.Selection = ObjectSelection();
    app.WaterBrushOn = false;
    app.AttributeBrushOn = false;
    app.TerrainBrushOn = false;
    app.ObjectDrag = ObjectDragState();  // nothing of a drag on the map before
    app.Camera.BrushHover = false;
    app.ReleaseSectorMeshes();
}

// A failed load leaves the tab without a map, so nothing of the map that was open before may
// stay: its history would apply to the empty document.
void ClearAfterFailedLoad(EditorApp& app) {
    ResetPerMapState(app);
    app.ReleaseTerrainTextures();
    app.ClearSceneModels();
    app.ResetEnvironment();
}

std::wstring OpenedMapStatus(const MapDocument& document, int modelTypes) {
    std::wstring status = L"Geladen: " + document.mapName + kBullet + std::to_wstring(modelTypes) +
                          L" GR2-Modelltypen aktiv" + kBullet + L"Rechtsklick dreht, Mausrad zoomt.";
    for (const MapIssue& issue : document.loadIssues) {
        if (issue.issueText.rfind(L"Damaged DDS headers", 0) == 0) status += kBullet + issue.issueText;
    }
    return status;
}

}  // namespace

bool EditorApp::ConfirmDiscardOrSaveActiveMap() {
    if (!IsMapLoaded() || Document.UnsavedChangeCount() == 0) return true;
    // A job keeps the changes (it saves only through its own save step) and stays on the map.
    const int answer =
        AskUser(kUnsavedQuestion, L"Ungespeicherte Änderungen", MB_ICONWARNING | MB_YESNOCANCEL, IDCANCEL);
    if (answer == IDCANCEL) {
        if (IsJobMode()) StatusText = L"The open map has unsaved changes; it stays open.";
        return false;
    }
    if (answer == IDYES) return SaveActiveMap(false);
    return true;
}

bool EditorApp::OpenLibraryMap(std::size_t index) {
    if (Loading.window != nullptr || index >= MapLibrary.size()) return false;
    const std::wstring& libraryPath = MapLibrary[index].path;
    const std::wstring normalized = NormalizeMapFolder(libraryPath);
    const unsigned otherTab = ActiveTab == 0 ? 1u : 0u;
    const MapDocument& other = Tabs[otherTab].document;
    if (!other.folderPath.empty() &&
        std::filesystem::path(NormalizeMapFolder(other.folderPath)) == std::filesystem::path(normalized)) {
        SwitchMapTab(otherTab);
        return true;
    }
    if (!ConfirmDiscardOrSaveActiveMap()) return false;

    LoadingWindowGuard closeLoading(*this);
    std::wstring heading = std::filesystem::path(normalized).filename().wstring();
    ShowLoadingProgress(heading, L"Reading map data...", 0.05f);
    DestroyMapToolWindows();
    ToolWindows.mapToolsShown = false;
    ToolWindows.mapToolsScroll = 0;
    NpcFigures.clear();
    SelectedNpcFigure = -1;

    std::wstring error;
    if (!LoadMapReporting(Document, libraryPath, error)) {
        ClearAfterFailedLoad(*this);
        CloseLoadingWindow();
        AskUser(error, L"Karte konnte nicht geladen werden", MB_ICONERROR, IDOK);
        StatusText = error;
        return false;
    }
    ResetPerMapState(*this);
    heading = Document.mapName;
    ShowLoadingProgress(heading, L"Loading terrain textures...", 0.25f);
    LoadTerrainTextures();
    ShowLoadingProgress(heading, L"Loading environment...", 0.40f);
    LoadEnvironment();
    ShowLoadingProgress(heading, L"Building terrain...", 0.50f);
    BuildTerrainMeshes();
    Camera.TopView = false;
    ResetTopView();
    Camera.Target = D3DXVECTOR3(Document.WorldSizeX() / 2.0f, 0.0f, Document.WorldSizeY() / 2.0f);
    ClampCameraTarget();
    Camera.Pitch = 0.38f;
    Camera.Distance = 3500.0f;
    if (!Catalogue.loaded) {
        ShowLoadingProgress(heading, L"Loading object library...", 0.62f);
        std::wstring catalogueStatus;
        Catalogue.Load(MapRoot, UserFileInExeFolder(UserFileKind::kFavorites), catalogueStatus, false);
    }
    ShowLoadingProgress(heading, L"Loading objects and effects...", 0.70f);
    LoadSceneObjects(true);
    InspectorScroll = 0.0f;
    LayoutUi();
    ShowLoadingProgress(heading, L"Ready.", 1.0f);
    StatusText = OpenedMapStatus(Document, static_cast<int>(SceneModels.models.size()));
    if (MainWindow) SetWindowTextTranslated(MainWindow, (L"Divoze Map Editor 0.5.19 - " + Document.mapName).c_str());
    return true;
}

bool EditorApp::SaveActiveMap(bool showMessageBox) {
    EndObjectDrag(false);
    std::wstring message;
    const bool saved = SaveMap(Document, message) && ExportEnvironmentCopy(Document, message);
    StatusText = message;
    if (showMessageBox) {
        AskUser(message, saved ? L"Map gespeichert" : L"Speichern fehlgeschlagen",
                saved ? MB_ICONINFORMATION : MB_ICONERROR, IDOK);
    }
    return saved;
}

}  // namespace qor
