// Brush strokes through the editor's window procedure, the pending edit they gather, the
// undo and redo lists, and the terrain point under the mouse.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "editor/app/EditorApp.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;
using test::ViewMapSpec;

constexpr WPARAM kLeft = MK_LBUTTON;

std::vector<Sector::HeightGrid> Heights(const MapDocument& document) {
    std::vector<Sector::HeightGrid> heights;
    for (const Sector& sector : document.sectorGrid) heights.push_back(sector.heightGrid);
    return heights;
}

ViewMapSpec FlatMap(int sectors, std::uint16_t height) {
    ViewMapSpec spec;
    spec.sectorsX = spec.sectorsY = sectors;
    spec.height = [height](int, int) { return height; };
    return spec;
}

class BrushStroke : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.app->CreateDevice()); }
    void TearDown() override { h.app->ReleaseDeviceResources(); }

    // Writes the map, opens it in the active tab and looks straight down on all of it.
    std::wstring Open(const ViewMapSpec& spec, const std::wstring& name = L"map") {
        const std::wstring path = test::WriteViewMap(folder.Path(), name, spec);
        h.app->MapLibrary.push_back({path, name});
        EXPECT_TRUE(h.app->OpenLibraryMap(h.app->MapLibrary.size() - 1));
        h.app->Camera.TopView = true;
        h.app->ResetTopView();
        return path;
    }

    TempFolder folder;
    InputHarness h;
};

// Key 1 and a drag raise the terrain as one step; the step stays with its tab, undo restores
// every height, redo brings the stroke back, and Ctrl+S saves it with a backup of the old file.
TEST_F(BrushStroke, ADragIsOneStepThatUndoRedoAndSaveHandleWhole) {
    const std::wstring path = Open(FlatMap(2, 1000));
    const auto before = Heights(h.app->Document);
    h.Key('1');
    ASSERT_TRUE(h.app->TerrainBrushOn);
    const POINT v = h.ViewportCentre();
    h.Press(v.x, v.y);
    EXPECT_TRUE(h.app->BrushStrokeActive);
    for (int dx = 10; dx <= 200; dx += 10) h.Move(v.x + dx, v.y, kLeft);
    EXPECT_GT(h.app->BrushApplications, 2u);
    h.Release(v.x + 200, v.y);
    EXPECT_FALSE(h.app->BrushStrokeActive);
    ASSERT_EQ(h.app->UndoList.size(), 1u);
    EXPECT_TRUE(h.app->PendingStep.IsEmpty());
    const auto after = Heights(h.app->Document);
    ASSERT_NE(after, before);
    const std::wstring changed = std::to_wstring(h.app->Document.UnsavedChangeCount());
    EXPECT_EQ(h.app->StatusText, changed + L" Sektor(en) ge\u00E4ndert. Strg+S speichert mit Backup.");

    // The other tab has no map: its keys change nothing, and the step waits in its own tab.
    h.app->SwitchMapTab(1);
    h.ctrl = true;
    h.Key('Z');
    EXPECT_TRUE(h.app->UndoList.empty());
    EXPECT_TRUE(h.app->RedoList.empty());
    h.app->SwitchMapTab(0);
    ASSERT_EQ(h.app->UndoList.size(), 1u);
    EXPECT_EQ(Heights(h.app->Document), after);

    h.Key('Z');
    EXPECT_EQ(Heights(h.app->Document), before);
    EXPECT_TRUE(h.app->UndoList.empty());
    EXPECT_EQ(h.app->RedoList.size(), 1u);
    EXPECT_EQ(h.app->StatusText, L"Letzte \u00C4nderung r\u00FCckg\u00E4ngig gemacht.");
    h.Key('Y');
    EXPECT_EQ(Heights(h.app->Document), after);
    EXPECT_EQ(h.app->UndoList.size(), 1u);
    EXPECT_EQ(h.app->StatusText, L"\u00C4nderung wiederhergestellt.");

    const std::wstring heightFile = path + L"\\000000\\height.raw";
    const std::string oldBytes = test::ReadFileBytes(heightFile);
    h.Key('S');
    h.ctrl = false;
    EXPECT_NE(test::ReadFileBytes(heightFile), oldBytes);
    EXPECT_EQ(h.app->Document.UnsavedChangeCount(), 0);
    bool backedUp = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path + L"\\_revizer_backup")) {
        if (entry.path().filename() == L"height.raw" && test::ReadFileBytes(entry.path().wstring()) == oldBytes) {
            backedUp = true;
        }
    }
    EXPECT_TRUE(backedUp);
}

// A press alone is one application; painting the same cells again keeps the value from
// before the stroke; Ctrl+Z during the stroke takes back exactly that stroke.
TEST_F(BrushStroke, ThePendingEditHoldsEachCellOnceFromBeforeTheStroke) {
    Open(FlatMap(2, 1000));
    const MapDocument untouched = h.app->Document;
    h.Key('1');
    const POINT v = h.ViewportCentre();
    h.Press(v.x, v.y);
    const D3DXVECTOR3 hit = h.app->History.LastStrokePoint;
    const UndoStep once = h.app->PendingStep;
    MapDocument expected = untouched;
    const UndoStep alone = expected.TerrainBrush(hit.x, hit.z, 8.0f, 12.0f, 0, 1000.0f, false, 6);
    ASSERT_FALSE(alone.heightEdits.empty());
    ASSERT_EQ(once.heightEdits.size(), alone.heightEdits.size());

    // Back from 100 units away: the brush lands on the same cells once more.
    h.app->History.LastStrokePoint.x -= 100.0f;
    h.Move(v.x, v.y, kLeft);
    const std::vector<HeightCellEdit>& twice = h.app->PendingStep.heightEdits;
    ASSERT_EQ(twice.size(), alone.heightEdits.size());
    for (std::size_t i = 0; i < twice.size(); ++i) {
        const HeightCellEdit& edit = twice[i];
        EXPECT_EQ(edit.oldValue, alone.heightEdits[i].oldValue);
        EXPECT_EQ(edit.newValue,
                  h.app->Document.sectorGrid[edit.sectorIndex].heightGrid[static_cast<std::size_t>(edit.cellIndex)]);
    }
    bool raisedAgain = false;
    for (std::size_t i = 0; i < twice.size(); ++i) raisedAgain |= twice[i].newValue > alone.heightEdits[i].newValue;
    EXPECT_TRUE(raisedAgain);

    h.ctrl = true;
    h.Key('Z');
    EXPECT_FALSE(h.app->BrushStrokeActive);
    EXPECT_TRUE(h.app->UndoList.empty());
    EXPECT_EQ(h.app->RedoList.size(), 1u);
    EXPECT_EQ(Heights(h.app->Document), Heights(untouched));
}

// Distances from the last application to the mouse's terrain point, and how many times the
// brush lands for them (radius 8 at CellScale 200: 70 units before the next, steps of 480;
// the Noise tool waits for 1200 units and steps as far).
TEST_F(BrushStroke, SpacingAndStepLengthFollowTheRadiusAndTool) {
    struct Case {
        int tool;
        float radius;
        float distance;
        int applications;
    };
    const Case cases[] = {
        {0, 8.0f, 69.9f, 0},   {0, 8.0f, 70.1f, 1},    {0, 8.0f, 479.9f, 1},  {0, 8.0f, 480.1f, 2},
        {0, 8.0f, 960.1f, 3},  {4, 8.0f, 1199.9f, 0},  {4, 8.0f, 1200.1f, 2}, {0, 1.0f, 10000.0f, 128},
        {0, 1.0f, 69.9f, 0},   {0, 1.0f, 140.1f, 3},
    };
    Open(FlatMap(2, 1000));
    h.app->TerrainBrushOn = true;
    h.app->Brush.Strength = 1.0f;
    const POINT v = h.ViewportCentre();
    h.Press(v.x, v.y);
    ASSERT_TRUE(h.app->BrushStrokeActive);
    const D3DXVECTOR3 hit = h.app->History.LastStrokePoint;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << ", radius " << c.radius << ", " << c.distance);
        h.app->Brush.Tool = c.tool;
        h.app->Brush.Radius = c.radius;
        const D3DXVECTOR3 last(hit.x - c.distance, hit.y, hit.z);
        h.app->History.LastStrokePoint = last;
        const std::uint64_t applied = h.app->BrushApplications;
        h.Move(v.x, v.y, kLeft);
        EXPECT_EQ(h.app->BrushApplications - applied, static_cast<std::uint64_t>(c.applications));
        // Too short a move keeps the last point, so slow drags still add up.
        EXPECT_FLOAT_EQ(h.app->History.LastStrokePoint.x, c.applications == 0 ? last.x : hit.x);
    }
    h.Release(v.x, v.y);
    EXPECT_EQ(h.app->UndoList.size(), 1u);
}

TEST_F(BrushStroke, ARefusedWaterBrushEndsTheStrokeAtItsStart) {
    Open(FlatMap(1, 1000));
    h.app->Document.sectorGrid[0].waterFileUsable = false;
    h.app->WaterBrushOn = true;
    h.app->ToolWindows.mapToolsShown = true;
    ASSERT_TRUE(h.app->IsWaterBrushActive());
    const POINT v = h.ViewportCentre();
    h.Press(v.x, v.y);
    EXPECT_FALSE(h.app->BrushStrokeActive);
    EXPECT_EQ(h.app->StatusText, L"Invalid water.wtr; painting cancelled. Original file preserved.");
    EXPECT_EQ(GetCapture(), nullptr);
    h.Release(v.x, v.y);
    EXPECT_TRUE(h.app->UndoList.empty());

    // Any other tool, the GFX mode, another tab or a closed panel keeps the water brush off.
    struct Case {
        const char* name;
        bool* flag;
        bool value;
    };
    EditorApp& a = *h.app;
    const Case cases[] = {
        {"terrain", &a.TerrainBrushOn, true},       {"texture", &a.TexturePaintingOn, true},
        {"attribute", &a.AttributeBrushOn, true},   {"placing", &a.Placement.placing, true},
        {"object drag", &a.ObjectDrag.dragging, true}, {"GFX", &a.GfxMode, true},
        {"water off", &a.WaterBrushOn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *c.flag = c.value;
        EXPECT_FALSE(h.app->IsWaterBrushActive());
        *c.flag = !c.value;
    }
    h.app->ToolWindows.mapToolsShown = false;
    EXPECT_FALSE(h.app->IsWaterBrushActive());
    h.app->ToolWindows.mapToolsShown = true;
    h.app->LibraryTab = 1;
    EXPECT_FALSE(h.app->IsWaterBrushActive());
}

// The slot and the alpha bytes of every mask layer of every mesh, read back from the device.
using MeshMasks = std::vector<std::pair<int, std::vector<std::uint8_t>>>;

std::vector<MeshMasks> ReadMasks(const EditorApp& app) {
    std::vector<MeshMasks> meshes;
    for (const SectorMesh& mesh : app.SectorMeshes) {
        MeshMasks& layers = meshes.emplace_back();
        for (const TerrainLayer& layer : mesh.layers) {
            std::vector<std::uint8_t>& alpha = layers.emplace_back(layer.slot, std::vector<std::uint8_t>()).second;
            D3DLOCKED_RECT locked{};
            if (FAILED(layer.mask->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) continue;
            for (int t = 0; t < mesh.maskSize; ++t) {
                const auto* row = reinterpret_cast<const DWORD*>(static_cast<const char*>(locked.pBits) + t * locked.Pitch);
                for (int c = 0; c < mesh.maskSize; ++c) alpha.push_back(static_cast<std::uint8_t>(row[c] >> 24));
            }
            layer.mask->UnlockRect(0);
        }
    }
    return meshes;
}

std::vector<int> LayerSlots(const SectorMesh& mesh) {
    std::vector<int> slots;
    for (const TerrainLayer& layer : mesh.layers) slots.push_back(layer.slot);
    return slots;
}

// Painting patches only the masks that the painted tiles reach (seamless masks look three
// tiles into each neighbour), adds and drops layers as slots come and go, and leaves every
// mask byte for byte as a whole rebuild would make it, in both modes, after random strokes
// across sector borders.
TEST_F(BrushStroke, PaintingPatchesTheMasksItReachesAsAWholeRebuildWould) {
    ViewMapSpec spec = FlatMap(3, 1000);
    spec.tile = [](int, int) { return std::uint8_t{1}; };
    for (const wchar_t* name : {L"a.bmp", L"b.bmp", L"c.bmp"}) {
        const std::wstring texture = folder / name;
        ASSERT_TRUE(test::WriteCheckerBmp(texture, 16, 8, 0x336633, 0x99CC99));
        spec.texturePaths.push_back(texture);
    }
    EditorApp& app = *h.app;
    const auto applyAndBuild = [&app](std::uint8_t slot, float radius, float x, float depth) {
        app.Brush.PaintSlot = slot;
        app.Brush.Radius = radius;
        app.ApplyArmedBrush(x, depth);
        app.CommitPendingEdit();
        app.RebuildDirtySectorMeshes();
    };
    const auto expectAsWholeRebuild = [&app] {
        const std::vector<MeshMasks> patched = ReadMasks(app);
        app.ResetTerrainRenderCaches(false);
        app.RebuildDirtySectorMeshes();
        EXPECT_TRUE(patched == ReadMasks(app));
    };
    for (const bool seamless : {false, true}) {
        SCOPED_TRACE(seamless ? "seamless" : "legacy");
        app.TerrainSeamPreview = seamless;
        Open(spec, seamless ? L"seamless" : L"legacy");
        app.TexturePaintingOn = true;
        app.RebuildDirtySectorMeshes();

        // A dab in the middle of sector (1, 1) gives it a layer and touches no other mask;
        // painting slot 1 over it takes the layer away again.
        const std::uint64_t built = app.SectorTextureBuilds;
        const std::uint64_t patched = app.SectorMaskUpdates;
        applyAndBuild(2, 8.0f, 38400.0f, 38400.0f);
        EXPECT_EQ(app.SectorTextureBuilds - built, 0u);
        EXPECT_EQ(app.SectorMaskUpdates - patched, 1u);
        EXPECT_EQ(LayerSlots(app.SectorMeshes[4]), (std::vector<int>{1, 2}));
        expectAsWholeRebuild();
        applyAndBuild(1, 12.0f, 38400.0f, 38400.0f);
        EXPECT_EQ(LayerSlots(app.SectorMeshes[4]), (std::vector<int>{1}));
        expectAsWholeRebuild();

        // On the corner of four sectors: each of them is patched, in seamless mode also where
        // it reaches into the neighbours' borders.
        applyAndBuild(3, 8.0f, 25600.0f, 25600.0f);
        for (const SectorMesh& mesh : app.SectorMeshes) EXPECT_TRUE(mesh.texturesBuilt);
        expectAsWholeRebuild();

        std::mt19937 random(seamless ? 5 : 9);
        std::uniform_real_distribution<float> where(-2000.0f, 78800.0f);
        std::uniform_real_distribution<float> reach(0.5f, 40.0f);
        for (int round = 0; round < 5; ++round) {
            // Several applications before the next build: their stale tiles add up.
            for (int i = 0; i < 3; ++i) {
                app.Brush.PaintSlot = static_cast<std::uint8_t>(1 + random() % 3);
                app.Brush.Radius = reach(random);
                app.Brush.Shape = static_cast<int>(random() % 2);
                app.ApplyArmedBrush(where(random), where(random));
            }
            app.CommitPendingEdit();
            app.RebuildDirtySectorMeshes();
            expectAsWholeRebuild();
        }
        app.TexturePaintingOn = false;
    }
}

// Placing objects and undoing it leaves indices past the object list: the selection goes;
// a move keeps it. Redo never touches the selection.
TEST_F(BrushStroke, UndoOfAPlacementClearsTheSelectionAndUndoOfAMoveKeepsIt) {
    Open(FlatMap(1, 1000));
    EditorApp& app = *h.app;
    app.PushUndoStep(app.Document.PlaceObject(7, 3000.0f, 3000.0f, 0.0f));
    app.Selection.selected = {0};
    app.Selection.primary = 0;
    app.Undo();
    EXPECT_TRUE(app.Selection.selected.empty());
    EXPECT_EQ(app.Selection.primary, -1);
    EXPECT_TRUE(app.Document.placedObjects.empty());
    app.Selection.selected = {0};
    app.Redo();
    EXPECT_EQ(app.Document.placedObjects.size(), 1u);
    EXPECT_EQ(app.Selection.selected, IdSet{0});

    app.PushUndoStep(app.Document.MoveObjects({0}, 6000.0f, 6000.0f));
    app.Undo();
    EXPECT_FLOAT_EQ(app.Document.placedObjects[0].worldX, 3000.0f);
    EXPECT_EQ(app.Selection.selected, IdSet{0});
}

// The 65th step drops the oldest, so undo reaches back 64 steps; an empty commit keeps the
// redo list and any real one empties it.
TEST_F(BrushStroke, TheUndoListKeepsTheNewest64Steps) {
    Open(FlatMap(1, 1000));
    EditorApp& app = *h.app;
    for (int i = 0; i < 65; ++i) {
        app.PendingStep.heightEdits = {{0, Sector::HeightIndex(i, 0), 1000, 1001}};
        app.Document.sectorGrid[0].heightGrid[static_cast<std::size_t>(Sector::HeightIndex(i, 0))] = 1001;
        app.CommitPendingEdit();
    }
    ASSERT_EQ(app.UndoList.size(), 64u);
    EXPECT_EQ(app.UndoList.front().heightEdits[0].cellIndex, Sector::HeightIndex(1, 0));
    for (int i = 0; i < 65; ++i) app.Undo();
    EXPECT_TRUE(app.UndoList.empty());
    EXPECT_EQ(app.RedoList.size(), 64u);
    const Sector::HeightGrid& heights = app.Document.sectorGrid[0].heightGrid;
    EXPECT_EQ(heights[static_cast<std::size_t>(Sector::HeightIndex(0, 0))], 1001);
    EXPECT_EQ(heights[static_cast<std::size_t>(Sector::HeightIndex(1, 0))], 1000);
    EXPECT_EQ(heights[static_cast<std::size_t>(Sector::HeightIndex(64, 0))], 1000);

    app.Redo();
    app.CommitPendingEdit();
    app.PushUndoStep(UndoStep());
    EXPECT_EQ(app.UndoList.size(), 1u);
    EXPECT_EQ(app.RedoList.size(), 63u);
    app.PendingStep.heightEdits = {{0, 0, 1000, 1001}};
    app.CommitPendingEdit();
    EXPECT_TRUE(app.RedoList.empty());
    EXPECT_EQ(app.UndoList.size(), 2u);
}

TEST(UndoWithoutAMap, UndoAndRedoLeaveTheListsAlone) {
    InputHarness h;
    h.app->UndoList.resize(1);
    h.app->UndoList[0].objectsInserted = true;
    h.app->RedoList.resize(1);
    h.app->RedoList[0].slotsChanged = true;
    h.ctrl = true;
    h.Key('Z');
    h.Key('Y');
    h.app->RunToolbarAction(6);
    h.app->RunToolbarAction(7);
    EXPECT_EQ(h.app->UndoList.size(), 1u);
    EXPECT_EQ(h.app->RedoList.size(), 1u);
    EXPECT_EQ(h.app->StatusText, L"Bereit");
}

TEST(ClipRayToSlab, NarrowsTheIntervalOrRefuses) {
    struct Case {
        float o, d, min, max, nearIn, farIn;
        bool result;
        float nearOut, farOut;
    };
    const Case cases[] = {
        {-10.0f, 1.0f, 0.0f, 100.0f, 0.0f, 1000.0f, true, 10.0f, 110.0f},
        {150.0f, -2.0f, 0.0f, 100.0f, 0.0f, 1000.0f, true, 25.0f, 75.0f},
        {50.0f, 1.0f, 0.0f, 100.0f, 0.0f, 20.0f, true, 0.0f, 20.0f},
        {-10.0f, -1.0f, 0.0f, 100.0f, 0.0f, 1000.0f, false, 0.0f, -10.0f},  // pointing away
        {50.0f, 1e-8f, 0.0f, 100.0f, 3.0f, 7.0f, true, 3.0f, 7.0f},           // parallel inside
        {100.0f, 0.0f, 0.0f, 100.0f, 3.0f, 7.0f, true, 3.0f, 7.0f},           // on the edge
        {101.0f, 0.0f, 0.0f, 100.0f, 3.0f, 7.0f, false, 3.0f, 7.0f},          // parallel outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.o << " " << c.d);
        float nearT = c.nearIn, farT = c.farIn;
        EXPECT_EQ(ClipRayToSlab(c.o, c.d, c.min, c.max, nearT, farT), c.result);
        EXPECT_FLOAT_EQ(nearT, c.nearOut);
        EXPECT_FLOAT_EQ(farT, c.farOut);
    }
}

// The orbit camera looks at its target on the ground: the ray through the view's centre
// meets the terrain there; one through the sky or outside the view finds nothing.
TEST_F(BrushStroke, PickingFindsTheGroundUnderTheViewCentre) {
    ViewMapSpec spec = FlatMap(2, 1000);
    spec.height = [](int x, int) { return static_cast<std::uint16_t>(1000 + 4 * x); };  // a slope east
    Open(spec);
    EditorApp& app = *h.app;
    app.Camera.TopView = false;
    app.Camera.Target = D3DXVECTOR3(20000.0f, app.Document.TerrainHeightAt(20000.0f, 26000.0f), 26000.0f);
    app.Camera.Distance = 6000.0f;
    app.Camera.Pitch = 0.6f;
    app.UpdateViewMatrices();
    const POINT v = h.ViewportCentre();
    D3DXVECTOR3 hit;
    ASSERT_TRUE(app.PickTerrainPoint(v.x, v.y, hit));
    EXPECT_NEAR(hit.x, app.Camera.Target.x, 40.0f);
    EXPECT_NEAR(hit.z, app.Camera.Target.z, 40.0f);
    EXPECT_FLOAT_EQ(hit.y, app.Document.TerrainHeightAt(hit.x, hit.z));

    EXPECT_FALSE(app.PickTerrainPoint(static_cast<int>(app.ViewportRect.left) - 5, v.y, hit));
    app.Camera.Pitch = 0.1f;  // the top of the view looks over the horizon
    app.UpdateViewMatrices();
    EXPECT_FALSE(app.PickTerrainPoint(v.x, static_cast<int>(app.ViewportRect.top) + 2, hit));
    app.Camera.Pitch = -0.5f;  // below the ground, looking up: never above it first
    app.Camera.Target.y -= 3000.0f;
    app.UpdateViewMatrices();
    EXPECT_FALSE(app.PickTerrainPoint(v.x, v.y, hit));
}

}  // namespace
}  // namespace qor
