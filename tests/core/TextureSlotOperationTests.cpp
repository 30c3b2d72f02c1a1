/*
 * Tests two MapDocument texture-slot edits, SetTextureSlot and RemoveTextureSlot, each on a fresh
 * fixture document whose slots can be told apart by their numbers. Every accepted edit must return
 * an UndoStep that holds the slot lists before and after. It must also flag the slots as changed,
 * mark every sector for a mesh rebuild, and undo and redo back to a snapshot taken first. Every
 * refused edit is checked through ExpectRefused against that snapshot. RemoveTextureSlot is also
 * checked cell by cell for how it renumbers tiles that point at the removed slot or at slots above
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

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

// Slot i gets the path C:\tex\i.dds, floatParams[0] = 1 + i and intParams[0] = i, so a slot's
// first int tells which fixture slot it was after others are removed or replaced.
MapDocument MakeDocumentWithSlots(int slots) {
    MapDocument document = MakeFlatDocument(2, 1);
    for (int i = 0; i < slots; ++i) {
        TextureSlot& slot = document.textureSlots.emplace_back();
        slot.texturePath = WrittenPath::ChosenByUser(L"C:\\tex\\" + std::to_wstring(i) + L".dds");
        slot.floatParams = {1.0f + i, 2.0f, 3.0f, 4.0f};
        slot.intParams = {i, 7, 8};
    }
    return document;
}

class SetTextureSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every file holds the same four bytes, so only the name differs: a lowercase and an
        // uppercase .dds extension, a .png, and a file named just dds with no extension.
        for (const wchar_t* name : {L"new.dds", L"upper.DDS", L"image.png", L"dds"}) {
            ASSERT_TRUE(test::WriteFileBytes(folder / name, "DDS "));
        }
    }
    test::TempFolder folder;
};

TEST_F(SetTextureSlotTest, AddsWithDefaultNumbersOrReplacesOnlyThePath) {
    struct Case {
        int index;
        const wchar_t* file;
        std::size_t count;
        std::size_t changed;
    };
    // Indices -1, 2 and 9 on two slots all append a third slot at position 2; index 1 replaces
    // slot 1 in place, here with an uppercase extension that must still be accepted.
    for (const Case& c : {Case{-1, L"new.dds", 3, 2}, Case{2, L"new.dds", 3, 2}, Case{9, L"new.dds", 3, 2},
                          Case{1, L"upper.DDS", 2, 1}}) {
        MapDocument document = MakeDocumentWithSlots(2);
        const DocumentSnapshot before(document);
        const UndoStep step = document.SetTextureSlot(folder / c.file, c.index);
        ASSERT_EQ(document.textureSlots.size(), c.count) << c.index;
        const TextureSlot& slot = document.textureSlots[c.changed];
        EXPECT_EQ(slot.texturePath.Shown(), folder / c.file);
        // An appended slot gets the defaults {4, 4, 0, 0} and {0, 0, 0}; a replaced one keeps the
        // numbers of fixture slot 1, whose floatParams[0] is 1 + 1 = 2.
        if (c.count == 3) {
            EXPECT_EQ(slot.floatParams, (std::array<float, 4>{4.0f, 4.0f, 0.0f, 0.0f}));
            EXPECT_EQ(slot.intParams, (std::array<std::int32_t, 3>{0, 0, 0}));
        } else {
            EXPECT_EQ(slot.floatParams[0], 2.0f);  // the slot's own numbers stay
            EXPECT_EQ(slot.intParams[0], 1);
        }
        EXPECT_TRUE(step.slotsChanged);
        EXPECT_EQ(step.slotsBefore.size(), 2u);
        EXPECT_EQ(step.slotsAfter.size(), c.count);
        EXPECT_TRUE(document.textureSlotsChanged);
        for (const Sector& sector : document.sectorGrid) EXPECT_TRUE(sector.meshRebuildNeeded);
        // One edit counts as one unsaved change, whether it appends or replaces.
        EXPECT_EQ(document.UnsavedChangeCount(), 1);
        ExpectUndoRedoRestores(document, step, before);
    }
}

TEST_F(SetTextureSlotTest, RefusesWhatIsNoDdsFileOrNoRoom) {
    struct Case {
        int slots;
        int index;
        std::wstring path;
    };
    // Refused in turn: a .png, a .dds name with no file behind it, a file with no extension, the
    // folder itself, the index -2 (unlike -1, which appends), and an append to a document that
    // already holds 255 slots.
    for (const Case& c :
         {Case{2, 0, folder / L"image.png"}, Case{2, 0, folder / L"missing.dds"}, Case{2, 0, folder / L"dds"},
          Case{2, 0, folder.Path()}, Case{2, -2, folder / L"new.dds"}, Case{255, -1, folder / L"new.dds"}}) {
        MapDocument document = MakeDocumentWithSlots(c.slots);
        const DocumentSnapshot before(document);
        ExpectRefused(document, document.SetTextureSlot(c.path, c.index), before);
        EXPECT_FALSE(document.textureSlotsChanged);
    }
    MapDocument full = MakeDocumentWithSlots(255);
    EXPECT_FALSE(full.SetTextureSlot(folder / L"new.dds", 254).IsEmpty());  // replacing still works
    MapDocument closed = MakeDocumentWithSlots(1);
    // With the document's folder path cleared, even a valid file and an append are refused.
    closed.folderPath.clear();
    EXPECT_TRUE(closed.SetTextureSlot(folder / L"new.dds", -1).IsEmpty());
}

// Three slots; sector 0 (with heights) holds the given tiles in its first cells; sector 1
// has no heights and is neither searched nor renumbered.
MapDocument MakeDocumentWithTiles(const std::array<std::uint8_t, 5>& tiles) {
    MapDocument document = MakeDocumentWithSlots(3);
    Sector& sector = document.sectorGrid[0];
    std::copy(tiles.begin(), tiles.end(), sector.tileGrid.begin());
    sector.tilesPresent = true;
    // Sector 1 is the control: without heights it is skipped, so its tiles 2 and 3 must come
    // through every removal unchanged.
    document.sectorGrid[1].heightPresent = false;
    document.sectorGrid[1].tileGrid[0] = 2;
    document.sectorGrid[1].tileGrid[1] = 3;
    return document;
}

// Tiles 1 to 3 name the three slots as slot + 1, so tile 2 is slot 1; 0 and 200 lie outside that
// range and must never change.
constexpr std::array<std::uint8_t, 5> kAllTiles = {0, 1, 2, 3, 200};

TEST(RemoveTextureSlot, RenumbersTheTilesByTheTable) {
    struct Case {
        int index, replacement;
        std::array<std::uint8_t, 5> tiles, expected;
        std::size_t edits;
    };
    const Case cases[] = {
        {1, 2, kAllTiles, {0, 1, 2, 2, 200}, 1},           // 2 -> the replacement, moved down to 2
        {1, 0, kAllTiles, {0, 1, 1, 2, 200}, 2},           // 2 -> 1, 3 moves down
        {1, -1, {0, 1, 1, 3, 200}, {0, 1, 1, 2, 200}, 1},  // no tile uses it: nothing to replace
        {0, 2, kAllTiles, {0, 2, 1, 2, 200}, 3},           // 1 -> 3 - 1 = 2, 2 -> 1, 3 -> 2
        {2, 7, {0, 1, 2, 2, 200}, {0, 1, 2, 2, 200}, 0},   // the last slot: nothing above it
    };
    for (const Case& c : cases) {
        MapDocument document = MakeDocumentWithTiles(c.tiles);
        const DocumentSnapshot before(document);
        const UndoStep step = document.RemoveTextureSlot(c.index, c.replacement);
        // Only cells whose value really changes count as edits: for index 1 with replacement 2,
        // tile 2 becomes 3 and then moves down to 2, which is no change, so only the 3 turning
        // into 2 is recorded.
        EXPECT_EQ(step.tileEdits.size(), c.edits) << c.index << " " << c.replacement;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(document.sectorGrid[0].tileGrid[i], c.expected[i]) << c.index << " " << c.replacement << " " << i;
        }
        EXPECT_EQ(document.sectorGrid[1].tileGrid[0], 2);
        EXPECT_EQ(document.sectorGrid[1].tileGrid[1], 3);
        ASSERT_EQ(document.textureSlots.size(), 2u);
        // Because intParams[0] holds each fixture slot's index, no remaining slot may carry the
        // removed index.
        for (const TextureSlot& slot : document.textureSlots) EXPECT_NE(slot.intParams[0], c.index);
        EXPECT_TRUE(step.slotsChanged);
        EXPECT_EQ(step.slotsBefore.size(), 3u);
        EXPECT_TRUE(document.textureSlotsChanged);
        for (const Sector& sector : document.sectorGrid) EXPECT_TRUE(sector.meshRebuildNeeded);
        ExpectUndoRedoRestores(document, step, before);
    }
}

TEST(RemoveTextureSlot, RefusesWithoutChangingAnything) {
    struct Case {
        int slots, index, replacement;
    };
    // A tile still uses slot 2 and there is no valid replacement; an index that is no slot;
    // a replacement equal to the index; the last slot of a map.
    for (const Case& c :
         {Case{3, 1, -1}, Case{3, 1, 3}, Case{3, 3, 0}, Case{3, -1, 0}, Case{3, 1, 1}, Case{1, 0, -1}}) {
        MapDocument document = MakeDocumentWithTiles(kAllTiles);
        // The list is cut to c.slots after the tiles are set: with 3 nothing changes, and with 1
        // the case {1, 0, -1} tries to remove the only slot.
        document.textureSlots.resize(static_cast<std::size_t>(c.slots));
        const DocumentSnapshot before(document);
        ExpectRefused(document, document.RemoveTextureSlot(c.index, c.replacement), before);
        EXPECT_FALSE(document.textureSlotsChanged);
    }
}

}  // namespace
}  // namespace qor
