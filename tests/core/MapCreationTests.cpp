/*
 * Runs CreateMap against a temporary folder and checks the result both on disk and in the loaded
 * MapDocument. Written bytes are compared with the constants and builders of MapFolderFiles. A
 * refused call must leave folderPath empty and, for bad sizes or taken names, write nothing at
 * all. The last test races a watcher thread against the writer to make one sector file unwritable.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/MapCreation.h"
#include "core/MapFolderFiles.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::FileExists;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

// A 2 x 3 map has six sectors, and folder 001002 is the last of them, as 015001 is for the 16 x 2
// map below.
TEST(MapCreation, WritesAFlatMapAndLoadsIt) {
    TempFolder root;
    const std::wstring folder = root / L"new\\maps\\flat";  // parents are made too
    MapDocument document;
    std::wstring message;
    ASSERT_TRUE(CreateMap(document, folder, 2, 3, message)) << std::string(message.begin(), message.end());

    EXPECT_EQ(ReadFileBytes(folder + L"\\Setting.txt"), NewMapSettingText(2, 3));
    const std::wstring sector = folder + L"\\001002\\";
    std::string water = ReadFileBytes(sector + L"water.wtr");
    ASSERT_EQ(water.size(), kWaterBaseSize);
    // No level entries follow the header, and every index byte after the seven-byte header is
    // 0xFF, which the water reader takes as no water.
    EXPECT_EQ(water.substr(0, 7), std::string("\x32\x15\x80\x00\x80\x00\x00", 7));
    EXPECT_EQ(water.find_first_not_of('\xFF', 7), std::string::npos);
    EXPECT_EQ(ReadFileBytes(sector + L"shadowmap.raw"), std::string(kShadowRawSize, '\xFF'));
    EXPECT_EQ(ReadFileBytes(sector + L"attr.atr"), AttributeFileBytes(Sector::AttributeGrid{}));
    EXPECT_EQ(ReadFileBytes(sector + L"AreaData.txt"), kNewAreaDataText);
    EXPECT_EQ(ReadFileBytes(sector + L"AreaProperty.txt"), kNewAreaPropertyText);
    EXPECT_EQ(ReadFileBytes(sector + L"AreaAmbienceData.txt"), kNewAreaAmbienceText);

    EXPECT_EQ(document.folderPath, folder);
    EXPECT_EQ(document.mapName, L"flat");
    // Both extremes at 10000 mean the raw height is flat over each whole sector.
    ASSERT_EQ(document.sectorGrid.size(), 6u);
    for (const Sector& loaded : document.sectorGrid) {
        EXPECT_TRUE(loaded.heightPresent && loaded.tilesPresent && loaded.attributesPresent && loaded.waterFileUsable);
        EXPECT_EQ(loaded.minRawHeight, 10000);
        EXPECT_EQ(loaded.maxRawHeight, 10000);
        EXPECT_EQ(loaded.tileGrid[0], 1);
        EXPECT_EQ(loaded.objectCount, 0);
    }
    // The only issue is the notice that all terrain sectors are complete.
    ASSERT_EQ(document.loadIssues.size(), 1u);
    EXPECT_EQ(document.loadIssues[0].issueText, L"Alle Terrainsektoren sind vollständig.");
}

// 17 and 0 each lie one step outside the range of 1 to 16 sectors per axis.
TEST(MapCreation, RefusesBadSizesAndExistingNamesWithoutTouchingTheDisk) {
    TempFolder root;
    ASSERT_TRUE(WriteFileBytes(root / L"taken\\keep.txt", "keep"));
    ASSERT_TRUE(WriteFileBytes(root / L"file", "file"));
    struct Case {
        const wchar_t* name;
        int x, y;
        const wchar_t* message;
    };
    const Case cases[] = {
        {L"wide", 17, 1, L"Die Kartengröße muss zwischen 1x1 und 16x16 Sektoren liegen."},
        {L"empty", 1, 0, L"Die Kartengröße muss zwischen 1x1 und 16x16 Sektoren liegen."},
        {L"taken", 2, 2, L"Eine Map mit diesem Namen existiert bereits."},
        {L"file", 1, 1, L"Eine Map mit diesem Namen existiert bereits."},
    };
    for (const Case& c : cases) {
        MapDocument document;
        std::wstring message;
        EXPECT_FALSE(CreateMap(document, root / c.name, c.x, c.y, message));
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(document.folderPath.empty());
    }
    // Nothing exists for the refused sizes, the taken folder got no Setting.txt, and the plain
    // file kept its bytes.
    EXPECT_FALSE(FileExists(root / L"wide"));
    EXPECT_FALSE(FileExists(root / L"empty"));
    EXPECT_FALSE(FileExists(root / L"taken\\Setting.txt"));
    EXPECT_EQ(ReadFileBytes(root / L"file"), "file");
}

TEST(MapCreation, FolderThatCannotBeMadeIsReported) {
    TempFolder root;
    ASSERT_TRUE(WriteFileBytes(root / L"file", "file"));
    MapDocument document;
    std::wstring message;
    // A folder cannot be made below a plain file.
    EXPECT_FALSE(CreateMap(document, root / L"file\\map", 1, 1, message));
    const std::wstring prefix = L"Map-Ordner konnte nicht erstellt werden: ";
    EXPECT_EQ(message.substr(0, prefix.size()), prefix);
    EXPECT_GT(message.size(), prefix.size());  // followed by the system's text
}

// Every sector file is checked, the last one written included. The last sector's
// ambience file is blocked by a folder of that name, put there while the map is written.
TEST(MapCreation, SectorFileThatCannotBeWrittenFailsTheCreation) {
    TempFolder root;
    const std::wstring folder = root / L"blocked";
    const std::wstring blocker = folder + L"\\015001\\AreaAmbienceData.txt";
    std::atomic<bool> blocked{false};
    std::thread watcher([&] {
        // Polls until the map folder exists, then tries once. The blocker is made only if
        // CreateMap has not yet written that file, and blocked stays false if the folder never
        // appears.
        for (int i = 0; i < 2000000 && !blocked; ++i) {
            if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
            CreateDirectoryW((folder + L"\\015001").c_str(), nullptr);
            blocked = CreateDirectoryW(blocker.c_str(), nullptr) != 0;
            break;
        }
    });
    MapDocument document;
    std::wstring message;
    // A 16 x 2 map gives 32 sectors.
    const bool created = CreateMap(document, folder, 16, 2, message);
    watcher.join();
    // A lost race fails here rather than passing on a map that was never blocked.
    ASSERT_TRUE(blocked) << "the map was written before the blocker was in place";
    EXPECT_FALSE(created);
    EXPECT_EQ(message, L"Sektordateien konnten nicht erstellt werden.");
    EXPECT_TRUE(document.folderPath.empty());
    EXPECT_TRUE(FileExists(folder + L"\\015001\\AreaProperty.txt"));  // what was written stays
}

}  // namespace
}  // namespace qor
