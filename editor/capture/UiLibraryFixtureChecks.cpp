// The library section of the UI checks, and the fixture map that the following sections edit:
// a 2 x 2 map in the other map tab, in a fixture folder beside the capture. On that map it
// checks the texture slot history, and on scratch catalogues in the fixture folder the removal
// of a texture folder and of an object collection.

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "assets/AssetCatalogue.h"
#include "core/MapCreation.h"
#include "editor/app/CommandLine.h"
#include "editor/app/EditorApp.h"
#include "editor/capture/Fixtures.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/UiChecks.h"
#include "editor/ui/TextureCatalogue.h"

namespace qor {

namespace {

namespace fs = std::filesystem;

constexpr wchar_t kFixturePrefix[] = L"qor-ui-";

// The client folder of the capture run; without it the user's client root stays in use.
constexpr wchar_t kClientRootVariable[] = L"DIVOZE_CAPTURE_CLIENT_ROOT";
constexpr std::size_t kClientRootCapacity = 32768;

// Ctrl and Shift are read from the keyboard when every bit of the key flags is set.
constexpr WPARAM kKeysFromKeyboard = static_cast<WPARAM>(-1);
constexpr WPARAM kLeftButtonHeld = MK_LBUTTON;
constexpr WPARAM kKeyC = 'C';
constexpr int kZoomNotches = 3;
constexpr std::size_t kUndoButton = 6;
constexpr std::size_t kRedoButton = 7;
// The texture folder that every catalogue has and no user may delete.
constexpr wchar_t kDefaultTextureFolder[] = L"Favoriten";

int Truncated(float value) { return static_cast<int>(value); }

bool StartsWithDas(const std::wstring& name) {
    static constexpr wchar_t kPrefix[] = L"das";
    if (name.size() < 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (static_cast<wchar_t>(std::towlower(static_cast<wint_t>(name[i]))) != kPrefix[i]) return false;
    }
    return true;
}

bool IsRegularFile(const std::wstring& path) {
    std::error_code error;
    return fs::is_regular_file(fs::path(path), error);
}

}  // namespace

void EditorApp::RunUiLibraryFixtureChecks(UiCheckRun& run) {
    // The run's own client folder for the GFX checks; a folder that is not there is refused
    // and leaves the user's root, and the keeper of the UI checks writes the user's value back.
    run.savedClientRoot = ClientRoot;
    std::wstring clientRoot;
    if (ReadEnvironmentValue(kClientRootVariable, kClientRootCapacity, clientRoot) && !clientRoot.empty()) {
        run.captureClientRoot = clientRoot;
        ApplyGfxClientRoot(clientRoot);
    }

    run.savedLeftPanelExpanded = LeftPanelExpanded;
    run.savedRightPanelExpanded = RightPanelExpanded;
    LeftPanelExpanded = true;
    RightPanelExpanded = true;
    LayoutUi();
    Selection.primary = -1;
    Selection.selected.clear();

    RunUiLibraryListChecks(run);
    if (!RunUiFixtureMapSetUp(run)) return;
    RunUiTextureSlotHistoryChecks(run);
    RunUiScratchFavouritesChecks(run);
}

void EditorApp::RunUiLibraryListChecks(UiCheckRun& run) {
    const WriteFlagLine flag{run.report};
    const int libraryTab = LibraryTab;
    const std::wstring searchText = SearchText;
    const int firstVisibleRow = FirstVisibleRow;

    LibraryTab = 1;
    SearchText = L"das";
    RebuildLibraryList();
    flag("property_name_prefix_search",
         !ObjectRows.empty() && std::all_of(ObjectRows.begin(), ObjectRows.end(), [this](int row) {
             return row >= 0 && static_cast<std::size_t>(row) < Catalogue.entries.size() &&
                    StartsWithDas(Catalogue.entries[static_cast<std::size_t>(row)].name);
         }));

    const float objectRowHeight = ObjectRowHeight;
    const float textureRowHeight = TextureRowHeight;
    SearchText.clear();
    RebuildLibraryList();
    const UiRect thumb = LibraryScrollThumbRect();
    const UiRect track = LibraryScrollTrackRect();
    const int thumbX = Truncated(thumb.left + 4.0f);
    OnLeftButtonDown(thumbX, Truncated(thumb.top + 4.0f), kKeysFromKeyboard, false);
    OnMouseMove(thumbX, Truncated(track.bottom), kLeftButtonHeld);
    OnLeftButtonUp(thumbX, Truncated(track.bottom));
    flag("object_scrollbar_drag", FirstVisibleRow == std::max(0, LibraryRowCount() - LibraryVisibleRows()));

    const int zoomY = Truncated(LibraryListTop() + 80.0f);
    ResizeLibraryRows(kZoomNotches, zoomY);
    flag("object_list_zoom", ObjectRowHeight > objectRowHeight);
    LibraryTab = 2;
    ResizeLibraryRows(kZoomNotches, zoomY);
    flag("texture_list_zoom", TextureRowHeight > textureRowHeight);

    const bool showCharacter = ShowCharacter;
    OnKeyDown(kKeyC);
    flag("plain_C_does_not_hide_character", ShowCharacter == showCharacter);

    ObjectRowHeight = objectRowHeight;
    TextureRowHeight = textureRowHeight;
    LibraryTab = libraryTab;
    SearchText = searchText;
    RebuildLibraryList();
    FirstVisibleRow = firstVisibleRow;
}

bool EditorApp::RunUiFixtureMapSetUp(UiCheckRun& run) {
    const WriteFlagLine flag{run.report};
    run.startingTab = ActiveTab == 1 ? 1u : 0u;
    run.fixtureTab = 1u - run.startingTab;
    run.startingMapFolder = Document.folderPath;
    run.startingTarget = Camera.Target;
    run.fixtureFolder = (fs::path(run.folder) / FixtureName(kFixturePrefix, TickCount())).wstring();
    SwitchMapTab(run.fixtureTab);

    std::error_code error;
    std::wstring message;
    run.fixtureCreated = Document.folderPath.empty() && !fs::exists(fs::path(run.fixtureFolder), error) &&
                         CreateMap(Document, (fs::path(run.fixtureFolder) / L"map").wstring(), 2, 2, message);
    flag("owned_fixture_created", run.fixtureCreated);
    if (!run.fixtureCreated) return false;

    Camera.Target = D3DXVECTOR3(5000.0f, 90.0f, 5000.0f);
    Camera.Distance = 6000.0f;
    Camera.TopView = false;
    ClampCameraTarget();
    LoadTerrainTextures();
    LoadEnvironment(std::wstring());
    BuildTerrainMeshes();
    return true;
}

void EditorApp::RunUiTextureSlotHistoryChecks(UiCheckRun& run) {
    const WriteFlagLine flag{run.report};
    const std::size_t slots = Document.textureSlots.size();
    if (slots < 2 || Document.sectorGrid.empty() || ToolbarButtonRects.size() <= kRedoButton) return;
    const Sector::TileGrid tiles = Document.sectorGrid.front().tileGrid;

    const UndoStep step = Document.RemoveTextureSlot(0, 1);
    PushUndoStep(step);
    ResetTerrainRenderCaches(true);
    flag("map_texture_slot_remove", !step.IsEmpty() && Document.textureSlots.size() == slots - 1);

    // The header's history buttons act on the press.
    const auto press = [this](const UiRect& button) {
        OnLeftButtonDown(Truncated(button.left + 8.0f), Truncated(button.top + 8.0f), kKeysFromKeyboard, false);
    };
    press(ToolbarButtonRects[kUndoButton]);
    flag("map_texture_slot_remove_undo",
         Document.textureSlots.size() == slots && Document.sectorGrid.front().tileGrid == tiles);
    press(ToolbarButtonRects[kRedoButton]);
    flag("history_redo_button", Document.textureSlots.size() == slots - 1);
    Undo();
}

void EditorApp::RunUiScratchFavouritesChecks(UiCheckRun& run) {
    const WriteFlagLine flag{run.report};
    const fs::path fixture(run.fixtureFolder);

    // Scratch catalogues with their favourites files in the fixture folder: the editor's own
    // catalogues and the user's favourites stay untouched.
    TextureCatalogue textures;
    textures.Open(MapRoot, (fixture / L"texture-favorites.txt").wstring(), false, false);
    const std::wstring texture =
        Document.textureSlots.empty() ? std::wstring() : Document.textureSlots[0].texturePath.Openable();
    textures.AddTexture(texture, true);
    textures.CreateFolder(L"Water");
    textures.AddToFolder(texture, L"Water");
    flag("texture_folder_remove_keeps_dds", textures.DeleteFolder(L"Water") && IsRegularFile(texture) &&
                                                textures.entries.size() == 1 && textures.entries[0].folder.empty());
    flag("default_favorites_folder_protected", !textures.DeleteFolder(kDefaultTextureFolder));

    AssetCatalogue objects;
    const std::wstring favourites = (fixture / L"object-favorites.txt").wstring();
    std::wstring status;
    objects.Load(MapRoot, favourites, status, false);
    const std::size_t count = objects.entries.size();
    const std::wstring model = count == 0 ? std::wstring() : objects.entries[0].modelPath;
    objects.AddCollection(L"QA", favourites);
    objects.SetCollection(0, L"QA", favourites);
    flag("object_effect_folder_remove_keeps_assets", objects.DeleteCollection(L"QA", favourites) &&
                                                         objects.entries.size() == count && IsRegularFile(model));
}

}  // namespace qor
