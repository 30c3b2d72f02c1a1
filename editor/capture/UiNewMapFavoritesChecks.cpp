// The new map and map favourites section of the UI checks, and the removal of what the UI
// checks made: the new map's project folder and the fixture folder.

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/FileIo.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "editor/capture/Fixtures.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/UiChecks.h"
#include "editor/capture/WindowCapture.h"

namespace qor {

namespace {

constexpr wchar_t kFixturePrefix[] = L"qor-ui-";
constexpr wchar_t kNewMapPrefix[] = L"qor-qa-";
constexpr wchar_t kFavoritesTestFile[] = L"map-favorites.txt";

// New-map dialog controls: the size combos (index = sectors - 1) and the name field.
constexpr int kWidthCombo = 630;
constexpr int kHeightCombo = 631;
constexpr int kNameField = 634;
constexpr int kCreateCommand = 1;

// Empties a map tab's slot: its map, history, selection and NPC figures.
void EmptyTabSlot(EditorApp& app, unsigned tab) {
    MapTab& slot = app.Tabs[tab];
    slot.document.Reset();
    slot.undoList.clear();
    slot.redoList.clear();
    slot.selection.clear();
    slot.gfxFigures.clear();
}

bool OnlyRow(const std::vector<int>& rows, std::size_t index) {
    return rows.size() == 1 && static_cast<std::size_t>(rows.front()) == index;
}

}  // namespace

void TakeUiNewMapFavoritesStart(const EditorApp& app, EditorApp::UiCheckRun& run) {
    run.savedMapFavorites = app.MapFavorites;
    run.savedResourceMapFavorites = app.ResourceMapFavorites;
    run.savedOwnMapFavorites = app.OwnMapFavorites;
    run.savedOwnMaps = app.OwnMaps;
    run.startingMarks = TakeChangeMarks(app.Document);
    run.startingUndo = app.UndoList;
    run.startingRedo = app.RedoList;
}

void EditorApp::RunUiNewMapFavoritesChecks(UiCheckRun& run) {
    const WriteFlagLine flag{run.report};

    // The new map goes into the fixture tab, emptied first: nothing open there asks to be saved.
    SwitchMapTab(run.startingTab);
    EmptyTabSlot(*this, run.fixtureTab);
    SwitchMapTab(run.fixtureTab);
    ShowNewMapDialog();
    const HWND dialog = ToolWindows.newMap;
    if (dialog != nullptr) {
        SendDlgItemMessageW(dialog, kWidthCombo, CB_SETCURSEL, 0, 0);
        SendDlgItemMessageW(dialog, kHeightCombo, CB_SETCURSEL, 2, 0);
    }
    flag("custom_size_dialog_capture", CaptureWindowToPng(Device, dialog, run.base + L".size.png"));

    const std::wstring newMapName = FixtureName(kNewMapPrefix, TickCount());
    const std::wstring newMapFolder = JoinPath(ProjectsFolder(), newMapName);
    // The creation must leave the GFX studio.
    GfxMode = true;
    GreenScreen = true;
    if (dialog != nullptr) {
        SetDlgItemTextW(dialog, kNameField, newMapName.c_str());
        OnToolWindowCommand(dialog, kCreateCommand, 0);
    }
    const bool oneByThree = Document.settings.MapSize.x == 1 && Document.settings.MapSize.y == 3;
    flag("custom_size_1_by_3", ToolWindows.newMap == nullptr && oneByThree);
    flag("new_map_auto_loaded_active_tab", IsMapLoaded() && Document.mapName == newMapName && oneByThree &&
                                               SectorMeshes.size() == 3 && SectorMeshes.front().vertexBuffer != nullptr &&
                                               !GfxMode && LibraryTab == 0);
    flag("new_map_auto_own_maps", OwnMaps);
    // A failed creation leaves the dialog open; the checks close what they opened.
    if (ToolWindows.newMap != nullptr) SendMessageW(ToolWindows.newMap, WM_CLOSE, 0, 0);

    // Map favourites on the maps tab, both favourite filters off since the checks began.
    std::size_t mapIndex = 0;
    while (mapIndex < MapLibrary.size() && !SamePath(MapLibrary[mapIndex].path, Document.folderPath)) ++mapIndex;
    ToggleMapFavorite(mapIndex, false);
    OwnMapFavorites = true;
    RebuildLibraryList();
    flag("own_map_favorite_filter", OnlyRow(VisibleMapRows, mapIndex));

    const std::wstring testFile = JoinPath(run.fixtureFolder, kFavoritesTestFile);
    const bool saved = SaveMapFavorites(testFile);
    MapFavorites.keys.clear();
    LoadMapFavorites(testFile);
    flag("map_favorites_persist_utf8", saved && MapFavorites.keys.size() == run.savedMapFavorites.keys.size() + 1);
    ToggleMapFavorite(mapIndex, false);
    flag("map_favorite_remove", VisibleMapRows.empty());

    const std::wstring projects = ProjectsFolder();
    const auto inProjects = [&](int row) {
        return IsPathInsideFolder(MapLibrary[static_cast<std::size_t>(row)].path, projects);
    };
    OwnMapFavorites = false;
    RebuildLibraryList();
    flag("own_maps_filter",
         !VisibleMapRows.empty() && std::all_of(VisibleMapRows.begin(), VisibleMapRows.end(), inProjects));
    OwnMaps = false;
    RebuildLibraryList();
    flag("resource_maps_filter",
         !VisibleMapRows.empty() && std::none_of(VisibleMapRows.begin(), VisibleMapRows.end(), inProjects));
    if (!VisibleMapRows.empty()) {
        const std::size_t resourceMap = static_cast<std::size_t>(VisibleMapRows.front());
        MapFavorites.keys.clear();
        ToggleMapFavorite(resourceMap, false);
        ResourceMapFavorites = true;
        RebuildLibraryList();
        flag("resource_map_favorite_filter", OnlyRow(VisibleMapRows, resourceMap));
    }

    // Removal and clean-up.
    SwitchMapTab(run.startingTab);
    EmptyTabSlot(*this, run.fixtureTab);
    if (IsOwnedFixture(newMapFolder, projects, kNewMapPrefix)) {
        flag("owned_new_map_removed", RemoveFixtureFolder(newMapFolder));
    }
    MapFavorites = run.savedMapFavorites;
    ResourceMapFavorites = run.savedResourceMapFavorites;
    OwnMapFavorites = run.savedOwnMapFavorites;
    OwnMaps = run.savedOwnMaps;
    ScanMapLibrary();
    if (run.fixtureCreated && IsOwnedFixture(run.fixtureFolder, run.folder, kFixturePrefix)) {
        flag("owned_fixture_removed", RemoveFixtureFolder(run.fixtureFolder));
    }

    // The starting tab as the checks found it: the user's unsaved work stays unsaved and the
    // history comes back without the steps the checks left (the pasted group taken back).
    UndoList = run.startingUndo;
    RedoList = run.startingRedo;
    PutChangeMarks(Document, run.startingMarks);
    Selection.primary = -1;
    Selection.selected.clear();
    Placement.placing = false;
    TexturePaintingOn = false;
    AttributeBrushOn = false;
    TerrainBrushOn = false;
}

}  // namespace qor
