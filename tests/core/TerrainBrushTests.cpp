/*
 * Checks MapDocument::TerrainBrush on flat fixture maps through a table of modes and positions
 * plus single scenarios. Each test snapshots the document, applies the brush, and compares heights
 * at chosen vertices. It then checks that the returned UndoStep holds one edit per changed vertex.
 * ExpectUndoRedoRestores proves that undo gives back the snapshot and redo the result. Further
 * tests cover smoothing, the cap on noise holes, vertices shared by two sectors, the sector change
 * flags, reach clamped to the map, and refusal of invalid calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "core/MapModel.h"
#include "core/UndoStep.h"
#include "tests/support/EditChecks.h"
#include "tests/support/MapFixtures.h"

namespace qor {
namespace {

using test::DocumentSnapshot;
using test::ExpectRefused;
using test::ExpectUndoRedoRestores;
using test::MakeFlatDocument;

// A vertex's world coordinate is its index times kCell, so kCentre * kCell is 64 × 200 = 12,800.
constexpr float kCell = 200.0f;  // CellScale of the fixtures

// Global vertex (64, 64) lies in the middle of sector (0, 0).
constexpr int kCentre = 64;

// Writes one raw height straight into a sector's grid, outside TerrainBrush, so no undo edit is
// recorded. SectorAt's pointer is used unchecked, so sx and sy must name an existing sector.
void SetVertex(MapDocument& document, int sx, int sy, int lx, int ly, std::uint16_t height) {
    document.SectorAt(sx, sy)->heightGrid[Sector::HeightIndex(lx, ly)] = height;
}

// One table row: brush mode and strength on a flat map at start, the flatten target, round or
// square shape, the vertex to look at, and the height it must end with.
struct BrushCase {
    const char* name;
    int mode;
    std::uint16_t start;
    float amount;
    float target;
    bool square;
    int dx, dy;  // vertex looked at, relative to the centre vertex
    std::uint16_t expected;
};

// Makes gtest print just the case name when a parameterised case fails.
void PrintTo(const BrushCase& c, std::ostream* out) { *out << c.name; }

class TerrainBrushCases : public ::testing::TestWithParam<BrushCase> {};

TEST_P(TerrainBrushCases, GivesTheHeightOfTheTable) {
    const BrushCase& c = GetParam();
    MapDocument document = MakeFlatDocument(1, 1, c.start);
    const DocumentSnapshot before(document);
    // Brush of radius 10 at vertex (64, 64) with holes 1, so noise digs one stamp.
    const UndoStep step =
        document.TerrainBrush(kCentre * kCell, kCentre * kCell, 10.0f, c.amount, c.mode, c.target, c.square, 1);
    EXPECT_EQ(document.RawHeightAtVertex(kCentre + c.dx, kCentre + c.dy), c.expected);
    // Exactly one edit per changed vertex, each recording the old and new value.
    int changed = 0;
    // A sector has vertices 0 through 128 on each axis; every vertex that left the start height is
    // counted.
    for (int vy = 0; vy <= 128; ++vy) {
        for (int vx = 0; vx <= 128; ++vx) changed += document.RawHeightAtVertex(vx, vy) != c.start;
    }
    // One edit per changed vertex: none for a vertex left as it was, none twice.
    EXPECT_EQ(step.heightEdits.size(), static_cast<std::size_t>(changed));
    for (const HeightCellEdit& edit : step.heightEdits) {
        EXPECT_EQ(edit.oldValue, c.start);
        EXPECT_NE(edit.newValue, c.start);
    }
    // Undo must give back the snapshot taken before the brush, and redo the brushed heights.
    ExpectUndoRedoRestores(document, step, before);
}

// Radius 10 cells throughout; the falloff is 1 at the centre, 0.5 at half radius, 0 at the rim.
INSTANTIATE_TEST_SUITE_P(
    Table, TerrainBrushCases,
    ::testing::Values(BrushCase{"RaiseCentre", kBrushRaise, 1000, 100, 0, false, 0, 0, 1100},
                      BrushCase{"RaiseHalfRadius", kBrushRaise, 1000, 100, 0, false, 5, 0, 1050},
                      BrushCase{"RaiseDiagonalHalf", kBrushRaise, 1000, 100, 0, false, 3, 4, 1050},
                      BrushCase{"RaiseRim", kBrushRaise, 1000, 100, 0, false, 0, 10, 1000},
                      BrushCase{"RaiseOutside", kBrushRaise, 1000, 100, 0, false, 11, 0, 1000},
                      BrushCase{"RaiseClampsAtTop", kBrushRaise, 65500, 100, 0, false, 0, 0, 65535},
                      BrushCase{"LowerHalfRadius", kBrushLower, 1000, 100, 0, false, 0, -5, 950},
                      BrushCase{"LowerClampsAtZero", kBrushLower, 50, 100, 0, false, 0, 0, 0},
                      BrushCase{"RoundCornerBarelyMoves", kBrushRaise, 1000, 100, 0, false, 7, 7, 1000},
                      BrushCase{"SquareCornerAtSevenTenths", kBrushRaise, 1000, 100, 0, true, 7, 7, 1021},
                      BrushCase{"SquareRimCorner", kBrushRaise, 1000, 100, 0, true, 10, 10, 1000},
                      BrushCase{"FlattenFullAtCentre", kBrushFlatten, 1000, 100, 2000, false, 0, 0, 2000},
                      BrushCase{"FlattenHalfStrength", kBrushFlatten, 1000, 50, 2000, false, 0, 0, 1500},
                      BrushCase{"FlattenHalfRadius", kBrushFlatten, 1000, 100, 2000, false, -5, 0, 1500},
                      BrushCase{"FlattenStrengthCapped", kBrushFlatten, 1000, 400, 0, false, 0, 0, 0},
                      BrushCase{"NoiseCentre", kBrushNoise, 1000, 100, 0, false, 0, 0, 900},
                      // One stamp of radius 10 x 0.55 = 5.5: 5 cells out is near its rim, 6 outside.
                      BrushCase{"NoiseNearStampRim", kBrushNoise, 1000, 100, 0, false, 5, 0, 998},
                      BrushCase{"NoiseOutsideStamp", kBrushNoise, 1000, 100, 0, false, 6, 0, 1000}),
    [](const ::testing::TestParamInfo<BrushCase>& info) { return std::string(info.param.name); });

TEST(TerrainBrush, SmoothPullsASpikeToTheMeanOfItsNeighbours) {
    MapDocument document = MakeFlatDocument(1, 1, 1000);
    SetVertex(document, 0, 0, kCentre, kCentre, 1900);
    const DocumentSnapshot before(document);
    // Radius 1: only the centre has weight; its mean is (1900 + 8 x 1000) / 9 = 1100.
    const UndoStep step =
        document.TerrainBrush(kCentre * kCell, kCentre * kCell, 1.0f, 100.0f, kBrushSmooth, 0, false, 1);
    EXPECT_EQ(document.RawHeightAtVertex(kCentre, kCentre), 1100);
    ASSERT_EQ(step.heightEdits.size(), 1u);
    ExpectUndoRedoRestores(document, step, before);

    // Any unknown mode smooths.
    MapDocument other = MakeFlatDocument(1, 1, 1000);
    SetVertex(other, 0, 0, kCentre, kCentre, 1900);
    // Mode 17 matches no brush constant, yet it gives the same 1100 as smoothing.
    other.TerrainBrush(kCentre * kCell, kCentre * kCell, 1.0f, 100.0f, 17, 0, false, 1);
    EXPECT_EQ(other.RawHeightAtVertex(kCentre, kCentre), 1100);
}

TEST(TerrainBrush, SmoothingFlatGroundChangesNothing) {
    MapDocument document = MakeFlatDocument(1, 1, 1000);
    const DocumentSnapshot before(document);
    // ExpectRefused compares the result against the snapshot: every vertex already equals its
    // neighbours' mean.
    ExpectRefused(document, document.TerrainBrush(3000, 3000, 8.0f, 100.0f, kBrushSmooth, 0, false, 1), before);
}

TEST(TerrainBrush, NoiseHolesAreClampedToThirtyTwo) {
    for (bool square : {false, true}) {
        MapDocument many = MakeFlatDocument(1, 1, 5000);
        MapDocument capped = MakeFlatDocument(1, 1, 5000);
        // 40 holes and 32 holes give identical maps for both shapes, so counts above 32 are cut to
        // 32.
        const UndoStep a = many.TerrainBrush(6000, 7000, 20.0f, 300.0f, kBrushNoise, 0, square, 40);
        const UndoStep b = capped.TerrainBrush(6000, 7000, 20.0f, 300.0f, kBrushNoise, 0, square, 32);
        EXPECT_FALSE(a.IsEmpty());
        EXPECT_TRUE(DocumentSnapshot(many) == DocumentSnapshot(capped)) << "square " << square;
        // A single stamp digs differently from 32.
        MapDocument single = MakeFlatDocument(1, 1, 5000);
        single.TerrainBrush(6000, 7000, 20.0f, 300.0f, kBrushNoise, 0, square, 0);
        EXPECT_FALSE(DocumentSnapshot(single) == DocumentSnapshot(capped));
        // (6000, 7000) is vertex (30, 35). A single stamp there lowers the centre by the full
        // amount: 5000 − 300 = 4700.
        EXPECT_EQ(single.RawHeightAtVertex(30, 35), 4700);  // holes 0 counts as 1, at the centre
    }
}

TEST(TerrainBrush, ASharedEdgeVertexChangesInBothSectors) {
    MapDocument document = MakeFlatDocument(2, 2, 1000);
    const DocumentSnapshot before(document);
    // Centred on global vertex (128, 64): local 128 of sector (0, 0) and local 0 of (1, 0).
    const UndoStep step = document.TerrainBrush(128 * kCell, 64 * kCell, 10.0f, 100.0f, kBrushRaise, 0, false, 1);
    EXPECT_EQ(document.SectorAt(0, 0)->heightGrid[Sector::HeightIndex(128, 64)], 1100);
    EXPECT_EQ(document.SectorAt(1, 0)->heightGrid[Sector::HeightIndex(0, 64)], 1100);
    int centreEdits = 0;
    for (const HeightCellEdit& edit : step.heightEdits) {
        const bool left = edit.sectorIndex == 0 && edit.cellIndex == Sector::HeightIndex(128, 64);
        // Sector (1, 0) has index 2 in the 2 × 2 grid, so indices step through y within each x.
        const bool right = edit.sectorIndex == 2 && edit.cellIndex == Sector::HeightIndex(0, 64);
        centreEdits += left || right;
    }
    // The shared vertex is edited once in each of the two sectors that hold it.
    EXPECT_EQ(centreEdits, 2);
    // Only the two sectors in reach are marked.
    EXPECT_TRUE(document.SectorAt(0, 0)->unsaved);
    EXPECT_TRUE(document.SectorAt(1, 0)->heightsChanged);
    EXPECT_TRUE(document.SectorAt(1, 0)->meshRebuildNeeded);
    // A radius of 10 around y = 64 does not reach y = 128, so the lower sectors stay unmarked.
    EXPECT_FALSE(document.SectorAt(0, 1)->unsaved);
    EXPECT_FALSE(document.SectorAt(1, 1)->unsaved);
    EXPECT_EQ(document.UnsavedChangeCount(), 2);
    // The changed sector's maximum rises to 1100; an untouched one keeps 1000.
    EXPECT_EQ(document.SectorAt(1, 0)->maxRawHeight, 1100);
    EXPECT_EQ(document.SectorAt(0, 1)->maxRawHeight, 1000);
    ExpectUndoRedoRestores(document, step, before);
}

TEST(TerrainBrush, EveryModeRoundTripsAcrossFourSectors) {
    // Every mode at (128, 128), where all four sectors meet.
    for (int mode : {kBrushRaise, kBrushLower, kBrushSmooth, kBrushFlatten, kBrushNoise}) {
        MapDocument document = MakeFlatDocument(2, 2);
        // Uneven ground so that smoothing has something to do.
        for (Sector& sector : document.sectorGrid) {
            for (std::size_t i = 0; i < sector.heightGrid.size(); ++i) {
                // Multiplying by 7919 and taking the remainder by 600 spreads heights over
                // 1000..1599, so no vertex equals all its neighbours.
                sector.heightGrid[i] = static_cast<std::uint16_t>(1000 + (i * 7919) % 600);
            }
            // Heights written directly need the sector's height range recomputed before the
            // snapshot.
            document.UpdateSectorHeightRange(sector);
        }
        const DocumentSnapshot before(document);
        const UndoStep step = document.TerrainBrush(128 * kCell, 128 * kCell, 12.0f, 80.0f, mode, 3000.0f, false, 5);
        EXPECT_FALSE(step.heightEdits.empty()) << mode;
        // Exactly the sectors the step names are marked.
        std::set<std::uint32_t> named;
        for (const HeightCellEdit& edit : step.heightEdits) named.insert(edit.sectorIndex);
        // A sector is flagged exactly when some edit names it.
        for (std::uint32_t i = 0; i < document.sectorGrid.size(); ++i) {
            const Sector& sector = document.sectorGrid[i];
            EXPECT_EQ(sector.unsaved, named.count(i) == 1) << mode;
            EXPECT_EQ(sector.heightsChanged, named.count(i) == 1) << mode;
        }
        ExpectUndoRedoRestores(document, step, before);
    }
}

TEST(TerrainBrush, ReachIsClampedToTheMapAndSkipsSectorsWithoutHeights) {
    MapDocument document = MakeFlatDocument(2, 1, 1000);
    document.SectorAt(1, 0)->heightPresent = false;
    const UndoStep step = document.TerrainBrush(0, 0, 20.0f, 100.0f, kBrushRaise, 0, true, 1);
    // Square radius 20 from the origin covers vertices 0..19 on each axis: 400 edits. Vertex 20,
    // on the rim, is left unchanged.
    EXPECT_EQ(step.heightEdits.size(), 20u * 20u);  // vertices 0..19 of both axes; the rim stays
    EXPECT_EQ(document.RawHeightAtVertex(0, 0), 1100);

    const DocumentSnapshot before(document);
    // Vertex 192 lies in sector (1, 0), whose heights are absent, so the step is empty and the
    // document unchanged.
    const UndoStep missing = document.TerrainBrush(192 * kCell, 64 * kCell, 10.0f, 100.0f, kBrushRaise, 0, false, 1);
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_TRUE(DocumentSnapshot(document) == before);
}

TEST(TerrainBrush, RefusedCallsChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Call {
        float x, y, radius, amount, target;
        int mode;
    };
    // Refused: zero or negative radius, a NaN or infinite coordinate, a NaN radius, amount or
    // target, positions far off the map, and a huge radius with zero amount.
    for (const Call& c : {Call{3000, 3000, 0, 100, 0, kBrushRaise}, Call{3000, 3000, -2, 100, 0, kBrushRaise},
                          Call{nan, 3000, 5, 100, 0, kBrushRaise}, Call{3000, inf, 5, 100, 0, kBrushRaise},
                          Call{3000, 3000, nan, 100, 0, kBrushRaise}, Call{3000, 3000, 5, nan, 0, kBrushLower},
                          Call{3000, 3000, 5, 100, nan, kBrushFlatten}, Call{3e30f, -3e30f, 5, 100, 0, kBrushRaise},
                          Call{3000, 3000, 3e30f, 0, 0, kBrushRaise}}) {
        MapDocument document = MakeFlatDocument(1, 1, 1000);
        const DocumentSnapshot before(document);
        ExpectRefused(document, document.TerrainBrush(c.x, c.y, c.radius, c.amount, c.mode, c.target, false, 1),
                      before);
    }
    MapDocument closed = MakeFlatDocument(1, 1, 1000);
    // With no folder path the document counts as not loaded, and the brush is refused.
    closed.folderPath.clear();
    const DocumentSnapshot before(closed);
    ExpectRefused(closed, closed.TerrainBrush(3000, 3000, 5, 100, kBrushRaise, 0, false, 1), before);
}

}  // namespace
}  // namespace qor
