// Loading map folders that the tests write themselves, the report of what the load found,
// the texture set and the search for map folders.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/MapFolderFiles.h"
#include "core/MapFolderScan.h"
#include "core/MapLoading.h"
#include "core/TextHelpers.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestShare.h"

namespace qor {
namespace {

using test::TempFolder;
using test::WriteFileBytes;

// Settings for a 2 by 3 map that name both a texture set and an environment, so a complete load
// reports no missing setting.
constexpr char kSettings[] =
    "ScriptType\tMapSetting\r\n\r\nCellScale\t200\r\nMapSize\t2\t3\r\n"
    "TextureSet\ttextureset\\forest.txt\r\nEnvironment\tenvironment\\day.msenv\r\n";

// One object block with its count line. Put into sector (1,0), its local x of 300 becomes world x
// 25900 once the load adds that column's 25600.
constexpr char kOneObject[] =
    "AreaDataFile\r\nStart Object000\r\n    300.000000 -500.000000 10.000000\r\n    10011\r\n"
    "    0.000000#0.000000#90.000000\r\n    0.000000\r\nEnd Object\r\nObjectCount 1\r\n";

// Height file bytes from a grid with every vertex, border ring included, set to one value, so a
// sector's min and max both equal that value.
std::string HeightBytes(std::uint16_t height) {
    Sector::HeightGrid grid;
    grid.fill(height);
    return HeightFileBytes(grid);
}

// A DDS start whose header is intact or damaged (a pitch flag on DXT1 shows black in the game).
std::string DdsBytes(bool damaged) {
    // Only the 128-byte header is built: the "DDS " magic, a header size of 124 and an 8 by 8
    // image. No pixel data follows.
    std::string bytes(128, '\0');
    const auto put = [&bytes](std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
    };
    bytes.replace(0, 4, "DDS ");
    put(4, 124);
    // The damaged header adds the pitch flag 0x8 and leaves the pitch field at 0. The intact one
    // adds the linear-size flag 0x80000 with 32: four 8-byte DXT1 blocks cover 8 by 8 pixels.
    put(8, 0x1007 | (damaged ? 0x8 : 0x80000));
    put(12, 8);
    put(16, 8);
    put(20, damaged ? 0 : 32);
    // Pixel-format part: its size of 32, the fourCC flag, then the DXT1 code.
    put(76, 32);
    put(80, 0x4);
    bytes.replace(84, 4, "DXT1");
    return bytes;
}

// Each test gets its own temporary map folder. The helpers write sector files by column and row,
// and Load runs LoadMap on the whole folder.
class MapLoading : public ::testing::Test {
protected:
    std::wstring SectorPath(int sx, int sy, const wchar_t* name) const {
        return folder_ / (SectorFolderName(sx, sy) + L"\\" + name);
    }
    // ASSERT in a void helper returns only from the helper, so a failed write is reported but the
    // test goes on.
    void Put(int sx, int sy, const wchar_t* name, const std::string& bytes) {
        ASSERT_TRUE(WriteFileBytes(SectorPath(sx, sy, name), bytes));
    }
    // Sector files as a healthy map holds them; heights differ per sector.
    void WriteSectors(int sizeX, int sizeY) {
        for (int sx = 0; sx < sizeX; ++sx) {
            for (int sy = 0; sy < sizeY; ++sy) {
                // A height of 1000 + 10 * sx + sy tells the sectors apart; sector (1,2) holds
                // 1012. No water.wtr is written here.
                Put(sx, sy, L"height.raw", HeightBytes(static_cast<std::uint16_t>(1000 + 10 * sx + sy)));
                Put(sx, sy, L"tile.raw", std::string(kTileFileSize, '\x02'));
                Put(sx, sy, L"attr.atr", AttributeFileBytes(Sector::AttributeGrid{}));
                Put(sx, sy, L"AreaData.txt", std::string(kNewAreaDataText));
            }
        }
    }
    // A successful load must leave the message alone, so the sentinel text shows that nothing was
    // written to it.
    MapDocument Load() {
        MapDocument document;
        std::wstring message = L"untouched";
        EXPECT_TRUE(LoadMap(document, folder_.Path(), message));
        EXPECT_EQ(message, L"untouched");
        return document;
    }
    // Joins level and text as "<level> <text>" so that a whole issue list compares in one
    // assertion.
    static std::vector<std::wstring> IssueTexts(const MapDocument& document) {
        std::vector<std::wstring> texts;
        for (const MapIssue& issue : document.loadIssues) {
            texts.push_back(std::to_wstring(issue.issueLevel) + L" " + issue.issueText);
        }
        return texts;
    }

    TempFolder folder_;
};

// Only a lower-case setting.txt exists, so the loader must find the settings without matching case
// exactly.
TEST_F(MapLoading, CompleteMapLoadsEverySectorXMajor) {
    ASSERT_TRUE(WriteFileBytes(folder_ / L"setting.txt", kSettings));  // lower case only
    WriteSectors(2, 3);
    Put(1, 0, L"AreaData.txt", kOneObject);
    // Byte 6 of the attribute file is set to 5. The load shows it as the first cell of sector
    // (0,2), which is grid index 2.
    Put(0, 2, L"attr.atr", AttributeFileBytes(Sector::AttributeGrid{}).replace(6, 1, "\x05"));

    const MapDocument document = Load();
    EXPECT_EQ(document.folderPath, folder_.Path());
    EXPECT_EQ(document.mapName, folder_.Path().substr(folder_.Path().rfind(L'\\') + 1));
    ASSERT_EQ(document.sectorGrid.size(), 6u);
    for (int sx = 0; sx < 2; ++sx) {
        for (int sy = 0; sy < 3; ++sy) {
            // x-major order: index sx * 3 + sy, so sector (1,0) is index 3 and (0,2) is index 2.
            const Sector& sector = document.sectorGrid[sx * 3 + sy];
            EXPECT_EQ(sector.sectorX, sx);
            EXPECT_EQ(sector.sectorY, sy);
            EXPECT_EQ(sector.sectorFolder, folder_ / SectorFolderName(sx, sy));
            EXPECT_EQ(sector.heightRawPath, SectorPath(sx, sy, L"height.raw"));
            EXPECT_TRUE(sector.heightPresent && sector.tilesPresent && sector.attributesPresent);
            // Freshly loaded sectors still need their overlay and mesh built, and nothing counts
            // as changed yet.
            EXPECT_TRUE(sector.waterFileUsable && sector.attributeOverlayStale && sector.meshRebuildNeeded);
            EXPECT_FALSE(sector.unsaved || sector.heightsChanged || sector.objectsChanged || sector.waterChanged);
            EXPECT_EQ(sector.minRawHeight, 1000 + 10 * sx + sy);
            EXPECT_EQ(sector.maxRawHeight, 1000 + 10 * sx + sy);
            EXPECT_EQ(sector.tileGrid[500], 2);
            // No water.wtr exists, yet the sector counts as usable and its levels stay at -1.
            EXPECT_EQ(sector.waterLevels[0], -1);
        }
    }
    EXPECT_EQ(document.sectorGrid[2].attributeGrid[0], 5);
    ASSERT_EQ(document.placedObjects.size(), 1u);
    EXPECT_FLOAT_EQ(document.placedObjects[0].worldX, 25900.0f);  // sector-local x in column 1
    EXPECT_EQ(document.sectorGrid[3].areaDataText, kOneObject);
    EXPECT_EQ(document.sectorGrid[3].nextBlockNumber, 1);
    // A load with nothing missing still reports one level-0 issue, stating that all terrain
    // sectors are complete.
    EXPECT_EQ(IssueTexts(document), std::vector<std::wstring>{L"0 Alle Terrainsektoren sind vollständig."});
}

// Plants one fault of each kind across the six sectors and expects an exact issue list. Invalid
// water files come first, then height files, then a single count of damaged DDS headers (three of
// the four written), then the settings that are absent.
TEST_F(MapLoading, MissingAndDamagedSectorFilesAreReportedInOrder) {
    ASSERT_TRUE(WriteFileBytes(folder_ / L"Setting.txt", "MapSize 2 3\r\n"));  // no TextureSet, no Environment
    WriteSectors(2, 3);
    ASSERT_TRUE(DeleteFileW(SectorPath(1, 2, L"height.raw").c_str()));
    Put(1, 1, L"height.raw", HeightBytes(7) + "x");                  // 34,323 bytes
    Put(0, 1, L"tile.raw", std::string(kTileFileSize - 1, '\x02'));  // wrong size: no issue
    Put(0, 1, L"water.wtr", std::string(kWaterMaxFileSize + 1, '\0'));
    Put(1, 0, L"water.wtr", std::string(kWaterBaseSize, '\0'));  // bad magic
    // Changed header bytes make attr.atr unusable, and so does a truncated file. Neither adds an
    // issue; only attributesPresent goes false.
    Put(0, 0, L"attr.atr", AttributeFileBytes(Sector::AttributeGrid{}).replace(4, 2, "\x80\x00", 2));
    Put(0, 2, L"attr.atr", AttributeFileBytes(Sector::AttributeGrid{}).substr(0, 1000));
    Put(0, 0, L"shadowmap.dds", DdsBytes(true));
    Put(0, 1, L"shadowmap.dds", DdsBytes(true));
    Put(1, 0, L"minimap.dds", DdsBytes(true));
    Put(1, 1, L"minimap.dds", DdsBytes(false));

    const MapDocument document = Load();
    const std::wstring folder = folder_.Path();
    EXPECT_EQ(
        IssueTexts(document),
        (std::vector<std::wstring>{
            L"1 Invalid water.wtr: " + folder + L"\\000001",
            L"1 Invalid water.wtr: " + folder + L"\\001000",
            L"2 Sektor 001001: height.raw fehlt oder hat eine falsche Größe.",
            L"2 Sektor 001002: height.raw fehlt oder hat eine falsche Größe.",
            L"1 Damaged DDS headers (black in the game): 3. Export the map or run DivozeCli dds fix to repair them.",
            L"1 TextureSet fehlt in setting.txt.",
            L"1 Environment fehlt in setting.txt.",
        }));
    // Index 1 is sector (0,1). Its short tile file leaves the grid zeroed, and its oversized water
    // file marks the sector's water unusable.
    const Sector& wrongTiles = document.sectorGrid[1];
    EXPECT_FALSE(wrongTiles.tilesPresent);
    EXPECT_EQ(wrongTiles.tileGrid[500], 0);
    EXPECT_FALSE(wrongTiles.waterFileUsable);
    // Index 2 is sector (0,2), which has no water file and stays usable.
    EXPECT_TRUE(document.sectorGrid[2].waterFileUsable);
    EXPECT_FALSE(document.sectorGrid[0].attributesPresent);
    EXPECT_FALSE(document.sectorGrid[2].attributesPresent);
    // Index 4 is sector (1,1), whose height file is one byte too long. Its heights stay zero.
    const Sector& tooLong = document.sectorGrid[4];
    EXPECT_FALSE(tooLong.heightPresent);
    EXPECT_EQ(tooLong.heightGrid[100], 0);
    EXPECT_EQ(tooLong.maxRawHeight, 0);
    EXPECT_TRUE(tooLong.tilesPresent);  // the other files of the sector still load
}

// Each case starts from a filled document, so a failed load is seen to clear it completely rather
// than leave it as it was. A MapSize with one value, or none at all, fails like a zero size.
TEST_F(MapLoading, UnusableSettingsFailAndLeaveTheDocumentReset) {
    struct Case {
        const char* settings;  // nullptr: no settings file at all
        const wchar_t* message;
    };
    const Case cases[] = {
        {nullptr, L"setting.txt konnte nicht geöffnet werden."},
        {"MapSize 0 3\r\n", L"MapSize in setting.txt ist ungültig oder nicht unterstützt."},
        {"MapSize 4\r\n", L"MapSize in setting.txt ist ungültig oder nicht unterstützt."},
        {"CellScale 200\r\n", L"MapSize in setting.txt ist ungültig oder nicht unterstützt."},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        if (c.settings != nullptr) {
            ASSERT_TRUE(WriteFileBytes(folder / L"Setting.txt", c.settings));
        }
        MapDocument document = test::MakeFlatDocument(2, 2, 100);
        std::wstring message;
        EXPECT_FALSE(LoadMap(document, folder.Path(), message));
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(document.folderPath.empty() && document.mapName.empty());
        EXPECT_TRUE(document.sectorGrid.empty() && document.loadIssues.empty());
        EXPECT_EQ(document.settings.MapSize.x, 0);
    }
}

// With a trailing backslash the last path part is empty, so the map name is empty. Sector folders
// are still joined without a doubled separator.
TEST_F(MapLoading, MapNameIsEmptyForAFolderEndingInASeparator) {
    ASSERT_TRUE(WriteFileBytes(folder_ / L"Setting.txt", "MapSize 1 1\r\n"));
    MapDocument document;
    std::wstring message;
    ASSERT_TRUE(LoadMap(document, folder_.Path() + L"\\", message));
    EXPECT_EQ(document.mapName, L"");
    EXPECT_EQ(document.sectorGrid[0].sectorFolder, folder_ / L"000000");
}

// --- Texture set ---

class TextureSetLoading : public ::testing::Test {
protected:
    // The settings name the set by an absolute path through "Vira Work" with forward slashes. The
    // loader resolves what follows that folder under the asset root it is given, so the set is
    // read from assets_\terrainmaps\set.txt.
    void SetUp() override {
        document_.folderPath = map_.Path();
        document_.settings.TextureSet = "d:/game/Vira Work/terrainmaps/set.txt";
    }
    TempFolder map_;
    TempFolder assets_;
    MapDocument document_;
};

TEST_F(TextureSetLoading, FollowsSettingsUnderTheAssetRootAndReadsEachSlot) {
    // Slots appear both inside Start/End blocks and as bare quoted lines. Each is a quoted path
    // followed by four float lines and three integer lines. The line with a single quote starts no
    // slot, so four slots result.
    ASSERT_TRUE(
        WriteFileBytes(assets_ / L"terrainmaps\\set.txt",
                       "TextureSet\r\n\r\nTextureCount 4\r\n"
                       "Start Texture001\r\n    \"d:\\Game\\VIRA WORK\\terrainmaps\\grass.dds\"\r\n"
                       "    2.5\r\n    \r\n    abc\r\n    -1.25\r\n    7\r\n    x\r\n    -3\r\nEnd Texture001\r\n"
                       "Start Texture002\r\n  \"terrainmaps/rock.dds\"\r\n  1\r\n  1\r\n  1\r\n  1\r\n"
                       "  1\r\n  1\r\n  1\r\nEnd Texture002\r\n"
                       "\"C:\\elsewhere\\sand.dds\"\n1\n2\n3\n4\n5\n6\n7\n"
                       "one \" quote only\n"
                       "\"\\\\server\\share\\snow.dds\"\n  9\n"));
    document_.LoadTextureSet(assets_.Path());

    ASSERT_EQ(document_.textureSlots.size(), 4u);
    const TextureSlot& grass = document_.textureSlots[0];
    // A path through "VIRA WORK" in any case maps under the asset root, as the set file did. A
    // relative path is joined to the root.
    EXPECT_EQ(grass.texturePath.Shown(), assets_ / L"terrainmaps\\grass.dds");
    // Floats: 2.5 is read, the blank line keeps 4.0, "abc" gives 0 and -1.25 is read. Integers: 7,
    // then "x" gives 0, then -3.
    EXPECT_EQ(grass.floatParams, (std::array<float, 4>{2.5f, 4.0f, 0.0f, -1.25f}));
    EXPECT_EQ(grass.intParams, (std::array<std::int32_t, 3>{7, 0, -3}));
    EXPECT_EQ(document_.textureSlots[1].texturePath.Shown(), assets_ / L"terrainmaps\\rock.dds");
    EXPECT_EQ(document_.textureSlots[1].intParams[2], 1);
    // A drive path outside any work folder, and the UNC path below, are kept as written.
    EXPECT_EQ(document_.textureSlots[2].texturePath.Shown(), L"C:\\elsewhere\\sand.dds");
    // The file ends before the slot's values: the rest keep their defaults.
    const TextureSlot& snow = document_.textureSlots[3];
    EXPECT_EQ(snow.texturePath.Shown(), L"\\\\server\\share\\snow.dds");
    EXPECT_EQ(snow.floatParams, (std::array<float, 4>{9.0f, 4.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(document_.textureSlotsChanged);
}

// The map's own TextureSet.txt, built by the same function the save uses, is read instead of the
// set named in the settings, and it reads back slot for slot.
TEST_F(TextureSetLoading, MapOwnFileWinsAndSlotsAlreadyHeldStay) {
    std::string text;
    TextureSlot slot{WrittenPath::ChosenByUser(L"C:\\t\\a.dds")};
    slot.floatParams = {1.0f, 2.0f, 3.0f, 4.0f};
    slot.intParams = {5, 6, 7};
    ASSERT_TRUE(
        BuildTextureSetText({slot, TextureSlot{WrittenPath::ChosenByUser(L"C:\\t\\b.dds")}}, assets_.Path(), text));
    ASSERT_TRUE(WriteFileBytes(map_ / L"TextureSet.txt", text));
    ASSERT_TRUE(WriteFileBytes(assets_ / L"terrainmaps\\set.txt", "\"C:\\other.dds\"\r\n"));

    document_.LoadTextureSet(assets_.Path());
    ASSERT_EQ(document_.textureSlots.size(), 2u);  // what the save writes reads back the same
    EXPECT_EQ(document_.textureSlots[0].texturePath, slot.texturePath);
    EXPECT_EQ(document_.textureSlots[0].floatParams, slot.floatParams);
    EXPECT_EQ(document_.textureSlots[0].intParams, slot.intParams);

    // Slots already held are not replaced by another LoadTextureSet call, so the list trimmed to
    // one stays at one.
    document_.textureSlots.resize(1);
    document_.LoadTextureSet(assets_.Path());
    EXPECT_EQ(document_.textureSlots.size(), 1u);
}

TEST_F(TextureSetLoading, StopsAtTheSlotLimitAndKeepsNoneWithoutAFile) {
    std::string text;
    // 300 minimal slots, each a quoted name and seven values; only the first 255 are kept.
    for (int i = 0; i < 300; ++i) text += "\"t" + std::to_string(i) + ".dds\"\r\n4\r\n4\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    ASSERT_TRUE(WriteFileBytes(assets_ / L"terrainmaps\\set.txt", text));
    document_.LoadTextureSet(assets_.Path());
    ASSERT_EQ(document_.textureSlots.size(), 255u);
    EXPECT_EQ(document_.textureSlots[254].texturePath.Shown(), assets_ / L"t254.dds");

    // A set name that resolves to no file leaves the document with no slots.
    MapDocument missing;
    missing.folderPath = map_.Path();
    missing.settings.TextureSet = "textureset\\none.txt";
    missing.LoadTextureSet(assets_.Path());
    EXPECT_TRUE(missing.textureSlots.empty());
}

// A set file and a texture that really lie on the share: named in a network form, the slot keeps
// its text (with backslashes), which a save writes back as the file wrote it, but names no file; Setting.txt's value
// reads no set. Named
// after "vira work\", as a save with the asset root on a share writes it, the slot is under the
// asset root wherever that is.
TEST(TextureSetLoadingOnAShare, NetworkTextIsKeptButNamesNoFile) {
    // The test is skipped when no test share can be opened.
    std::optional<test::TestShare> share = test::TestShare::Open();
    if (!share) GTEST_SKIP() << "no test share";
    TempFolder map;
    TempFolder assets;
    ASSERT_TRUE(WriteFileBytes(share->Local() + L"\\set.txt", "\"grass.dds\"\r\n"));
    ASSERT_TRUE(WriteFileBytes(share->Local() + L"\\marker.dds", "DDS share marker"));
    const auto load = [&](const std::string& setting) {
        MapDocument document;
        document.folderPath = map.Path();
        document.settings.TextureSet = setting;
        document.LoadTextureSet(assets.Path());
        return document.textureSlots;
    };

    // For each network spelling of a file on the share, the slot shows the text with slashes
    // turned into backslashes but opens nothing. Building the set text again writes that exact
    // spelling back.
    for (const std::string& form : test::NetworkForms(*share, "marker.dds")) {
        SCOPED_TRACE(form);
        ASSERT_TRUE(WriteFileBytes(map / L"TextureSet.txt", "\"" + form + "\"\r\n"));
        const std::vector<TextureSlot> slots = load("");
        ASSERT_EQ(slots.size(), 1u);
        std::wstring written(form.begin(), form.end());
        std::replace(written.begin(), written.end(), L'/', L'\\');
        EXPECT_EQ(slots[0].texturePath.Shown(), written);
        EXPECT_FALSE(slots[0].texturePath.NamesFile());
        EXPECT_TRUE(slots[0].texturePath.Openable().empty());
        std::string saved;
        ASSERT_TRUE(BuildTextureSetText(slots, assets.Path(), saved));
        EXPECT_NE(saved.find("\"" + form + "\""), std::string::npos) << saved;
    }
    // A network path that runs through "vira work\" maps under the asset root like any other path
    // with that folder, so it opens assets\terrain\grass.dds.
    const std::string saved = test::NetworkForms(*share, "vira work\\terrain\\grass.dds")[0];
    ASSERT_TRUE(WriteFileBytes(map / L"TextureSet.txt", "\"" + saved + "\"\r\n"));
    const std::vector<TextureSlot> slots = load("");
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].texturePath.Openable(), assets / L"terrain\\grass.dds");

    ASSERT_TRUE(DeleteFileW((map / L"TextureSet.txt").c_str()));
    ASSERT_EQ(load(WideToAnsi(share->Local() + L"\\set.txt")).size(), 1u);  // the same set under the drive letter
    // Naming the same set file in Setting.txt by any of its network forms yields no slots.
    for (const std::string& form : test::NetworkForms(*share, "set.txt")) {
        SCOPED_TRACE(form);
        EXPECT_TRUE(load(form).empty());
    }
}

// --- Map folders ---

TEST(MapFolderScan, FindsMapsBreadthFirstWithinTheDepthSortedByName) {
    // Maps at several depths: b below a folder named _revizer_backup, inner below another map, c
    // four levels down. lower has a lower-case settings file, and z holds a folder that is only
    // named Setting.txt.
    TempFolder root;
    for (const wchar_t* map : {L"x\\b", L"y\\A", L"y\\A\\inner", L"y\\deep\\er\\c", L"b\\_revizer_backup\\1"}) {
        ASSERT_TRUE(WriteFileBytes(root / (std::wstring(map) + L"\\Setting.txt"), "MapSize 1 1\r\n"));
    }
    ASSERT_TRUE(WriteFileBytes(root / L"x\\lower\\setting.txt", "MapSize 1 1\r\n"));
    ASSERT_TRUE(WriteFileBytes(root / L"z\\Setting.txt\\file", ""));  // a folder named Setting.txt

    // Depth 2 reaches y\A, x\b and x\lower but not inner or c. Results are ordered by last folder
    // name without ASCII case (A, b, lower), and neither the map below the backup folder nor z
    // appears.
    EXPECT_EQ(ScanMapFolders(root.Path(), 2),
              (std::vector<std::wstring>{root / L"y\\A", root / L"x\\b", root / L"x\\lower"}));
    // Depth 4 adds c and inner, which take their place by name: A, b, c, inner, lower.
    EXPECT_EQ(ScanMapFolders(root.Path(), 4),
              (std::vector<std::wstring>{root / L"y\\A", root / L"x\\b", root / L"y\\deep\\er\\c",
                                         root / L"y\\A\\inner", root / L"x\\lower"}));
    // At depth 0 only the given folder itself is checked, and here it is a map.
    EXPECT_EQ(ScanMapFolders(root / L"y\\A", 0), std::vector<std::wstring>{root / L"y\\A"});
    // A file path, or a folder that does not exist, gives no results.
    EXPECT_TRUE(ScanMapFolders(root / L"x\\b\\Setting.txt", 3).empty());
    EXPECT_TRUE(ScanMapFolders(root / L"nothing", 3).empty());
}

TEST(MapFolderScan, NamesCompareWithoutAsciiCase) {
    // Only the last folder name decides: A comes before b, although the parent z sorts after a.
    EXPECT_TRUE(CompareMapFolderNames(L"C:\\z\\A", L"C:\\a\\b"));
    EXPECT_FALSE(CompareMapFolderNames(L"C:\\a\\b", L"C:\\z\\A"));
    EXPECT_TRUE(CompareMapFolderNames(L"C:\\maps\\Map1\\", L"C:\\maps\\map2"));
    // Only A to Z fold: other letters order by their code unit.
    EXPECT_TRUE(CompareMapFolderNames(L"C:\\z", L"C:\\\x00c4"));
    // Equal names are not less than each other, as a sort comparator requires.
    EXPECT_FALSE(CompareMapFolderNames(L"C:\\x", L"C:\\x"));
}

}  // namespace
}  // namespace qor
