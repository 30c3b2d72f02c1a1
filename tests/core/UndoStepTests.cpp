/*
 * Tests how MapDocument::ApplyUndoStep plays an UndoStep forwards (true) and backwards (false) for
 * cell edits, object insertions, deletions and changes, and texture slot swaps. A step holds both
 * old and new values, so each direction writes one side back and then sets the change flags of the
 * sectors it touched. DocumentSnapshot compares whole documents before and after, and the flags
 * are checked one by one.
 */
#include <gtest/gtest.h>

#include "core/MapModel.h"
#include "core/UndoStep.h"
#include "tests/support/EditChecks.h"
#include "tests/support/MapFixtures.h"

namespace qor {
namespace {

using test::DocumentSnapshot;
using test::MakeFlatDocument;

constexpr float kSectorSize = 25600.0f;  // world units per sector at CellScale 200

// A 2 x 2 map with `count` objects placed in sector (0, 0).
MapDocument MakeDocumentWithObjects(int count) {
    MapDocument document = MakeFlatDocument(2, 2, 1000);
    // The objects get property ids 100, 101 and so on, with x starting at 1000 in steps of 100, so
    // even ten of them stay inside sector (0, 0).
    for (int i = 0; i < count; ++i) document.PlaceObject(100 + i, 1000.0f + 100.0f * i, 2000.0f, 0.0f);
    // The flags are cleared so that any flag a test sees afterwards comes only from the step it
    // plays, and UnsavedChangeCount starts at 0.
    for (Sector& sector : document.sectorGrid) sector.unsaved = sector.objectsChanged = false;
    return document;
}

// A default step holds nothing: insert index 0 and block sector (-1, -1). Any single flag, such as
// slotsChanged, makes it non-empty.
TEST(UndoStep, ANewStepIsEmpty) {
    const UndoStep step;
    EXPECT_TRUE(step.IsEmpty());
    EXPECT_EQ(step.insertIndex, 0);
    EXPECT_EQ(step.singleObject.blockSectorX, -1);
    EXPECT_EQ(step.singleObject.blockSectorY, -1);
    UndoStep flagged;
    flagged.slotsChanged = true;
    EXPECT_FALSE(flagged.IsEmpty());
}

TEST(UndoStep, PlayingAnEmptyStepChangesNothing) {
    MapDocument document = MakeDocumentWithObjects(3);
    const DocumentSnapshot before(document);
    document.ApplyUndoStep(UndoStep{}, false);
    document.ApplyUndoStep(UndoStep{}, true);
    EXPECT_TRUE(DocumentSnapshot(document) == before);
    EXPECT_EQ(document.UnsavedChangeCount(), 0);
}

TEST(UndoStep, CellEditsPlayBothWaysAndMarkTheirSectors) {
    MapDocument document = MakeFlatDocument(2, 2, 1000);
    UndoStep step;
    // Each entry is {sector index, cell index, old, new}. Cell indices use each grid's own width:
    // HeightIndex for heights, 258 for tiles, 256 for attributes and 128 for water.
    step.heightEdits.push_back({1, Sector::HeightIndex(5, 6), 1000, 1500});
    step.tileEdits.push_back({2, 258 * 3 + 4, 0, 2});
    step.attributeEdits.push_back({3, 256 * 7 + 8, 0, kAttributeBlock});
    step.waterEdits.push_back({0, 128 * 9 + 10, -1, 400});
    const DocumentSnapshot before(document);

    document.ApplyUndoStep(step, true);
    EXPECT_EQ(document.sectorGrid[1].heightGrid[Sector::HeightIndex(5, 6)], 1500);
    EXPECT_EQ(document.sectorGrid[1].maxRawHeight, 1500);  // range follows the heights
    EXPECT_EQ(document.sectorGrid[2].tileGrid[258 * 3 + 4], 2);
    EXPECT_EQ(document.sectorGrid[3].attributeGrid[256 * 7 + 8], kAttributeBlock);
    EXPECT_EQ(document.sectorGrid[0].waterLevels[128 * 9 + 10], 400);

    // Backwards on a document whose flags were cleared (as a save does): set again.
    for (Sector& sector : document.sectorGrid) {
        sector.unsaved = sector.heightsChanged = sector.tilesChanged = sector.attributesChanged = false;
        sector.waterChanged = sector.meshRebuildNeeded = sector.attributeOverlayStale = false;
        sector.tilesPresent = sector.attributesPresent = false;
    }
    // Undo restores every value and sets the flags again, even though they were cleared. Each
    // touched sector becomes unsaved with its own changed flag, and attribute edits mark the
    // overlay stale instead of asking for a mesh rebuild. Four touched sectors give a count of 4.
    document.ApplyUndoStep(step, false);
    EXPECT_TRUE(DocumentSnapshot(document) == before);
    EXPECT_EQ(document.sectorGrid[1].maxRawHeight, 1000);
    const Sector& heights = document.sectorGrid[1];
    EXPECT_TRUE(heights.unsaved && heights.heightsChanged && heights.meshRebuildNeeded);
    const Sector& tiles = document.sectorGrid[2];
    EXPECT_TRUE(tiles.unsaved && tiles.tilesChanged && tiles.tilesPresent && tiles.meshRebuildNeeded);
    const Sector& attributes = document.sectorGrid[3];
    EXPECT_TRUE(attributes.unsaved && attributes.attributesChanged && attributes.attributesPresent &&
                attributes.attributeOverlayStale);
    EXPECT_FALSE(attributes.meshRebuildNeeded);
    const Sector& water = document.sectorGrid[0];
    EXPECT_TRUE(water.unsaved && water.waterChanged && water.meshRebuildNeeded);
    EXPECT_EQ(document.UnsavedChangeCount(), 4);
}

TEST(UndoStep, UndoOfACellListedTwiceEndsAtItsFirstOldValue) {
    // What an editor gets when it joins the steps of one stroke.
    MapDocument document = MakeFlatDocument(1, 1, 1000);
    const int cell = Sector::HeightIndex(3, 3);
    UndoStep step;
    // Forward plays the list in order, 1000 to 1100 to 1200. Backward plays it in reverse, writing
    // 1100 and then 1000; played in list order it would end at 1100.
    step.heightEdits.push_back({0, cell, 1000, 1100});
    step.heightEdits.push_back({0, cell, 1100, 1200});
    document.ApplyUndoStep(step, true);
    EXPECT_EQ(document.sectorGrid[0].heightGrid[cell], 1200);
    document.ApplyUndoStep(step, false);
    EXPECT_EQ(document.sectorGrid[0].heightGrid[cell], 1000);
}

TEST(UndoStep, EntriesThatDoNotFitTheDocumentAreSkipped) {
    MapDocument document = MakeDocumentWithObjects(2);
    UndoStep step;
    // Every entry is out of range for this 2 x 2 document with 2 objects: sector 4 of 4, cell -1,
    // a cell equal to the grid size, sector 0xFFFFFFFF, and object indices -1 and 2. These entries
    // are skipped in both directions and mark nothing.
    step.heightEdits.push_back({4, 0, 0, 7});  // sector index equal to the sector count
    step.heightEdits.push_back({0, -1, 0, 7});
    step.heightEdits.push_back({0, 131 * 131, 0, 7});
    step.tileEdits.push_back({0, 258 * 258, 0, 7});
    step.attributeEdits.push_back({0, 256 * 256, 0, 7});
    step.waterEdits.push_back({0, 128 * 128, 0, 7});
    step.waterEdits.push_back({0xFFFFFFFFu, 0, 0, 7});
    step.objectChanges.push_back({-1, MapObject{}, MapObject{}});
    step.objectChanges.push_back({2, MapObject{}, MapObject{}});
    const DocumentSnapshot before(document);
    document.ApplyUndoStep(step, true);
    document.ApplyUndoStep(step, false);
    EXPECT_TRUE(DocumentSnapshot(document) == before);
    EXPECT_EQ(document.UnsavedChangeCount(), 0);
}

TEST(UndoStep, AnInsertionThatDoesNotFitLeavesListAndCountersAlone) {
    MapDocument document = MakeDocumentWithObjects(2);
    UndoStep step;
    step.objectsInserted = true;
    step.singleObject.propertyId = 9;
    // Indices 3 and 7 lie past the 2 objects, and -1 lies before them. Each must leave the list
    // and the sector counts unchanged in both directions.
    for (std::int32_t at : {3, 7, -1}) {
        step.insertIndex = at;
        const DocumentSnapshot before(document);
        document.ApplyUndoStep(step, true);  // past the end
        EXPECT_TRUE(DocumentSnapshot(document) == before) << at;
        step.insertIndex = at == -1 ? -1 : 2;
        document.ApplyUndoStep(step, false);  // nothing at 2 to erase
        EXPECT_TRUE(DocumentSnapshot(document) == before) << at;
    }
    EXPECT_EQ(document.TotalObjectCount(), 2);
}

TEST(UndoStep, UndoingAGroupInsertionErasesItAndLowersEachSectorsCount) {
    MapDocument document = MakeDocumentWithObjects(10);
    std::vector<MapObject> group(3);
    const float positions[3][2] = {{100, 100}, {kSectorSize + 100, 100}, {kSectorSize + 200, kSectorSize + 300}};
    for (int i = 0; i < 3; ++i) {
        group[i].propertyId = 50 + i;
        group[i].worldX = positions[i][0];
        group[i].worldY = positions[i][1];
    }
    // InsertObjectGroup appends the group and returns a step whose insertIndex is the old size,
    // 10. Counts follow world position at 25600 units per sector: x 100 lands in column 0, x 25700
    // and 25800 in column 1, and y 25900 in row 1.
    const UndoStep step = document.InsertObjectGroup(group);
    ASSERT_EQ(step.insertIndex, 10);
    ASSERT_EQ(document.placedObjects.size(), 13u);
    EXPECT_EQ(document.SectorAt(0, 0)->objectCount, 11);
    EXPECT_EQ(document.SectorAt(1, 0)->objectCount, 1);
    EXPECT_EQ(document.SectorAt(1, 1)->objectCount, 1);

    // Undo erases the three appended objects, so the last object is again the original with id
    // 109. It lowers each sector's count by that sector's share and marks only those sectors;
    // sector (0, 1) held none and is not marked.
    document.ApplyUndoStep(step, false);
    ASSERT_EQ(document.placedObjects.size(), 10u);
    EXPECT_EQ(document.placedObjects.back().propertyId, 109u);
    EXPECT_EQ(document.SectorAt(0, 0)->objectCount, 10);
    EXPECT_EQ(document.SectorAt(1, 0)->objectCount, 0);
    EXPECT_EQ(document.SectorAt(1, 1)->objectCount, 0);
    EXPECT_TRUE(document.SectorAt(1, 1)->objectsChanged);
    EXPECT_FALSE(document.SectorAt(0, 1)->unsaved);

    document.ApplyUndoStep(step, true);
    ASSERT_EQ(document.placedObjects.size(), 13u);
    EXPECT_EQ(document.placedObjects[12].propertyId, 52u);
    EXPECT_EQ(document.TotalObjectCount(), 13);
}

TEST(UndoStep, UndoingADeletionBringsTheObjectAndItsCountBack) {
    MapDocument document = MakeDocumentWithObjects(3);
    // RemoveObjects sets the deleted flag instead of erasing the object, so index 1 stays valid.
    // Undo only clears the flag and raises the sector count again.
    const UndoStep step = document.RemoveObjects({1});
    EXPECT_TRUE(document.placedObjects[1].deleted);
    EXPECT_EQ(document.SectorAt(0, 0)->objectCount, 2);
    document.ApplyUndoStep(step, false);
    EXPECT_FALSE(document.placedObjects[1].deleted);
    EXPECT_EQ(document.SectorAt(0, 0)->objectCount, 3);
    document.ApplyUndoStep(step, true);
    EXPECT_TRUE(document.placedObjects[1].deleted);
    EXPECT_EQ(document.SectorAt(0, 0)->objectCount, 2);
}

TEST(UndoStep, AnObjectChangeMovesTheCountBetweenSectors) {
    MapDocument document = MakeDocumentWithObjects(1);
    ObjectChange change;
    change.objectIndex = 0;
    change.before = document.placedObjects[0];
    change.after = change.before;
    // The after copy moves one sector east in both world x and currentSectorX, so the object's
    // count leaves sector (0, 0) for sector (1, 0).
    change.after.worldX += kSectorSize;
    change.after.currentSectorX = 1;
    UndoStep step;
    step.objectChanges.push_back(change);

    document.ApplyUndoStep(step, true);
    EXPECT_EQ(document.SectorAt(0, 0)->objectCount, 0);
    EXPECT_EQ(document.SectorAt(1, 0)->objectCount, 1);
    EXPECT_TRUE(document.SectorAt(0, 0)->objectsChanged && document.SectorAt(1, 0)->objectsChanged);
    EXPECT_EQ(document.placedObjects[0].currentSectorX, 1);
    document.ApplyUndoStep(step, false);
    EXPECT_EQ(document.SectorAt(0, 0)->objectCount, 1);
    EXPECT_EQ(document.SectorAt(1, 0)->objectCount, 0);
    // Undo puts back the before copy field for field.
    EXPECT_EQ(test::DescribeObjectExactly(document.placedObjects[0]), test::DescribeObjectExactly(change.before));
}

TEST(UndoStep, ASlotStepReplacesTheWholeListAndMarksEverySector) {
    MapDocument document = MakeFlatDocument(2, 1);
    document.textureSlots.resize(1);
    document.textureSlots[0].texturePath = WrittenPath::ChosenByUser(L"a.dds");
    UndoStep step;
    step.slotsChanged = true;
    step.slotsBefore = document.textureSlots;
    step.slotsAfter.resize(2);
    step.slotsAfter[0].texturePath = WrittenPath::ChosenByUser(L"b.dds");
    step.slotsAfter[1].texturePath = WrittenPath::ChosenByUser(L"c.dds");
    step.slotsAfter[1].intParams = {1, 2, 3};

    // A slot step replaces the whole slot list with slotsAfter or slotsBefore. It sets
    // textureSlotsChanged and asks every sector for a mesh rebuild, but marks no sector unsaved.
    document.ApplyUndoStep(step, true);
    ASSERT_EQ(document.textureSlots.size(), 2u);
    EXPECT_EQ(document.textureSlots[1].intParams[2], 3);
    EXPECT_TRUE(document.textureSlotsChanged);
    for (const Sector& sector : document.sectorGrid) {
        EXPECT_TRUE(sector.meshRebuildNeeded);
        EXPECT_FALSE(sector.unsaved);
    }
    document.ApplyUndoStep(step, false);
    ASSERT_EQ(document.textureSlots.size(), 1u);
    EXPECT_EQ(document.textureSlots[0].texturePath.Shown(), L"a.dds");
}

}  // namespace
}  // namespace qor
