/*
 * Tests MapDocument's brush edits on flat fixture maps: texture painting into tile grids,
 * attribute bits, resetting attributes, and water levels together with their water attribute bits.
 * Each stroke returns an UndoStep of per-sector edits. The tests check painted cells by index,
 * which sectors the edits name and which become unsaved, and that undo and redo restore a
 * DocumentSnapshot. Refused calls must leave the snapshot unchanged. Tile grids are read as 258
 * per row, attribute grids as 256 per row and water levels as 128 per row.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "core/MapModel.h"
#include "core/UndoStep.h"
#include "tests/support/EditChecks.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::DocumentSnapshot;
using test::ExpectRefused;
using test::ExpectUndoRedoRestores;
using test::MakeFlatDocument;

const float kNan = std::numeric_limits<float>::quiet_NaN();

MapDocument MakeDocumentWithSlots(int sizeX, int sizeY, int slots) {
    MapDocument document = MakeFlatDocument(sizeX, sizeY);
    for (int i = 0; i < slots; ++i)
        document.textureSlots.emplace_back().texturePath = WrittenPath::ChosenByUser(L"t" + std::to_wstring(i));
    return document;
}

template <typename Edit>
std::set<std::uint32_t> NamedSectors(const std::vector<Edit>& edits) {
    std::set<std::uint32_t> named;
    for (const Edit& edit : edits) named.insert(edit.sectorIndex);
    return named;
}

// Indices of the sectors marked unsaved, used to check that a stroke dirties only the sectors it
// reaches.
std::set<std::uint32_t> UnsavedSectors(const MapDocument& document) {
    std::set<std::uint32_t> unsaved;
    for (std::uint32_t i = 0; i < document.sectorGrid.size(); ++i) {
        if (document.sectorGrid[i].unsaved) unsaved.insert(i);
    }
    return unsaved;
}

// --- Texture ---

TEST(PaintTexture, PaintsTheTilesInReach) {
    struct Case {
        bool square;
        std::size_t tiles;
    };
    // Radius 1 cell is 2 tiles: 13 lattice points in the disc, 25 in the square.
    for (const Case& c : {Case{false, 13}, Case{true, 25}}) {
        MapDocument document = MakeDocumentWithSlots(2, 2, 2);
        const DocumentSnapshot before(document);
        const UndoStep step = document.PaintTexture(12800, 12800, 1.0f, 2, c.square);
        ASSERT_EQ(step.tileEdits.size(), c.tiles);
        // World (12800, 12800) is half-cell 128, tile 129 of sector (0, 0).
        EXPECT_EQ(document.sectorGrid[0].tileGrid[129 * 258 + 129], 2);
        // Tile 132 is three tiles to the east, out of the brush's two-tile reach.
        EXPECT_EQ(document.sectorGrid[0].tileGrid[129 * 258 + 132], 0);
        EXPECT_EQ(UnsavedSectors(document), std::set<std::uint32_t>{0});
        const Sector& sector = document.sectorGrid[0];
        EXPECT_TRUE(sector.tilesPresent && sector.tilesChanged && sector.meshRebuildNeeded);
        ExpectUndoRedoRestores(document, step, before);
        // Painting the same slot again changes nothing.
        EXPECT_TRUE(document.PaintTexture(12800, 12800, 1.0f, 2, c.square).IsEmpty());
    }
}

TEST(PaintTexture, ASectorEdgeIsPaintedInBothSectorsWithTheirBorderRing) {
    MapDocument document = MakeDocumentWithSlots(2, 1, 1);
    const DocumentSnapshot before(document);
    // World x 25600 is half-cell 256: tile 257 (border) of sector 0 and tile 1 of sector 1.
    const UndoStep step = document.PaintTexture(25600, 12800, 1.0f, 1, true);
    const int row = 129;
    // Half-cells 254..258 are in reach: tiles 255..257 of sector 0 and 0..3 of sector 1.
    for (int col = 255; col <= 257; ++col) EXPECT_EQ(document.sectorGrid[0].tileGrid[row * 258 + col], 1) << col;
    for (int col = 0; col <= 3; ++col) EXPECT_EQ(document.sectorGrid[1].tileGrid[row * 258 + col], 1) << col;
    // In sector 0, tile t is half-cell t - 1. In sector 1 it is half-cell 256 + t - 1, so tile 254
    // (half-cell 253) and tile 4 (half-cell 259) lie just outside the reach.
    EXPECT_EQ(document.sectorGrid[0].tileGrid[row * 258 + 254], 0);
    EXPECT_EQ(document.sectorGrid[1].tileGrid[row * 258 + 4], 0);
    EXPECT_EQ(NamedSectors(step.tileEdits), (std::set<std::uint32_t>{0, 1}));
    ExpectUndoRedoRestores(document, step, before);
}

TEST(PaintTexture, RefusedCallsChangeNothing) {
    struct Call {
        float x, radius;
        int slot;
    };
    // Refused: slot 0 and slot 3 (with only two slots), radius 0, NaN x and NaN radius.
    for (const Call& c :
         {Call{3000, 2, 0}, Call{3000, 2, 3}, Call{3000, 0, 1}, Call{kNan, 2, 1}, Call{3000, kNan, 1}}) {
        MapDocument document = MakeDocumentWithSlots(1, 1, 2);
        const DocumentSnapshot before(document);
        ExpectRefused(document, document.PaintTexture(c.x, 3000, c.radius, static_cast<std::uint8_t>(c.slot), false),
                      before);
    }
    MapDocument closed = MakeDocumentWithSlots(1, 1, 2);
    // A document with no folder path refuses painting.
    closed.folderPath.clear();
    const DocumentSnapshot before(closed);
    ExpectRefused(closed, closed.PaintTexture(3000, 3000, 2, 1, false), before);
}

// --- Attributes ---

// Attribute cell (40, 50) of sector (0, 0) has its centre at world (4050, 5050); radius
// 0.25 cells reaches half an attribute cell, so only that cell.
constexpr int kAttributeCell = 50 * 256 + 40;

// Each case writes the old byte into one cell, paints the bits once and compares. Painting block
// and water together, as in the last case, keeps both.
TEST(PaintAttributes, CombinesBitsByTheTable) {
    struct Case {
        std::uint8_t old, bits;
        bool erase;
        std::uint8_t expected;
    };
    for (const Case& c : {Case{3, 4, false, 4},           // no-PvP clears block and water
                          Case{4, 1, false, 1},           // block clears no-PvP
                          Case{4, 2, false, 2},           // so does water
                          Case{7, 1, true, 6},            // erasing block leaves water and no-PvP
                          Case{0x83, 4, false, 0x84},     // unknown bits stay
                          Case{0x84, 2, false, 0x82},     //
                          Case{0x80, 0xF9, false, 0x81},  // only bits 1, 2 and 4 count
                          Case{5, 2, true, 5},            // nothing to erase
                          Case{2, 3, false, 3}}) {
        MapDocument document = MakeFlatDocument(1, 1);
        Sector& sector = document.sectorGrid[0];
        sector.attributeGrid[kAttributeCell] = c.old;
        sector.attributesPresent = true;
        const DocumentSnapshot before(document);
        // Radius 0.25 reaches only the cell under the brush.
        const UndoStep step = document.PaintAttributes(4050, 5050, 0.25f, c.bits, c.erase, false);
        EXPECT_EQ(sector.attributeGrid[kAttributeCell], c.expected) << int(c.old) << " " << int(c.bits);
        // A cell that keeps its value gives no edit and leaves the sector saved.
        EXPECT_EQ(step.attributeEdits.size(), c.old == c.expected ? 0u : 1u);
        EXPECT_EQ(sector.unsaved, c.old != c.expected);
        ExpectUndoRedoRestores(document, step, before);
    }
}

TEST(PaintAttributes, PaintsTheCellsInReachOfTheirOwnSectors) {
    MapDocument document = MakeFlatDocument(2, 2);
    const DocumentSnapshot before(document);
    // Radius 1 cell = 2 attribute cells around the corner of the four sectors: the centres
    // at distance 0.5 and 1.5 on each axis; round keeps 12 of the 16.
    const UndoStep round = document.PaintAttributes(25600, 25600, 1.0f, kAttributeBlock, false, false);
    EXPECT_EQ(round.attributeEdits.size(), 12u);
    EXPECT_EQ(NamedSectors(round.attributeEdits), (std::set<std::uint32_t>{0, 1, 2, 3}));
    // The stroke touches the first cell of sector 3 and the last cell of sector 0, the two cells
    // that meet at the corner.
    EXPECT_EQ(document.sectorGrid[3].attributeGrid[0], kAttributeBlock);
    EXPECT_EQ(document.sectorGrid[0].attributeGrid[255 * 256 + 255], kAttributeBlock);
    for (const Sector& sector : document.sectorGrid) {
        EXPECT_TRUE(sector.attributesPresent && sector.attributesChanged && sector.attributeOverlayStale);
    }
    ExpectUndoRedoRestores(document, round, before);

    MapDocument squareDocument = MakeFlatDocument(2, 2);
    // The square brush keeps all 16 cells, including the four corner ones the round brush leaves
    // out.
    EXPECT_EQ(squareDocument.PaintAttributes(25600, 25600, 1.0f, kAttributeBlock, false, true).attributeEdits.size(),
              16u);
    MapDocument inner = MakeFlatDocument(2, 2);
    // Radius 3 cells at (5000, 5000) stays within sector 0.
    inner.PaintAttributes(5000, 5000, 3.0f, kAttributeWater, false, false);
    EXPECT_EQ(UnsavedSectors(inner), std::set<std::uint32_t>{0});
}

TEST(PaintAttributes, LeavesAnUnreadableAttributeFileAlone) {
    test::TempFolder folder;
    // The fixture is given a real folder, so each sector has a folder on disk where its attr.atr
    // can be read.
    MapDocument document = MakeFlatDocument(2, 1, 0, folder.Path());
    ASSERT_TRUE(test::WriteFileBytes(document.sectorGrid[1].sectorFolder + L"\\attr.atr", "broken"));
    // Sector 1's broken file is skipped without refusing the stroke. Sector 0 has no file and is
    // painted.
    const UndoStep step = document.PaintAttributes(25600, 5000, 4.0f, kAttributeBlock, false, true);
    EXPECT_EQ(NamedSectors(step.attributeEdits), std::set<std::uint32_t>{0});
    EXPECT_TRUE(document.sectorGrid[0].attributesPresent);  // no file: gains a grid
    EXPECT_FALSE(document.sectorGrid[1].attributesPresent);
    EXPECT_FALSE(document.sectorGrid[1].unsaved);
}

TEST(PaintAttributes, RefusedCallsChangeNothing) {
    struct Call {
        float x, radius;
        int bits;
    };
    // Refused: bits 0, bits 8 (outside 1, 2 and 4), radius 0, NaN x, NaN radius, and an x far off
    // the map.
    for (const Call& c : {Call{3000, 2, 0}, Call{3000, 2, 8}, Call{3000, 0, 1}, Call{kNan, 2, 1}, Call{3000, kNan, 1},
                          Call{-1e30f, 2, 1}}) {
        MapDocument document = MakeFlatDocument(1, 1);
        const DocumentSnapshot before(document);
        ExpectRefused(document,
                      document.PaintAttributes(c.x, 3000, c.radius, static_cast<std::uint8_t>(c.bits), false, false),
                      before);
    }
}

TEST(ResetAttributes, ClearsEveryByteOfSectorsWithAttributes) {
    MapDocument document = MakeFlatDocument(2, 1);
    document.sectorGrid[0].attributesPresent = true;
    document.sectorGrid[0].attributeGrid[5] = 0x81;
    document.sectorGrid[0].attributeGrid[700] = 4;
    document.sectorGrid[1].attributeGrid[9] = 1;  // no attr.atr: not reset
    const DocumentSnapshot before(document);
    const UndoStep step = document.ResetAttributes();
    ASSERT_EQ(step.attributeEdits.size(), 2u);
    // Edits come in cell order within the sector, so cell 5 comes before cell 700.
    EXPECT_EQ(step.attributeEdits[0].cellIndex, 5);
    EXPECT_EQ(step.attributeEdits[1].oldValue, 4);
    EXPECT_EQ(document.sectorGrid[0].attributeGrid[5], 0);
    // Sector 1 has no attributes, so its byte stays set and it stays saved.
    EXPECT_EQ(document.sectorGrid[1].attributeGrid[9], 1);
    EXPECT_EQ(UnsavedSectors(document), std::set<std::uint32_t>{0});
    ExpectUndoRedoRestores(document, step, before);
    // Everything is already zero, so a second reset is empty.
    EXPECT_TRUE(document.ResetAttributes().IsEmpty());

    MapDocument closed = MakeFlatDocument(1, 1);
    closed.folderPath.clear();
    closed.sectorGrid[0].attributesPresent = true;
    closed.sectorGrid[0].attributeGrid[0] = 1;
    // A document with no folder path is not reset.
    EXPECT_TRUE(closed.ResetAttributes().IsEmpty());
    EXPECT_EQ(closed.sectorGrid[0].attributeGrid[0], 1);
}

// --- Water ---

int WaterCell(int col, int row) { return row * 128 + col; }

TEST(PaintWater, PaintsCellsAndTheirWaterBits) {
    struct Case {
        bool square;
        std::size_t cells;
    };
    // Centred on cell (64, 64) with radius 1: a round brush takes only cells strictly inside.
    for (const Case& c : {Case{false, 1}, Case{true, 9}}) {
        MapDocument document = MakeFlatDocument(2, 2);
        const DocumentSnapshot before(document);
        std::wstring message = L"old";
        // Water cells are 200 units wide, so (12900, 12900) is the centre of cell 64. Painting
        // sets level 700 there and clears the message.
        const UndoStep step = document.PaintWater(12900, 12900, 1.0f, 700, false, c.square, message);
        EXPECT_TRUE(message.empty());
        ASSERT_EQ(step.waterEdits.size(), c.cells);
        // Each water cell covers 2 x 2 attribute cells, so every water edit brings four attribute
        // edits.
        EXPECT_EQ(step.attributeEdits.size(), 4 * c.cells);
        const Sector& sector = document.sectorGrid[0];
        EXPECT_EQ(sector.waterLevels[WaterCell(64, 64)], 700);
        // Water cell 64 covers attribute rows and columns 128 and 129.
        for (int cell : {128 * 256 + 128, 128 * 256 + 129, 129 * 256 + 128, 129 * 256 + 129}) {
            EXPECT_EQ(sector.attributeGrid[cell], kAttributeWater);
        }
        // -1 means no water, and cell 66 lies outside the brush.
        EXPECT_EQ(sector.waterLevels[WaterCell(66, 64)], -1);
        EXPECT_TRUE(sector.waterChanged && sector.meshRebuildNeeded && sector.attributesChanged);
        EXPECT_EQ(UnsavedSectors(document), std::set<std::uint32_t>{0});
        ExpectUndoRedoRestores(document, step, before);
    }
}

TEST(PaintWater, ErasingSetsNoWaterAndClearsTheBitsEvenWhereNoWaterWas) {
    MapDocument document = MakeFlatDocument(1, 1);
    Sector& sector = document.sectorGrid[0];
    sector.attributesPresent = true;
    sector.waterLevels[WaterCell(10, 10)] = 300;
    sector.attributeGrid[20 * 256 + 20] = kAttributeWater | kAttributeBlock;
    sector.attributeGrid[30 * 256 + 30] = kAttributeWater;  // a water bit without water
    const DocumentSnapshot before(document);
    std::wstring message;
    // (2100, 2100) is the centre of water cell 10.
    const UndoStep step = document.PaintWater(2100, 2100, 1.0f, 0, true, false, message);
    ASSERT_EQ(step.waterEdits.size(), 1u);
    EXPECT_EQ(step.waterEdits[0].newValue, -1);
    // Erasing clears only the water bit and keeps block.
    EXPECT_EQ(sector.attributeGrid[20 * 256 + 20], kAttributeBlock);
    ExpectUndoRedoRestores(document, step, before);

    // Cell 15 covers attribute cell (30, 30). It has no water, so there is only the attribute
    // edit.
    const UndoStep dry = document.PaintWater(3100, 3100, 1.0f, 0, true, false, message);
    EXPECT_TRUE(dry.waterEdits.empty());
    ASSERT_EQ(dry.attributeEdits.size(), 1u);
    EXPECT_EQ(sector.attributeGrid[30 * 256 + 30], 0);
}

TEST(PaintWater, ASectorOverTheLevelLimitRefusesTheWholeStroke) {
    MapDocument document = MakeFlatDocument(2, 1);
    // Sector (1, 0), reached after (0, 0), already uses 255 levels.
    for (int i = 0; i < 255; ++i) document.sectorGrid[1].waterLevels[WaterCell(i % 128, 100 + i / 128)] = 1000 + i;
    const DocumentSnapshot before(document);
    std::wstring message;
    // Level 5000 would be a 256th level in sector 1, so the stroke is refused.
    const UndoStep step = document.PaintWater(25600, 12800, 3.0f, 5000, false, false, message);
    EXPECT_EQ(message, L"Too many water levels in one sector (maximum 255).");
    EXPECT_TRUE(step.IsEmpty());
    EXPECT_TRUE(DocumentSnapshot(document) == before);
    // Sector 0 is reached first but stays untouched and saved too, so the stroke is checked as a
    // whole before anything is written.
    EXPECT_EQ(document.UnsavedChangeCount(), 0);

    // A level the sector already uses is fine, and the message is emptied.
    const UndoStep reused = document.PaintWater(25600, 12800, 3.0f, 1000, false, false, message);
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(NamedSectors(reused.waterEdits), (std::set<std::uint32_t>{0, 1}));
}

TEST(PaintWater, AnUnusableWaterFileRefusesTheStroke) {
    MapDocument document = MakeFlatDocument(2, 1);
    // The stroke crosses into sector 1, whose water file is marked unusable.
    document.sectorGrid[1].waterFileUsable = false;
    const DocumentSnapshot before(document);
    std::wstring message;
    const UndoStep step = document.PaintWater(25600, 12800, 3.0f, 0, true, false, message);
    EXPECT_EQ(message, L"Invalid water.wtr; painting cancelled. Original file preserved.");
    ExpectRefused(document, step, before);
    // Out of its reach the sector does not matter.
    EXPECT_FALSE(document.PaintWater(5000, 5000, 3.0f, 10, false, false, message).IsEmpty());
}

TEST(PaintWater, LeavesAnUnreadableAttributeFileAlone) {
    test::TempFolder folder;
    MapDocument document = MakeFlatDocument(1, 1, 0, folder.Path());
    ASSERT_TRUE(test::WriteFileBytes(document.sectorGrid[0].sectorFolder + L"\\attr.atr", "broken"));
    std::wstring message;
    // Sector 0's attr.atr is broken, so water is painted but its attribute bits are left alone.
    const UndoStep step = document.PaintWater(5000, 5000, 2.0f, 10, false, true, message);
    EXPECT_FALSE(step.waterEdits.empty());
    EXPECT_TRUE(step.attributeEdits.empty());
    EXPECT_FALSE(document.sectorGrid[0].attributesPresent);
}

TEST(PaintWater, RefusedCallsChangeNothing) {
    struct Call {
        float x, radius;
        std::uint32_t level;
    };
    // Map extent 25,600; radius 2 reaches 400 world units past the edge.
    for (const Call& c : {Call{5000, 0.5f, 1}, Call{5000, 65, 1}, Call{5000, 2, 65536}, Call{kNan, 2, 1},
                          Call{5000, kNan, 1}, Call{-401, 2, 1}, Call{26001, 2, 1}}) {
        // Refused: radius 0.5 or 65, level 65536, NaN x or radius, and x -401 or 26001, each just
        // over 400 units past a map edge.
        MapDocument document = MakeFlatDocument(1, 1);
        const DocumentSnapshot before(document);
        std::wstring message = L"old";
        ExpectRefused(document, document.PaintWater(c.x, 5000, c.radius, c.level, false, false, message), before);
        // A refused call also empties the message.
        EXPECT_TRUE(message.empty());
    }
    MapDocument document = MakeFlatDocument(1, 1);
    std::wstring message;
    // Radius 64 and level 65535 are accepted.
    EXPECT_FALSE(document.PaintWater(5000, 5000, 64.0f, 65535, false, true, message).IsEmpty());
}

}  // namespace
}  // namespace qor
