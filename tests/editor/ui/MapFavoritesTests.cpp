// The map favourites file: what a hand-written file loads as, how a save lays it out, and a
// star that cannot be saved.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <set>
#include <string>

#include "core/FileIo.h"
#include "editor/app/EditorApp.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::FileExists;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

std::set<std::wstring> Keys(const EditorApp& app) {
    return {app.MapFavorites.keys.begin(), app.MapFavorites.keys.end()};
}

TEST(MapFavoritesFile, HandWrittenLinesLoadAsKeys) {
    using namespace std::string_literals;
    TempFolder folder;
    const std::wstring file = folder / L"fav.txt";
    ASSERT_TRUE(WriteFileBytes(file,
                               "\xEF\xBB\xBF"
                               "C:\\Maps\\Desert\r\n"
                               "\xEF\xBB\xBF"
                               "c:/maps//./forest\r\n"
                               "C:/MAPS/Forest\r\n"
                               "C:\\Maps\\Forest\\.\r\n"
                               "C:\\maps\\bad\xFF\r\n"
                               "\r\n"
                               "C:\\Maps\\Stra\xC3\x9F"
                               "e\\..\\Lake\n"
                               "\r\n"
                               // Cut at the NUL, the line names no folder, least of all Cave.
                               "C:\\Maps\\x\0\\..\\Cave\r\n"s));
    auto app = MakeQuietApp();
    app->MapFavorites.keys.insert(L"stale");
    app->LoadMapFavorites(file);
    EXPECT_EQ(Keys(*app), (std::set<std::wstring>{L"c:\\maps\\desert", L"c:\\maps\\forest", L"c:\\maps\\lake"}));

    app->LoadMapFavorites(folder / L"missing.txt");
    EXPECT_TRUE(app->MapFavorites.keys.empty());
}

// A line longer than any path names nothing and costs no work: skipped, also beyond the reader's
// line limit, with the lines after it read.
TEST(MapFavoritesFile, LinesLongerThanAnyPathAreSkipped) {
    TempFolder folder;
    const std::wstring file = folder / L"fav.txt";
    const std::string longest = "C:\\" + std::string(32767 - 3, 'y');
    ASSERT_TRUE(WriteFileBytes(file, "C:\\maps\\first\r\n" + longest + "\r\nC:\\" + std::string(32765, 'x') +
                                         "\r\nC:\\" + std::string(3u << 20, 'z') + "\r\nC:\\maps\\last\r\n"));
    const MapFavoriteSet read = ReadMapFavoritesFile(file);
    EXPECT_EQ(std::set<std::wstring>(read.keys.begin(), read.keys.end()),
              (std::set<std::wstring>{L"c:\\maps\\first", L"c:\\maps\\last",
                                      L"c:\\" + std::wstring(32767 - 3, L'y')}));
}

// Paths that name one folder give one key; a root (of a drive, or a lone separator) keeps its
// separator.
TEST(MapFavoritesFile, KeysOfFolderPaths) {
    const struct {
        const wchar_t* path;
        const wchar_t* key;
    } cases[] = {
        {L"C:/Maps/./A/../Lake", L"c:\\maps\\lake"},
        {L"C:\\Maps\\Lake\\.", L"c:\\maps\\lake"},
        {L"c:/maps/lake/", L"c:\\maps\\lake"},
        {L"C:\\", L"c:\\"},
        {L"C:/.", L"c:\\"},
        {L"C:\\Maps\\..\\", L"c:\\"},
        {L"\\Maps\\", L"\\maps"},
        {L"/", L"\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(MapFolderKey(c.path), c.key) << c.path;
}

TEST(MapFavoritesFile, SaveWritesSortedUtf8LinesAndKeepsThePreviousContent) {
    TempFolder folder;
    const std::wstring file = folder / L"fav.txt";
    auto app = MakeQuietApp();
    ASSERT_TRUE(app->SaveMapFavorites(file));
    EXPECT_EQ(ReadFileBytes(file), "");
    EXPECT_FALSE(FileExists(file + L".bak"));

    app->MapFavorites.keys = {L"c:\\maps\\\u00e4lteste", L"c:\\maps\\b", L"c:\\maps\\a_b", L"c:\\maps\\aab"};
    ASSERT_TRUE(app->SaveMapFavorites(file));
    EXPECT_EQ(ReadFileBytes(file), "c:\\maps\\a_b\r\nc:\\maps\\aab\r\nc:\\maps\\b\r\nc:\\maps\\\xC3\xA4lteste\r\n");
    EXPECT_EQ(ReadFileBytes(file + L".bak"), "");
    EXPECT_FALSE(FileExists(file + L".tmp"));

    // A key that is no valid UTF-16 fails the save and leaves both files alone.
    const std::string before = ReadFileBytes(file);
    app->MapFavorites.keys.insert(std::wstring(L"c:\\maps\\") + static_cast<wchar_t>(0xD800));
    EXPECT_FALSE(app->SaveMapFavorites(file));
    EXPECT_EQ(ReadFileBytes(file), before);
    EXPECT_EQ(ReadFileBytes(file + L".bak"), "");
    EXPECT_FALSE(FileExists(file + L".tmp"));
}

// Stars through the default file next to the program; whatever was there comes back after.
class MapFavoriteStars : public testing::Test {
protected:
    void SetUp() override {
        existed = FileExists(file);
        if (existed) before = ReadFileBytes(file);
        hadBackup = FileExists(backup);
        if (hadBackup) backupBefore = ReadFileBytes(backup);
        DeleteFileW(file.c_str());
        DeleteFileW(backup.c_str());
        app->MapLibrary = {{root / L"Desert", L"Desert"}, {root / L"Forest", L"Forest"}};
    }
    void TearDown() override {
        for (const std::wstring& path : {file, backup}) {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
        if (existed) WriteFileBytes(file, before);
        if (hadBackup) WriteFileBytes(backup, backupBefore);
    }

    TempFolder root;
    std::unique_ptr<EditorApp> app = MakeQuietApp();
    const std::wstring file = app->MapFavoritesFile(L"");
    const std::wstring backup = file + L".bak";
    bool existed = false;
    bool hadBackup = false;
    std::string before;
    std::string backupBefore;
};

// One test: both parts use the one default file.
TEST_F(MapFavoriteStars, StarsSaveAtOnceAndAReadOnlyFileKeepsTheStarAsItWas) {
    app->ToggleMapFavorite(0, true);
    EXPECT_EQ(app->StatusText, L"Karte zu Favoriten hinzugefügt. Der Stern lädt oder ändert die Map nicht.");
    const std::string withKey = ReadFileBytes(file);
    ASSERT_FALSE(withKey.empty());
    app->ToggleMapFavorite(0, true);
    EXPECT_EQ(app->StatusText, L"Karte aus Favoriten entfernt.");
    EXPECT_EQ(ReadFileBytes(file), "");
    EXPECT_EQ(ReadFileBytes(backup), withKey);
    app->ToggleMapFavorite(5, true);  // no such map
    EXPECT_EQ(ReadFileBytes(file), "");

    auto reread = MakeQuietApp();
    reread->LoadMapFavorites();
    EXPECT_TRUE(reread->MapFavorites.keys.empty());

    // A read-only file: the star stays as it was, the file and its backup too.
    app->ToggleMapFavorite(1, true);
    const std::string saved = ReadFileBytes(file);
    app->ToggleMapFavorite(0, true);
    const std::string previous = ReadFileBytes(backup);
    ASSERT_EQ(previous, saved);
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string target = ReadFileBytes(file);

    app->StatusText.clear();
    app->ToggleMapFavorite(1, true);
    EXPECT_EQ(app->StatusText, L"Karten-Favoriten konnten nicht gespeichert werden.");
    EXPECT_TRUE(app->MapFavorites.Contains(MapFolderKey(root / L"Forest")));
    EXPECT_TRUE(app->MapFavorites.Contains(MapFolderKey(root / L"Desert")));
    EXPECT_EQ(ReadFileBytes(file), target);
    EXPECT_EQ(ReadFileBytes(backup), previous);

    // The file writable again: the next star saves, the backup being replaceable.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL));
    app->ToggleMapFavorite(1, true);
    EXPECT_EQ(app->StatusText, L"Karte aus Favoriten entfernt.");
    EXPECT_EQ(ReadFileBytes(backup), target);
    EXPECT_FALSE(FileExists(file + L".tmp"));

    // A target held open that cannot be replaced: the backup copied before the move comes back.
    const std::string held = ReadFileBytes(file);
    const std::string heldBackup = ReadFileBytes(backup);
    HANDLE open = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    app->ToggleMapFavorite(0, true);
    CloseHandle(open);
    EXPECT_EQ(app->StatusText, L"Karten-Favoriten konnten nicht gespeichert werden.");
    EXPECT_EQ(ReadFileBytes(file), held);
    EXPECT_EQ(ReadFileBytes(backup), heldBackup);
    EXPECT_FALSE(FileExists(file + L".tmp"));
}

}  // namespace
}  // namespace qor
