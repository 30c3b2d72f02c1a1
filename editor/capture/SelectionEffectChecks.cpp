// The selection checks and the frame they share with the tree tool and effect editor checks:
// a fixture folder of their own, the capture map kept untouched in its tab while a 1 x 1
// fixture map is live in the other one, and the removal of what they made.
//
// [SECTION] Fixture assets and pick pixels
// [SECTION] The selection checks
// [SECTION] The scenario

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "core/MapCreation.h"
#include "core/MapSaving.h"
#include "core/UndoStep.h"
#include "editor/app/EditorApp.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/SelectionEffectSections.h"
#include "editor/capture/UserSettingsKeeper.h"

namespace qor {

namespace fs = std::filesystem;

namespace {

// The end of the scenario deletes a folder only if its name begins with this prefix.
constexpr wchar_t kFixturePrefix[] = L"qor-selection-effect-";
constexpr std::uint32_t kBuildingId = 319018702u;
// Object 2 is lowered by this much so that the checks can expect it to stay out of every pick.
constexpr float kBuriedDepth = 20000.0f;
constexpr D3DCOLOR kCaptureClear = D3DCOLOR_ARGB(255, 14, 20, 28);

// ---- [SECTION] Fixture assets and pick pixels ----

struct FixtureAssets {
    std::optional<std::uint32_t> building;
    std::optional<std::uint32_t> tree;
};

// The text after the last "." of the model's file name, ending before a ":" when it has one.
std::wstring ModelExtension(const std::wstring& modelPath) {
    // With no separator, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is
    // kept. Example: "models\house.gr2:lod0" becomes "house.gr2:lod0", then "house.gr2", and the
    // function returns "gr2".
    std::wstring name = modelPath.substr(modelPath.find_last_of(L"\\/") + 1);
    name = name.substr(0, name.find(L':'));
    const std::size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

FixtureAssets FindFixtureAssets(const AssetCatalogue& catalogue) {
    FixtureAssets found;
    std::optional<std::uint32_t> anyBuilding;
    for (const AssetEntry& entry : catalogue.entries) {
        if (!entry.modelPresent) continue;
        const std::wstring extension = ModelExtension(entry.modelPath);
        if (!found.building && entry.id == kBuildingId) found.building = entry.id;
        if (!anyBuilding && entry.type == L"Building" && (extension == L"gr2" || extension == L"GR2")) {
            anyBuilding = entry.id;
        }
        if (!found.tree && entry.type == L"Tree" && extension == L"spt") found.tree = entry.id;
    }
    if (!found.building) found.building = anyBuilding;
    return found;
}

// The first pixel of the last pick that shows object `index`, scanned row by row from the top,
// in client coordinates.
std::optional<POINT> FindPickPixel(const EditorApp& app, std::int32_t index) {
    IDirect3DSurface9* copy = app.PickBuffers.copy;
    D3DLOCKED_RECT locked{};
    if (copy == nullptr || FAILED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return std::nullopt;
    std::optional<POINT> found;
    // The pick colour of object `index` is index + 1 in the low 24 bits, with alpha ignored. For
    // example, object 1 matches 0x000002.
    const auto wanted = static_cast<std::uint32_t>(index) + 1u;
    for (int row = 0; row < app.PickBuffers.height && !found; ++row) {
        // Each row starts Pitch bytes after the previous one, because rows may be wider than width
        // * 4 bytes.
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                                    static_cast<std::ptrdiff_t>(row) * locked.Pitch);
        for (int column = 0; column < app.PickBuffers.width; ++column) {
            if ((pixels[column] & 0x00FFFFFFu) != wanted) continue;
            // Buffer coordinates are offset by the viewport's top-left corner, which turns them
            // into window client coordinates.
            found = POINT{static_cast<LONG>(static_cast<float>(column) + app.ViewportRect.left),
                          static_cast<LONG>(static_cast<float>(row) + app.ViewportRect.top)};
            break;
        }
    }
    // The surface is unlocked on every path that locked it, whether or not a pixel was found.
    copy->UnlockRect();
    return found;
}

double MillisecondsSince(const EditorApp& app, std::int64_t start) {
    // Converts nanoseconds to milliseconds. For example, 2,500,000 ns reports as 2.5.
    return static_cast<double>(app.SteadyNanoseconds() - start) / 1e6;
}

// A click of the left button with key-state flags, as the window procedure would deliver it.
void TestClick(EditorApp& app, POINT at, WPARAM flags) {
    app.OnLeftButtonDown(at.x, at.y, flags, false);
    app.OnLeftButtonUp(at.x, at.y);
    // Releases the mouse capture that the button-down may have taken, so the next test click or
    // real input is not held by it.
    if (GetCapture() == app.MainWindow) ReleaseCapture();
}

bool SelectionIs(const EditorApp& app, const IdSet& wanted) { return app.Selection.selected == wanted; }

// ---- [SECTION] The selection checks ----

// Objects 0 to 2 on the fresh fixture map, then the picks and clicks in the top view.
void RunSelectionSection(EditorApp& app, std::ostream& report, const FixtureAssets& assets) {
    const WriteFlagLine flag{report};
    MapDocument& map = app.Document;
    // Objects 0 and 2 are the same building at the same spot, and object 1 is the tree. Later
    // checks rely on these indices.
    map.PlaceObject(*assets.building, 10000.0f, 12000.0f, 30.0f);
    map.PlaceObject(*assets.tree, 14000.0f, 12000.0f, 0.0f);
    map.PlaceObject(*assets.building, 10000.0f, 12000.0f, 30.0f);
    // The guard skips burying object 2 if fewer than three placements succeeded.
    if (map.placedObjects.size() > 2) {
        map.SetObjectsTransform({2}, kFieldWorldHeight, map.placedObjects[2].worldHeight - kBuriedDepth);
    }
    std::wstring message;
    // Saving brings the unsaved-change count to zero, which the scenario checks once these clicks
    // are done.
    SaveMap(map, message);

    // These tools are switched off so that the clicks below select objects instead of painting,
    // brushing or placing.
    app.LibraryTab = 0;
    app.AttributeBrushOn = false;
    app.TexturePaintingOn = false;
    app.TerrainBrushOn = false;
    app.Placement.placing = false;
    app.Camera.TopView = true;
    // The top view is centred between the building at x 10000 and the tree at x 14000.
    app.Camera.TopViewCentreX = 12000.0f;
    app.Camera.TopViewCentreY = 12000.0f;
    app.Camera.TopViewZoom = 4.0f;
    // Meshes, scene objects, layout and matrices are rebuilt so that the pick sees the new objects
    // and the current viewport rectangle.
    app.BuildTerrainMeshes();
    app.LoadSceneObjects(true);
    app.LayoutUi();
    app.UpdateViewMatrices();

    const UiRect view = app.ViewportRect;
    const std::int64_t pickStart = app.SteadyNanoseconds();
    // FindPickPixel scans the buffer that this full-view pick leaves behind.
    const IdSet picked = app.PickObjectsInRect(view.left, view.top, view.right, view.bottom);
    report << "full_view_pick_ms=" << MillisecondsSince(app, pickStart) << '\n';
    flag("visible_mesh_and_tree_ids", picked.count(0) != 0 && picked.count(1) != 0);
    flag("buried_mesh_not_selectable", picked.count(2) == 0);

    const std::optional<POINT> meshPixel = FindPickPixel(app, 0);
    // The tree is searched for only when the mesh was found.
    const std::optional<POINT> treePixel = meshPixel ? FindPickPixel(app, 1) : std::nullopt;
    flag("actual_geometry_pixels_found", meshPixel && treePixel);
    if (!meshPixel || !treePixel) return;
    const POINT a = *meshPixel;
    const POINT b = *treePixel;

    D3DVIEWPORT9 viewport = ViewportOfRect(view);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const D3DXVECTOR3 origin(10000.0f, map.placedObjects[0].worldHeight, 12000.0f);
    D3DXVECTOR3 projected;
    D3DXVec3Project(&projected, &origin, &viewport, &app.Camera.Projection, &app.Camera.View, &identity);
    // A hit more than 20 px from the projected object origin shows that the pick matched real
    // geometry rather than a marker at the origin.
    flag("mesh_pick_far_from_origin_marker",
         std::hypot(static_cast<float>(a.x) - projected.x, static_cast<float>(a.y) - projected.y) > 20.0f);

    // A pick must leave the pipeline as it found it: a cull mode the pick does not use shows it.
    DWORD cullMode = D3DCULL_CCW;
    app.Device->GetRenderState(D3DRS_CULLMODE, &cullMode);
    // A clockwise cull mode is set first, so a pick that changes the cull mode and does not
    // restore it would show here.
    app.Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    const std::int64_t onePixelStart = app.SteadyNanoseconds();
    flag("one_pixel_mesh_pick", app.PickObjectAt(a.x, a.y) == 0);
    DWORD cullAfter = 0;
    app.Device->GetRenderState(D3DRS_CULLMODE, &cullAfter);
    flag("picking_restores_pipeline", cullAfter == D3DCULL_CW);
    // The cull mode that was in effect before the check is put back.
    app.Device->SetRenderState(D3DRS_CULLMODE, cullMode);
    report << "one_pixel_pick_ms=" << MillisecondsSince(app, onePixelStart) << '\n';

    // Trace: a plain click gives {0}, Ctrl on b gives {0, 1}, and Ctrl on a again gives {1}.
    TestClick(app, a, 0);
    flag("click_replaces_selection", SelectionIs(app, {0}));
    TestClick(app, b, MK_CONTROL);
    flag("ctrl_add", SelectionIs(app, {0, 1}));
    TestClick(app, a, MK_CONTROL);
    flag("ctrl_toggle_off", SelectionIs(app, {1}));

    app.TerrainBrushOn = true;
    const int changesBefore = map.UnsavedChangeCount();
    // With the terrain brush on, this Ctrl click must still toggle the selection from {1} to {0,
    // 1}, without the brush adding an unsaved change.
    TestClick(app, a, MK_CONTROL);
    flag("ctrl_bypasses_active_brush", app.Selection.selected.size() == 2 && map.UnsavedChangeCount() == changesBefore);
    app.TerrainBrushOn = false;

    // A Shift drag from 1 px inside the top-left corner to 1 px inside the bottom-right corner
    // box-selects the whole view.
    app.OnLeftButtonDown(static_cast<int>(view.left + 1.0f), static_cast<int>(view.top + 1.0f), MK_SHIFT, false);
    app.OnLeftButtonUp(static_cast<int>(view.right - 1.0f), static_cast<int>(view.bottom - 1.0f));
    if (GetCapture() == app.MainWindow) ReleaseCapture();
    const IdSet& boxed = app.Selection.selected;
    flag("shift_visible_rectangle", boxed.count(0) != 0 && boxed.count(1) != 0 && boxed.count(2) == 0);

    // The selection is set directly so that the capture shows both objects highlighted, whatever
    // the clicks left behind.
    app.Selection.selected = {0, 1};
    app.Selection.picked = 0;
    app.Selection.primary = 0;
    app.StatusText = L"Direkte Auswahl \u00B7 t\u00FCrkis hervorgehobene GR2- und SPT-Geometrie";
    const int saved = CaptureViewWithInterface(app, app.CapturePath + L".selection.png");
    // A result of -1 means no frame was available, and then no flag line is written.
    if (saved >= 0) flag("whole_object_highlight_capture", saved == 1);
}

}  // namespace

int CaptureViewWithInterface(EditorApp& app, const std::wstring& path) {
    IDirect3DDevice9* device = app.Device;
    if (device == nullptr) return -1;
    // The target is cleared to the capture colour and the depth buffer to 1.0 before the view is
    // drawn.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kCaptureClear, 1.0f, 0);
    if (FAILED(device->BeginScene())) return -1;
    app.RenderMapView();
    app.DrawUi();
    device->EndScene();
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return -1;
    const bool saved = SUCCEEDED(D3DXSaveSurfaceToFileW(path.c_str(), D3DXIFF_PNG, backBuffer, nullptr, nullptr));
    // The back buffer is released whether or not the PNG was saved.
    backBuffer->Release();
    return saved ? 1 : 0;
}

// ---- [SECTION] The scenario ----

void EditorApp::RunSelectionEffectChecks(std::ostream& report) {
    const WriteFlagLine flag{report};
    const fs::path captureFolder = fs::path(CapturePath).parent_path();
    // Example: process 4242 at tick 987654 gives "qor-selection-effect-4242-987654".
    const std::wstring fixtureName =
        kFixturePrefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
    const fs::path fixture = captureFolder / fixtureName;
    std::error_code error;
    // An existing path, or an error while checking for one, stops the scenario before anything is
    // made, since the removal at the end would delete that folder.
    if (fs::exists(fixture, error) || error) {
        flag("new_fixture", false);
        return;
    }

    // The capture map stays in its slot; the other slot's content waits aside for the restore.
    const int shownTab = ActiveTab;
    // The expression assumes two tab slots: tab 0 gives 1 and tab 1 gives 0.
    const unsigned fixtureTab = 1u - static_cast<unsigned>(shownTab);
    const int libraryTab = LibraryTab;
    const bool topView = Camera.TopView;
    // The other tab's live state is stored, moved aside, and replaced by an empty tab, so the
    // fixture map can load there.
    SwitchMapTab(fixtureTab);
    StoreActiveMapTab();
    MapTab aside = std::move(Tabs[fixtureTab]);
    Tabs[fixtureTab] = MapTab();
    // The tree buttons are clicked in the inspector.
    UserSettingsKeeper userSettings(*this);
    userSettings.OpenPanels(false, true);

    if (!Catalogue.loaded) ReloadAssetCatalogue(false);
    flag("catalog_ready", Catalogue.loaded);
    std::wstring message;
    // Creates a 1 x 1 map in the "map" subfolder of the fixture folder.
    const bool created = CreateMap(Document, (fixture / L"map").wstring(), 1, 1, message);
    flag("selection_fixture", created);
    if (created) {
        const FixtureAssets assets = FindFixtureAssets(Catalogue);
        flag("building_fixture_asset", assets.building.has_value());
        flag("tree_fixture_asset", assets.tree.has_value());
        const bool bothAssets = assets.building && assets.tree;
        if (bothAssets) RunSelectionSection(*this, report, assets);
        // This check runs even when the selection section was skipped.
        flag("selection_does_not_modify_map", Document.UnsavedChangeCount() == 0);
        if (bothAssets) RunTreeToolChecks(*this, report, fixture.wstring(), *assets.tree);
    }

    // The scenario switches back to the shown tab first, then returns the moved-aside content to
    // the fixture slot.
    SwitchMapTab(static_cast<unsigned>(shownTab));
    Tabs[fixtureTab] = std::move(aside);
    LibraryTab = libraryTab;
    Camera.TopView = topView;
    userSettings.PutBack();

    // The effect editor checks run after the restore, but still write into the fixture folder.
    RunEffectEditorChecks(*this, report, fixture.wstring());

    // The folder is removed only if its parent is the capture folder and its name still carries
    // the prefix.
    if (fixture.parent_path() == captureFolder && fixture.filename().wstring().rfind(kFixturePrefix, 0) == 0) {
        fs::remove_all(fixture, error);
        flag("owned_fixture_removed", !error);
    }
}

}  // namespace qor
