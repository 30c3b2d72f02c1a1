// The texture catalogue against small asset trees and favourites files made here.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "editor/ui/TextureCatalogue.h"
#include "tests/support/DeviceNames.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

struct CatalogueTree {
    test::TempFolder root;
    std::wstring file = root / L"DivozeTextureFavorites.txt";
    TextureCatalogue catalogue;

    std::wstring Texture(const std::wstring& relative) {
        const std::wstring path = root / (L"terrainmaps\\" + relative);
        EXPECT_TRUE(test::WriteFileBytes(path, "DDS "));
        return path;
    }
    void ScanToTheEnd() {
        for (int i = 0; i < 10000 && catalogue.scanning; ++i) catalogue.ScanStep(0.0);
        EXPECT_TRUE(catalogue.scanComplete);
    }
    std::vector<std::wstring> Keys() const {
        std::vector<std::wstring> keys;
        for (const TextureCatalogueEntry& entry : catalogue.entries) keys.push_back(entry.key);
        std::sort(keys.begin(), keys.end());
        return keys;
    }
};

TEST(TextureCatalogueScan, FindsDdsFilesOnceAndKeepsFavouritesFromTheFile) {
    CatalogueTree t;
    const std::wstring grass = t.Texture(L"Gras.dds");
    t.Texture(L"sub\\deep\\FELS.DDS");
    t.Texture(L"sub\\alt.dds.bak");
    t.Texture(L"sub\\.dds");
    t.Texture(L"readme.txt");
    ASSERT_TRUE(test::WriteFileBytes(t.file, "@file\t" + WideToUtf8(grass) + "\r\nno tab here\r\n"));

    t.catalogue.Open(t.root.Path(), t.file, true, false);
    EXPECT_EQ(t.catalogue.scansStarted, 1u);
    ASSERT_TRUE(t.catalogue.scanning);
    t.ScanToTheEnd();
    const std::wstring base = TextureKey(t.root / L"terrainmaps\\");
    EXPECT_EQ(t.Keys(), (std::vector<std::wstring>{base + L"gras.dds", base + L"sub\\deep\\fels.dds"}));
    EXPECT_TRUE(t.catalogue.entries[0].favourite);  // from the file, found again by the scan
    EXPECT_FALSE(t.catalogue.ScanStep(2.0));

    // The same paths and no force: no second scan; a forced open rereads and scans again.
    t.catalogue.Open(t.root.Path(), t.file, true, false);
    EXPECT_EQ(t.catalogue.scansStarted, 1u);
    t.catalogue.Open(t.root.Path(), t.file, true, true);
    EXPECT_EQ(t.catalogue.entries.size(), 1u);
    EXPECT_EQ(t.catalogue.scansStarted, 2u);
    t.ScanToTheEnd();
    EXPECT_EQ(t.catalogue.entries.size(), 2u);

    // No terrainmaps folder: complete at once with nothing.
    test::TempFolder empty;
    t.catalogue.Open(empty.Path(), t.file, true, false);
    EXPECT_FALSE(t.catalogue.scanning);
    EXPECT_TRUE(t.catalogue.scanComplete);
}

// A folder line without "@folder", lines of missing textures and a save that cannot finish.
TEST(TextureCatalogueFile, LongListsKeepTheFirstFolderOrderAndTheLastFolderOfEachTexture) {
    // 30,000 lines: each was once looked up by a search from the start of the list.
    CatalogueTree t;
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        const std::string n = std::to_string(i % 50);
        text += "@folder\tF" + n + "\r\nF" + n + "\tZ:\\gone\\t" + std::to_string(i % 70) + ".dds\r\n";
        text += "@file\tZ:\\gone\\T" + std::to_string(i % 70) + ".DDS\r\n";
    }
    ASSERT_TRUE(test::WriteFileBytes(t.file, text));
    t.catalogue.Open(t.root.Path(), t.file, false, false);
    ASSERT_EQ(t.catalogue.folders.size(), 51u);
    EXPECT_EQ(t.catalogue.folders[1], L"F0");
    EXPECT_EQ(t.catalogue.folders[50], L"F49");
    ASSERT_EQ(t.catalogue.absentEntries.size(), 70u);
    EXPECT_EQ(t.catalogue.absentEntries[0].path, L"Z:\\gone\\t0.dds");
    // t0 is named last on line 9,940, by folder F40.
    EXPECT_EQ(t.catalogue.absentEntries[0].folder, L"F40");
    EXPECT_EQ(t.catalogue.absentEntries[69].folder, L"F39");  // line 9,939
}

// A favourite that names a device, or is cut at a NUL before an existing texture, is never shown
// but kept like any missing one; "x.dds" is what the system would open for the cut name.
TEST(TextureCatalogueFile, DevicesAreKeptAsMissingFavourites) {
    CatalogueTree t;
    t.Texture(L"gras.dds");
    t.Texture(L"x.dds");
    const std::string folder = WideToUtf8(t.root / L"terrainmaps") + "\\";
    std::string lines;
    for (const std::string& name : test::NamesOfNoFile(".dds", "gras.dds")) lines += "@file\t" + folder + name + "\r\n";
    ASSERT_TRUE(test::WriteFileBytes(t.file, lines));
    t.catalogue.Open(t.root.Path(), t.file, false, false);
    EXPECT_TRUE(t.catalogue.entries.empty());
    EXPECT_EQ(t.catalogue.absentEntries.size(), 5u);  // the names without ".dds" are no textures
}

TEST(TextureCatalogueFile, KeepsWhatItCannotShowAndNeverHalfWritesTheFile) {
    CatalogueTree t;
    const std::string grass = WideToUtf8(t.Texture(L"gras.dds"));
    const std::string gone = "Z:\\unplugged\\terrainmaps\\fels.dds";
    const std::string written =
        "@folder\tFavoriten\r\n@folder\tWiese\r\n"
        "@file\t" +
        grass + "\r\nSteine\t" + grass +
        "\r\n"
        "@file\t" +
        gone + "\r\nWiese\t" + gone + "\r\n";
    ASSERT_TRUE(test::WriteFileBytes(t.file, "@folder\tWiese\r\nSteine\t" + grass + "\r\nWiese\t" + gone + "\r\n"));
    t.catalogue.Open(t.root.Path(), t.file, false, false);
    EXPECT_EQ(t.catalogue.folders, (std::vector<std::wstring>{L"Favoriten", L"Wiese"}));
    ASSERT_EQ(t.catalogue.entries.size(), 1u);
    EXPECT_EQ(t.catalogue.entries[0].folder, L"Steine");
    ASSERT_TRUE(t.catalogue.CreateFolder(L"Wiese"));
    EXPECT_EQ(test::ReadFileBytes(t.file), written);

    // The temporary file cannot be made: the save fails and the old file stays whole.
    ASSERT_TRUE(CreateDirectoryW((t.file + L".qor.tmp").c_str(), nullptr));
    EXPECT_FALSE(t.catalogue.CreateFolder(L"Neu"));
    EXPECT_EQ(test::ReadFileBytes(t.file), written);

    // Deleting a folder whose save fails puts the folder back, on the missing texture too.
    EXPECT_FALSE(t.catalogue.DeleteFolder(L"Wiese"));
    EXPECT_EQ(t.catalogue.folders, (std::vector<std::wstring>{L"Favoriten", L"Wiese", L"Neu"}));
    EXPECT_EQ(t.catalogue.absentEntries.at(0).folder, L"Wiese");
    RemoveDirectoryW((t.file + L".qor.tmp").c_str());

    EXPECT_FALSE(t.catalogue.DeleteFolder(L"favoriten"));
    EXPECT_FALSE(t.catalogue.DeleteFolder(L"Unbekannt"));
    ASSERT_TRUE(t.catalogue.DeleteFolder(L"Wiese"));
    EXPECT_EQ(test::ReadFileBytes(t.file), "@folder\tFavoriten\r\n@folder\tNeu\r\n@file\t" + grass + "\r\nSteine\t" +
                                               grass + "\r\n@file\t" + gone + "\r\n");
    // One backup per attempt that got as far as the copy, each with the file as it was.
    WIN32_FIND_DATAW found{};
    int backups = 0;
    const HANDLE search = FindFirstFileW((t.file + L".before-folder-delete-*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do ++backups;
        while (FindNextFileW(search, &found));
        FindClose(search);
    }
    EXPECT_EQ(backups, 2);  // also when both fell within one tick

    // Without a favourites file there is nothing to back up.
    DeleteFileW(t.file.c_str());
    EXPECT_TRUE(t.catalogue.DeleteFolder(L"Neu"));
}

}  // namespace
}  // namespace qor
