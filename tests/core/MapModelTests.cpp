/*
 * Checks the map document's queries on small in-memory maps: sector lookup in x-major order, world
 * extent, vertex heights across sector seams, interpolated terrain height, the height range, the
 * counters, and copy, move and Reset. The documents come from the flat-map fixture. A sloped
 * variant gives every vertex its own height, so the expected numbers show which sector owns a
 * vertex and how points are blended. World sizes and heights follow from 128 cells of 200 units
 * per sector and a height scale of 0.5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/MapModel.h"
#include "tests/support/MapFixtures.h"

namespace qor {
namespace {

using test::MakeFlatDocument;

// A default document with no sectors must return null or zero from every query rather than index
// into the empty grid. Its settings still carry their defaults.
TEST(MapModel, EmptyDocumentAnswersEveryQuery) {
    const MapDocument document;
    EXPECT_EQ(document.SectorAt(0, 0), nullptr);
    EXPECT_EQ(document.RawHeightAtVertex(0, 0), 0);
    EXPECT_EQ(document.TerrainHeightAt(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(document.WorldSizeX(), 0.0f);
    EXPECT_EQ(document.HighestTerrainHeight(), 0.0f);
    EXPECT_EQ(document.PresentSectorCount(), 0);
    EXPECT_EQ(document.UnsavedChangeCount(), 0);
    EXPECT_EQ(document.settings.CellScale, 200);
    EXPECT_EQ(document.settings.HeightScale, 0.5f);
}

// In a 3 by 2 map, sector (2,1) sits at index 2 * 2 + 1 = 5, because each column's rows are stored
// next to each other.
TEST(MapModel, SectorAtIsXMajorAndBounded) {
    MapDocument document = MakeFlatDocument(3, 2);
    ASSERT_NE(document.SectorAt(2, 1), nullptr);
    EXPECT_EQ(document.SectorAt(2, 1), &document.sectorGrid[2 * 2 + 1]);
    EXPECT_EQ(document.SectorAt(2, 1)->sectorX, 2);
    EXPECT_EQ(document.SectorAt(2, 1)->sectorY, 1);
    EXPECT_EQ(document.SectorAt(3, 0), nullptr);
    EXPECT_EQ(document.SectorAt(0, 2), nullptr);
    EXPECT_EQ(document.SectorAt(-1, 0), nullptr);
    document.sectorGrid.pop_back();  // fewer sectors than the size says
    EXPECT_EQ(document.SectorAt(2, 1), nullptr);
}

// Column and row each become three zero-padded digits, so (63,10) gives 063010.
TEST(MapModel, SectorFolderNameIsColumnThenRow) {
    EXPECT_EQ(SectorFolderName(2, 5), L"002005");
    EXPECT_EQ(SectorFolderName(63, 10), L"063010");
}

// Two sectors of 128 cells at 200 units give 51200 by 25600. The far edge itself counts as inside;
// anything past it or below zero does not.
TEST(MapModel, WorldExtentAndContainsPointIncludeTheEdge) {
    const MapDocument document = MakeFlatDocument(2, 1);
    EXPECT_EQ(document.WorldSizeX(), 51200.0f);
    EXPECT_EQ(document.WorldSizeY(), 25600.0f);
    EXPECT_TRUE(document.ContainsPoint(51200.0f, 25600.0f));
    EXPECT_TRUE(document.ContainsPoint(0.0f, 0.0f));
    EXPECT_FALSE(document.ContainsPoint(51200.5f, 0.0f));
    EXPECT_FALSE(document.ContainsPoint(-0.5f, 0.0f));
}

// Heights that differ per vertex so that interpolation and sector seams show.
MapDocument MakeSlopedDocument() {
    MapDocument document = MakeFlatDocument(2, 1);
    for (Sector& sector : document.sectorGrid) {
        for (int ly = -1; ly <= 129; ++ly) {
            for (int lx = -1; lx <= 129; ++lx) {
                sector.heightGrid[Sector::HeightIndex(lx, ly)] =
                    static_cast<std::uint16_t>(100 * (sector.sectorX + 1) + lx + 300 * (ly + 1));
            }
        }
    }
    return document;
}

TEST(MapModel, RawHeightAtVertexUsesTheOwningSectorAndClamps) {
    const MapDocument document = MakeSlopedDocument();
    EXPECT_EQ(document.RawHeightAtVertex(5, 3), 100 + 5 + 1200);
    // Vertex 128 belongs to sector 1 (its local vertex 0), except at the map's last column.
    EXPECT_EQ(document.RawHeightAtVertex(128, 0), 200 + 0 + 300);
    // Vertex 256 lies past the last sector's start, so it stays with sector 1 as local vertex 128.
    // Input out of range is clamped to that corner or to column 0.
    EXPECT_EQ(document.RawHeightAtVertex(256, 0), 200 + 128 + 300);
    EXPECT_EQ(document.RawHeightAtVertex(9999, -5), 200 + 128 + 300);
    EXPECT_EQ(document.RawHeightAtVertex(-3, 0), 100 + 0 + 300);
}

TEST(MapModel, TerrainHeightAtInterpolatesAndRefusesOutsidePoints) {
    const MapDocument document = MakeSlopedDocument();
    // Halfway between vertices (5,3),(6,3),(5,4),(6,4): mean of the four heights.
    const float expected = (1305 + 1306 + 1605 + 1606) / 4.0f * 0.5f;
    EXPECT_FLOAT_EQ(document.TerrainHeightAt(5.5f * 200, 3.5f * 200), expected);
    // The far edge uses the last vertex twice.
    EXPECT_FLOAT_EQ(document.TerrainHeightAt(51200.0f, 25600.0f), (200 + 128 + 300 * 129) * 0.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Points just past an edge, below zero or NaN all give 0 rather than a read outside the grid.
    for (const auto& [x, y] : {std::pair{51200.1f, 0.0f}, {0.0f, 25601.0f}, {-1.0f, 5.0f}, {nan, 5.0f}, {5.0f, nan}}) {
        EXPECT_EQ(document.TerrainHeightAt(x, y), 0.0f) << x << "," << y;
    }
}

TEST(MapModel, MissingSectorReadsAsZeroAndBlendsTowardsIt) {
    MapDocument document = MakeFlatDocument(2, 1, 1000);
    document.sectorGrid[1].heightPresent = false;
    // Vertex 130 lies in sector 1, whose heights are flagged missing, so it reads 0 although the
    // grid holds 1000.
    EXPECT_EQ(document.RawHeightAtVertex(130, 0), 0);
    // Between vertex 127 (sector 0) and 128 (sector 1, missing): halfway to 0.
    EXPECT_FLOAT_EQ(document.TerrainHeightAt(127.5f * 200, 0.0f), 500.0f * 0.5f);
}

// The border ring at -1 and 129 is left out of the range, so only 300 and 700 set it. The highest
// terrain height is 700 * 0.5 = 350.
TEST(MapModel, HeightRangeIgnoresTheBorderRingAndMissingHeights) {
    MapDocument document = MakeFlatDocument(1, 1, 500);
    Sector& sector = document.sectorGrid[0];
    sector.heightGrid[Sector::HeightIndex(-1, 40)] = 9;       // border ring: ignored
    sector.heightGrid[Sector::HeightIndex(129, 40)] = 60000;  // border ring: ignored
    sector.heightGrid[Sector::HeightIndex(128, 128)] = 700;
    sector.heightGrid[Sector::HeightIndex(0, 0)] = 300;
    document.UpdateSectorHeightRange(sector);
    EXPECT_EQ(sector.minRawHeight, 300);
    EXPECT_EQ(sector.maxRawHeight, 700);
    EXPECT_FLOAT_EQ(document.HighestTerrainHeight(), 350.0f);

    // A sector without heights reports a range of zero.
    sector.heightPresent = false;
    document.UpdateSectorHeightRange(sector);
    EXPECT_EQ(sector.minRawHeight, 0);
    EXPECT_EQ(sector.maxRawHeight, 0);
}

TEST(MapModel, CountsFollowTheFlags) {
    MapDocument document = MakeFlatDocument(2, 2);
    EXPECT_EQ(document.PresentSectorCount(), 4);
    document.sectorGrid[3].heightPresent = false;
    EXPECT_EQ(document.PresentSectorCount(), 3);

    // TotalObjectCount sums the sectors' objectCount fields: 3 + 2 = 5.
    document.sectorGrid[0].objectCount = 3;
    document.sectorGrid[2].objectCount = 2;
    EXPECT_EQ(document.TotalObjectCount(), 5);

    EXPECT_EQ(document.UnsavedChangeCount(), 0);
    document.textureSlotsChanged = true;
    EXPECT_EQ(document.UnsavedChangeCount(), 1);
    document.sectorGrid[0].unsaved = true;
    document.sectorGrid[1].unsaved = true;
    document.environmentChanged = true;
    // One per unsaved sector, plus one each for texture slots and environment: 2 + 1 + 1 = 4.
    EXPECT_EQ(document.UnsavedChangeCount(), 4);
}

// A copy duplicates grids, objects and slots. A move leaves the source with no sectors, no folder
// and MapSize.x 0. Reset clears objects and slots and restores the default CellScale.
TEST(MapModel, CopyKeepsEverythingAndMoveLeavesTheSourceEmpty) {
    MapDocument document = MakeFlatDocument(1, 2, 77);
    document.placedObjects.push_back(MapObject{});
    document.placedObjects.back().propertyId = 42;
    document.textureSlots.push_back(TextureSlot{WrittenPath::ChosenByUser(L"C:\\t.dds")});
    document.environmentText = "env";

    const MapDocument copy = document;
    EXPECT_EQ(copy.sectorGrid.size(), 2u);
    EXPECT_EQ(copy.sectorGrid[1].heightGrid, document.sectorGrid[1].heightGrid);
    EXPECT_EQ(copy.placedObjects[0].propertyId, 42u);

    MapDocument moved = std::move(document);
    EXPECT_EQ(moved.sectorGrid.size(), 2u);
    EXPECT_EQ(moved.environmentText, "env");
    EXPECT_TRUE(document.sectorGrid.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_TRUE(document.folderPath.empty());
    EXPECT_EQ(document.settings.MapSize.x, 0);

    moved.Reset();
    EXPECT_TRUE(moved.placedObjects.empty());
    EXPECT_TRUE(moved.textureSlots.empty());
    EXPECT_EQ(moved.settings.CellScale, 200);
}

}  // namespace
}  // namespace qor
