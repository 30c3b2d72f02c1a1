/*
 * Checks that rebuilding a sector's area-data text without the objects of some ids drops their
 * blocks, renumbers the blocks that remain and sets the object count. Each case text is first
 * parsed into a flat one-sector map, so the rebuild gets the placed objects the parser found. The
 * text is then rebuilt without id 7, and the test compares the success flag, the new text and the
 * number of blocks removed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/ExportCleanup.h"
#include "core/AreaDataBlocks.h"
#include "tests/support/MapFixtures.h"

namespace qor {
namespace {

// One object block as the parser reads it: "Start Object" with the three-digit number, a position
// line, the id line, two more tab-indented lines, then "End Object", each ending in CRLF.
std::string Block(const std::string& number, const std::string& id) {
    return "Start Object" + number + "\r\n\t100 -200 0\r\n\t" + id + "\r\n\t0#0#0\r\n\t0\r\nEnd Object\r\n";
}

struct RebuildCase {
    const char* name;
    std::string text;
    bool ok;
    std::string expected;
    int removed;
};

// Shown by the cases: blocks are renumbered from 000 with no gaps, and text between blocks stays
// in place. Every ObjectCount line, whatever its case or separator, becomes "ObjectCount n" with
// CRLF, and one is appended if none exists. A last line without an ending gets CRLF.
TEST(ExportCleanup, RebuildsAreaDataWithoutRemovedIds) {
    const std::string head = "AreaDataFile\r\n\r\n";
    const std::vector<RebuildCase> cases = {
        {"removed blocks go, the rest is numbered without gaps and counted",
         head + "ObjectCount 4\r\n" + Block("000", "7") + Block("001", "5") + "; between\r\n" + Block("002", "7") +
             Block("017", "6"),
         true, head + "ObjectCount 2\r\n" + Block("000", "5") + "; between\r\n" + Block("001", "6"), 2},
        {"a missing ObjectCount line is appended", head + Block("000", "5") + Block("001", "7"), true,
         head + Block("000", "5") + "ObjectCount 1\r\n", 1},
        {"an unterminated last line keeps its own line", head + Block("000", "7") + "tail", true,
         head + "tail\r\nObjectCount 0\r\n", 1},
        {"every ObjectCount line is set, whatever its case",
         "objectcount 9\nAreaDataFile\n" + Block("003", "5") + "OBJECTCOUNT\t1", true,
         "ObjectCount 1\r\nAreaDataFile\n" + Block("000", "5") + "ObjectCount 1\r\n", 0},
        {"a block without its closing line stops the rebuild",
         head + Block("000", "7") + "Start Object001\r\n\t1 1 0\r\n\t5\r\n\t0#0#0\r\n\t0\r\n", false, "", 1},
    };
    // A new one-sector document per case, so no parsed object carries over from the case before.
    for (const RebuildCase& c : cases) {
        MapDocument document = test::MakeFlatDocument(1, 1);
        Sector& sector = document.sectorGrid[0];
        sector.areaDataText = c.text;
        // The rebuild is given the objects this parse placed, so ParseAreaDataText must run before
        // the pointers are collected.
        ParseAreaDataText(document, sector);
        std::vector<const MapObject*> objects;
        for (const MapObject& object : document.placedObjects) objects.push_back(&object);
        std::string text;
        std::int32_t removed = 0;
        // The removed count is checked even when the rebuild fails: the unclosed block case stops
        // the rebuild but still reports the one block of id 7 it met before the open block.
        EXPECT_EQ(RebuildAreaDataWithout(sector.areaDataText, objects, {7}, text, removed), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(text, c.expected) << c.name;
        }
        EXPECT_EQ(removed, c.removed) << c.name;
    }
}

}  // namespace
}  // namespace qor
