// Object drag checks: direct dragging of placed objects on a small fixture map of their own,
// in the top view and in perspective, driven through the editor's own mouse and key handlers.
// The user's map, history, selection, camera and tool state are put back at the end.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3dx9.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "assets/PropertyCatalogue.h"
#include "core/MapCreation.h"
#include "core/MapSaving.h"
#include "core/UndoStep.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/capture/CaptureIsolation.h"
#include "editor/ui/TextureCatalogue.h"

namespace qor {

namespace {

namespace fs = std::filesystem;

// Catalogue id tried first for the building. Without it, the first .gr2 building with a model is
// used.
constexpr std::uint32_t kPreferredBuildingId = 319018702u;
constexpr wchar_t kFixturePrefix[] = L"qor-object-drag-";
// Screen pixels skipped along each viewport edge when grab points are searched.
constexpr int kEdgeMargin = 48;

struct FixtureAssets {
    int building = -1;  // catalogue positions
    int tree = -1;
};

// Only entries whose model is present count. If the preferred id occurs more than once, the last
// such entry wins; the tree is the first Tree entry with a .spt model.
FixtureAssets ChooseFixtureAssets(const AssetCatalogue& catalogue) {
    FixtureAssets assets;
    int firstBuilding = -1;
    for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
        const AssetEntry& entry = catalogue.entries[i];
        if (!entry.modelPresent) continue;
        const std::wstring extension = fs::path(entry.modelPath).extension().wstring();
        if (entry.id == kPreferredBuildingId) assets.building = static_cast<int>(i);
        if (firstBuilding < 0 && entry.type == L"Building" && (extension == L".gr2" || extension == L".GR2")) {
            firstBuilding = static_cast<int>(i);
        }
        if (assets.tree < 0 && entry.type == L"Tree" && extension == L".spt") assets.tree = static_cast<int>(i);
    }
    if (assets.building < 0) assets.building = firstBuilding;
    return assets;
}

bool PlacementMatches(const MapObject& a, const MapObject& b) {
    // Positions must match within 0.02 world units. Tilts, heading, current sector and the
    // modified flag must match exactly.
    return std::fabs(a.worldX - b.worldX) < 0.02f && std::fabs(a.worldHeight - b.worldHeight) < 0.02f &&
           std::fabs(a.worldY - b.worldY) < 0.02f && a.tiltX == b.tiltX && a.tiltY == b.tiltY &&
           a.heading == b.heading && a.currentSectorX == b.currentSectorX && a.currentSectorY == b.currentSectorY &&
           a.modified == b.modified;
}

// What the scenario takes from the user before it changes anything, and puts back.
struct SavedUserState {
    // A full copy, because the fixture map replaces app.Document during the run.
    MapDocument document;
    std::vector<UndoStep> undo;
    std::vector<UndoStep> redo;
    IdSet selected;
    int primary = -1;
    int selectedObjectRow = -1;
    int libraryTab = 0;
    bool topView = false;
    float topViewZoom = 1.0f;
    float topViewCentreX = 0.0f;
    float topViewCentreY = 0.0f;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float distance = 0.0f;
    D3DXVECTOR3 target{0.0f, 0.0f, 0.0f};
    bool gfxMode = false;
    bool mapToolsShown = false;
    bool terrainBrush = false;
    bool texturePainting = false;
    bool attributeBrush = false;
    bool waterBrush = false;
    bool placing = false;
    bool showCharacter = true;
};

SavedUserState TakeUserState(EditorApp& app) {
    SavedUserState saved;
    saved.document = app.Document;
    // The histories are moved out and then cleared, so the fixture starts with empty undo and redo
    // lists.
    saved.undo = std::move(app.UndoList);
    saved.redo = std::move(app.RedoList);
    app.UndoList.clear();
    app.RedoList.clear();
    saved.selected = app.Selection.selected;
    saved.primary = app.Selection.primary;
    saved.selectedObjectRow = app.SelectedObjectRow;
    saved.libraryTab = app.LibraryTab;
    saved.topView = app.Camera.TopView;
    saved.topViewZoom = app.Camera.TopViewZoom;
    saved.topViewCentreX = app.Camera.TopViewCentreX;
    saved.topViewCentreY = app.Camera.TopViewCentreY;
    saved.yaw = app.Camera.Yaw;
    saved.pitch = app.Camera.Pitch;
    saved.distance = app.Camera.Distance;
    saved.target = app.Camera.Target;
    saved.gfxMode = app.GfxMode;
    saved.mapToolsShown = app.ToolWindows.mapToolsShown;
    saved.terrainBrush = app.TerrainBrushOn;
    saved.texturePainting = app.TexturePaintingOn;
    saved.attributeBrush = app.AttributeBrushOn;
    saved.waterBrush = app.WaterBrushOn;
    saved.placing = app.Placement.placing;
    saved.showCharacter = app.ShowCharacter;
    return saved;
}

// Consumes saved: the document and histories are moved back, so it can be used only once. Drag and
// box flags that were never saved are reset to false.
void PutUserStateBack(EditorApp& app, SavedUserState& saved) {
    app.Document = std::move(saved.document);
    app.UndoList = std::move(saved.undo);
    app.RedoList = std::move(saved.redo);
    app.Selection.selected = saved.selected;
    app.Selection.primary = saved.primary;
    app.SelectedObjectRow = saved.selectedObjectRow;
    app.LibraryTab = saved.libraryTab;
    app.Camera.TopView = saved.topView;
    app.Camera.TopViewZoom = saved.topViewZoom;
    app.Camera.TopViewCentreX = saved.topViewCentreX;
    app.Camera.TopViewCentreY = saved.topViewCentreY;
    app.Camera.Yaw = saved.yaw;
    app.Camera.Pitch = saved.pitch;
    app.Camera.Distance = saved.distance;
    app.Camera.Target = saved.target;
    app.GfxMode = saved.gfxMode;
    app.ToolWindows.mapToolsShown = saved.mapToolsShown;
    app.TerrainBrushOn = saved.terrainBrush;
    app.TexturePaintingOn = saved.texturePainting;
    app.AttributeBrushOn = saved.attributeBrush;
    app.WaterBrushOn = saved.waterBrush;
    app.Placement.placing = saved.placing;
    app.ShowCharacter = saved.showCharacter;
    app.OrbitDragging = false;
    app.PanDragging = false;
    app.Selection.boxActive = false;
}

// Turns off every tool mode the checks switch on, so each check starts with none active.
void SwitchToolsOff(EditorApp& app) {
    app.Placement.placing = false;
    app.WaterBrushOn = false;
    app.AttributeBrushOn = false;
    app.TexturePaintingOn = false;
    app.TerrainBrushOn = false;
    app.GfxMode = false;
    app.ToolWindows.mapToolsShown = false;
}

// Screen points of one view, found in the pick buffer.
struct GrabPoints {
    POINT building{0, 0};
    // Screen distance from the grab point to the building's projected pivot. It must exceed 20 to
    // prove an off-pivot grab.
    float buildingDistance = 0.0f;
    POINT tree{0, 0};
    POINT empty{0, 0};
    bool found = false;
};

// One pick-buffer pixel of an object, with its screen position and its distance to that object's
// projected pivot.
struct Candidate {
    float distance;
    int x, y;
};

class ObjectDragRun {
public:
    ObjectDragRun(EditorApp& app, std::ostream& report) : app_(app), report_(report) {}

    void Run();

private:
    void Line(const std::string& key, bool value) {
        report_ << "object_drag_" << key << '=' << (value ? 1 : 0) << '\n';
        report_.flush();
    }

    void Reset();
    void RunView(bool top);
    GrabPoints FindGrabPoints();
    void RunChecks(const std::string& view, const GrabPoints& points);

    // Compares the live objects with the saved fixture by index, using PlacementMatches.
    bool ObjectsUnchanged() const {
        const std::vector<MapObject>& live = app_.Document.placedObjects;
        if (live.size() != clean_.placedObjects.size()) return false;
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (!PlacementMatches(live[i], clean_.placedObjects[i])) return false;
        }
        return true;
    }
    // Holds right after Reset, because clean_ was saved with zero unsaved changes and Reset
    // empties the undo list.
    bool NoEdit() const {
        return ObjectsUnchanged() && app_.UndoList.empty() && app_.Document.UnsavedChangeCount() == 0;
    }
    // The selection must hold exactly these indices, no more and no fewer.
    bool SelectionIs(std::initializer_list<int> indices) const {
        if (app_.Selection.selected.size() != indices.size()) return false;
        for (const int index : indices) {
            if (app_.Selection.selected.count(index) == 0) return false;
        }
        return true;
    }
    bool Matches(int index, const std::vector<MapObject>& objects) const {
        const std::vector<MapObject>& live = app_.Document.placedObjects;
        return static_cast<std::size_t>(index) < live.size() && static_cast<std::size_t>(index) < objects.size() &&
               PlacementMatches(live[index], objects[index]);
    }
    // Armed by the click but not yet moved past the drag threshold.
    bool ThresholdPending() const { return app_.ObjectDrag.armedByClick && !app_.ObjectDrag.moved; }
    bool HoldsCapture() const { return app_.MainWindow != nullptr && GetCapture() == app_.MainWindow; }

    // Passes true as the fourth argument; the ordinary click check passes false instead.
    void AltPress(POINT p) { app_.OnLeftButtonDown(p.x, p.y, 0, true); }
    void DragTo(int x, int y) { app_.OnMouseMove(x, y, MK_LBUTTON); }
    void Release(int x, int y) { app_.OnLeftButtonUp(x, y); }
    void Select(std::initializer_list<int> indices, int primary) {
        app_.Selection.selected.clear();
        for (const int index : indices) app_.Selection.selected.insert(index);
        app_.Selection.primary = primary;
    }

    EditorApp& app_;
    std::ostream& report_;
    int buildingPosition_ = -1;
    std::uint32_t buildingId_ = 0;
    // The fixture as saved. Each Reset copies it back into the document.
    MapDocument clean_;
};

// Ends any open drag and releases mouse capture, then reloads the fixture and empties histories,
// selection and tool modes, so every check starts from the same state.
void ObjectDragRun::Reset() {
    app_.EndObjectDrag(false);
    if (app_.MainWindow != nullptr && GetCapture() == app_.MainWindow) ReleaseCapture();
    app_.Document = clean_;
    app_.UndoList.clear();
    app_.RedoList.clear();
    app_.Selection.selected.clear();
    app_.Selection.primary = -1;
    app_.SelectedObjectRow = buildingPosition_;
    app_.LibraryTab = 0;
    app_.SearchActive = false;
    app_.OrbitDragging = false;
    app_.PanDragging = false;
    app_.Selection.boxActive = false;
    app_.BrushStrokeActive = false;
    SwitchToolsOff(app_);
}

GrabPoints ObjectDragRun::FindGrabPoints() {
    GrabPoints points;
    const UiRect& view = app_.ViewportRect;
    // Pivots are projected with the camera's own matrices into the viewport, so their distances
    // are in the same screen pixels as the candidates.
    D3DVIEWPORT9 viewport = ViewportOfRect(view);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    D3DXVECTOR3 projected[2];
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the first building and index 1 the tree, in placement order.
        const MapObject& object = app_.Document.placedObjects[static_cast<std::size_t>(i)];
        const D3DXVECTOR3 position(object.worldX, object.worldHeight, object.worldY);
        D3DXVec3Project(&projected[i], &position, &viewport, &app_.Camera.Projection, &app_.Camera.View, &identity);
    }

    IDirect3DSurface9* copy = app_.PickBuffers.copy;
    D3DLOCKED_RECT locked{};
    // Without a readable pick copy, found stays false and the view's checks are skipped.
    if (copy == nullptr || FAILED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return points;
    const int width = app_.PickBuffers.width;
    const int height = app_.PickBuffers.height;
    const auto idAt = [&](int column, int row) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(locked.pBits) +
                                                                  static_cast<std::ptrdiff_t>(row) * locked.Pitch);
        // Only the low 24 bits hold the id. The code treats 0 as empty and id k as object k-1.
        return line[column] & 0xFFFFFFu;
    };
    std::vector<Candidate> candidates[2];
    std::vector<POINT> empties;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int sx = static_cast<int>(static_cast<float>(column) + view.left);
            const int sy = static_cast<int>(static_cast<float>(row) + view.top);
            if (sx < view.left + kEdgeMargin || sx > view.right - kEdgeMargin || sy < view.top + kEdgeMargin ||
                sy > view.bottom - kEdgeMargin) {
                continue;
            }
            const std::uint32_t id = idAt(column, row);
            if (id == 1 || id == 2) {
                // Border pixels are skipped because the 3 x 3 test below needs all eight
                // neighbours.
                if (column < 1 || row < 1 || column + 1 >= width || row + 1 >= height) continue;
                // A candidate must be surrounded by the same id, so a pixel's offset from it still
                // lands on the object.
                bool uniform = true;
                for (int dy = -1; dy <= 1 && uniform; ++dy) {
                    for (int dx = -1; dx <= 1 && uniform; ++dx) uniform = idAt(column + dx, row + dy) == id;
                }
                if (!uniform) continue;
                const D3DXVECTOR3& pivot = projected[id - 1];
                candidates[id - 1].push_back(
                    {std::hypot(static_cast<float>(sx) - pivot.x, static_cast<float>(sy) - pivot.y), sx, sy});
            } else if (id == 0 && column % 32 == 0 && row % 32 == 0) {
                empties.push_back(POINT{sx, sy});
            }
        }
    }
    copy->UnlockRect();

    bool found[2] = {false, false};
    POINT* targets[2] = {&points.building, &points.tree};
    for (int i = 0; i < 2; ++i) {
        // Sorted farthest from the pivot first, so the chosen grab is as far off the pivot as
        // possible. The stable sort keeps scan order on ties.
        std::stable_sort(candidates[i].begin(), candidates[i].end(),
                         [](const Candidate& a, const Candidate& b) { return a.distance > b.distance; });
        for (const Candidate& candidate : candidates[i]) {
            D3DXVECTOR3 ground;
            // A candidate is taken only when it lies over terrain and the editor's own
            // PickObjectAt agrees on object i. The first one that passes is used.
            if (app_.PickTerrainPoint(candidate.x, candidate.y, ground) &&
                app_.PickObjectAt(candidate.x, candidate.y) == i) {
                *targets[i] = POINT{candidate.x, candidate.y};
                if (i == 0) points.buildingDistance = candidate.distance;
                found[i] = true;
                break;
            }
        }
    }
    bool emptyFound = false;
    for (const POINT& empty : empties) {
        D3DXVECTOR3 ground;
        // The empty point must hit terrain and no object.
        if (app_.PickTerrainPoint(empty.x, empty.y, ground) && app_.PickObjectAt(empty.x, empty.y) < 0) {
            points.empty = empty;
            emptyFound = true;
            break;
        }
    }
    points.found = found[0] && found[1] && emptyFound;
    return points;
}

void ObjectDragRun::RunView(bool top) {
    const std::string view = top ? "top" : "perspective";
    Reset();
    app_.Camera.TopView = top;
    // Frames the fixture objects, placed between x 10000 and 18000 at y 12000, with the orbit
    // target 500 units above the terrain at the centre.
    app_.Camera.TopViewCentreX = 12000.0f;
    app_.Camera.TopViewCentreY = 12000.0f;
    app_.Camera.TopViewZoom = 4.0f;
    app_.Camera.Target = D3DXVECTOR3(12000.0f, app_.Document.TerrainHeightAt(12000.0f, 12000.0f) + 500.0f, 12000.0f);
    app_.Camera.Yaw = 0.4f;
    app_.Camera.Pitch = 0.9f;
    app_.Camera.Distance = 9000.0f;
    app_.UpdateViewMatrices();

    const UiRect& rect = app_.ViewportRect;
    // Both the building and the tree must be pickable somewhere in the whole viewport.
    const IdSet visible = app_.PickObjectsInRect(rect.left, rect.top, rect.right, rect.bottom);
    Line(view + "_actual_mesh_and_tree_visible", visible.count(0) != 0 && visible.count(1) != 0);
    const GrabPoints points = FindGrabPoints();
    Line(view + "_real_geometry_grab_points", points.found);
    if (points.found) RunChecks(view, points);
}

void ObjectDragRun::RunChecks(const std::string& view, const GrabPoints& points) {
    const POINT b = points.building;
    const POINT t = points.tree;
    const POINT e = points.empty;
    const std::vector<MapObject>& cleanObjects = clean_.placedObjects;

    Line(view + "_off_pivot_grab", points.buildingDistance > 20.0f);
    Line(view + "_verified_empty_pixel", app_.PickObjectAt(e.x, e.y) < 0);
    Line(view + "_first_pick_matches", app_.PickObjectAt(b.x, b.y) == 0);
    Line(view + "_tree_pick_matches", app_.PickObjectAt(t.x, t.y) == 1);

    // The Alt press must arm a drag on the building alone, without moving it yet.
    AltPress(b);
    Line(view + "_alt_arms_direct_drag",
         app_.ObjectDrag.dragging && app_.ObjectDrag.buttonHeld && ThresholdPending() && SelectionIs({0}));
    Line(view + "_no_initial_pivot_snap", NoEdit());
    Release(b.x, b.y);
    // Releasing without moving must end the drag and leave no edit.
    Line(view + "_click_only_no_edit", !app_.ObjectDrag.dragging && !ThresholdPending() && NoEdit());

    Reset();
    AltPress(b);
    // A 2-pixel move stays under the drag threshold, so nothing may change.
    DragTo(b.x + 2, b.y + 2);
    Release(b.x + 2, b.y + 2);
    Line(view + "_subthreshold_no_edit", NoEdit());

    Reset();
    // The group {0, 1} has the tree as primary. Pressing on the building keeps the group but makes
    // the building primary.
    Select({0, 1}, 1);
    AltPress(b);
    Line(view + "_selected_group_preserved", SelectionIs({0, 1}) && app_.Selection.primary == 0 && ObjectsUnchanged());
    // During the drag the building must already have moved more than 1 world unit, with no undo
    // step yet.
    DragTo(b.x + 18, b.y + 14);
    {
        const MapObject& moved = app_.Document.placedObjects[0];
        const float shift = std::hypot(moved.worldX - cleanObjects[0].worldX, moved.worldY - cleanObjects[0].worldY);
        Line(view + "_group_preview_without_undo", app_.ObjectDrag.moved && shift > 1.0f && app_.UndoList.empty());
        const MapObject& other = app_.Document.placedObjects[1];
        // The tree keeps its fixture offset from the building, and both keep the 180 and 35
        // clearances added when the fixture was built.
        const float cleanDx = cleanObjects[1].worldX - cleanObjects[0].worldX;
        const float cleanDy = cleanObjects[1].worldY - cleanObjects[0].worldY;
        Line(view + "_group_offsets_preserved", std::fabs(other.worldX - moved.worldX - cleanDx) < 0.02f &&
                                                    std::fabs(other.worldY - moved.worldY - cleanDy) < 0.02f);
        const MapDocument& document = app_.Document;
        const float clearance0 = moved.worldHeight - document.TerrainHeightAt(moved.worldX, moved.worldY);
        const float clearance1 = other.worldHeight - document.TerrainHeightAt(other.worldX, other.worldY);
        Line(view + "_terrain_clearances_preserved",
             std::fabs(clearance0 - 180.0f) < 0.02f && std::fabs(clearance1 - 35.0f) < 0.02f);
    }
    // A second move and the release must give exactly one undo step holding both objects' changes.
    DragTo(b.x + 28, b.y + 20);
    Release(b.x + 28, b.y + 20);
    // A copy of the moved positions, so the redo check can compare against them.
    const std::vector<MapObject> movedObjects = app_.Document.placedObjects;
    Line(view + "_group_one_undo", !app_.ObjectDrag.dragging && !ThresholdPending() && app_.UndoList.size() == 1 &&
                                       app_.UndoList.back().objectChanges.size() == 2);
    app_.Undo();
    Line(view + "_group_undo_restores_positions", Matches(0, cleanObjects) && Matches(1, cleanObjects));
    app_.Redo();
    Line(view + "_group_redo_restores_positions", Matches(0, movedObjects) && Matches(1, movedObjects));
    {
        const std::wstring base = app_.CapturePath;
        const CaptureBackBufferPng capture{&app_, base};
        Line(view + "_moved_view_capture", capture(view == "top" ? L".drag-top.png" : L".drag-perspective.png"));
    }

    Reset();
    // The building is not in {1, 2}, so pressing on it replaces the selection with the building
    // alone.
    Select({1, 2}, 1);
    AltPress(b);
    Line(view + "_unselected_hit_replaces_group", SelectionIs({0}));
    DragTo(b.x + 18, b.y + 14);
    Release(b.x + 18, b.y + 14);
    Line(view + "_single_drag_keeps_other_objects",
         Matches(1, cleanObjects) && Matches(2, cleanObjects) && app_.UndoList.size() == 1);

    Reset();
    AltPress(t);
    DragTo(t.x + 16, t.y + 12);
    Release(t.x + 16, t.y + 12);
    Line(view + "_tree_can_drag_directly",
         app_.UndoList.size() == 1 && !Matches(1, cleanObjects) && Matches(0, cleanObjects));

    Reset();
    AltPress(b);
    DragTo(b.x + 18, b.y + 14);
    // Returning to the grab point before release must leave no edit.
    DragTo(b.x, b.y);
    Release(b.x, b.y);
    Line(view + "_return_to_grab_has_no_edit", NoEdit());

    // Modes 0 to 4 turn on terrain, texture, attribute, water (with map tools shown) and building
    // placement. An Alt press on empty ground must do nothing in any of them.
    for (int mode = 0; mode < 5; ++mode) {
        Reset();
        switch (mode) {
            case 0:
                app_.TerrainBrushOn = true;
                break;
            case 1:
                app_.TexturePaintingOn = true;
                break;
            case 2:
                app_.AttributeBrushOn = true;
                break;
            case 3:
                app_.WaterBrushOn = true;
                app_.ToolWindows.mapToolsShown = true;
                break;
            default:
                app_.Placement.placing = true;
                app_.Placement.propertyId = buildingId_;
                break;
        }
        AltPress(e);
        DragTo(e.x + 8, e.y + 8);
        Release(e.x + 8, e.y + 8);
        Line(view + "_empty_alt_bypasses_mode_" + std::to_string(mode),
             !app_.ObjectDrag.dragging && !app_.Selection.boxActive && !app_.BrushStrokeActive && NoEdit());
    }

    Reset();
    // With GfxMode on, the Alt press must never start a map drag.
    app_.GfxMode = true;
    AltPress(b);
    Release(b.x, b.y);
    Line(view + "_gfx_mode_never_drags_map", !app_.ObjectDrag.dragging && ObjectsUnchanged() && app_.UndoList.empty());

    Reset();
    // A press without Alt must start box selection and select the building. Capture is released
    // afterwards so the next checks begin without it.
    app_.OnLeftButtonDown(b.x, b.y, 0, false);
    Line(view + "_ordinary_click_still_selects",
         app_.Selection.boxActive && !app_.ObjectDrag.dragging && SelectionIs({0}));
    Release(b.x, b.y);
    if (HoldsCapture()) ReleaseCapture();
    Line(view + "_ordinary_click_no_transform", ObjectsUnchanged() && app_.UndoList.empty());

    const UiRect& rect = app_.ViewportRect;
    // Ends an active group drag in five ways: release 20 pixels beyond the viewport's bottom-right
    // corner, Escape, capture change, focus loss and cancel mode. "changed" proves the drag had
    // moved something before each one.
    for (int way = 0; way < 5; ++way) {
        Reset();
        Select({0, 1}, 0);
        AltPress(b);
        DragTo(b.x + 18, b.y + 14);
        const bool changed = !ObjectsUnchanged();
        switch (way) {
            case 0:
                Release(static_cast<int>(rect.right) + 20, static_cast<int>(rect.bottom) + 20);
                break;
            case 1:
                app_.OnKeyDown(VK_ESCAPE);
                break;
            case 2:
                SendMessageW(app_.MainWindow, WM_CAPTURECHANGED, 0, 0);
                break;
            case 3:
                SendMessageW(app_.MainWindow, WM_KILLFOCUS, 0, 0);
                break;
            default:
                SendMessageW(app_.MainWindow, WM_CANCELMODE, 0, 0);
                break;
        }
        Line(view + "_cancel_" + std::to_string(way) + "_restores_everything",
             changed && !app_.ObjectDrag.dragging && !ThresholdPending() && NoEdit() && !HoldsCapture());
    }

    Reset();
    // An edit on object 2 makes the map dirty first. Cancelling a drag must leave the unsaved
    // count and the first sector's flags exactly as they were.
    const float heading = cleanObjects[2].heading + 10.0f;
    app_.Document.SetObjectsTransform({2}, kFieldHeading, heading);
    const int unsavedBefore = app_.Document.UnsavedChangeCount();
    const Sector& first = app_.Document.sectorGrid.front();
    const bool unsavedFlag = first.unsaved;
    const bool objectsFlag = first.objectsChanged;
    AltPress(b);
    DragTo(b.x + 18, b.y + 14);
    app_.OnKeyDown(VK_ESCAPE);
    const Sector& after = app_.Document.sectorGrid.front();
    Line(view + "_cancel_keeps_preexisting_dirty_flags",
         unsavedBefore >= 1 && app_.Document.UnsavedChangeCount() == unsavedBefore && after.unsaved == unsavedFlag &&
             after.objectsChanged == objectsFlag);
}

void ObjectDragRun::Run() {
    const std::wstring captureFolder = CaptureFolderOf(app_.CapturePath);
    // Runs only when the capture folder holds its own settings; otherwise the check stops after
    // this line.
    const bool isolated = CaptureFolderHoldsSettings(app_.CapturePath);
    Line("isolated_configuration", isolated);
    if (!isolated) return;

    // Process id and tick count make the name unique. A path that exists, or that cannot be
    // checked, stops the run.
    const fs::path fixture = fs::path(captureFolder) / (kFixturePrefix + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                                        std::to_wstring(GetTickCount64()));
    std::error_code error;
    const bool fresh = !fs::exists(fixture, error) && !error;
    Line("new_fixture", fresh);
    if (!fresh) return;

    // Any drag or pending edit is finished before the user's state is taken, so nothing half-done
    // is stored.
    app_.EndObjectDrag(false);
    app_.CommitPendingEdit();
    SavedUserState saved = TakeUserState(app_);

    if (!app_.Catalogue.loaded) app_.ReloadAssetCatalogue(false);
    Line("catalog_ready", app_.Catalogue.loaded);
    const FixtureAssets assets = ChooseFixtureAssets(app_.Catalogue);
    Line("building_fixture_asset", assets.building >= 0);
    Line("tree_fixture_asset", assets.tree >= 0);
    // Model and property file bytes of both assets are read before the run, and compared after it
    // to show that none were written.
    std::vector<std::pair<std::wstring, std::string>> sources;
    if (assets.building >= 0 && assets.tree >= 0) {
        const AssetEntry& building = app_.Catalogue.entries[static_cast<std::size_t>(assets.building)];
        const AssetEntry& tree = app_.Catalogue.entries[static_cast<std::size_t>(assets.tree)];
        for (const std::wstring* path :
             {&building.modelPath, &building.propertyPath, &tree.modelPath, &tree.propertyPath}) {
            sources.emplace_back(*path, ReadFileBytes(*path));
        }
        buildingPosition_ = assets.building;
        buildingId_ = building.id;
    }

    std::wstring message;
    // CreateMap writes into app_.Document, replacing the user's map; that is why the user's state
    // was taken first.
    const bool created = !sources.empty() && CreateMap(app_.Document, (fixture / L"map").wstring(), 1, 1, message);
    Line("fixture_created", created);
    if (created) {
        const std::uint32_t treeId = app_.Catalogue.entries[static_cast<std::size_t>(assets.tree)].id;
        MapDocument& document = app_.Document;
        document.PlaceObject(buildingId_, 10000.0f, 12000.0f, 30.0f);
        document.PlaceObject(treeId, 14000.0f, 12000.0f, 0.0f);
        document.PlaceObject(buildingId_, 18000.0f, 12000.0f, -20.0f);
        if (document.placedObjects.size() == 3) {
            // Lifts the building 180 and the tree 35 above their placed heights; the clearance
            // check expects these values.
            document.SetObjectsTransform({0}, kFieldWorldHeight, document.placedObjects[0].worldHeight + 180.0f);
            document.SetObjectsTransform({1}, kFieldWorldHeight, document.placedObjects[1].worldHeight + 35.0f);
        }
        // Saving brings the unsaved count to 0, the baseline that NoEdit expects.
        const bool savedClean = SaveMap(document, message) && document.UnsavedChangeCount() == 0;
        Line("fixture_saved_clean", savedClean && document.placedObjects.size() == 3);

        if (document.placedObjects.size() == 3) {
            clean_ = document;
            app_.LibraryTab = 0;
            app_.ShowCharacter = false;
            SwitchToolsOff(app_);
            // Meshes, scene objects and layout are rebuilt so picking and drawing use the fixture.
            app_.BuildTerrainMeshes();
            app_.LoadSceneObjects(true);
            app_.LayoutUi();
            RunView(true);
            RunView(false);
            app_.EndObjectDrag(false);
            // clean_ is emptied once both views have run.
            clean_ = MapDocument();
        }
    }

    bool sourcesKept = sources.size() == 4;
    for (const auto& [path, bytes] : sources) sourcesKept = sourcesKept && ReadFileBytes(path) == bytes;
    Line("model_and_property_sources_unchanged", sourcesKept);

    // The user's map is put back, and meshes, objects, layout and matrices are rebuilt for it.
    PutUserStateBack(app_, saved);
    app_.BuildTerrainMeshes();
    app_.LoadSceneObjects(true);
    app_.LayoutUi();
    app_.UpdateViewMatrices();

    // The folder is removed only when it sits directly in the capture folder and carries the
    // fixture prefix. Errors become a false flag rather than an exception.
    if (SamePathIgnoringCase(fixture.parent_path().wstring(), captureFolder) &&
        fixture.filename().wstring().rfind(kFixturePrefix, 0) == 0) {
        std::error_code removeError;
        fs::remove_all(fixture, removeError);
        Line("owned_fixture_removed", !removeError);
    }
}

}  // namespace

void EditorApp::RunObjectDragChecks(std::ostream& report) {
    ObjectDragRun run(*this, report);
    run.Run();
}

}  // namespace qor
