#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "core/ByteView.h"
#include "core/MapFolderFiles.h"
#include "core/MapModel.h"
#include "core/TextHelpers.h"
#include "tests/support/CodePageNames.h"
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
    bool ok;
    int mapX, mapY, cellScale;
    float heightScale;
    int viewRadius;
    const char* textureSet;
};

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
        EXPECT_EQ(ParseMapSettings(c.text, settings, message), c.ok) << c.text;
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

    EXPECT_FALSE(ReadMapSettings(folder / L"missing.txt", settings, message));
    EXPECT_EQ(message, L"setting.txt konnte nicht geöffnet werden.");
}

TEST(MapSettingsFile, ReplacingAValueKeepsEveryOtherByte) {
    const std::string text = "ScriptType\tMapSetting\r\nenvironment  old.msenv\nMapSize 1 1\r\nENVIRONMENT x\r\nlast";
    EXPECT_EQ(ReplaceSettingValue(text, "Environment", "environment\\revizer_1.msenv"),
              "ScriptType\tMapSetting\r\nEnvironment\tenvironment\\revizer_1.msenv\r\nMapSize 1 1\r\n"
              "Environment\tenvironment\\revizer_1.msenv\r\nlast");
    EXPECT_EQ(ReplaceSettingValue("MapSize 1 1", "TextureSet", "t.txt"), "MapSize 1 1\r\nTextureSet\tt.txt\r\n");
    EXPECT_EQ(ReplaceSettingValue("", "Environment", "e"), "\r\nEnvironment\te\r\n");
}

// --- TextureSet.txt ---

TEST(TextureSetFile, WritesEverySlotWithItsParameters) {
    TextureSlot second{WrittenPath::ChosenByUser(L"D:\\vira work\\terrain\\b.dds")};
    second.floatParams = {2.0f, 3.5f, -0.25f, 0.0f};
    second.intParams = {1, -2, 300};
    std::string text;
    ASSERT_TRUE(BuildTextureSetText({TextureSlot{WrittenPath::ChosenByUser(L"a.dds")}, second}, text));
    EXPECT_EQ(text,
              "TextureSet\r\n\r\nTextureCount 2\r\n"
              "Start Texture001\r\n    \"a.dds\"\r\n    4.000000\r\n    4.000000\r\n    0.000000\r\n    0.000000\r\n"
              "    0\r\n    0\r\n    0\r\nEnd Texture001\r\n"
              "Start Texture002\r\n    \"D:\\vira work\\terrain\\b.dds\"\r\n    2.000000\r\n    3.500000\r\n"
              "    -0.250000\r\n    0.000000\r\n    1\r\n    -2\r\n    300\r\nEnd Texture002\r\n");
}

TEST(TextureSetFile, RefusesAPathTheCodePageCannotHold) {
    std::string text = "unchanged";
    std::size_t bad = 99;
    EXPECT_FALSE(BuildTextureSetText({TextureSlot{WrittenPath::ChosenByUser(L"a.dds")},
                                      TextureSlot{WrittenPath::ChosenByUser(L"C:\\\x65e5\x672c.dds")}},
                                     text, &bad));
    EXPECT_EQ(bad, 1u);
    EXPECT_EQ(text, "unchanged");
}

// A path the code page cannot hold is written in a form that reaches the same texture: the part
// after its work folder, which the reader joins to the asset root, else the short form.
TEST(TextureSetFile, WritesAPathOutsideTheCodePageInAFormThatReachesIt) {
    struct Case {
        const wchar_t* path;
        ShortPathSource shortForms;
        const char* written;  // null: refused
    };
    const ShortPathSource shortForm = [](const std::wstring&) { return std::wstring(L"C:\\MAPYD~1\\grass.dds"); };
    const Case cases[] = {
        {L"C:\\Mapy \u0142\u00f3d\u017a\\Vira Work\\terrain\\grass.dds", &test::NoShortPath,
         "d:\\vira work\\terrain\\grass.dds"},
        {L"C:/\u5730\u56fe/vira work/terrain/grass.dds", &test::NoShortPath, "d:\\vira work\\terrain\\grass.dds"},
        {L"C:\\Mapy \u0142\u00f3d\u017a\\grass.dds", shortForm, "C:\\MAPYD~1\\grass.dds"},
        // A best-fit letter would name another file.
        {L"C:\\Mapy \u0142\u00f3d\u017a\\grass.dds", &test::NoShortPath, nullptr},
        {L"C:\\vira work\\\u5730\u56fe.dds", &test::NoShortPath, nullptr},
    };
    for (const Case& c : cases) {
        const test::ScopedShortPathSource source(c.shortForms);
        std::string text;
        const bool built = BuildTextureSetText({TextureSlot{WrittenPath::ChosenByUser(c.path)}}, text);
        SCOPED_TRACE(c.written != nullptr ? c.written : "refused");
        ASSERT_EQ(built, c.written != nullptr);
        if (built) {
            EXPECT_NE(text.find(std::string("    \"") + c.written + "\"\r\n"), std::string::npos) << text;
        }
    }
}

// Saved and loaded again, each slot names its own texture, or the save is refused: a best-fit
// look-alike would name the folder "demo\valley", or one outside the map.
TEST(TextureSetFile, EachNameLoadsBackAsItsOwnTextureOrIsRefused) {
    const test::ScopedShortPathSource noShortForms(&test::NoShortPath);
    TempFolder map;
    for (const test::CodePageName& c : test::kCodePageNames) {
        const std::wstring texture = map / (std::wstring(c.name) + L"\\grass.dds");
        SCOPED_TRACE(WideToAnsi(texture));
        ASSERT_TRUE(WriteFileBytes(texture, "x"));
        std::string text;
        ASSERT_EQ(BuildTextureSetText({TextureSlot{WrittenPath::ChosenByUser(texture)}}, text), c.narrow != nullptr);
        if (c.narrow == nullptr) continue;
        EXPECT_NE(text.find(std::string("\\") + c.narrow + "\\grass.dds\"\r\n"), std::string::npos) << text;
        ASSERT_TRUE(WriteFileBytes(map / L"TextureSet.txt", text));
        MapDocument document;
        document.folderPath = map.Path();
        document.LoadTextureSet(L"C:\\no root");
        ASSERT_EQ(document.textureSlots.size(), 1u);
        EXPECT_EQ(document.textureSlots[0].texturePath.Shown(), texture);
    }
}

// --- Sector grids ---

TEST(SectorGridFiles, RoundTripByteForByte) {
    TempFolder folder;
    std::string height(kHeightFileSize, '\0'), tile(kTileFileSize, '\0'), attr;
    for (std::size_t i = 0; i < height.size(); ++i) height[i] = static_cast<char>(i * 7 + 3);
    for (std::size_t i = 0; i < tile.size(); ++i) tile[i] = static_cast<char>(i % 251);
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
    EXPECT_EQ(sector.heightGrid[1], static_cast<std::uint16_t>(static_cast<unsigned char>(height[2]) |
                                                               static_cast<unsigned char>(height[3]) << 8));
}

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
    EXPECT_FALSE(ReadHeightFile(folder / L"none.raw", sector));
    CreateDirectoryW((folder / L"dir.raw").c_str(), nullptr);
    EXPECT_FALSE(ReadTileFile(folder / L"dir.raw", sector));
}

// --- water.wtr ---

std::string WaterBytes(std::uint8_t count, std::uint8_t fill, std::size_t levelBytes, std::uint16_t width = 128,
                       std::uint16_t height = 128) {
    std::string bytes;
    AppendLittleEndian<std::uint16_t>(bytes, kWaterMagic);
    AppendLittleEndian<std::uint16_t>(bytes, width);
    AppendLittleEndian<std::uint16_t>(bytes, height);
    bytes.push_back(static_cast<char>(count));
    bytes.append(16384, static_cast<char>(fill));
    bytes.append(levelBytes, '\0');
    return bytes;
}

TEST(WaterFile, DecodesLevelsAndRefusesFaults) {
    Sector sector;
    // No levels, no water.
    EXPECT_TRUE(ReadWaterFile(WaterBytes(0, 255, 0), sector));
    EXPECT_TRUE(sector.waterFileUsable);
    EXPECT_EQ(sector.waterLevels[0], -1);

    // 32-bit levels.
    std::string wide = WaterBytes(2, 255, 8);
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
    StoreLittleEndian<std::uint16_t>(narrow, kWaterBaseSize, 65535);
    EXPECT_TRUE(ReadWaterFile(narrow, sector));
    EXPECT_EQ(sector.waterLevels[16383], 65535);

    std::string negative = WaterBytes(1, 0, 4);
    StoreLittleEndian<std::int32_t>(negative, kWaterBaseSize, -2);
    std::string badMagic = WaterBytes(0, 255, 0);
    badMagic[0] = 0;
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
    for (const std::string& bytes : refused) {
        EXPECT_FALSE(ReadWaterFile(bytes, sector)) << bytes.size();
        EXPECT_FALSE(sector.waterFileUsable);
    }

    // Cells before a bad index keep their levels.
    std::string partial = WaterBytes(1, 255, 4);
    partial[7 + 0] = 0;
    partial[7 + 10] = 9;
    StoreLittleEndian<std::int32_t>(partial, kWaterBaseSize, 55);
    EXPECT_FALSE(ReadWaterFile(partial, sector));
    EXPECT_EQ(sector.waterLevels[0], 55);
}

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
    ASSERT_EQ(bytes.size(), kWaterBaseSize + 12);
    EXPECT_EQ(bytes[6], 3);
    EXPECT_EQ(bytes[7], 2);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 255);
    EXPECT_EQ(bytes[7 + 16383], 0);

    Sector back;
    ASSERT_TRUE(ReadWaterFile(bytes, back));
    EXPECT_EQ(back.waterLevels, sector.waterLevels);

    std::string rewritten;
    ASSERT_TRUE(WriteWaterFile(back, rewritten));
    EXPECT_EQ(rewritten, bytes);
}

TEST(WaterFile, RefusesWhatItCannotEncode) {
    Sector many;
    for (int i = 0; i < 256; ++i) many.waterLevels[i] = i * 10;
    std::string bytes = "old";
    EXPECT_FALSE(WriteWaterFile(many, bytes));
    EXPECT_EQ(bytes, "old");
    many.waterLevels[255] = -1;  // 255 levels fit
    EXPECT_TRUE(WriteWaterFile(many, bytes));
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 255);

    Sector unusable;
    unusable.waterFileUsable = false;
    EXPECT_FALSE(WriteWaterFile(unusable, bytes));
    Sector negative;
    negative.waterLevels[3] = -5;
    EXPECT_FALSE(WriteWaterFile(negative, bytes));
}

TEST(AreaPropertyFile, NumWaterLinesKeepTheirOwnEnding) {
    EXPECT_EQ(UpdateNumWaterText(kNewAreaPropertyText, 3),
              "ScriptType AreaProperty\r\n\r\nAreaName \"\"\r\n\r\nNumWater 3\r\n");
    EXPECT_EQ(UpdateNumWaterText("numwater 1\nX 1\r\n  NUMWATER 7", 2), "NumWater 2\nX 1\r\nNumWater 2");
    EXPECT_EQ(UpdateNumWaterText("AreaName \"\"", 4), "AreaName \"\"\r\nNumWater 4\r\n");
    EXPECT_EQ(UpdateNumWaterText("NumWaterX 1\r\n", 0), "NumWaterX 1\r\n\r\nNumWater 0\r\n");
}

}  // namespace
}  // namespace qor
