// A small map folder written by the test, read with the map-file readers and written
// back with the writers: unchanged data must give back the same bytes, and an edit
// must change only the lines it concerns.

#include <gtest/gtest.h>

#include <string>

#include "core/AreaDataBlocks.h"
#include "core/ByteView.h"
#include "core/FileIo.h"
#include "core/MapFolderFiles.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

// Setting text that mixes tabs and a single space as separators and holds a blank line and a
// comment line, so rewriting one value must keep every other byte as it stands.
constexpr char kSettings[] =
    "ScriptType\tMapSetting\r\n\r\n# a comment\r\nCellScale 200\r\nHeightScale\t0.500000\r\n"
    "MapSize\t2\t1\r\nBasePosition\t0\t0\r\nTextureSet\ttextureset\\forest.txt\r\nEnvironment\tenv\\day.msenv\r\n";

// Two object blocks laid out differently: the first uses CRLF and four-space indents, the second
// LF, two tabs, short numbers and a fifth line of its own. A rebuild must leave each block's
// formatting alone unless one of its values changes.
constexpr char kAreaData[] =
    "AreaDataFile\r\n\r\n"
    "Start Object000\r\n"
    "    1200.000000 -3400.000000 500.000000\r\n"
    "    10011\r\n"
    "    0.000000#0.000000#90.000000\r\n"
    "    0.000000\r\n"
    "End Object\r\n"
    "Start Object001\n"
    "\t\t700.5 -800.25 12\n"
    "\t\t20022\n"
    "\t\t1#2#3\n"
    "\t\t4\n"
    "\t\textra line kept\n"
    "End Object\n"
    "ObjectCount 2\r\n";

// Fills a file of the given size with a repeating pattern, so every byte position is checked on
// write-back. For seed 0, byte 1 is 131 >> 3 = 16. Another seed shifts the pattern, so the two
// sectors and the height and tile files all differ.
std::string PatternBytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed) >> 3);
    return bytes;
}

// Water bytes as the writer itself produces them from 300 levels alternating between 2400 and
// 2250. Reading them and writing them again must give the same bytes.
std::string CanonicalWater() {
    Sector sector;
    for (int i = 0; i < 300; ++i) sector.waterLevels[i] = i % 2 == 0 ? 2400 : 2250;
    std::string bytes;
    WriteWaterFile(sector, bytes);
    return bytes;
}

class MapFolderRoundTrip : public ::testing::Test {
protected:
    // Builds a map two sectors wide and one high. Sector 0 holds the hand-written object blocks
    // and sector 1 the empty area-data text; both get the same attribute, water and area-property
    // contents.
    void SetUp() override {
        WriteFileBytes(folder_ / L"Setting.txt", kSettings);
        for (int sx = 0; sx < 2; ++sx) {
            const std::wstring sector = folder_ / SectorFolderName(sx, 0);
            WriteFileBytes(sector + L"\\height.raw", PatternBytes(kHeightFileSize, sx));
            WriteFileBytes(sector + L"\\tile.raw", PatternBytes(kTileFileSize, sx + 7));
            WriteFileBytes(sector + L"\\attr.atr", AttributeFileBytes(Sector::AttributeGrid{}));
            WriteFileBytes(sector + L"\\water.wtr", CanonicalWater());
            WriteFileBytes(sector + L"\\AreaData.txt", sx == 0 ? kAreaData : std::string(kNewAreaDataText));
            WriteFileBytes(sector + L"\\AreaProperty.txt", "ScriptType AreaProperty\r\n\r\nNumWater 2\r\n");
        }
    }

    // What the loader does for each sector, with the readers under test.
    MapDocument Read() {
        MapDocument document;
        document.folderPath = folder_.Path();
        std::wstring message;
        EXPECT_TRUE(ReadMapSettings(folder_ / L"Setting.txt", document.settings, message));
        // Only the sectors that MapSize declares are read, so the settings must be read first.
        // Height, tile and attribute readers return whether their file was usable; the water
        // loader records that on the sector itself.
        for (int sx = 0; sx < document.settings.MapSize.x; ++sx) {
            Sector& sector = document.sectorGrid.emplace_back();
            sector.sectorX = sx;
            sector.sectorFolder = folder_ / SectorFolderName(sx, 0);
            sector.heightPresent = ReadHeightFile(sector.sectorFolder + L"\\height.raw", sector);
            sector.tilesPresent = ReadTileFile(sector.sectorFolder + L"\\tile.raw", sector);
            sector.attributesPresent = ReadAttributeFile(sector.sectorFolder + L"\\attr.atr", sector);
            LoadWaterFile(sector.sectorFolder + L"\\water.wtr", sector);
            ReadWholeFile(sector.sectorFolder + L"\\AreaData.txt", sector.areaDataText);
            // Parsing takes the document as well as the sector because the objects go into the
            // document's shared placedObjects list.
            ParseAreaDataText(document, sector);
        }
        return document;
    }

    // Reads one file of a sector in row 0. name is appended to the folder path as it is, so it
    // must start with a backslash.
    std::string File(int sx, const wchar_t* name) { return ReadFileBytes(folder_ / SectorFolderName(sx, 0) + name); }

    TempFolder folder_;
};

TEST_F(MapFolderRoundTrip, UnchangedMapWritesBackIdentically) {
    const MapDocument document = Read();
    ASSERT_EQ(document.sectorGrid.size(), 2u);
    ASSERT_EQ(document.placedObjects.size(), 2u);
    // Writing the Environment value just read back into the original text must return it
    // unchanged, comment and blank line included.
    EXPECT_EQ(ReplaceSettingValue(kSettings, "Environment", document.settings.Environment), kSettings);
    for (const Sector& sector : document.sectorGrid) {
        const int sx = sector.sectorX;
        ASSERT_TRUE(sector.heightPresent && sector.tilesPresent && sector.attributesPresent && sector.waterFileUsable);
        EXPECT_EQ(HeightFileBytes(sector.heightGrid), File(sx, L"\\height.raw"));
        EXPECT_EQ(TileFileBytes(sector.tileGrid), File(sx, L"\\tile.raw"));
        EXPECT_EQ(AttributeFileBytes(sector.attributeGrid), File(sx, L"\\attr.atr"));
        std::string water;
        ASSERT_TRUE(WriteWaterFile(sector, water));
        EXPECT_EQ(water, File(sx, L"\\water.wtr"));
        // The byte at offset 6 of the freshly written water file is passed as the water count.
        // With the two levels 2400 and 2250, the existing NumWater 2 line must come back
        // unchanged.
        EXPECT_EQ(UpdateNumWaterText(File(sx, L"\\AreaProperty.txt"), static_cast<std::uint8_t>(water[6])),
                  File(sx, L"\\AreaProperty.txt"));
    }
    // A save rewrites AreaData.txt only for sectors whose objects changed; a rebuild of an
    // unchanged file that already has its count line gives it back as it was.
    std::string areaData;
    std::wstring message;
    ASSERT_TRUE(RebuildAreaDataText(document, document.sectorGrid[0], areaData, message));
    EXPECT_EQ(areaData, kAreaData);
}

// Moves the second object and turns it, and adds a new object to sector 1. Sector 0 must keep
// every byte except the two lines that changed, and sector 1 must get the new block appended.
TEST_F(MapFolderRoundTrip, EditedObjectChangesOnlyItsOwnLinesAndNewObjectsAreAppended) {
    MapDocument document = Read();
    MapObject& moved = document.placedObjects[1];
    EXPECT_FLOAT_EQ(moved.worldX, 700.5f);
    EXPECT_FLOAT_EQ(moved.worldHeight, 16.0f);  // 12 plus the bias 4
    // Only this block's position line and rotation line change. Its id, bias and extra line, and
    // all of Object000, must come back verbatim.
    moved.worldX = 900.0f;
    moved.heading = 45.0f;
    moved.modified = true;

    MapObject added;
    added.propertyId = 30033;
    added.worldX = 26000.0f;
    added.worldY = 100.0f;
    added.worldHeight = 50.0f;
    added.currentSectorX = 1;
    added.isNew = true;
    document.placedObjects.push_back(added);

    std::string text;
    std::wstring message;
    ASSERT_TRUE(RebuildAreaDataText(document, document.sectorGrid[0], text, message));
    std::string expected = kAreaData;
    // Changed lines are written in six-decimal form, with the block's own tab indent and LF
    // ending. The height goes back as 12 because the bias 4 is taken off the 16 held in memory. 19
    // and 8 are the lengths of the original lines being replaced.
    expected.replace(expected.find("\t\t700.5 -800.25 12\n"), 19, "\t\t900.000000 -800.250000 12.000000\n");
    // The heading replaces the third rotation value; the other two are rewritten as 1.000000 and
    // 2.000000.
    expected.replace(expected.find("\t\t1#2#3\n"), 8, "\t\t1.000000#2.000000#45.000000\n");
    EXPECT_EQ(text, expected);

    // Sector 1 starts from the empty area-data text, so the added object becomes Object000 and the
    // count line reads 1. Its y of 100 is written as -100, and rotation and bias default to zero.
    ASSERT_TRUE(RebuildAreaDataText(document, document.sectorGrid[1], text, message));
    EXPECT_EQ(text,
              "AreaDataFile\r\n"
              "Start Object000\r\n"
              "    26000.000000 -100.000000 50.000000\r\n"
              "    30033\r\n"
              "    0.000000#0.000000#0.000000\r\n"
              "    0.000000\r\n"
              "End Object\r\n"
              "ObjectCount 1\r\n");
}

}  // namespace
}  // namespace qor
