// Answers from folder listings: the same kinds the file system gives for every form of path
// the game's files write, and each folder listed once however many names are asked about.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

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

std::wstring SystemFullPath(const std::wstring& path) {
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full.resize(written < length ? written : 0);
    return full.c_str();  // what was written: Wine may count one more
}

std::wstring Repeated(const std::wstring& piece, int times) {
    std::wstring text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Dot parts are taken out before the system is asked, with the same result as the system's.
TEST(FolderListings, FullPathsAreTheSystemsWithDotPartsTakenOutFirst) {
    TempFolder folder;
    const std::wstring root = folder.Path();
    const std::wstring drive = root.substr(0, 2);
    const std::wstring cases[] = {
        root + L"\\a\\..\\b",
        root + L"\\a\\.\\b\\.",
        root + L"\\a\\b\\..\\",
        root + L"/a/./../b/c/..",
        root + L"\\a\\\\\\..\\b",         // a run of separators
        root + L"\\a.\\..\\b. \\c.",       // names Windows trims
        root + L"\\...\\..\\b",              // three dots are a name
        drive + L"\\a\\..\\..\\..\\b",   // never above the root
        drive + L"\\..",
        L"..\\a\\..\\b",                     // relative to the current folder
        L".",
        L"a\\.\\b",
        L"\\a\\..\\b",                       // rooted on the current drive
        root + L"\\plain\\name.gr2",
    };
    FolderListings files;
    for (const std::wstring& path : cases) {
        std::wstring full;
        ASSERT_TRUE(files.FullPathOf(path, full)) << std::string(path.begin(), path.end());
        EXPECT_EQ(full, SystemFullPath(path)) << std::string(path.begin(), path.end());
    }
}

// Wine's name for a Windows path ("/tmp/x" for "Z:\tmp\x"); empty elsewhere.
std::wstring UnixPathOf(const std::wstring& path) {
    using UnixName = char*(__cdecl*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unixName != nullptr ? unixName(path.c_str()) : nullptr;
    if (name == nullptr) return {};
    const std::wstring wide(name, name + std::strlen(name));
    HeapFree(GetProcessHeap(), 0, name);
    return wide;
}

// Paths whose names Windows trims or takes for devices, as the game's files can write them.
// Each is made full and found as the system makes and finds it; a device is no file.
TEST(FolderListings, TrimmedNamesAreAnsweredAsTheSystemAnswersThem) {
    TempFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder / L"wolf\\wolf.gr2", "f"));
    const std::wstring root = folder.Path();
    std::vector<std::wstring> cases = {
        L"x..\\.\\",                     // two dots lose one
        L"...\\.",
        L"...",
        L"wolf.\\wolf.gr2",
        L"wolf..\\wolf.gr2",
        L"wolf\\...\\wolf.gr2",
        L"wolf. \\wolf.gr2",               // a blank inside the path stays
        L"wolf\\wolf.gr2. . ",             // at the end every dot and blank goes
        L"wolf\\x.\\..\\wolf.gr2",
        L"wolf\\x..\\..\\wolf.gr2",
        L"wolf\\..\\wolf..",
        root.substr(0, 2) + L"wolf.\\wolf.gr2",  // relative to the drive's current folder
        root + L"\\wolf.\\.\\wolf.gr2",
    };
    const std::wstring unixRoot = UnixPathOf(root);
    if (!unixRoot.empty()) cases.push_back(unixRoot + L"/wolf../x/../wolf.gr2");
    const std::wstring devices[] = {
        L"wolf\\con.gr2", L"wolf\\aux.gr2", L"wolf\\nul", L"wolf\\COM1.gr2", L"wolf\\lpt1",
        L"wolf\\CONIN$",  L"wolf\\con.",    root + L"\\wolf\\Nul. .gr2", L"wolf\\x\\..\\prn",
    };

    wchar_t current[MAX_PATH] = {};
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, current), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(root.c_str()));
    FolderListings files;
    for (const std::wstring& path : cases) {
        const std::string shown(path.begin(), path.end());
        std::wstring full;
        EXPECT_TRUE(files.FullPathOf(path, full)) << shown;
        EXPECT_EQ(full, SystemFullPath(path)) << shown;
        EXPECT_EQ(files.KindOf(path), AskedDirectly(path)) << shown;
    }
    for (const std::wstring& path : devices) {
        EXPECT_EQ(files.KindOf(path), PathKind::kMissing) << std::string(path.begin(), path.end());
    }
    SetCurrentDirectoryW(current);
    EXPECT_EQ(files.KindOf(root + L"\\wolf\\wolf.gr2"), PathKind::kFile);
}

// A path that holds a NUL names no file, though what comes before the NUL, or the ".." parts
// after it, would lead to one; asked after the real file, from the folders met last, too.
TEST(FolderListings, APathHoldingANulIsMissing) {
    using namespace std::string_literals;
    TempFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder / L"wolf\\wolf.gr2", "f"));
    const std::wstring root = folder.Path();
    const std::wstring paths[] = {
        root + L"\\wolf\\wolf.gr2\0x"s,
        root + L"\\wolf\0\\wolf.gr2"s,
        root + L"\\nothing\0\\..\\wolf\\wolf.gr2"s,
        L"wolf\\x\0\\..\\wolf.gr2"s,
    };
    FolderListings files;
    ASSERT_EQ(files.KindOf(root + L"\\wolf\\wolf.gr2"), PathKind::kFile);
    for (const std::wstring& path : paths) {
        const std::string shown(path.begin(), path.end());
        EXPECT_EQ(files.KindOf(path), PathKind::kMissing) << shown;
        std::wstring full;
        EXPECT_FALSE(files.FullPathOf(path, full)) << shown;
    }
}

// A name of thousands of dot parts (a damaged file writes them) is answered as the system
// answers it, but the system is asked about a few short paths only: its own pass over such a
// path takes seconds.
TEST(FolderListings, ThousandsOfDotPartsCostTheSystemFewShortPaths) {
    TempFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder / L"npc\\wolf\\wolf.gr2", "f"));
    const std::wstring dotted = folder / (Repeated(L"x\\..\\", 6000) + L"npc\\wolf\\wolf.gr2");
    FolderListings files;
    EXPECT_EQ(files.KindOf(dotted), PathKind::kFile);
    EXPECT_EQ(files.KindOf(folder / (Repeated(L"x\\.\\", 6000) + L"wolf.gr2")), PathKind::kMissing);
    EXPECT_LE(files.FullPathsAsked(), 4u);
    std::wstring full;
    ASSERT_TRUE(files.FullPathOf(dotted, full));
    EXPECT_EQ(full, folder / L"npc\\wolf\\wolf.gr2");

    // Names that Windows trims are trimmed by the walk as well.
    EXPECT_EQ(files.KindOf(folder / (Repeated(L"x.\\..\\", 5000) + L"npc\\wolf.\\wolf.gr2")), PathKind::kFile);
    ASSERT_TRUE(files.FullPathOf(folder / (Repeated(L"a.\\", 10000) + L"wolf.gr2. "), full));
    EXPECT_EQ(full, folder / (Repeated(L"a\\", 10000) + L"wolf.gr2"));
    EXPECT_LE(files.FullPathsAsked(), 6u);
    EXPECT_LT(files.LongestFullPathAsked(), folder.Path().size() + 16);  // the folder, no more
}

}  // namespace
}  // namespace qor
