// Answers from folder listings: the same kinds the file system gives for every form of path
// the game's files write, and each folder listed once however many names are asked about.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "editor/gfx/FolderListings.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;
using test::WriteFileBytes;

PathKind AskedDirectly(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DEVICE) != 0) return PathKind::kMissing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::kFolder : PathKind::kFile;
}

TEST(FolderListings, AnswersAsTheFileSystemDoes) {
    TempFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder / L"npc\\Wolf\\wolf.gr2", "f"));
    ASSERT_TRUE(WriteFileBytes(folder / L"texture.dds", "f"));
    const std::wstring root = folder.Path();
    const struct {
        std::wstring path;
        PathKind kind;
    } cases[] = {
        {root + L"\\npc\\Wolf\\wolf.gr2", PathKind::kFile},
        {root + L"\\NPC\\wolf\\WOLF.GR2", PathKind::kFile},  // letter case
        {root + L"/npc/Wolf/wolf.gr2", PathKind::kFile},      // slashes
        {root + L"\\npc\\gone\\..\\Wolf\\wolf.gr2", PathKind::kFile},
        {root + L"\\npc\\.\\Wolf", PathKind::kFolder},
        {root + L"\\npc\\Wolf\\", PathKind::kFolder},
        {root, PathKind::kFolder},
        {root + L"\\npc\\Wolf\\wolf.gr2.", PathKind::kFile},  // Windows drops the trailing dot
        {root + L"\\npc\\Wolf\\missing.gr2", PathKind::kMissing},
        {root + L"\\texture.dds\\wolf.gr2", PathKind::kMissing},  // a file is no folder
        {root + L"\\gone\\deeper\\wolf.gr2", PathKind::kMissing},
        {root + L"\\npc\\Wolf\\wo?f.gr2", PathKind::kMissing},
        {L"", PathKind::kMissing},
    };
    FolderListings files;
    for (const auto& c : cases) {
        EXPECT_EQ(files.KindOf(c.path), c.kind) << std::string(c.path.begin(), c.path.end());
        EXPECT_EQ(AskedDirectly(c.path), c.kind) << "the case itself: " << std::string(c.path.begin(), c.path.end());
    }

    // A device name is whatever the system makes of it.
    const std::wstring device = root + L"\\npc\\Wolf\\NUL";
    EXPECT_EQ(files.KindOf(device), AskedDirectly(device));

    // A relative path is taken from the current folder, as the system takes it.
    wchar_t current[MAX_PATH] = {};
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, current), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW((folder / L"npc").c_str()));
    const PathKind relative = files.KindOf(L"Wolf\\wolf.gr2");
    SetCurrentDirectoryW(current);
    EXPECT_EQ(relative, PathKind::kFile);
}

TEST(FolderListings, EachFolderIsListedOnce) {
    TempFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder / L"npc\\wolf\\wolf.gr2", "f"));
    FolderListings files;
    ASSERT_EQ(files.KindOf(folder / L"npc\\wolf\\wolf.gr2"), PathKind::kFile);
    const std::size_t listed = files.FoldersListed();
    for (int i = 0; i < 500; ++i) {
        const std::wstring n = std::to_wstring(i);
        EXPECT_EQ(files.KindOf(folder / (L"npc\\wolf\\m" + n + L".gr2")), PathKind::kMissing);
        EXPECT_EQ(files.KindOf(folder / (L"npc\\mob" + n + L"\\mob" + n + L".gr2")), PathKind::kMissing);
    }
    EXPECT_EQ(files.KindOf(folder / L"npc\\WOLF\\wolf.gr2"), PathKind::kFile);
    EXPECT_EQ(files.FoldersListed(), listed);
    EXPECT_EQ(files.PathsLooked(), 0u);
}

}  // namespace
}  // namespace qor
