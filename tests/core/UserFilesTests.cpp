/*
 * Tests how UserFilePath picks the path of a user file in a folder. It returns the current name
 * when that file exists or when neither file exists. When only the legacy file exists, it renames
 * it to the current name. It returns the legacy path when that rename fails, or when a folder
 * holds the current name. ReadMapRootSetting and ExecutableFolder are checked too.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/UserFiles.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::FileExists;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

TEST(UserFiles, LegacyFileAloneIsMovedToTheCurrentName) {
    TempFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder / L"RevizerFavorites.txt", "old"));
    EXPECT_EQ(UserFilePath(folder.Path(), UserFileKind::kFavorites), folder / L"DivozeFavorites.txt");
    EXPECT_EQ(ReadFileBytes(folder / L"DivozeFavorites.txt"), "old");
    EXPECT_FALSE(FileExists(folder / L"RevizerFavorites.txt"));
}

TEST(UserFiles, CurrentFileWinsAndLegacyStaysUntouched) {
    TempFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder / L"DivozeAssetCache.tsv", "new"));
    ASSERT_TRUE(WriteFileBytes(folder / L"RevizerAssetCache.tsv", "old"));
    EXPECT_EQ(UserFilePath(folder.Path(), UserFileKind::kAssetCache), folder / L"DivozeAssetCache.tsv");
    EXPECT_EQ(ReadFileBytes(folder / L"RevizerAssetCache.tsv"), "old");
}

TEST(UserFiles, CurrentNameHeldByAFolderFallsBackToTheLegacyFile) {
    TempFolder folder;
    ASSERT_TRUE(CreateDirectoryW((folder / L"DivozeMapEditor.ini").c_str(), nullptr));
    // With no legacy file, the current path is returned even though a folder holds it. Once the
    // legacy file exists, the legacy path is used.
    EXPECT_EQ(UserFilePath(folder.Path(), UserFileKind::kSettings), folder / L"DivozeMapEditor.ini");
    ASSERT_TRUE(WriteFileBytes(folder / L"RevizerMapStudio.ini", "[Project]\r\n"));
    EXPECT_EQ(UserFilePath(folder.Path(), UserFileKind::kSettings), folder / L"RevizerMapStudio.ini");
}

TEST(UserFiles, NeitherFileGivesTheCurrentPathAndCreatesNothing) {
    TempFolder folder;
    EXPECT_EQ(UserFilePath(folder.Path(), UserFileKind::kEffectColors), folder / L"DivozeEffectColors.ini");
    // Resolving a path creates no file.
    EXPECT_FALSE(FileExists(folder / L"DivozeEffectColors.ini"));
}

TEST(UserFiles, FailedMoveKeepsUsingTheLegacyFile) {
    TempFolder folder;
    const std::wstring legacy = folder / L"RevizerFavorites.txt";
    ASSERT_TRUE(WriteFileBytes(legacy, "old"));
    // Held open without delete sharing, the legacy file cannot be renamed.
    HANDLE held = CreateFileW(legacy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // UserFilePath runs while the handle is still open, so the rename fails and the legacy path
    // comes back with its contents intact.
    const std::wstring path = UserFilePath(folder.Path(), UserFileKind::kFavorites);
    CloseHandle(held);
    EXPECT_EQ(path, legacy);
    EXPECT_EQ(ReadFileBytes(legacy), "old");
}

TEST(UserFiles, MapRootSetting) {
    TempFolder folder;
    const std::wstring settings = folder / L"DivozeMapEditor.ini";
    // A missing file gives the default root. MapRoot is read only under [Project]: an empty value
    // there is returned as empty, and the key under another section falls back to the default.
    EXPECT_EQ(ReadMapRootSetting(settings), L"D:\\vira work");
    ASSERT_TRUE(WriteFileBytes(settings, "[Project]\r\nMapRoot=E:\\client\\vira work\r\n"));
    EXPECT_EQ(ReadMapRootSetting(settings), L"E:\\client\\vira work");
    ASSERT_TRUE(WriteFileBytes(settings, "[Project]\r\nMapRoot=\r\n"));
    EXPECT_EQ(ReadMapRootSetting(settings), L"");
    ASSERT_TRUE(WriteFileBytes(settings, "[Output]\r\nMapRoot=X:\\elsewhere\r\n"));
    EXPECT_EQ(ReadMapRootSetting(settings), L"D:\\vira work");
}

TEST(UserFiles, ExecutableFolderHoldsTheRunningProgram) {
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    const std::wstring folder = ExecutableFolder();
    // The folder is the module path up to its last backslash, with no trailing separator.
    EXPECT_EQ(std::wstring(module).rfind(folder + L"\\", 0), 0u);
    EXPECT_EQ(std::wstring(module).find(L'\\', folder.size() + 1), std::wstring::npos);
}

}  // namespace
}  // namespace qor
