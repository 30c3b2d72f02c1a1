/*
 * Tests MapDocument's object edits (placing, pasting groups, removing, grounding, moving,
 * transforming and randomising headings) on a 2 x 1 map whose ground slopes east. Each test
 * snapshots the document, runs one edit, checks the objects, the sector object counts and the
 * change flags, and then has ExpectUndoRedoRestores play the returned UndoStep back and forth
 * against the snapshot. Refused edits go through ExpectRefused, which compares the document with
 * the snapshot. The fixtures build objects with block fields filled in, so tests can see which
 * edits reset them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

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

const float kNan = std::numeric_limits<float>::quiet_NaN();
// World units per sector. LoadedObject divides by it to find an object's sector column, and tests
// use multiples of it to reach sector and map edges.
constexpr float kSectorSize = 25600.0f;

// 2 x 1 sectors whose ground rises towards the east (raw 1000 + 10 per cell), so that
// terrain heights differ from point to point.
MapDocument MakeSlopedDocument() {
    // Sector 0 spans x 0..25600 and sector 1 spans 25600..51200, in a single row.
    MapDocument document = MakeFlatDocument(2, 1);
    for (Sector& sector : document.sectorGrid) {
        // Local indices run from -1 to 129, so the border points beyond the sector's own cells get
        // the same slope as their neighbours.
        for (int ly = -1; ly <= 129; ++ly) {
            for (int lx = -1; lx <= 129; ++lx) {
                // The raw height depends only on the global column sectorX * 128 + lx. For
                // example, sector 1 at lx 0 gives 1000 + 10 * 128 = 2280.
                sector.heightGrid[Sector::HeightIndex(lx, ly)] =
                    static_cast<std::uint16_t>(1000 + 10 * (sector.sectorX * 128 + lx));
            }
        }
        // Called after writing the grid directly, so the sector's height range matches the new
        // values.
        document.UpdateSectorHeightRange(sector);
    }
    return document;
}

// Objects as a load leaves them: read from a block, flags clear.
MapObject LoadedObject(std::uint32_t id, float x, float y, float height) {
    MapObject object;
    object.propertyId = id;
    object.worldX = x;
    object.worldY = y;
    object.worldHeight = height;
    // Truncating x / 25600 gives the column. currentSectorY is not set here, and every caller uses
    // a y inside the single sector row.
    object.currentSectorX = static_cast<int>(x / kSectorSize);
    object.blockSectorX = object.currentSectorX;
    object.blockSectorY = 0;
    // Non-zero block fields, so tests can see the insert reset them to -1, 0 and 0.
    object.blockOffset = 14;
    object.blockLength = 40;
    object.blockText = "Start Object 0\r\nEnd Object\r\n";
    return object;
}

MapDocument MakeDocumentWithObjects(const std::vector<MapObject>& objects) {
    MapDocument document = MakeSlopedDocument();
    for (const MapObject& object : objects) {
        document.placedObjects.push_back(object);
        // The count has to be kept in step by hand, as the document's own edits do. Tests that
        // mark an object deleted take one off again.
        ++document.SectorAt(object.currentSectorX, object.currentSectorY)->objectCount;
    }
    return document;
}

std::vector<MapObject> SixObjects() {
    std::vector<MapObject> objects;
    // Ids 10 to 15 at x 1000, 1500, ..., 3500, y 2000 and height 600, all in sector 0.
    for (int i = 0; i < 6; ++i) objects.push_back(LoadedObject(10 + i, 1000.0f + 500.0f * i, 2000.0f, 600.0f));
    return objects;
}

// --- Place and paste ---

TEST(PlaceObject, PlacesOnTheGroundOfItsSector) {
    MapDocument document = MakeSlopedDocument();
    const DocumentSnapshot before(document);
    // Asks for id 77 at (3000, 4000) with heading 45 in an empty document.
    const UndoStep step = document.PlaceObject(77, 3000.0f, 4000.0f, 45.0f);
    ASSERT_EQ(document.placedObjects.size(), 1u);
    const MapObject& object = document.placedObjects[0];
    EXPECT_EQ(object.propertyId, 77u);
    EXPECT_EQ(object.worldHeight, document.TerrainHeightAt(3000.0f, 4000.0f));
    // Columns are 25600 / 128 = 200 units wide, so x 3000 is column 15. The raw value is 1000 +
    // 150 = 1150, and the expected height is half of it, 575.
    EXPECT_EQ(object.worldHeight, (1000 + 10 * 15) * 0.5f);
    EXPECT_EQ(object.heading, 45.0f);
    EXPECT_TRUE(object.isNew);
    EXPECT_FALSE(object.modified || object.deleted);
    // A placed object has no source block: blockSectorX is -1 and the text is empty.
    EXPECT_EQ(object.blockSectorX, -1);
    EXPECT_TRUE(object.blockText.empty());
    EXPECT_TRUE(step.objectsInserted);
    // The list was empty, so the new object goes in at index 0. A single placement fills no
    // objectGroup.
    EXPECT_EQ(step.insertIndex, 0);
    EXPECT_TRUE(step.objectGroup.empty());
    EXPECT_EQ(document.sectorGrid[0].objectCount, 1);
    EXPECT_TRUE(document.sectorGrid[0].objectsChanged && document.sectorGrid[0].unsaved);
    // Only the sector that gained the object becomes unsaved.
    EXPECT_FALSE(document.sectorGrid[1].unsaved);
    ExpectUndoRedoRestores(document, step, before);
}

TEST(PlaceObject, AcceptsTheFarEdgeAndRefusesOffTheMap) {
    struct Case {
        std::uint32_t id;
        float x, y, heading;
        bool placed;
        int sectorX;
    };
    // x = 2 * kSectorSize is the east edge of the map and still lands in sector 1. The refusals
    // are id 0, negative x, y past the only row, and NaN position or heading.
    for (const Case& c :
         {Case{5, 2 * kSectorSize, kSectorSize, 0, true, 1}, Case{5, kSectorSize, 0, 0, true, 1},
          Case{0, 100, 100, 0, false, 0}, Case{5, -1, 100, 0, false, 0}, Case{5, 100, kSectorSize + 1, 0, false, 0},
          Case{5, kNan, 100, 0, false, 0}, Case{5, 100, 100, kNan, false, 0}}) {
        MapDocument document = MakeSlopedDocument();
        const DocumentSnapshot before(document);
        const UndoStep step = document.PlaceObject(c.id, c.x, c.y, c.heading);
        if (c.placed) {
            ASSERT_EQ(document.placedObjects.size(), 1u) << c.x;
            EXPECT_EQ(document.placedObjects[0].currentSectorX, c.sectorX);
            EXPECT_EQ(document.SectorAt(c.sectorX, 0)->objectCount, 1);
        } else {
            ExpectRefused(document, step, before);
        }
    }
    MapDocument document = MakeSlopedDocument();
    // A target sector with no heights refuses the placement, because the object is put on the
    // ground there.
    document.sectorGrid[1].heightPresent = false;
    const DocumentSnapshot before(document);
    ExpectRefused(document, document.PlaceObject(5, kSectorSize + 10, 100, 0), before);
    // With no folder path the document refuses the edit.
    document.folderPath.clear();
    ExpectRefused(document, document.PlaceObject(5, 100, 100, 0), before);
}

TEST(InsertObjectGroup, TakesTheObjectsOverAsNewOnes) {
    MapDocument document = MakeDocumentWithObjects(SixObjects());
    // The group is given with the wrong flags, a wrong sector column and a tilt. The insert must
    // clear the flags and recompute the column, but keep the tilt.
    std::vector<MapObject> group = {LoadedObject(20, 500, 700, 900), LoadedObject(21, kSectorSize + 500, 700, 910)};
    group[0].modified = group[0].deleted = true;
    group[0].currentSectorX = 1;  // stale: recomputed from the position
    group[1].tiltX = 12.0f;
    const DocumentSnapshot before(document);
    const UndoStep step = document.InsertObjectGroup(group);
    ASSERT_EQ(document.placedObjects.size(), 8u);
    // The group is appended after the six objects already there, so it starts at index 6.
    EXPECT_EQ(step.insertIndex, 6);
    EXPECT_EQ(step.objectGroup.size(), 2u);
    // The step's singleObject carries the first object of the group.
    EXPECT_EQ(step.singleObject.propertyId, 20u);
    const MapObject& first = document.placedObjects[6];
    EXPECT_EQ(first.currentSectorX, 0);
    EXPECT_TRUE(first.isNew);
    EXPECT_FALSE(first.modified || first.deleted);
    EXPECT_EQ(first.blockSectorX, -1);
    EXPECT_EQ(first.blockOffset, 0);
    EXPECT_EQ(first.blockLength, 0);
    EXPECT_EQ(first.blockText, group[0].blockText);  // a pasted object keeps its source's text
    // A pasted height is kept as given, unlike PlaceObject, which puts the object on the ground.
    EXPECT_EQ(first.worldHeight, 900.0f);
    EXPECT_EQ(document.placedObjects[7].tiltX, 12.0f);
    // Sector 0 counts its 6 objects plus group[0], and sector 1 counts group[1].
    EXPECT_EQ(document.sectorGrid[0].objectCount, 7);
    EXPECT_EQ(document.sectorGrid[1].objectCount, 1);
    ExpectUndoRedoRestores(document, step, before);
}

TEST(InsertObjectGroup, OneBadObjectRefusesTheGroup) {
    // Four copies, each with one fault: id 0, NaN height, negative x or infinite heading.
    std::vector<MapObject> bad(4, LoadedObject(20, 500, 700, 900));
    bad[0].propertyId = 0;
    bad[1].worldHeight = kNan;
    bad[2].worldX = -5;
    bad[3].heading = std::numeric_limits<float>::infinity();
    for (const MapObject& object : bad) {
        MapDocument document = MakeDocumentWithObjects(SixObjects());
        const DocumentSnapshot before(document);
        // Each faulty object comes after a valid one, so the refusal shows that the group is
        // checked as a whole before anything is inserted.
        ExpectRefused(document, document.InsertObjectGroup({LoadedObject(20, 100, 100, 0), object}), before);
    }
    MapDocument document = MakeSlopedDocument();
    const DocumentSnapshot before(document);
    // An empty group is refused as well.
    ExpectRefused(document, document.InsertObjectGroup({}), before);
}

// --- Changes of listed objects ---

TEST(RemoveObjects, SortsTheListAndSkipsDeletedObjects) {
    std::vector<MapObject> objects = SixObjects();
    objects[4].deleted = true;
    MapDocument document = MakeDocumentWithObjects(objects);
    --document.sectorGrid[0].objectCount;  // a deleted object is not counted
    const DocumentSnapshot before(document);
    // Duplicate 5 and already-deleted 4 drop out, and the two changes come back sorted, as 3 then
    // 5.
    const UndoStep step = document.RemoveObjects({5, 3, 5, 4});
    ASSERT_EQ(step.objectChanges.size(), 2u);
    EXPECT_EQ(step.objectChanges[0].objectIndex, 3);
    EXPECT_EQ(step.objectChanges[1].objectIndex, 5);
    EXPECT_TRUE(step.objectChanges[1].after.deleted);
    EXPECT_FALSE(step.objectChanges[1].after.modified);
    EXPECT_TRUE(document.placedObjects[3].deleted && document.placedObjects[5].deleted);
    EXPECT_EQ(document.placedObjects.size(), 6u);
    // Five counted objects minus the two newly deleted leave 3.
    EXPECT_EQ(document.sectorGrid[0].objectCount, 3);
    ExpectUndoRedoRestores(document, step, before);

    // Every listed index is already deleted, so nothing changes and the step is empty.
    EXPECT_TRUE(document.RemoveObjects({3, 4, 5}).IsEmpty());  // all deleted already
    const DocumentSnapshot now(document);
    // Index 6 is out of range for six objects, which empties the whole call even though index 0 is
    // valid.
    EXPECT_TRUE(document.RemoveObjects({0, 6}).IsEmpty());
    EXPECT_TRUE(document.RemoveObjects({}).IsEmpty());
    EXPECT_TRUE(DocumentSnapshot(document) == now);
}

TEST(GroundObjects, PutsObjectsOnTheTerrainWithoutTheirBias) {
    std::vector<MapObject> objects = SixObjects();
    objects[1].heightBias = 50.0f;
    MapDocument document = MakeDocumentWithObjects(objects);
    const DocumentSnapshot before(document);
    // Grounds objects 1 and 2 and leaves the others alone.
    const UndoStep step = document.GroundObjects({1, 2});
    ASSERT_EQ(step.objectChanges.size(), 2u);
    // The new height is the bare terrain height. heightBias stays at 50 and is not added.
    EXPECT_EQ(document.placedObjects[1].worldHeight, document.TerrainHeightAt(1500.0f, 2000.0f));
    EXPECT_EQ(document.placedObjects[1].heightBias, 50.0f);
    EXPECT_TRUE(document.placedObjects[1].modified);
    // Object 0 was not listed and keeps its loaded height.
    EXPECT_EQ(document.placedObjects[0].worldHeight, 600.0f);
    EXPECT_EQ(document.sectorGrid[0].objectCount, 6);
    ExpectUndoRedoRestores(document, step, before);
    // An out-of-range index empties the whole call.
    EXPECT_TRUE(document.GroundObjects({1, 9}).IsEmpty());
}

TEST(MoveObjects, MovesTheGroupCentreAndKeepsHeightsAboveGround) {
    std::vector<MapObject> objects = {LoadedObject(1, 100, 2000, 0), LoadedObject(2, 300, 2000, 0)};
    MapDocument document = MakeDocumentWithObjects(objects);
    for (MapObject& object : document.placedObjects) {
        // Both objects are set 25 units above the ground under them.
        object.worldHeight = document.TerrainHeightAt(object.worldX, object.worldY) + 25.0f;
    }
    const DocumentSnapshot before(document);
    // The group centre is x 200, and moving it to 1000 shifts each object by 800. The order of the
    // listed indices makes no difference.
    const UndoStep step = document.MoveObjects({1, 0}, 1000.0f, 2000.0f);
    ASSERT_EQ(step.objectChanges.size(), 2u);
    EXPECT_EQ(document.placedObjects[0].worldX, 900.0f);
    EXPECT_EQ(document.placedObjects[1].worldX, 1100.0f);
    for (const MapObject& object : document.placedObjects) {
        // On the slope the ground height changes with x. Each object keeps its 25-unit clearance
        // rather than its absolute height.
        EXPECT_NEAR(object.worldHeight - document.TerrainHeightAt(object.worldX, object.worldY), 25.0f, 0.001f);
        EXPECT_TRUE(object.modified);
    }
    ExpectUndoRedoRestores(document, step, before);

    // Across the sector border the counters follow.
    const UndoStep across = document.MoveObjects({0, 1}, kSectorSize + 1000.0f, 2000.0f);
    ASSERT_FALSE(across.IsEmpty());
    // Both objects leave sector 0, so its count drops to 0 and sector 1's count rises to 2.
    EXPECT_EQ(document.sectorGrid[0].objectCount, 0);
    EXPECT_EQ(document.sectorGrid[1].objectCount, 2);
    EXPECT_EQ(document.placedObjects[1].currentSectorX, 1);
}

TEST(MoveObjects, RefusesAnyMoveThatCannotBeCompleted) {
    std::vector<MapObject> objects = {LoadedObject(1, 100, 2000, 0), LoadedObject(2, 300, 2000, 0),
                                      LoadedObject(3, 500, 2000, 0)};
    objects[2].deleted = true;
    struct Call {
        std::vector<std::uint32_t> indices;
        float x, y;
    };
    // Refused calls: an empty list, index 3 out of range, a NaN target, deleted object 2, a move
    // from centre 200 to 50 (a shift of -150 that puts object 0 at x -50), and a y past the only
    // row.
    for (const Call& c : {Call{{}, 1000, 1000}, Call{{0, 3}, 1000, 1000}, Call{{0}, kNan, 1000},
                          Call{{0, 2}, 1000, 1000}, Call{{0, 1}, 50, 1000},  // the first would land at x = -50
                          Call{{0}, 1000, kSectorSize + 1}}) {
        MapDocument document = MakeDocumentWithObjects(objects);
        const DocumentSnapshot before(document);
        ExpectRefused(document, document.MoveObjects(c.indices, c.x, c.y), before);
    }
    MapDocument document = MakeDocumentWithObjects(objects);
    // Moving into a sector with no heights is refused, because the clearance above ground can't be
    // kept there.
    document.sectorGrid[1].heightPresent = false;
    const DocumentSnapshot before(document);
    ExpectRefused(document, document.MoveObjects({0}, kSectorSize + 100, 1000), before);
}

TEST(SetObjectsTransform, TurningTheHeadingSwingsTheGroupAboutItsCentre) {
    std::vector<MapObject> objects = {LoadedObject(1, 1000, 1000, 600), LoadedObject(2, 3000, 1000, 600)};
    objects[0].heading = 30.0f;
    objects[1].heading = 200.0f;
    MapDocument document = MakeDocumentWithObjects(objects);
    const DocumentSnapshot before(document);
    // Heading 120 turns the first listed object from 30 by 90 degrees. Every listed object gets
    // the same 90-degree turn, so 200 becomes 290.
    const UndoStep step = document.SetObjectsTransform({0, 1}, kFieldHeading, 120.0f);
    ASSERT_EQ(step.objectChanges.size(), 2u);
    const MapObject& a = document.placedObjects[0];
    const MapObject& b = document.placedObjects[1];
    EXPECT_EQ(a.heading, 120.0f);
    EXPECT_EQ(b.heading, 290.0f);
    // Offsets (-1000, 0) and (1000, 0) from the centre (2000, 1000) turn a quarter.
    EXPECT_NEAR(a.worldX, 2000.0f, 0.01f);
    EXPECT_NEAR(a.worldY, 2000.0f, 0.01f);
    EXPECT_NEAR(b.worldX, 2000.0f, 0.01f);
    EXPECT_NEAR(b.worldY, 0.0f, 0.01f);
    // A heading turn moves objects only in x and y.
    EXPECT_EQ(a.worldHeight, 600.0f);
    EXPECT_TRUE(a.modified && b.modified);
    ExpectUndoRedoRestores(document, step, before);
}

// Position fields move the group centre (2000, 700, 1000) onto the value, so worldX 5000 shifts
// both objects by 3000 (1000 to 4000 and 3000 to 6000), and worldHeight 0 shifts both by -700,
// giving -100 and 100.
TEST(SetObjectsTransform, EachFieldByTheTable) {
    struct Case {
        int field;
        float value;
        float ax, ah, ay;  // first object's position after the call
        float bx, bh, by;
    };
    // Objects at (1000, 600, 1000) and (3000, 800, 1000); centre (2000, 700, 1000).
    const Case cases[] = {
        {kFieldWorldX, 5000, 4000, 600, 1000, 6000, 800, 1000},
        {kFieldWorldHeight, 0, 1000, -100, 1000, 3000, 100, 1000},
        {kFieldWorldY, 1500, 1000, 600, 1500, 3000, 800, 1500},
        // Tilt x turns height and y: offsets (h, y) = (-100, 0) and (100, 0) by 90 degrees.
        {kFieldTiltX, 90, 1000, 700, 900, 3000, 700, 1100},
        // Tilt y turns x and height: offsets (x, h) = (-1000, -100), (1000, 100).
        {kFieldTiltY, 90, 1900, 1700, 1000, 2100, -300, 1000},
    };
    for (const Case& c : cases) {
        MapDocument document =
            MakeDocumentWithObjects({LoadedObject(1, 1000, 1000, 600), LoadedObject(2, 3000, 1000, 800)});
        const DocumentSnapshot before(document);
        const UndoStep step = document.SetObjectsTransform({0, 1}, c.field, c.value);
        ASSERT_EQ(step.objectChanges.size(), 2u) << c.field;
        const MapObject& a = document.placedObjects[0];
        const MapObject& b = document.placedObjects[1];
        EXPECT_NEAR(a.worldX, c.ax, 0.01f) << c.field;
        EXPECT_NEAR(a.worldHeight, c.ah, 0.01f) << c.field;
        EXPECT_NEAR(a.worldY, c.ay, 0.01f) << c.field;
        EXPECT_NEAR(b.worldX, c.bx, 0.01f) << c.field;
        EXPECT_NEAR(b.worldHeight, c.bh, 0.01f) << c.field;
        EXPECT_NEAR(b.worldY, c.by, 0.01f) << c.field;
        ExpectUndoRedoRestores(document, step, before);
    }
}

TEST(SetObjectsTransform, RefusesWithoutChangingAnything) {
    std::vector<MapObject> objects = {LoadedObject(1, 1000, 1000, 600), LoadedObject(2, 3000, 1000, 800),
                                      LoadedObject(3, 5000, 1000, 800)};
    objects[2].deleted = true;
    struct Call {
        std::vector<std::uint32_t> indices;
        int field;
        float value;
    };
    // Refused calls: field numbers outside the table, NaN, an empty list, index 3 out of range,
    // deleted object 2, a move to centre 500 that puts object 0 at -500, and y 26000 past the row.
    // 2000.00001f rounds to the float 2000, which is already the centre, so that call changes
    // nothing and counts as refused.
    for (const Call& c :
         {Call{{0}, 6, 1}, Call{{0}, -1, 1}, Call{{0}, kFieldWorldX, kNan}, Call{{}, kFieldWorldX, 5},
          Call{{0, 3}, kFieldWorldX, 5}, Call{{0, 1}, kFieldWorldX, 2000.00001f}, Call{{0}, kFieldHeading, 0.00005f},
          Call{{0, 2}, kFieldWorldX, 5}, Call{{0, 1}, kFieldWorldX, 500},  // the first would land at x = -500
          Call{{0, 1}, kFieldWorldY, 26000}}) {
        MapDocument document = MakeDocumentWithObjects(objects);
        const DocumentSnapshot before(document);
        ExpectRefused(document, document.SetObjectsTransform(c.indices, c.field, c.value), before);
    }
    // Heights whose sum overflows give heights that are no number.
    objects[0].worldHeight = objects[1].worldHeight = 3e38f;
    MapDocument document = MakeDocumentWithObjects(objects);
    const DocumentSnapshot before(document);
    ExpectRefused(document, document.SetObjectsTransform({0, 1}, kFieldWorldHeight, 5.0f), before);

    // A tilt that overflows: the first is at 0, the second at 3e38, both turned by 3e38.
    objects[0].worldHeight = objects[1].worldHeight = 600.0f;
    objects[1].tiltX = 3e38f;
    MapDocument tilted = MakeDocumentWithObjects(objects);
    const DocumentSnapshot untilted(tilted);
    ExpectRefused(tilted, tilted.SetObjectsTransform({0, 1}, kFieldTiltX, 3e38f), untilted);
}

TEST(RandomizeObjectRotation, SameSeedSameHeadingsAndDeletedObjectsDrawNothing) {
    std::vector<MapObject> objects = SixObjects();
    objects[1].deleted = true;
    MapDocument document = MakeDocumentWithObjects(objects);
    const DocumentSnapshot before(document);
    // Object 1 is deleted, so only objects 0 and 2 change.
    const UndoStep step = document.RandomizeObjectRotation({2, 0, 1}, 1234);
    ASSERT_EQ(step.objectChanges.size(), 2u);
    // Draws come in ascending index order: object 0 takes the first value from the seeded mt19937
    // and object 2 the second, even though the list names 2 first.
    std::mt19937 generator(1234);
    for (std::size_t index : {0u, 2u}) {
        // The 32-bit draw is scaled by 2^-32 into [0, 1) and then by 360 into degrees.
        const float expected = static_cast<float>(generator()) * (1.0f / 4294967296.0f) * 360.0f;
        EXPECT_EQ(document.placedObjects[index].heading, expected);
        EXPECT_TRUE(document.placedObjects[index].modified);
    }
    EXPECT_FALSE(document.placedObjects[1].modified);
    ExpectUndoRedoRestores(document, step, before);

    // Leaving out deleted object 1 gives object 2 the same heading, which shows a deleted object
    // uses up no draw.
    MapDocument again = MakeDocumentWithObjects(objects);
    again.RandomizeObjectRotation({0, 2}, 1234);
    EXPECT_EQ(again.placedObjects[2].heading, document.placedObjects[2].heading);

    // An empty list, an out-of-range index and a list of only deleted objects all give an empty
    // step.
    EXPECT_TRUE(document.RandomizeObjectRotation({}, 1).IsEmpty());
    EXPECT_TRUE(document.RandomizeObjectRotation({0, 6}, 1).IsEmpty());
    EXPECT_TRUE(document.RandomizeObjectRotation({1}, 1).IsEmpty());
}

TEST(RandomizeObjectRotation, ADrawCloseToTheOldHeadingTurnsHalfRound) {
    std::mt19937 generator(99);
    const float drawn = static_cast<float>(generator()) * (1.0f / 4294967296.0f) * 360.0f;
    std::vector<MapObject> objects = SixObjects();
    // The old heading lies within 0.0005 of what seed 99 will draw.
    objects[0].heading = drawn + 0.0005f;
    MapDocument document = MakeDocumentWithObjects(objects);
    document.RandomizeObjectRotation({0}, 99);
    // Instead of a near-equal heading, the object gets the opposite one, wrapped into [0, 360).
    EXPECT_EQ(document.placedObjects[0].heading, std::fmod(drawn + 180.0f, 360.0f));
}

}  // namespace
}  // namespace qor
