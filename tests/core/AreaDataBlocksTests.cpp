/*
 * Exercises the area data reader and writer on sector texts made of Start Object ... End Object
 * blocks. ParseAreaDataText turns a sector's areaDataText into MapObjects appended to
 * document.placedObjects, recording each block's byte range and text and the sector's object count
 * and next block number. RebuildAreaDataText writes the sector text back from those objects. It
 * copies untouched bytes, edits or cuts out the blocks of moved or deleted objects, gives new or
 * arriving objects blocks from BuildObjectBlockText, and keeps the ObjectCount line in step.
 * AreaDataWritePath picks the file a sector folder is saved to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AreaDataBlocks.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

// The single message a failed rebuild reports, whichever block range is unusable.
const std::wstring kRebuildFailure =
    L"Objektblock kann nicht sicher gespeichert werden; Original und Backup bleiben erhalten.";

// A map of sizeX x sizeY empty sectors at CellScale 200 (sector side 25,600 units).
MapDocument MakeDocument(int sizeX, int sizeY) {
    MapDocument document;
    document.settings.CellScale = 200;
    document.settings.MapSize = {sizeX, sizeY};
    // Sectors go in with sx outer and sy inner; SectorOf depends on exactly that order.
    document.sectorGrid.reserve(static_cast<std::size_t>(sizeX * sizeY));
    for (int sx = 0; sx < sizeX; ++sx) {
        for (int sy = 0; sy < sizeY; ++sy) {
            document.sectorGrid.emplace_back();
            document.sectorGrid.back().sectorX = sx;
            document.sectorGrid.back().sectorY = sy;
        }
    }
    return document;
}

Sector& SectorOf(MapDocument& document, int sx, int sy) {
    // The index is sx * MapSize.y + sy, matching MakeDocument's fill order: in a 2 x 3 map, sector
    // (1,0) is element 3. There is no bounds check, so sx and sy must lie inside the map.
    return document.sectorGrid[static_cast<std::size_t>(sx * document.settings.MapSize.y + sy)];
}

void Load(MapDocument& document, int sx, int sy, const std::string& text) {
    Sector& sector = SectorOf(document, sx, sy);
    // ParseAreaDataText takes only the document and sector, so the text is stored first; objects
    // are appended to placedObjects, so loading a sector twice keeps the earlier objects as well.
    sector.areaDataText = text;
    ParseAreaDataText(document, sector);
}

std::string Rebuild(MapDocument& document, int sx, int sy) {
    std::string text;
    std::wstring message;
    // A failed rebuild fails the test and prints the returned message, but whatever text was
    // produced is still handed back.
    EXPECT_TRUE(RebuildAreaDataText(document, SectorOf(document, sx, sy), text, message)) << message;
    return text;
}

std::string Block(const std::string& number, const std::string& position, const std::string& id,
                  const std::string& rotation = "0#0#0", const std::string& bias = "0") {
    // One block in the layout the tests expect: header with the given number, then position, id,
    // rotation and bias lines indented four spaces, every line including End Object ended with
    // CRLF.
    return "Start Object" + number + "\r\n    " + position + "\r\n    " + id + "\r\n    " + rotation + "\r\n    " +
           bias + "\r\nEnd Object\r\n";
}

void ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    // ASSERT only leaves this helper, so a missing pattern is reported while the caller carries
    // on; only the first match is replaced.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Expected values of one parsed object: x and y are world coordinates and height already includes
// the bias.
struct ExpectedObject {
    std::uint32_t propertyId;
    float x, y, height, bias;
};

// One parser case: the sector the text goes into, the object count and next block number it should
// leave there, and the objects it should add, in order.
struct ParseCase {
    const char* name;
    int sx, sy;
    std::string text;
    int objectCount;
    int nextBlockNumber;
    std::vector<ExpectedObject> objects;
};

TEST(AreaDataParse, Cases) {
    // Raw bytes, NULs included; sizeof minus one keeps them all except the terminator when the
    // case builds its string.
    static const char kGarbage[] = "\0\xff\r\r\nStart Object\n\n#\n\xfe";
    const std::string head = "AreaDataFile\r\n";
    // Sector side is 25,600, so sector (1,0) has x origin 25,600: local 300 becomes 25,900. 25,000
    // is at least 25,600 - 1,024 = 24,576 and stays absolute, while 24,575 is below that and
    // becomes 50,175. Row 2 adds 51,200 to y, so 300 gives 51,500. Heights add the bias: 10 + 2.5
    // = 12.5. Id 4,294,967,303 is 2^32 + 7, so its low 32 bits give 7, while 2^32 gives 0 and is
    // dropped.
    const std::vector<ParseCase> cases = {
        {"sector-local x gets the sector origin",
         1,
         0,
         head + Block("000", "300 -500 10", "7", "1#2#90", "2.5"),
         1,
         1,
         {{7, 25900.0f, 500.0f, 12.5f, 2.5f}}},
        {"sector (0,0) takes x as it stands",
         0,
         0,
         head + Block("000", "300 -500 10", "7"),
         1,
         1,
         {{7, 300.0f, 500.0f, 10.0f, 0.0f}}},
        {"x not below origin - 1024 is absolute",
         1,
         0,
         head + Block("000", "25000 -500 10", "7"),
         1,
         1,
         {{7, 25000.0f, 500.0f, 10.0f, 0.0f}}},
        {"just below origin - 1024 is local",
         1,
         0,
         head + Block("000", "24575 -500 0", "7"),
         1,
         1,
         {{7, 50175.0f, 500.0f, 0.0f, 0.0f}}},
        {"y uses the sector row, signs are dropped",
         0,
         2,
         head + Block("000", "-300 300 0", "7"),
         1,
         1,
         {{7, 300.0f, 51500.0f, 0.0f, 0.0f}}},
        {"id 0 is dropped but counted",
         0,
         0,
         head + Block("004", "1 -1 0", "0") + Block("005", "1 -1 0", "8"),
         2,
         6,
         {{8, 1.0f, 1.0f, 0.0f, 0.0f}}},
        {"id that is not a number is dropped",
         0,
         0,
         head + Block("000", "1 -1 0", "x12") + "ObjectCount 1\r\n",
         1,
         1,
         {}},
        {"id beyond 64 bits is dropped", 0, 0, head + Block("000", "1 -1 0", "18446744073709551616"), 1, 1, {}},
        {"id keeps its low 32 bits",
         0,
         0,
         head + Block("000", "1 -1 0", "4294967303 trailing"),
         1,
         1,
         {{7, 1.0f, 1.0f, 0.0f, 0.0f}}},
        {"id of 2^32 has low bits 0 and is dropped", 0, 0, head + Block("000", "1 -1 0", "4294967296"), 1, 1, {}},
        {"Start Object without number opens a block",
         0,
         0,
         head + Block("", "1 -1 0", "9"),
         1,
         1,
         {{9, 1.0f, 1.0f, 0.0f, 0.0f}}},
        {"block number beyond 32 bits is ignored",
         0,
         0,
         head + Block("2147483648", "1 -1 0", "9"),
         1,
         1,
         {{9, 1.0f, 1.0f, 0.0f, 0.0f}}},
        {"largest block number does not overflow",
         0,
         0,
         head + Block("2147483647", "1 -1 0", "9"),
         1,
         2147483647,
         {{9, 1.0f, 1.0f, 0.0f, 0.0f}}},
        {"blank and sign before the block number",
         0,
         0,
         head + Block(" +41", "1 -1 0", "9"),
         1,
         42,
         {{9, 1.0f, 1.0f, 0.0f, 0.0f}}},
        {"ObjectCount raises the next block number",
         0,
         0,
         head + "ObjectCount 10\r\n" + Block("000", "1 -1 0", "9"),
         1,
         10,
         {{9, 1.0f, 1.0f, 0.0f, 0.0f}}},
        {"bad ObjectCount is ignored",
         0,
         0,
         head + "ObjectCount many\r\nObjectCount 99999999999\r\n" + Block("000", "1 -1 0", "9"),
         1,
         1,
         {{9, 1.0f, 1.0f, 0.0f, 0.0f}}},
        {"missing and bad floats read as 0",
         0,
         0,
         head + Block("000", "5", "9", "junk", "1.5"),
         1,
         1,
         {{9, 5.0f, 0.0f, 1.5f, 1.5f}}},
        {"unterminated block still yields its object",
         0,
         0,
         head + "Start Object000\n1 -1 0\n9\n0#0#0\n",
         1,
         1,
         {{9, 1.0f, 1.0f, 0.0f, 0.0f}}},
        {"lines outside blocks are ignored",
         0,
         0,
         "junk 1 2 3\n\n" + Block("000", "1 -1 0", "9") + "99\n",
         1,
         1,
         {{9, 1.0f, 1.0f, 0.0f, 0.0f}}},
        {"empty text", 0, 0, "", 0, 0, {}},
        {"garbage", 0, 0, std::string(kGarbage, sizeof kGarbage - 1), 1, 1, {}},
    };
    // Each case gets a fresh 2 x 3 map, so objects from earlier cases cannot pile up in
    // placedObjects.
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        MapDocument document = MakeDocument(2, 3);
        Load(document, c.sx, c.sy, c.text);
        const Sector& sector = SectorOf(document, c.sx, c.sy);
        // The count tallies every block opened, dropped ones included: ids 0 and 8 give 2. The
        // next block number is one past the highest readable block number (+41 gives 42, 005 gives
        // 6), stays at 2,147,483,647 rather than overflowing, and is raised by a valid ObjectCount
        // (10 gives 10); empty text leaves 0.
        EXPECT_EQ(sector.objectCount, c.objectCount);
        EXPECT_EQ(sector.nextBlockNumber, c.nextBlockNumber);
        // ASSERT ends the case before indexing when the number of objects differs.
        ASSERT_EQ(document.placedObjects.size(), c.objects.size());
        for (std::size_t i = 0; i < c.objects.size(); ++i) {
            const MapObject& object = document.placedObjects[i];
            EXPECT_EQ(object.propertyId, c.objects[i].propertyId);
            EXPECT_FLOAT_EQ(object.worldX, c.objects[i].x);
            EXPECT_FLOAT_EQ(object.worldY, c.objects[i].y);
            EXPECT_FLOAT_EQ(object.worldHeight, c.objects[i].height);
            EXPECT_FLOAT_EQ(object.heightBias, c.objects[i].bias);
            // Parsed objects are marked not new and belong to the sector whose text they came
            // from, both as current and as block sector.
            EXPECT_FALSE(object.isNew);
            EXPECT_EQ(object.currentSectorX, c.sx);
            EXPECT_EQ(object.currentSectorY, c.sy);
            EXPECT_EQ(object.blockSectorX, c.sx);
            EXPECT_EQ(object.blockSectorY, c.sy);
        }
    }
}

TEST(AreaDataParse, RotationAndBlockRanges) {
    // Tab indents, LF endings and an extra line before End Object; the block's range covers all of
    // it, up to and including the End line's break.
    const std::string first = "Start Object000\n\t1 -2 3\n\t11\n\t10#-20.5#350\n\t4\n\textra line\nEnd Object\n";
    const std::string second = "  Start Object001\r\n  1 -2 3\r\n  12\r\n  0#0#0\r\n  0\r\n  End Object";
    const std::string unterminated = "Start Object002\n1 -2 3\n13\n0#0#0\n";
    MapDocument document = MakeDocument(1, 1);
    // Both texts go into the same sector and the second load appends, so placedObjects holds
    // first, second, first again, then the unterminated block.
    Load(document, 0, 0, "AreaDataFile\n" + first + "between\n" + second);
    Load(document, 0, 0, "AreaDataFile\n" + first + unterminated);
    ASSERT_EQ(document.placedObjects.size(), 4u);

    const MapObject& a = document.placedObjects[0];
    EXPECT_FLOAT_EQ(a.tiltX, 10.0f);
    EXPECT_FLOAT_EQ(a.tiltY, -20.5f);
    EXPECT_FLOAT_EQ(a.heading, 350.0f);
    // Stored height 3 plus bias 4.
    EXPECT_FLOAT_EQ(a.worldHeight, 7.0f);
    // AreaDataFile plus LF is 13 bytes, so the first block starts at offset 13.
    EXPECT_EQ(a.blockOffset, 13);
    EXPECT_EQ(a.blockLength, static_cast<int>(first.size()));
    EXPECT_EQ(a.blockText, first);

    // The last block has no final line break: its range ends with the text.
    const MapObject& b = document.placedObjects[1];
    // 8 is the length of between plus its LF; the range begins at the line start, so the leading
    // blanks are inside it.
    EXPECT_EQ(b.blockOffset, static_cast<int>(13 + first.size() + 8));
    EXPECT_EQ(b.blockLength, static_cast<int>(second.size()));
    EXPECT_EQ(b.blockText, second);

    const MapObject& c = document.placedObjects[3];
    EXPECT_EQ(c.propertyId, 13u);
    EXPECT_EQ(c.blockOffset, static_cast<int>(13 + first.size()));
    // A block with no End Object still yields its object but gets no range: length 0 and empty
    // text.
    EXPECT_EQ(c.blockLength, 0);
    EXPECT_TRUE(c.blockText.empty());
}

TEST(AreaDataParse, HugeNumbersAreReadFromTheirFirstDigits) {
    // One number of 300,000 fraction digits in every numeric line: read as short ones, and the
    // block and the text stay whole.
    const std::string digits(300000, '0');
    const std::string block = Block("000", "1.5" + digits + " -2 3." + digits, "11", "10.25" + digits + "#20#30");
    MapDocument document = MakeDocument(1, 1);
    // The ObjectCount value is 1 followed by all the zeros, far past 32 bits; only the object and
    // its block text are checked here.
    Load(document, 0, 0, "ObjectCount 1" + digits + "\r\n" + block);
    ASSERT_EQ(document.placedObjects.size(), 1u);
    const MapObject& object = document.placedObjects[0];
    EXPECT_EQ(object.propertyId, 11u);
    // Reading the first digits of 3.000... gives 3, and a bias of 0 leaves that as the height.
    EXPECT_FLOAT_EQ(object.worldHeight, 3.0f);
    EXPECT_FLOAT_EQ(object.tiltX, 10.25f);
    EXPECT_FLOAT_EQ(object.heading, 30.0f);
    EXPECT_EQ(object.blockText, block);
}

TEST(AreaDataBlockText, FreshBlockAndRenumbering) {
    MapObject placed;
    // An id above the signed 32-bit range must be written as an unsigned number.
    placed.propertyId = 4000000000u;
    placed.worldX = 1234.5f;
    placed.worldY = 0.0f;
    placed.worldHeight = -2.0000004f;
    placed.heading = 45.25f;
    // A fresh block pads its number to three digits. It writes x, then y negated (0 gives
    // -0.000000), then height minus bias, each with six decimals, and rotation as
    // tiltX#tiltY#heading. Every line gets a four-space indent and CRLF; -2.0000004 prints as
    // -2.000000.
    EXPECT_EQ(BuildObjectBlockText(placed, 7),
              "Start Object007\r\n    1234.500000 -0.000000 -2.000000\r\n    4000000000\r\n"
              "    0.000000#0.000000#45.250000\r\n    0.000000\r\nEnd Object\r\n");
    // A negative number still produces block 000.
    EXPECT_EQ(BuildObjectBlockText(placed, -1).substr(0, 17), "Start Object000\r\n");
    // Numbers longer than three digits are written whole, not cut.
    EXPECT_EQ(BuildObjectBlockText(placed, 1234).substr(0, 18), "Start Object1234\r\n");

    MapObject stored = placed;
    stored.worldY = 10.0f;
    stored.worldHeight = 8.0f;
    stored.heightBias = 3.0f;
    // A stored block with mixed endings, a blank line, words after the header and after the
    // rotation, blanks after End Object and an extra line.
    stored.blockText = "\tStart Object012 tail\n\n\t1 -2 3\r\n\t77\n\t0#0#0 x\n\t3\n\tmore\nEnd Object  \r\n";
    // With -1 the stored text is kept line for line except position and rotation. Position becomes
    // 1234.5, -10 and 8 - 3 = 5, keeping its indent and its own CRLF. The rotation line is
    // rewritten without its trailing word. The header, id, bias and extra lines and the End line's
    // blanks are untouched.
    EXPECT_EQ(BuildObjectBlockText(stored, -1),
              "\tStart Object012 tail\n\n\t1234.500000 -10.000000 5.000000\r\n\t77\n"
              "\t0.000000#0.000000#45.250000\n\t3\n\tmore\nEnd Object  \r\n");
    // Renumbering rewrites the header to Start Object005 without its tail and trims the blanks
    // from the End line; every other line matches the -1 result.
    EXPECT_EQ(BuildObjectBlockText(stored, 5),
              "\tStart Object005\n\n\t1234.500000 -10.000000 5.000000\r\n\t77\n"
              "\t0.000000#0.000000#45.250000\n\t3\n\tmore\nEnd Object\r\n");

    // A count line inside a block is not a data line to the reader, so the position
    // must still land on the real position line.
    stored.blockText = "Start Object001\nObjectCount 4\n1 -2 3\n77\n0#0#0\n3\nEnd Object\n";
    EXPECT_EQ(BuildObjectBlockText(stored, -1),
              "Start Object001\nObjectCount 4\n1234.500000 -10.000000 5.000000\n77\n"
              "0.000000#0.000000#45.250000\n3\nEnd Object\n");
}

// Two stored blocks in different styles between other lines, ending with a line break.
const std::string kStyledFile =
    "AreaDataFile\n"
    "ObjectCount 2\n"
    "Start Object000\n"
    "\t300.000000 -500.000000 10.000000\n"
    "\t7\n"
    "\t0.000000#0.000000#90.000000\n"
    "\t2.000000\n"
    "\tunread line\n"
    "End Object\n"
    "; kept between blocks\r\n"
    "  Start Object001\r\n"
    "  1.5 -2.5 3.5\r\n"
    "  8\r\n"
    "  1#2#3\r\n"
    "  0.25\r\n"
    "  End Object\r\n"
    "trailing words\n";

TEST(AreaDataRebuild, UntouchedTextIsCopiedExactly) {
    MapDocument document = MakeDocument(1, 1);
    Load(document, 0, 0, kStyledFile);
    ASSERT_EQ(document.placedObjects.size(), 2u);
    // With nothing modified, the rebuild returns the loaded bytes exactly, mixed line endings,
    // unread lines and text between blocks included.
    EXPECT_EQ(Rebuild(document, 0, 0), kStyledFile);

    // A stored count above the next block number stays as it is.
    std::string highCount = kStyledFile;
    // A count of 9 is above the next block number 2, so it is left alone.
    ReplaceOnce(highCount, "ObjectCount 2", "ObjectCount 9");
    Load(document, 0, 0, highCount);
    EXPECT_EQ(Rebuild(document, 0, 0), highCount);

    // Without a final line break the text gains CRLF; the count line is appended when missing.
    const std::string open = "AreaDataFile\r\nObjectCount 1\r\n" + Block("000", "1 -1 0", "9") + "last";
    Load(document, 0, 0, open);
    // Only the last line gains CRLF; the count 1 already matches, so nothing else changes.
    EXPECT_EQ(Rebuild(document, 0, 0), open + "\r\n");
    const std::string noCount = "AreaDataFile\n" + Block("000", "1 -1 0", "9");
    Load(document, 0, 0, noCount);
    // With no count line at all, ObjectCount 1 and CRLF are appended after the last line.
    EXPECT_EQ(Rebuild(document, 0, 0), noCount + "ObjectCount 1\r\n");
}

TEST(AreaDataRebuild, CountLinesAreMatchedWithoutCase) {
    MapDocument document = MakeDocument(1, 1);
    Load(document, 0, 0, "AreaDataFile\n" + Block("000", "1 -1 0", "9") + "objectcount 1\n");
    // A lower-case count line is recognised and, being correct, is kept as written.
    EXPECT_EQ(Rebuild(document, 0, 0), "AreaDataFile\n" + Block("000", "1 -1 0", "9") + "objectcount 1\n");
    // Unreadable or wrong counts are rewritten in place rather than joined by a second line.
    Load(document, 0, 0, "AreaDataFile\nOBJECTCOUNT lots\n" + Block("000", "1 -1 0", "9") + "ObjectCount 0\n");
    // Both count lines are rewritten to ObjectCount 1 with CRLF, even though the file uses LF.
    EXPECT_EQ(Rebuild(document, 0, 0),
              "AreaDataFile\nObjectCount 1\r\n" + Block("000", "1 -1 0", "9") + "ObjectCount 1\r\n");
}

TEST(AreaDataRebuild, MovedObjectRewritesOnlyItsPositionLine) {
    // Each pass moves one of the two styled blocks in turn.
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        MapDocument document = MakeDocument(1, 1);
        Load(document, 0, 0, kStyledFile);
        MapObject& object = document.placedObjects[static_cast<std::size_t>(which)];
        object.worldX = 640.0f;
        object.worldY = 0.0f;
        // Adding the bias makes the written height exactly 11, since the position line stores
        // height minus bias.
        object.worldHeight = object.heightBias + 11.0f;
        object.modified = true;

        std::string expected = kStyledFile;
        if (which == 0) {
            // Y 0 is written negated as -0.000000; the tab indent and LF of this block's line are
            // kept.
            ReplaceOnce(expected, "\t300.000000 -500.000000 10.000000\n", "\t640.000000 -0.000000 11.000000\n");
        } else {
            ReplaceOnce(expected, "  1.5 -2.5 3.5\r\n", "  640.000000 -0.000000 11.000000\r\n");
            // The rotation line is written again too; only its number format changes here.
            ReplaceOnce(expected, "  1#2#3\r\n", "  1.000000#2.000000#3.000000\r\n");
        }
        const std::string rebuilt = Rebuild(document, 0, 0);
        EXPECT_EQ(rebuilt, expected);

        // Loading the result gives the moved position back with its bias.
        MapDocument reloaded = MakeDocument(1, 1);
        // Parsing the rebuilt text must give back the same position and id.
        Load(reloaded, 0, 0, rebuilt);
        ASSERT_EQ(reloaded.placedObjects.size(), 2u);
        const MapObject& again = reloaded.placedObjects[static_cast<std::size_t>(which)];
        EXPECT_FLOAT_EQ(again.worldX, 640.0f);
        EXPECT_FLOAT_EQ(again.worldY, 0.0f);
        EXPECT_FLOAT_EQ(again.worldHeight, object.worldHeight);
        EXPECT_EQ(again.propertyId, object.propertyId);
    }
}

TEST(AreaDataRebuild, DeletedBlocksDisappearWhole) {
    MapDocument document = MakeDocument(1, 1);
    Load(document, 0, 0, kStyledFile);
    document.placedObjects[0].deleted = true;
    document.placedObjects[0].modified = true;  // deleted and modified together is still one removal
    const std::size_t start = kStyledFile.find("Start Object000");
    const std::size_t end = kStyledFile.find("; kept");
    std::string expected = kStyledFile;
    // The cut runs from the Start line through the End line's break and stops at the comment line
    // that follows.
    expected.erase(start, end - start);
    EXPECT_EQ(Rebuild(document, 0, 0), expected);

    document.placedObjects[1].deleted = true;
    // With both blocks gone the count stays 2; the rebuild does not lower it.
    EXPECT_EQ(Rebuild(document, 0, 0), "AreaDataFile\nObjectCount 2\n; kept between blocks\r\ntrailing words\n");
}

TEST(AreaDataRebuild, ObjectMovedToAnotherSectorGetsANewBlockThere) {
    MapDocument document = MakeDocument(2, 1);
    // Sector A's file ends without a line break right after the block's End line.
    const std::string blockA = "Start Object000\n  100 -200 5\n  31\n  0#0#180\n  1\n  kept\nEnd Object";
    const std::string textA = "AreaDataFile\nObjectCount 1\n" + blockA;
    const std::string textB = "AreaDataFile\r\nObjectCount 3\r\n" + Block("002", "500 -600 0", "40");
    Load(document, 0, 0, textA);
    Load(document, 1, 0, textB);
    ASSERT_EQ(document.placedObjects.size(), 2u);
    // Block 002 in sector B makes its next block number 3.
    ASSERT_EQ(SectorOf(document, 1, 0).nextBlockNumber, 3);

    MapObject& moved = document.placedObjects[0];
    // 25,700 is sector 1's origin 25,600 plus 100; currentSectorX is changed with it, while
    // blockSectorX still names sector A.
    moved.worldX = 25700.0f;
    moved.currentSectorX = 1;
    moved.modified = true;

    // Sector A loses the whole block and keeps its count line; no break is added, since the text
    // now ends with one.
    EXPECT_EQ(Rebuild(document, 0, 0), "AreaDataFile\nObjectCount 1\n");
    const std::string rebuiltB = Rebuild(document, 1, 0);
    // Sector B gets the moved block as number 3, copied from its stored text with position and
    // rotation rewritten and CRLF added after the End line. Its count rises to 4 in place with B's
    // CRLF. 25,700 is not below 25,600 - 1,024, so the absolute x reads back unchanged.
    EXPECT_EQ(rebuiltB, "AreaDataFile\r\nObjectCount 4\r\n" + Block("002", "500 -600 0", "40") +
                            "Start Object003\n  25700.000000 -200.000000 5.000000\n  31\n"
                            "  0.000000#0.000000#180.000000\n  1\n  kept\nEnd Object\r\n");

    MapDocument reloaded = MakeDocument(2, 1);
    Load(reloaded, 1, 0, rebuiltB);
    ASSERT_EQ(reloaded.placedObjects.size(), 2u);
    EXPECT_EQ(reloaded.placedObjects[1].propertyId, 31u);
    EXPECT_FLOAT_EQ(reloaded.placedObjects[1].worldX, 25700.0f);
    // Stored height 5 plus bias 1.
    EXPECT_FLOAT_EQ(reloaded.placedObjects[1].worldHeight, 6.0f);
    EXPECT_EQ(SectorOf(reloaded, 1, 0).nextBlockNumber, 4);
}

TEST(AreaDataRebuild, NewMapGetsFreshBlocksAndCount) {
    MapDocument document = MakeDocument(2, 1);
    Load(document, 0, 0, "AreaDataFile\r\n");
    // Adds a new object to placedObjects and returns its index, so the caller can adjust it
    // further.
    const auto place = [&document](std::uint32_t id, float x, float y, float height, float heading) {
        MapObject object;
        object.propertyId = id;
        object.worldX = x;
        object.worldY = y;
        object.worldHeight = height;
        object.heading = heading;
        object.isNew = true;
        document.placedObjects.push_back(object);
        return document.placedObjects.size() - 1;
    };
    place(101, 100.0f, 0.0f, 12.5f, 90.0f);
    // A deleted new object is not written.
    document.placedObjects[place(999, 1.0f, 1.0f, 0.0f, 0.0f)].deleted = true;
    // This one is assigned to sector 1, so it stays out of sector 0's text.
    document.placedObjects[place(998, 30000.0f, 1.0f, 0.0f, 0.0f)].currentSectorX = 1;
    // 359.9999999 rounds to 360 as a float, so it is written as 360.000000.
    place(102, 2000.125f, 300.5f, -4.0f, 359.9999999f);

    const std::string expected =
        "AreaDataFile\r\n"
        "Start Object000\r\n    100.000000 -0.000000 12.500000\r\n    101\r\n"
        "    0.000000#0.000000#90.000000\r\n    0.000000\r\nEnd Object\r\n"
        "Start Object001\r\n    2000.125000 -300.500000 -4.000000\r\n    102\r\n"
        "    0.000000#0.000000#360.000000\r\n    0.000000\r\nEnd Object\r\n"
        "ObjectCount 2\r\n";
    // Fresh blocks are numbered from 000 in placement order, and the missing count line is
    // appended with the two written blocks.
    EXPECT_EQ(Rebuild(document, 0, 0), expected);
    // Rebuilding again gives the same file: the document is not changed by a rebuild.
    EXPECT_EQ(Rebuild(document, 0, 0), expected);

    // An empty loaded text starts from the header line.
    SectorOf(document, 0, 0).areaDataText.clear();
    // Empty text still gets the AreaDataFile header before the blocks.
    EXPECT_EQ(Rebuild(document, 0, 0), expected);
}

TEST(AreaDataRebuild, BlocksThatCannotBeCutOutFail) {
    const std::string text = "AreaDataFile\n" + Block("000", "1 -1 0", "9") + Block("001", "2 -2 0", "10");
    struct Case {
        const char* name;
        int offset0, length0, offset1, length1;
    };
    // Length of AreaDataFile plus LF, which is where block 000 starts.
    const int first = 13;
    const int size = static_cast<int>(Block("000", "1 -1 0", "9").size());
    const int total = static_cast<int>(text.size());
    // Each case spoils one range: length 0, a first block reaching one byte into the second, a
    // second block one byte past the end of the text, or a negative offset or length.
    const std::vector<Case> cases = {
        {"no closing line", first, 0, first + size, size},
        {"overlapping", first, size + 1, first + size, size},
        {"past the end", first, size, first + size, total - first - size + 1},
        {"negative offset", -1, size, first + size, size},
        {"negative length", first, -5, first + size, size},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapDocument document = MakeDocument(1, 1);
        Load(document, 0, 0, text);
        ASSERT_EQ(document.placedObjects.size(), 2u);
        document.placedObjects[0].blockOffset = c.offset0;
        document.placedObjects[0].blockLength = c.length0;
        document.placedObjects[1].blockOffset = c.offset1;
        document.placedObjects[1].blockLength = c.length1;
        // Marking both objects modified makes the rebuild use both ranges.
        for (MapObject& object : document.placedObjects) object.modified = true;
        std::string rebuilt;
        std::wstring message;
        // An unusable range fails the whole rebuild with the fixed message rather than producing
        // partial text.
        EXPECT_FALSE(RebuildAreaDataText(document, SectorOf(document, 0, 0), rebuilt, message));
        EXPECT_EQ(message, kRebuildFailure);
    }

    // An unterminated block is only a problem once its object changes.
    MapDocument document = MakeDocument(1, 1);
    const std::string open = "AreaDataFile\nStart Object000\n1 -1 0\n9\n0#0#0\n";
    Load(document, 0, 0, open);
    ASSERT_EQ(document.placedObjects.size(), 1u);
    // Left untouched, the unterminated block is copied as it is and the missing count line is
    // appended.
    EXPECT_EQ(Rebuild(document, 0, 0), open + "ObjectCount 1\r\n");
    // Deleting needs the block's range, which it lacks, so this rebuild fails.
    document.placedObjects[0].deleted = true;
    std::string rebuilt;
    std::wstring message;
    EXPECT_FALSE(RebuildAreaDataText(document, SectorOf(document, 0, 0), rebuilt, message));
    EXPECT_EQ(message, kRebuildFailure);
}

TEST(AreaDataWritePath, PrefersAnExistingFile) {
    test::TempFolder folder;
    // The default is AreaData.txt inside the folder; a trailing backslash gives the same path.
    EXPECT_EQ(AreaDataWritePath(folder.Path()), folder / L"AreaData.txt");
    EXPECT_EQ(AreaDataWritePath(folder.Path() + L"\\"), folder / L"AreaData.txt");

    // A folder of that name is no file to write to.
    ASSERT_TRUE(test::WriteFileBytes(folder / L"sub\\AreaData.txt\\x", "x"));
    // The folder sitting at that name does not change the result: the plain default path comes
    // back.
    EXPECT_EQ(AreaDataWritePath(folder / L"sub"), folder / L"sub\\AreaData.txt");

    ASSERT_TRUE(test::WriteFileBytes(folder / L"lower\\areadata.txt", "AreaDataFile\r\n"));
    const std::wstring path = AreaDataWritePath(folder / L"lower");
    // Either spelling is accepted, provided it reaches the bytes of the existing lower-case file.
    EXPECT_TRUE(path == folder / L"lower\\AreaData.txt" || path == folder / L"lower\\areadata.txt");
    EXPECT_EQ(test::ReadFileBytes(path), "AreaDataFile\r\n");
}

}  // namespace
}  // namespace qor
