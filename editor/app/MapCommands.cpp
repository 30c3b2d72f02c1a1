// The commands on whole maps: opening a library map with its whole scene, creating a new
// project, saving the active map and exporting it with its assets.

#include <windows.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "assets/MapExport.h"
#include "core/FileIo.h"
#include "core/MapCreation.h"
#include "core/MapLoading.h"
#include "core/MapSaving.h"
#include "core/NewMapName.h"
#include "core/TextHelpers.h"
#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"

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

// The new-map dialog's message field and name field, when the dialog is open.
constexpr int kNewMapNameField = 634;
constexpr int kNewMapMessageField = 635;

void ShowNewMapMessage(HWND dialog, const std::wstring& text, bool focusName) {
    if (dialog == nullptr) return;
    SetDlgItemTextTranslated(dialog, kNewMapMessageField, text.c_str());
    if (focusName) SetFocus(GetDlgItem(dialog, kNewMapNameField));
}

// Writes the new map's files into a document of its own: the live map stays as it was
// until the new one exists. CreateMap refuses a map folder that exists already.
bool CreateProjectMap(const std::wstring& mapFolder, int width, int height, std::wstring& error) {
    std::error_code folderError;
    std::filesystem::create_directories(std::filesystem::path(mapFolder).parent_path(), folderError);
    if (folderError) return false;
    MapDocument created;
    try {
        return CreateMap(created, mapFolder, width, height, error);
    } catch (const std::exception&) {
        return false;
    }
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
    return std::filesystem::path(NormalizeMapFolder(a)) == std::filesystem::path(NormalizeMapFolder(b));
}

std::wstring OpenedMapStatus(const MapDocument& document, const SceneModelCache& scene) {
    std::wstring status = L"Geladen: " + document.mapName + kBullet + std::to_wstring(scene.models.size()) +
                          L" GR2-Modelltypen aktiv" + kBullet + L"Rechtsklick dreht, Mausrad zoomt.";
    for (const MapIssue& issue : document.loadIssues) {
        if (issue.issueText.rfind(L"Damaged DDS headers", 0) == 0) status += kBullet + issue.issueText;
    }
    if (!scene.pathError.empty()) status += kBullet + scene.pathError;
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
    if (!other.folderPath.empty() && SameFolder(other.folderPath, normalized)) {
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
    GfxFigures.clear();
    SelectedGfxFigure = -1;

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
    SetStatus(OpenedMapStatus(Document, SceneModels), {Document.mapName});
    if (MainWindow) SetWindowTextVerbatim(MainWindow, (L"Divoze Map Editor 0.5.19 - " + Document.mapName).c_str());
    return true;
}

bool EditorApp::SaveActiveMap(bool showMessageBox) {
    EndObjectDrag(false);
    std::wstring message;
    const bool saved = SaveMapWithEnvironment(Document, message);
    StatusText = message;
    if (showMessageBox) {
        AskUser(message, saved ? L"Map gespeichert" : L"Speichern fehlgeschlagen",
                saved ? MB_ICONINFORMATION : MB_ICONERROR, IDOK);
    }
    return saved;
}

bool EditorApp::CreateNewMapProject(const std::wstring& name, int width, int height) {
    std::wstring error;
    // A negative size becomes a huge unsigned one, which the check refuses like any other.
    if (!ValidateNewMap(name, static_cast<unsigned>(width), static_cast<unsigned>(height), error)) {
        ShowNewMapMessage(ToolWindows.newMap, error, true);
        return false;
    }
    if (!ConfirmDiscardOrSaveActiveMap()) return false;

    const std::wstring mapFolder = JoinPath(JoinPath(JoinPath(ProjectsFolder(), name), L"map"), name);
    if (!CreateProjectMap(mapFolder, width, height, error)) {
        if (error.empty()) error = L"Projektordner konnte nicht erstellt werden.";
        ShowNewMapMessage(ToolWindows.newMap, error, false);
        StatusText = error;
        return false;
    }

    // The user has let the open map go (saved or discarded): nothing of it may stay live,
    // whether or not the new map opens below.
    EndObjectDrag(false);
    Document.Reset();
    ClearAfterFailedLoad(*this);
    GfxFigures.clear();
    SelectedGfxFigure = -1;
    LibraryTab = 0;
    GfxMode = false;
    GreenScreen = false;
    RefreshGfxStudio();
    ToolWindows.mapToolsShown = false;
    PlaceMapToolsPanel();
    SearchActive = false;
    SearchText.clear();
    TexturePaintingOn = false;
    Placement.placing = false;
    OwnMaps = true;
    OwnMapFavorites = false;
    ScanMapLibrary();

    for (std::size_t index = 0; index < MapLibrary.size(); ++index) {
        if (!SameFolder(MapLibrary[index].path, mapFolder)) continue;
        if (!OpenLibraryMap(index)) break;
        const auto row = std::find(VisibleMapRows.begin(), VisibleMapRows.end(), static_cast<int>(index));
        if (row != VisibleMapRows.end()) {
            SelectedMap = static_cast<int>(row - VisibleMapRows.begin());
            FirstVisibleRow = std::max(0, SelectedMap - LibraryVisibleRows() / 2);
        }
        SetStatus(L"Neue Map erstellt und geöffnet: " + name, {name});
        SaveSettings();
        return true;
    }
    SetStatus(L"Map erstellt, konnte aber nicht geöffnet werden: " + mapFolder, {mapFolder});
    return true;
}

void EditorApp::OpenNewMapDialogWithSize(int width, int height) {
    NewMapWidth = width;
    NewMapHeight = height;
    ShowNewMapDialog();
}

void EditorApp::ExportActiveMapToExports() {
    if (!IsMapLoaded()) return;
    if (!SaveActiveMap(false)) {
        AskUser(StatusText, L"Export abgebrochen", MB_ICONERROR, IDOK);
        return;
    }
    if (!Catalogue.loaded) ReloadAssetCatalogue(false);
    const std::wstring exports = ExportsFolder();
    std::error_code folderError;
    std::filesystem::create_directories(std::filesystem::path(exports), folderError);
    if (folderError || !IsDirectory(exports)) {
        StatusText = L"Exportordner neben der EXE konnte nicht erstellt werden.";
        AskUser(StatusText, L"Export fehlgeschlagen", MB_ICONERROR, IDOK);
        return;
    }
    StatusText = L"Map und verwendete vira-work-Assets werden exportiert...";
    MapExportResult result;
    Catalogue.ExportMap(result, Document.folderPath, exports, LowercaseFileNames);
    StatusText = result.message;
    AskUser(result.message, result.ok ? L"Map-Export abgeschlossen" : L"Map-Export fehlgeschlagen",
            result.ok ? MB_ICONINFORMATION : MB_ICONERROR, IDOK, nullptr, {Document.mapName});
}

}  // namespace qor
