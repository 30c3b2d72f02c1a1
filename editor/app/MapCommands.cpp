// Opening a library map and saving the active one: the parts that the job runner needs so
// far, with the scene's terrain. The models of the scene arrive with their loader.

#include <windows.h>

#include <exception>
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

// What a freshly opened map starts with: no history, nothing selected, no brush, the camera
// centred over the map.
void ResetPerMapState(EditorApp& app) {
    app.UndoList.clear();
    app.RedoList.clear();
    app.PendingStep = UndoStep();
    app.Selection = ObjectSelection();
    app.WaterBrushOn = false;
    app.AttributeBrushOn = false;
    app.TerrainBrushOn = false;
    app.Camera.BrushHover = false;
}

// What the 3D view needs of the opened map: its textures, its terrain and a camera centred
// over it.
void LoadMapScene(EditorApp& app) {
    app.ReleaseSectorMeshes();
    app.LoadTerrainTextures();
    app.LoadEnvironment();
    app.BuildTerrainMeshes();
    app.Camera.TopView = false;
    app.ResetTopView();
    app.Camera.Target = D3DXVECTOR3(app.Document.WorldSizeX() / 2.0f, 0.0f, app.Document.WorldSizeY() / 2.0f);
    app.ClampCameraTarget();
    app.Camera.Pitch = 0.38f;
    app.Camera.Distance = 3500.0f;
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
    if (!ConfirmDiscardOrSaveActiveMap()) return false;

    std::wstring error;
    if (!LoadMapReporting(Document, MapLibrary[index].path, error)) {
        AskUser(error, L"Karte konnte nicht geladen werden", MB_ICONERROR, IDOK);
        StatusText = error;
        return false;
    }
    ResetPerMapState(*this);
    LoadMapScene(*this);
    if (!Catalogue.loaded) {
        std::wstring catalogueStatus;
        Catalogue.Load(MapRoot, UserFileInExeFolder(UserFileKind::kFavorites), catalogueStatus, false);
    }
    LoadSceneObjects(true);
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
