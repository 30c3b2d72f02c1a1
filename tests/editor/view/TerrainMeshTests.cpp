// The terrain vertices and the splat masks, computed without a device.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "editor/view/SectorMesh.h"
#include "editor/view/SplatMasks.h"
#include "tests/support/MapFixtures.h"

namespace qor {
namespace {

// Builds the vertices of one sector, chosen by its index in sectorGrid. The buffer is sized to
// kSectorVertexCount first because FillSectorVertices writes through a raw pointer. `textured`
// chooses between kTexturedTerrainColour and the height ramp.
std::vector<TerrainVertex> Vertices(const MapDocument& document, int sector, bool textured) {
    std::vector<TerrainVertex> vertices(kSectorVertexCount);
    FillSectorVertices(document, document.sectorGrid[static_cast<std::size_t>(sector)], textured, vertices.data());
    return vertices;
}

// Vertices are stored row by row, kSectorVertexSide per row, so (c, r) means column c of row r.
// With 129-wide rows, (128, 64) is index 64 × 129 + 128 = 8384.
const TerrainVertex& VertexAt(const std::vector<TerrainVertex>& vertices, int c, int r) {
    return vertices[static_cast<std::size_t>(r) * kSectorVertexSide + c];
}

TEST(TerrainVertices, FlatSectorPointsUpAndLiesOnItsCells) {
    MapDocument document = test::MakeFlatDocument(2, 2, 400);
    const std::vector<TerrainVertex> vertices = Vertices(document, 3, true);  // sector (1, 1)
    for (const TerrainVertex& v : vertices) {
        ASSERT_EQ(v.nx, 0.0f);
        ASSERT_EQ(v.ny, 1.0f);
        ASSERT_EQ(v.nz, 0.0f);
        ASSERT_EQ(v.diffuse, kTexturedTerrainColour);
    }
    // Column 128 is this sector's far edge, which is global column 256 in a map of 128-cell
    // sectors, and row 64 is global row 192; x and z are those counts times 200 per cell. u0
    // repeats every 16 cells, and v1 reaches 64 / 128 = 0.5 halfway across the sector.
    const TerrainVertex& corner = VertexAt(vertices, 128, 64);
    EXPECT_FLOAT_EQ(corner.x, 256.0f * 200.0f);
    EXPECT_FLOAT_EQ(corner.y, 200.0f);  // 400 x HeightScale 0.5
    EXPECT_FLOAT_EQ(corner.z, 192.0f * 200.0f);
    EXPECT_FLOAT_EQ(corner.u0, 256.0f / 16.0f);
    EXPECT_FLOAT_EQ(corner.v1, 0.5f);
}

TEST(TerrainVertices, EdgeNormalsAreOneSidedAndLookNoFurther) {
    MapDocument document = test::MakeFlatDocument(1, 1, 0);
    Sector& sector = document.sectorGrid[0];
    // A spike in the unused outer ring must not tilt the edge; a step inside must.
    for (int r = -1; r <= 129; ++r) sector.heightGrid[Sector::HeightIndex(-1, r)] = 60000;
    // Column 1 is the first inner column, so both the edge vertex at column 0 and the inner vertex
    // at column 2 border the 800 step, while only column 0 borders the outer ring.
    for (int r = 0; r <= 128; ++r) sector.heightGrid[Sector::HeightIndex(1, r)] = 800;
    const std::vector<TerrainVertex> vertices = Vertices(document, 0, true);
    const TerrainVertex& edge = VertexAt(vertices, 0, 10);
    // One-sided: (h(0) - h(1)) x H = -400 against 2 x CellScale = 400.
    EXPECT_NEAR(edge.nx, -std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(edge.ny, std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(edge.nz, 0.0f);
    const TerrainVertex& inner = VertexAt(vertices, 2, 10);  // central difference: 800 x 0.5 over 400
    // The sign is the opposite of the edge's because the step now lies on the low side of the
    // vertex: (h(1) − h(3)) × 0.5 = (800 − 0) × 0.5 = +400.
    EXPECT_NEAR(inner.nx, std::sqrt(0.5f), 1e-6f);
}

TEST(TerrainVertices, UntexturedMapsShowTheHeightRamp) {
    struct Case {
        float t;
        DWORD colour;
    };
    // t = 1 and NaN are both expected to give the top colour, and 0.28 and 0.76 probe two points
    // inside the range.
    const Case cases[] = {
        {0.0f, 0xFF1F4E3F}, {0.28f, 0xFF37704D}, {0.76f, 0xFF716860}, {1.0f, 0xFFDAE0E2}, {NAN, 0xFFDAE0E2},
    };
    for (const Case& c : cases) EXPECT_EQ(HeightRampColour(c.t), c.colour) << c.t;

    MapDocument document = test::MakeFlatDocument(1, 1, 0);
    document.sectorGrid[0].heightGrid[Sector::HeightIndex(5, 5)] = 1000;
    // Refreshing the range before building makes the single 1000 spike the top of the ramp and the
    // flat 0 its bottom, as the two expectations below check.
    document.UpdateSectorHeightRange(document.sectorGrid[0]);
    const std::vector<TerrainVertex> vertices = Vertices(document, 0, false);
    EXPECT_EQ(VertexAt(vertices, 5, 5).diffuse, 0xFFDAE0E2);  // the highest point
    EXPECT_EQ(VertexAt(vertices, 0, 0).diffuse, 0xFF1F4E3F);
}

TEST(TerrainVertices, EveryCellIsTwoTrianglesRowByRow) {
    std::vector<std::uint16_t> indices(kSectorIndexCount);
    FillSectorIndices(indices.data());
    // Each cell (c, r) becomes the triangles (i, i + 129, i + 1) and (i + 1, i + 129, i + 130),
    // with i = r × 129 + c; the first cell has i = 0.
    const std::uint16_t firstCell[6] = {0, 129, 1, 1, 129, 130};
    EXPECT_TRUE(std::equal(std::begin(firstCell), std::end(firstCell), indices.begin()));
    // The last cell is (127, 127). Its first index is 127 × 129 + 127 = 16510 and its last is 128
    // × 129 + 128 = 16640, the final vertex, which still fits in 16 bits.
    const std::size_t last = kSectorIndexCount - 6;
    EXPECT_EQ(indices[last], 127 * 129 + 127);
    EXPECT_EQ(indices[last + 5], 16640);
}

// A map of `sizeX` x 1 sectors whose tiles are `slot` everywhere.
MapDocument TiledDocument(int sizeX, std::uint8_t slot) {
    MapDocument document = test::MakeFlatDocument(sizeX, 1, 0);
    for (Sector& sector : document.sectorGrid) {
        // fill also covers the one-tile ring around the grid, so border tiles see `slot` on every
        // side.
        sector.tileGrid.fill(slot);
        sector.tilesPresent = true;
    }
    return document;
}

void SetTile(Sector& sector, int x, int y, std::uint8_t slot) {
    // Tile coordinates start at -1 because the grid carries a one-tile ring, so (x, y) sits at row
    // y + 1, column x + 1 of a kTileGridSide-wide array.
    sector.tileGrid[(y + 1) * kTileGridSide + (x + 1)] = slot;
}

TEST(SplatMasks, OneSlotEverywhereCoversTheWholeSector) {
    MapDocument document = TiledDocument(1, 1);
    const std::vector<std::uint8_t> legacy = BuildLegacyMask(document.sectorGrid[0], 1);
    EXPECT_TRUE(std::all_of(legacy.begin(), legacy.end(), [](std::uint8_t a) { return a == 255; }));
    const PaddedTileMap padded(document, document.sectorGrid[0]);
    const std::vector<std::uint8_t> seamless = padded.BuildSeamlessMask(1);
    // The legacy mask has one texel per tile (256 × 256), while the seamless mask holds the 257 ×
    // 257 tile corners.
    EXPECT_EQ(seamless.size(), 257u * 257u);
    EXPECT_TRUE(std::all_of(seamless.begin(), seamless.end(), [](std::uint8_t a) { return a == 255; }));
    SlotFlags expected{};
    expected[1] = true;
    EXPECT_EQ(padded.Used(), expected);
}

TEST(SplatMasks, LowerSlotsReachOneTileUnderHigherOnesAndNotFurther) {
    MapDocument document = TiledDocument(1, 1);
    Sector& sector = document.sectorGrid[0];
    for (int y = 0; y < 256; ++y) {
        for (int x = 100; x < 256; ++x) SetTile(sector, x, y, 2);
    }
    const std::vector<std::uint8_t> one = BuildLegacyMask(sector, 1);
    const std::vector<std::uint8_t> two = BuildLegacyMask(sector, 2);
    const auto at = [](const std::vector<std::uint8_t>& m, int x, int y) { return m[y * 256 + x]; };
    // Texel x blurs tiles x - 1 .. x + 1; slot 1 also covers tile 100, under slot 2.
    EXPECT_EQ(at(one, 99, 50), 255);
    // The expected values fit weights of 1, 2, 1 across tiles x − 1, x, x + 1, truncated. Texel
    // 100 is (255 + 2 × 255 + 0) / 4 = 191, and texel 101 is 255 / 4 = 63.
    EXPECT_EQ(at(one, 100, 50), 191);
    EXPECT_EQ(at(one, 101, 50), 63);
    EXPECT_EQ(at(one, 102, 50), 0);
    // For slot 2, tiles of the lower slot 1 never cover, so cover starts at tile 100 and spreads
    // only through the blur: texel 99 is 255 / 4 = 63.
    EXPECT_EQ(at(two, 98, 50), 0);
    EXPECT_EQ(at(two, 99, 50), 63);
    EXPECT_EQ(at(two, 100, 50), 191);
    EXPECT_EQ(at(two, 150, 50), 255);
    SlotFlags used = UsedSlotsOfSector(sector);
    EXPECT_TRUE(used[1] && used[2] && !used[0] && !used[3]);
}

TEST(SplatMasks, SeamlessNeighboursShareTheirEdgeAndBorrowTheirSlots) {
    MapDocument document = TiledDocument(2, 1);
    Sector& left = document.sectorGrid[0];
    Sector& right = document.sectorGrid[1];
    // Slot 3 only in the right sector's first columns: the left sector meets it at its edge.
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 2; ++x) SetTile(right, x, y, 3);
        // Column 0 then alternates slots 3 and 2 by row, while column 1 stays all slot 3.
        SetTile(right, 0, y, static_cast<std::uint8_t>(y % 2 == 0 ? 3 : 2));
    }
    const PaddedTileMap paddedLeft(document, left);
    const PaddedTileMap paddedRight(document, right);
    // The left padded map reads a few tiles into the right sector, so it reports slot 3 even
    // though the left sector's own tiles hold only slot 1.
    EXPECT_TRUE(paddedLeft.Used()[3]);
    EXPECT_FALSE(UsedSlotsOfSector(left)[3]);  // legacy mode gives the left sector no such layer
    for (int slot : {1, 2, 3}) {
        const std::vector<std::uint8_t> a = paddedLeft.BuildSeamlessMask(slot);
        const std::vector<std::uint8_t> b = paddedRight.BuildSeamlessMask(slot);
        for (int row = 0; row < 257; ++row) {
            // Corner column 256 of the left mask and corner column 0 of the right mask lie on the
            // same shared edge, so every row must agree exactly.
            ASSERT_EQ(a[row * 257 + 256], b[row * 257 + 0]) << "slot " << slot << " row " << row;
        }
    }
    // Row 100 is even, so the right sector's tile 0 in that row holds slot 3 and must show in the
    // left mask's edge corner.
    EXPECT_GT(paddedLeft.BuildSeamlessMask(3)[100 * 257 + 256], 0);
}

TEST(SplatMasks, MapEdgeRepeatsTheSectorsOwnBorderTiles) {
    MapDocument document = TiledDocument(1, 1);
    Sector& sector = document.sectorGrid[0];
    for (int y = 0; y < 256; ++y) SetTile(sector, 0, y, 2);
    const PaddedTileMap padded(document, sector);
    // Past the map edge, the padded map repeats the sector's own nearest border tile, out to the
    // three tiles that the seamless mask reads.
    for (int x = -3; x <= 0; ++x) EXPECT_EQ(padded.At(x, 40), 2) << x;
    // (258, 258) clamps to tile (255, 255), which holds slot 1; (-3, -3) clamps to (0, 0), which
    // column 0 set to slot 2.
    EXPECT_EQ(padded.At(258, 258), 1);
    EXPECT_EQ(padded.At(-3, -3), 2);
}

// The seamless mask as its definition reads, cell by cell: cover, 8-1 blur, corner average.
std::vector<std::uint8_t> SeamlessMaskByDefinition(const PaddedTileMap& padded, int slot) {
    // A tile that holds the slot covers it, a lower slot never does, and a higher slot does only
    // when a 3 × 3 neighbour holds it. A slot therefore reaches one tile under higher slots and no
    // further.
    const auto cover = [&](int x, int y) {
        const int v = padded.At(x, y);
        if (v == slot) return 255;
        if (v < slot) return 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (padded.At(x + dx, y + dy) == slot) return 255;
            }
        }
        return 0;
    };
    const auto blur = [&](int x, int y) {
        // The centre weighs 8 and each neighbour 1, so the sum is at most 16 × 255 and the
        // division keeps every value in 0..255.
        int sum = 8 * cover(x, y);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx != 0 || dy != 0) sum += cover(x + dx, y + dy);
            }
        }
        return sum / 16;
    };
    std::vector<std::uint8_t> mask;
    for (int i = 0; i <= 256; ++i) {
        for (int j = 0; j <= 256; ++j) {
            // Corner (j, i) averages cells j − 1 and j in rows i − 1 and i. Corner 0 reads the
            // blur of cell −1, which reads cover at −2, whose neighbour test reads tile −3; corner
            // 256 reaches tile 258 in the same way.
            mask.push_back(static_cast<std::uint8_t>((blur(j - 1, i - 1) + blur(j, i - 1) + blur(j - 1, i) + blur(j, i)) / 4));
        }
    }
    return mask;
}

// A 3 x 3 map of random slots 1..4 whose corner sector (2, 2) has no heights, so that the
// padded maps beside it borrow from other sectors.
MapDocument RandomTiledDocument(std::mt19937& random) {
    MapDocument document = test::MakeFlatDocument(3, 3, 0);
    document.textureSlots.resize(4);
    for (Sector& sector : document.sectorGrid) {
        // random() % 4 gives 0..3, so tiles hold slots 1..4 and never slot 0.
        for (std::uint8_t& tile : sector.tileGrid) tile = static_cast<std::uint8_t>(1 + random() % 4);
        sector.tilesPresent = true;
    }
    // Sector (2, 2) keeps its tiles but has no heights, and the patch test skips heightless
    // sectors.
    document.SectorAt(2, 2)->heightPresent = false;
    return document;
}

TEST(SplatMasks, SeamlessMaskFollowsItsDefinition) {
    std::mt19937 random(3);
    const MapDocument document = RandomTiledDocument(random);
    // Sector (1, 2) borders the heightless corner, so its padded map reads across that boundary.
    const PaddedTileMap padded(document, *document.SectorAt(1, 2));
    for (int slot : {1, 3}) EXPECT_TRUE(padded.BuildSeamlessMask(slot) == SeamlessMaskByDefinition(padded, slot)) << slot;
}

// Painting recomputes only the mask cells that the painted tiles reach: random strokes, each
// followed by patching the stored masks of every sector that shows a painted tile, must
// leave them byte for byte as whole rebuilds, in both modes.
TEST(SplatMasks, PatchedMasksEqualWholeRebuildsAfterRandomStrokes) {
    for (const bool seamless : {false, true}) {
        SCOPED_TRACE(seamless ? "seamless" : "legacy");
        // Each mode has its own fixed seed, so a failure can be reproduced.
        std::mt19937 random(seamless ? 17 : 23);
        MapDocument document = RandomTiledDocument(random);
        const int side = seamless ? kSeamlessMaskSide : kLegacyMaskSide;
        const auto whole = [&](const Sector& sector, int slot) {
            return seamless ? PaddedTileMap(document, sector).BuildSeamlessMask(slot) : BuildLegacyMask(sector, slot);
        };
        // masks[sector][slot - 1]
        std::vector<std::vector<std::vector<std::uint8_t>>> masks(document.sectorGrid.size());
        for (std::size_t i = 0; i < document.sectorGrid.size(); ++i) {
            for (int slot = 1; slot <= 4; ++slot) masks[i].push_back(whole(document.sectorGrid[i], slot));
        }
        // Stroke centres reach 2000 past each side of a map that is 3 × 128 × 200 = 76800 wide, so
        // some strokes land on the edges and partly outside the map.
        std::uniform_real_distribution<float> where(-2000.0f, 78800.0f);
        std::uniform_real_distribution<float> reach(0.5f, 48.0f);
        for (int stroke = 0; stroke < 24; ++stroke) {
            const UndoStep step = document.PaintTexture(where(random), where(random), reach(random),
                                                        static_cast<std::uint8_t>(1 + random() % 4), random() % 2 == 0);
            // One rectangle per sector, possibly empty, as asserted below; each mode then maps it
            // to the mask cells it reaches, texels for legacy and corners for seamless.
            const std::vector<CellRect> stale = StaleMaskTiles(document, step.tileEdits, seamless);
            ASSERT_EQ(stale.size(), document.sectorGrid.size());
            for (std::size_t i = 0; i < stale.size(); ++i) {
                const Sector& sector = document.sectorGrid[i];
                const CellRect cells = seamless ? SeamlessCornersReachedBy(stale[i]) : LegacyTexelsReachedBy(stale[i]);
                // Empty rectangles need no patch, and heightless sectors are neither patched nor
                // compared.
                if (cells.Empty() || !sector.heightPresent) continue;
                const PaddedTileMap padded(document, sector);
                std::vector<std::uint8_t> values(static_cast<std::size_t>(cells.Width()) * cells.Height());
                for (int slot = 1; slot <= 4; ++slot) {
                    if (seamless) {
                        padded.FillSeamlessMask(slot, cells, values.data());
                    } else {
                        FillLegacyMask(sector, slot, cells, values.data());
                    }
                    std::vector<std::uint8_t>& mask = masks[i][static_cast<std::size_t>(slot - 1)];
                    // Block row `row` goes to mask row cells.top + row, starting at column
                    // cells.left, in a mask that is `side` values wide.
                    for (int row = 0; row < cells.Height(); ++row) {
                        std::copy_n(&values[static_cast<std::size_t>(row) * cells.Width()], cells.Width(),
                                    &mask[static_cast<std::size_t>(cells.top + row) * side + cells.left]);
                    }
                }
            }
            // Checks run after strokes 3, 7, … 23, so patches pile up over four strokes between
            // comparisons, and the final stroke is always checked.
            if (stroke % 4 != 3) continue;
            for (std::size_t i = 0; i < document.sectorGrid.size(); ++i) {
                if (!document.sectorGrid[i].heightPresent) continue;
                for (int slot = 1; slot <= 4; ++slot) {
                    ASSERT_TRUE(masks[i][static_cast<std::size_t>(slot - 1)] == whole(document.sectorGrid[i], slot))
                        << "stroke " << stroke << " sector " << i << " slot " << slot;
                }
            }
        }
    }
}

}  // namespace
}  // namespace qor
