/*
 * Checks the readers and writers of a map folder's files: Setting.txt parsing and value
 * replacement, and TextureSet.txt text built from texture slots and read back through
 * MapDocument::LoadTextureSet. It also covers the fixed-size height, tile and attribute grids,
 * water.wtr with its per-cell level indexes, and the NumWater line of the area property text. Most
 * writers are checked by reading their output back and comparing it byte for byte. Most readers
 * are fed damaged input and must fail without changing what they fill. Some texture tests pin a
 * short-path source for their scope, so the written form does not depend on the volume's short
 * names.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/ByteView.h"
#include "core/MapFolderFiles.h"
#include "core/MapModel.h"
#include "core/NarrowPaths.h"
#include "core/TextHelpers.h"
#include "core/UndoStep.h"
#include "tests/support/CodePageNames.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ShortPathSeam.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

// --- Setting.txt ---

struct SettingsCase {
    const char* text;
    // This is the expected return of ParseMapSettings. The fields below are the values it must
    // leave, and apart from MapSize they are checked only for accepted cases.
    bool ok;
    int mapX, mapY, cellScale;
    float heightScale;
    int viewRadius;
    const char* textureSet;
};

// Keys match without regard to case and may be split by spaces or tabs. Each MapSize axis must be
// 1 to 64, and both must be given. A later MapSize replaces an earlier one, and unknown keys are
// skipped. CellScale takes the leading digits of 150xyz, and a zero, non-numeric or missing
// CellScale keeps 200. A HeightScale of -1 keeps 0.5. A non-numeric ViewRadius becomes 0, while a
// blank one keeps 128.
TEST(MapSettingsFile, ParsesKeysValuesAndDefaults) {
    const SettingsCase cases[] = {
        {"MAPSIZE 4 4", true, 4, 4, 200, 0.5f, 128, ""},
        {"mapsize\t4\t4\r\n", true, 4, 4, 200, 0.5f, 128, ""},
        {"MapSize 64 64", true, 64, 64, 200, 0.5f, 128, ""},
        {"MapSize 4", false, 4, 0, 200, 0.5f, 128, ""},
        {"MapSize 65 1", false, 65, 1, 200, 0.5f, 128, ""},
        {"MapSize 0 3", false, 0, 3, 200, 0.5f, 128, ""},
        {"# MapSize 4 4\n; MapSize 4 4", false, 0, 0, 200, 0.5f, 128, ""},
        {"MapSize 2 2\nCellScale 0", true, 2, 2, 200, 0.5f, 128, ""},
        {"MapSize 2 2\nCellScale abc", true, 2, 2, 200, 0.5f, 128, ""},
        {"MapSize 2 2\nCellScale", true, 2, 2, 200, 0.5f, 128, ""},
        {"MapSize 2 2\nCellScale 150xyz", true, 2, 2, 150, 0.5f, 128, ""},
        {"MapSize 2 2\nHeightScale -1", true, 2, 2, 200, 0.5f, 128, ""},
        {"MapSize 2 2\nHeightScale 0.25", true, 2, 2, 200, 0.25f, 128, ""},
        {"MapSize 2 2\nViewRadius abc", true, 2, 2, 200, 0.5f, 0, ""},
        {"MapSize 2 2\nViewRadius   ", true, 2, 2, 200, 0.5f, 128, ""},
        {"MapSize 2 2\nTextureSet   textureset\\my set.txt  \r\n", true, 2, 2, 200, 0.5f, 128,
         "textureset\\my set.txt"},
        {"MapSize 9 9\nUnknown 1\nmapsize 3 2\n", true, 3, 2, 200, 0.5f, 128, ""},
        {"\x01\xff garbage\0\n\n\n", false, 0, 0, 200, 0.5f, 128, ""},
    };
    for (const SettingsCase& c : cases) {
        MapSettings settings;
        std::wstring message;
        // c.text is handed over as a zero-terminated string, so the garbage case ends at its
        // embedded zero byte.
        EXPECT_EQ(ParseMapSettings(c.text, settings, message), c.ok) << c.text;
        // MapSize is compared even on failure, because a refused line still leaves the numbers it
        // read, such as 65 and 1.
        EXPECT_EQ(settings.MapSize.x, c.mapX) << c.text;
        EXPECT_EQ(settings.MapSize.y, c.mapY) << c.text;
        if (!c.ok) {
            EXPECT_EQ(message, L"MapSize in setting.txt ist ungültig oder nicht unterstützt.");
            continue;
        }
        EXPECT_EQ(settings.CellScale, c.cellScale) << c.text;
        EXPECT_EQ(settings.HeightScale, c.heightScale) << c.text;
        EXPECT_EQ(settings.ViewRadius, c.viewRadius) << c.text;
        EXPECT_EQ(settings.TextureSet, c.textureSet) << c.text;
    }
}

// The new-map text is pinned exactly, with CRLF endings, tab separators and six decimals on
// HeightScale. It is then read from disk, so the reader must accept what the writer makes; (3, 2)
// gives MapSize 3 then 2.
TEST(MapSettingsFile, NewMapTextIsExactAndReadsBack) {
    const std::string text = NewMapSettingText(3, 2);
    EXPECT_EQ(text,
              "ScriptType\tMapSetting\r\n\r\nCellScale\t200\r\nHeightScale\t0.500000\r\n\r\nViewRadius\t128\r\n\r\n"
              "MapSize\t3\t2\r\nBasePosition\t0\t0\r\nTextureSet\ttextureset\\metin2_A1.txt\r\n"
              "Environment\tenvironment\\_2nd.msenv\r\n");

    TempFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder / L"Setting.txt", text));
    MapSettings settings;
    std::wstring message;
    ASSERT_TRUE(ReadMapSettings(folder / L"Setting.txt", settings, message));
    EXPECT_EQ(settings.MapSize.x, 3);
    EXPECT_EQ(settings.MapSize.y, 2);
    EXPECT_EQ(settings.TextureSet, "textureset\\metin2_A1.txt");
    EXPECT_EQ(settings.Environment, "environment\\_2nd.msenv");
    EXPECT_TRUE(message.empty());

    // A missing file fails with its own message.
    EXPECT_FALSE(ReadMapSettings(folder / L"missing.txt", settings, message));
    EXPECT_EQ(message, L"setting.txt konnte nicht geöffnet werden.");
}

// Every line whose key matches without regard to case becomes the key, a tab and the new value,
// ending in CRLF even where it ended in a bare LF. All other lines are kept, including a last one
// without an ending.
TEST(MapSettingsFile, ReplacingAValueKeepsEveryOtherByte) {
    const std::string text = "ScriptType\tMapSetting\r\nenvironment  old.msenv\nMapSize 1 1\r\nENVIRONMENT x\r\nlast";
    EXPECT_EQ(ReplaceSettingValue(text, "Environment", "environment\\revizer_1.msenv"),
              "ScriptType\tMapSetting\r\nEnvironment\tenvironment\\revizer_1.msenv\r\nMapSize 1 1\r\n"
              "Environment\tenvironment\\revizer_1.msenv\r\nlast");
    // An absent key is appended on a line of its own, with a CRLF put first when the text does not
    // already end in one. Empty text gets that leading CRLF too.
    EXPECT_EQ(ReplaceSettingValue("MapSize 1 1", "TextureSet", "t.txt"), "MapSize 1 1\r\nTextureSet\tt.txt\r\n");
    EXPECT_EQ(ReplaceSettingValue("", "Environment", "e"), "\r\nEnvironment\te\r\n");
}

// --- TextureSet.txt ---

// The slots the map loader reads from a TextureSet.txt with this text and asset root.
std::vector<TextureSlot> ReadBack(const std::string& text, const std::wstring& assetRoot) {
    TempFolder map;
    EXPECT_TRUE(WriteFileBytes(map / L"TextureSet.txt", text));
    MapDocument document;
    document.folderPath = map.Path();
    // folderPath must be set first, because TextureSet.txt is read from that folder.
    document.LoadTextureSet(assetRoot);
    return document.textureSlots;
}

// Slots are numbered from Texture001. Each is written as a quoted path, four floats with six
// decimals and three integers, each indented four spaces with CRLF endings. A slot with no
// parameters set gets 4, 4, 0, 0 and 0, 0, 0.
TEST(TextureSetFile, WritesEverySlotWithItsParameters) {
    TextureSlot second{WrittenPath::ChosenByUser(L"D:\\vira work\\terrain\\b.dds")};
    second.floatParams = {2.0f, 3.5f, -0.25f, 0.0f};
    second.intParams = {1, -2, 300};
    std::string text;
    ASSERT_TRUE(
        BuildTextureSetText({TextureSlot{WrittenPath::ChosenByUser(L"C:\\t\\a.dds")}, second}, L"D:\\vira work", text));
    EXPECT_EQ(text,
              "TextureSet\r\n\r\nTextureCount 2\r\n"
              "Start Texture001\r\n    \"C:\\t\\a.dds\"\r\n    4.000000\r\n    4.000000\r\n    0.000000\r\n"
              "    0.000000\r\n    0\r\n    0\r\n    0\r\nEnd Texture001\r\n"
              "Start Texture002\r\n    \"D:\\vira work\\terrain\\b.dds\"\r\n    2.000000\r\n    3.500000\r\n"
              "    -0.250000\r\n    0.000000\r\n    1\r\n    -2\r\n    300\r\nEnd Texture002\r\n");
}

// A chosen texture is written in the first form that the reader, with the same asset root, reads
// back as that very file: a name that is right to the byte but that the reader places under the
// root names another texture, or none, and is refused like a name the code page cannot hold.
TEST(TextureSetFile, WritesTheFirstFormThatReadsBackAsTheChosenFile) {
    // NoShortPath is the short-path source for this scope, so no case can be written through a
    // short name.
    const test::ScopedShortPathSource noShortForms(&test::NoShortPath);
    TempFolder temp;
    const std::wstring root = temp / L"client\\vira work";
    const std::wstring other = temp / L"other\\vira work";           // another client's folder
    const std::wstring inner = temp / L"deep\\vira work\\inner";     // a root below a folder named so
    const std::wstring foreign = temp / L"\u5730\u56fe\\vira work";  // a root without an ANSI form
    ASSERT_TRUE(WriteFileBytes(root + L"\\terrain\\demo_grass.dds", "root grass"));
    // This is the exact ANSI form of the root's own texture, the text expected in the first case.
    const std::string full = WideToAnsi(root + L"\\terrain\\demo_grass.dds");

    struct Case {
        std::wstring root;
        std::wstring file;
        std::string written;  // empty: refused
    };
    std::vector<Case> cases = {
        {root, root + L"\\terrain\\demo_grass.dds", full},
        // Read back as the root's demo_grass.dds, or as a root's file that is missing.
        {root, other + L"\\terrain\\demo_grass.dds", ""},
        {root, other + L"\\terrain\\only_other.dds", ""},
        // Its full path reads back below the root's "inner" folder.
        {inner, inner + L"\\terrain\\demo_grass.dds", "d:\\vira work\\terrain\\demo_grass.dds"},
        {foreign, foreign + L"\\terrain\\demo_grass.dds", "d:\\vira work\\terrain\\demo_grass.dds"},
    };
    // Each name of the table outside any work folder, and below a root without an ANSI form.
    for (const test::CodePageName& c : test::kCodePageNames) {
        const std::wstring name = std::wstring(c.name) + L"\\grass.dds";
        // A table entry without a narrow form cannot be written as ANSI bytes, so both of its
        // cases expect a refusal.
        const bool exact = c.narrow != nullptr;
        // Outside any work folder the full ANSI path is expected. Below the foreign root, the
        // d:\vira work form followed by the narrow name is expected.
        cases.push_back({root, temp / (L"outside\\" + name),
                         exact ? WideToAnsi(temp / L"outside\\") + c.narrow + "\\grass.dds" : ""});
        cases.push_back(
            {foreign, foreign + L"\\" + name, exact ? std::string("d:\\vira work\\") + c.narrow + "\\grass.dds" : ""});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(WideToAnsi(c.file) + " with root " + WideToAnsi(c.root));
        // Each file holds bytes naming itself, so reading back the wrong texture shows up as a
        // mismatch.
        const std::string bytes = "texture " + WideToAnsi(c.file);
        ASSERT_TRUE(WriteFileBytes(c.file, bytes));
        std::string text = "unchanged";
        // These are sentinels: a refusal must set bad to the failing slot, 0 here, and leave text
        // as it was.
        std::size_t bad = 99;
        const bool built = BuildTextureSetText({TextureSlot{WrittenPath::ChosenByUser(c.file)}}, c.root, text, &bad);
        ASSERT_EQ(built, !c.written.empty());
        if (!built) {
            EXPECT_EQ(bad, 0u);
            EXPECT_EQ(text, "unchanged");
            continue;
        }
        // TextureSetText builds the expected whole file around the one written path.
        EXPECT_EQ(text, test::TextureSetText({c.written}));
        const std::vector<TextureSlot> slots = ReadBack(text, c.root);
        ASSERT_EQ(slots.size(), 1u);
        // The slot read back must open the very file that was chosen.
        EXPECT_EQ(ReadFileBytes(slots[0].texturePath.Openable()), bytes);
    }
}

// With the file system's own short forms, another client's texture is written in one that reads
// back as that texture, never as the root's texture of the same name; without one it is refused.
TEST(TextureSetFile, AnotherClientsTextureIsWrittenShortOrRefused) {
    TempFolder temp;
    const std::wstring root = temp / L"client\\vira work";
    const std::wstring file = temp / L"other\\vira work\\terrain\\demo_grass.dds";
    ASSERT_TRUE(WriteFileBytes(root + L"\\terrain\\demo_grass.dds", "root grass"));
    ASSERT_TRUE(WriteFileBytes(file, "other grass"));
    std::string text;
    if (!BuildTextureSetText({TextureSlot{WrittenPath::ChosenByUser(file)}}, root, text)) {
        // No short form, or one that keeps the long folder names.
        const std::string shortForm = ToLowerNarrow(NarrowShortPath(file));
        EXPECT_TRUE(shortForm.empty() || shortForm.find("vira work\\") != std::string::npos) << shortForm;
        return;
    }
    // When the build succeeds, the text must read back as the other client's file, whose bytes
    // differ from the root's texture of the same name.
    const std::vector<TextureSlot> slots = ReadBack(text, root);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(ReadFileBytes(slots[0].texturePath.Openable()), "other grass") << text;
}

// A slot read from a file keeps its bytes while they name its file, a missing one too, so that an
// unchanged set is written back as it was; a replaced slot, or one whose text names another file
// under another root, is written as a chosen file.
TEST(TextureSetFile, ASlotKeepsTheTextItWasReadFromWhileItNamesItsFile) {
    const test::ScopedShortPathSource noShortForms(&test::NoShortPath);
    TempFolder temp;
    const std::wstring root = temp / L"\u5730\u56fe\\vira work";  // no ANSI form: nothing but the text names gone.dds
    ASSERT_TRUE(WriteFileBytes(root + L"\\terrain\\demo_grass.dds", "grass"));
    // The set holds three forms: forward slashes with mixed case, a backslash path to a file that
    // does not exist, and a name relative to the root.
    const std::string set = test::TextureSetText(
        {"D:/Vira Work/terrain/demo_grass.dds", "d:\\vira work\\terrain\\gone.dds", "terrain\\demo_grass.dds"});
    TempFolder map;
    ASSERT_TRUE(WriteFileBytes(map / L"TextureSet.txt", set));
    MapDocument document;
    document.folderPath = map.Path();
    document.LoadTextureSet(root);
    ASSERT_EQ(document.textureSlots.size(), 3u);

    std::string text;
    // Built with the same root, the unchanged slots reproduce the set byte for byte, including the
    // missing gone.dds.
    ASSERT_TRUE(BuildTextureSetText(document.textureSlots, root, text));
    EXPECT_EQ(text, set);
    std::size_t bad = 99;
    // Under another root the kept text would name other files, so the first slot is refused and
    // reported as index 0.
    EXPECT_FALSE(BuildTextureSetText(document.textureSlots, temp / L"elsewhere", text, &bad));
    EXPECT_EQ(bad, 0u);

    // Replacing the third slot returns a non-empty undo step. That slot is then written as a
    // chosen file, in the d:\vira work form because the root has no ANSI form, while the first two
    // keep their text.
    ASSERT_FALSE(document.SetTextureSlot(root + L"\\terrain\\demo_grass.dds", 2).IsEmpty());
    ASSERT_TRUE(BuildTextureSetText(document.textureSlots, root, text));
    EXPECT_EQ(text, test::TextureSetText({"D:/Vira Work/terrain/demo_grass.dds", "d:\\vira work\\terrain\\gone.dds",
                                          "d:\\vira work\\terrain\\demo_grass.dds"}));
}

// --- Sector grids ---

TEST(SectorGridFiles, RoundTripByteForByte) {
    TempFolder folder;
    std::string height(kHeightFileSize, '\0'), tile(kTileFileSize, '\0'), attr;
    // Varying patterns make any reordering or lost byte show in the comparison.
    for (std::size_t i = 0; i < height.size(); ++i) height[i] = static_cast<char>(i * 7 + 3);
    for (std::size_t i = 0; i < tile.size(); ++i) tile[i] = static_cast<char>(i % 251);
    // The attribute file is a six-byte header followed by 65536 cell bytes.
    attr = std::string("\x4a\x0a\x00\x01\x00\x01", 6) + std::string(65536, '\x05');
    attr[6 + 1234] = '\xf7';  // unknown bits stay as read
    WriteFileBytes(folder / L"height.raw", height);
    WriteFileBytes(folder / L"tile.raw", tile);
    WriteFileBytes(folder / L"attr.atr", attr);

    Sector sector;
    ASSERT_TRUE(ReadHeightFile(folder / L"height.raw", sector));
    ASSERT_TRUE(ReadTileFile(folder / L"tile.raw", sector));
    ASSERT_TRUE(ReadAttributeFile(folder / L"attr.atr", sector));
    EXPECT_EQ(HeightFileBytes(sector.heightGrid), height);
    EXPECT_EQ(TileFileBytes(sector.tileGrid), tile);
    EXPECT_EQ(AttributeFileBytes(sector.attributeGrid), attr);
    // Heights are 16-bit little-endian, so cell 1 is built from file bytes 2 and 3.
    EXPECT_EQ(sector.heightGrid[1], static_cast<std::uint16_t>(static_cast<unsigned char>(height[2]) |
                                                               static_cast<unsigned char>(height[3]) << 8));
}

// Files of the wrong size, with a wrong header or cut short are refused. Each refusal leaves all
// three grids value-initialised.
TEST(SectorGridFiles, DamagedFilesAreNotRead) {
    TempFolder folder;
    const std::string attrBody(65536, '\x01');
    struct Case {
        const wchar_t* name;
        std::string bytes;
    } cases[] = {
        {L"height.raw", std::string(kHeightFileSize + 1, '\x11')},
        {L"height.raw", std::string(kHeightFileSize - 1, '\x11')},
        {L"height.raw", std::string()},
        {L"tile.raw", std::string(kTileFileSize + 2, '\x11')},
        {L"attr.atr", std::string("\x4a\x0a\x00\x01\x80\x00", 6) + attrBody},            // 256 x 128
        {L"attr.atr", std::string("\x4b\x0a\x00\x01\x00\x01", 6) + attrBody},            // wrong magic
        {L"attr.atr", std::string("\x4a\x0a\x00\x01\x00\x01", 6) + attrBody.substr(1)},  // cut short
        {L"attr.atr", std::string("\x4a\x0a\x00", 3)},
    };
    for (const Case& c : cases) {
        const std::wstring path = folder / c.name;
        WriteFileBytes(path, c.bytes);
        Sector sector;
        const bool read = std::wstring(c.name) == L"height.raw" ? ReadHeightFile(path, sector)
                          : std::wstring(c.name) == L"tile.raw" ? ReadTileFile(path, sector)
                                                                : ReadAttributeFile(path, sector);
        EXPECT_FALSE(read) << c.bytes.size();
        EXPECT_EQ(sector.heightGrid, Sector::HeightGrid{});
        EXPECT_EQ(sector.tileGrid, Sector::TileGrid{});
        EXPECT_EQ(sector.attributeGrid, Sector::AttributeGrid{});
    }
    Sector sector;
    // A missing file and a folder in place of a file fail as well.
    EXPECT_FALSE(ReadHeightFile(folder / L"none.raw", sector));
    CreateDirectoryW((folder / L"dir.raw").c_str(), nullptr);
    EXPECT_FALSE(ReadTileFile(folder / L"dir.raw", sector));
}

// --- water.wtr ---

std::string WaterBytes(std::uint8_t count, std::uint8_t fill, std::size_t levelBytes, std::uint16_t width = 128,
                       std::uint16_t height = 128) {
    // The file starts with the magic, width and height as 16-bit little-endian values and a
    // one-byte level count. Then come 16384 index bytes, one per cell and all set to fill, and
    // finally levelBytes zero bytes of level data.
    std::string bytes;
    AppendLittleEndian<std::uint16_t>(bytes, kWaterMagic);
    AppendLittleEndian<std::uint16_t>(bytes, width);
    AppendLittleEndian<std::uint16_t>(bytes, height);
    bytes.push_back(static_cast<char>(count));
    bytes.append(16384, static_cast<char>(fill));
    bytes.append(levelBytes, '\0');
    return bytes;
}

// An index byte of 255 means no water and reads as level -1, and any other index must be below the
// count. A level's width is the level bytes divided by the count: 8 bytes for 2 levels give 4, and
// 2 bytes for 1 level give 2.
TEST(WaterFile, DecodesLevelsAndRefusesFaults) {
    Sector sector;
    // No levels, no water.
    EXPECT_TRUE(ReadWaterFile(WaterBytes(0, 255, 0), sector));
    EXPECT_TRUE(sector.waterFileUsable);
    EXPECT_EQ(sector.waterLevels[0], -1);

    // 32-bit levels.
    std::string wide = WaterBytes(2, 255, 8);
    // Cell 5 points at level 1 and cell 6 at level 0. With 700 and 123456 stored in that order,
    // cell 5 reads 123456 and cell 6 reads 700, while cell 7 keeps index 255.
    wide[7 + 5] = 1;
    wide[7 + 6] = 0;
    StoreLittleEndian<std::int32_t>(wide, kWaterBaseSize, 700);
    StoreLittleEndian<std::int32_t>(wide, kWaterBaseSize + 4, 123456);
    EXPECT_TRUE(ReadWaterFile(wide, sector));
    EXPECT_EQ(sector.waterLevels[5], 123456);
    EXPECT_EQ(sector.waterLevels[6], 700);
    EXPECT_EQ(sector.waterLevels[7], -1);

    // 16-bit levels are unsigned.
    std::string narrow = WaterBytes(1, 0, 2);
    // Every cell points at level 0 here, so the last cell shows that 65535 is read as unsigned
    // rather than as -1.
    StoreLittleEndian<std::uint16_t>(narrow, kWaterBaseSize, 65535);
    EXPECT_TRUE(ReadWaterFile(narrow, sector));
    EXPECT_EQ(sector.waterLevels[16383], 65535);

    std::string negative = WaterBytes(1, 0, 4);
    StoreLittleEndian<std::int32_t>(negative, kWaterBaseSize, -2);
    std::string badMagic = WaterBytes(0, 255, 0);
    badMagic[0] = 0;
    // Refused in turn: an index with no levels, a file one byte short of the header and index
    // block, 3 level bytes for one level, dimensions other than 128 x 128, a negative level, a bad
    // magic and no bytes at all.
    const std::string refused[] = {
        WaterBytes(0, 0, 0),  // index 0 with no levels
        WaterBytes(0, 255, 0).substr(0, 16390),
        WaterBytes(1, 255, 3),  // neither 2 nor 4 bytes per level
        WaterBytes(0, 255, 0, 64, 64),
        WaterBytes(0, 255, 0, 128, 64),
        negative,
        badMagic,
        std::string(),
    };
    // Each refusal also marks the sector's water file unusable.
    for (const std::string& bytes : refused) {
        EXPECT_FALSE(ReadWaterFile(bytes, sector)) << bytes.size();
        EXPECT_FALSE(sector.waterFileUsable);
    }

    // Cells before a bad index keep their levels.
    std::string partial = WaterBytes(1, 255, 4);
    // Cell 0 points at level 0, which holds 55, but cell 10 has index 9 with only one level. The
    // read therefore fails after cell 0 was already filled.
    partial[7 + 0] = 0;
    partial[7 + 10] = 9;
    StoreLittleEndian<std::int32_t>(partial, kWaterBaseSize, 55);
    EXPECT_FALSE(ReadWaterFile(partial, sector));
    EXPECT_EQ(sector.waterLevels[0], 55);
}

// A missing file leaves the sector usable. With 255 levels of 4 bytes, the largest accepted file
// is 7 + 16384 + 1020 = 17,411 bytes; one byte more marks the sector unusable.
TEST(WaterFile, LoaderSkipsOversizedFilesAndKeepsMissingOnesUsable) {
    TempFolder folder;
    Sector sector;
    LoadWaterFile(folder / L"water.wtr", sector);
    EXPECT_TRUE(sector.waterFileUsable);

    WriteFileBytes(folder / L"water.wtr", WaterBytes(255, 255, 4 * 255 + 1));  // 17,412 bytes
    LoadWaterFile(folder / L"water.wtr", sector);
    EXPECT_FALSE(sector.waterFileUsable);

    WriteFileBytes(folder / L"water.wtr", WaterBytes(255, 254, 4 * 255));  // 17,411 bytes
    LoadWaterFile(folder / L"water.wtr", sector);
    EXPECT_TRUE(sector.waterFileUsable);
    // Every cell points at level 254, whose four zero bytes read as 0.
    EXPECT_EQ(sector.waterLevels[0], 0);
}

TEST(WaterFile, WritesSortedLevelsAndReadsBack) {
    Sector sector;
    sector.waterLevels[0] = 900;
    sector.waterLevels[1] = 100;
    sector.waterLevels[2] = 900;
    sector.waterLevels[16383] = 0;
    std::string bytes;
    ASSERT_TRUE(WriteWaterFile(sector, bytes));
    // Distinct levels are written once each, in ascending order, as 32-bit values: 0, 100 and 900
    // give a count of 3 and 12 level bytes. Cell 0 (900) gets index 2, cell 1 (100) index 1, cell
    // 3 (no water) 255, and the last cell (0) index 0.
    ASSERT_EQ(bytes.size(), kWaterBaseSize + 12);
    EXPECT_EQ(bytes[6], 3);
    EXPECT_EQ(bytes[7], 2);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 255);
    EXPECT_EQ(bytes[7 + 16383], 0);

    Sector back;
    // Reading the result back gives the same levels, and writing those again gives the same bytes.
    ASSERT_TRUE(ReadWaterFile(bytes, back));
    EXPECT_EQ(back.waterLevels, sector.waterLevels);

    std::string rewritten;
    ASSERT_TRUE(WriteWaterFile(back, rewritten));
    EXPECT_EQ(rewritten, bytes);
}

TEST(WaterFile, RefusesWhatItCannotEncode) {
    Sector many;
    // The 256 distinct levels, 0 to 2550, are one more than the count byte allows, so writing
    // fails and leaves the output as it was.
    for (int i = 0; i < 256; ++i) many.waterLevels[i] = i * 10;
    std::string bytes = "old";
    EXPECT_FALSE(WriteWaterFile(many, bytes));
    EXPECT_EQ(bytes, "old");
    many.waterLevels[255] = -1;  // 255 levels fit
    EXPECT_TRUE(WriteWaterFile(many, bytes));
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 255);

    Sector unusable;
    unusable.waterFileUsable = false;
    // An unusable water file is refused, and so is a negative level other than -1.
    EXPECT_FALSE(WriteWaterFile(unusable, bytes));
    Sector negative;
    negative.waterLevels[3] = -5;
    EXPECT_FALSE(WriteWaterFile(negative, bytes));
}

// Each NumWater line, matched without regard to case or leading spaces, is rewritten to NumWater
// and the new count, and its own ending (CRLF, LF or none) stays. A name that only starts with
// NumWater does not match. If no line matches, the line is appended after a CRLF whenever the text
// lacks a final one.
TEST(AreaPropertyFile, NumWaterLinesKeepTheirOwnEnding) {
    EXPECT_EQ(UpdateNumWaterText(kNewAreaPropertyText, 3),
              "ScriptType AreaProperty\r\n\r\nAreaName \"\"\r\n\r\nNumWater 3\r\n");
    EXPECT_EQ(UpdateNumWaterText("numwater 1\nX 1\r\n  NUMWATER 7", 2), "NumWater 2\nX 1\r\nNumWater 2");
    EXPECT_EQ(UpdateNumWaterText("AreaName \"\"", 4), "AreaName \"\"\r\nNumWater 4\r\n");
    EXPECT_EQ(UpdateNumWaterText("NumWaterX 1\r\n", 0), "NumWaterX 1\r\n\r\nNumWater 0\r\n");
}

}  // namespace
}  // namespace qor
