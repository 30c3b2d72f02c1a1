// Narrow paths for the model runtimes: each reaches its own file, through the short form where
// the folder's name has letters outside the ANSI code page, or the path is refused. Narrow names
// for the game files: the exact bytes of a form the reader resolves, a short form, or nothing.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/NarrowPaths.h"
#include "core/TextHelpers.h"
#include "tests/support/CodePageNames.h"
#include "tests/support/ShortPathSeam.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;

// The bytes of the file the narrow name opens, as a runtime opens it; "<none>" when it opens none.
std::string ReadNarrow(const std::string& narrow) {
    HANDLE file = CreateFileA(narrow.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<none>";
    char buffer[64] = {};
    DWORD read = 0;
    ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
    CloseHandle(file);
    return std::string(buffer, read);
}

class NarrowPaths : public ::testing::Test {
protected:
    void SetUp() override {
        // Best fit makes "Mapy lódz" of "Mapy łódź": ó is in the code page, ł and ź are not.
        for (const auto& [relative, bytes] : {std::pair<const wchar_t*, const char*>{L"plain\\hut.gr2", "plain"},
                                              {L"Mapy \u0142\u00f3d\u017a\\hut.gr2", "real"},
                                              {L"Mapy l\u00f3dz\\hut.gr2", "decoy"},
                                              {L"Mapy \u0142\u00f3d\u017a \u5730\u56fe\\hut.gr2", "mixed"}}) {
            ASSERT_TRUE(test::WriteFileBytes(folder / relative, bytes));
        }
    }
    TempFolder folder;
};

TEST_F(NarrowPaths, EachPathReachesItsOwnFileOrNone) {
    const struct {
        std::wstring relative;
        const char* content;  // what the narrow form opens; nullptr: no narrow form
    } cases[] = {
        {L"plain\\hut.gr2", "plain"},
        {L"plain\\none.gr2", "<none>"},  // missing, but a runtime may be told so itself
        {L"Mapy \u0142\u00f3d\u017a\\hut.gr2", "real"},
        {L"Mapy \u0142\u00f3d\u017a \u5730\u56fe\\hut.gr2", "mixed"},
        {L"Mapy \u0142\u00f3d\u017a \u5730\u56fe\\none.gr2", nullptr},
    };
    for (const auto& c : cases) {
        const std::wstring path = folder / c.relative;
        SCOPED_TRACE(WideToAnsi(path));
        const std::string narrow = NarrowPathReaching(path);
        if (c.content == nullptr) {
            EXPECT_EQ(narrow, "");
            continue;
        }
        ASSERT_NE(narrow, "");
        EXPECT_EQ(ReadNarrow(narrow), c.content);
        if (c.relative.rfind(L"plain", 0) == 0) {
            EXPECT_EQ(narrow, WideToAnsi(path));  // as it stands
        }
    }
    // A NUL would end the name early, at a folder that exists.
    EXPECT_EQ(NarrowPathReaching(folder / L"plain" + std::wstring(1, L'\0') + L"\\hut.gr2"), "");
    EXPECT_EQ(NarrowPathReaching(L""), "");
}

std::wstring g_asked;
std::wstring RecordingNoShortPath(const std::wstring& path) {
    g_asked = path;
    return {};
}
std::wstring UnconvertibleShortPath(const std::wstring& path) { return path; }

TEST_F(NarrowPaths, AShortFormMustExistAndConvert) {
    const std::wstring mixed = folder / L"Mapy \u0142\u00f3d\u017a \u5730\u56fe\\hut.gr2";
    const std::wstring plain = folder / L"plain\\hut.gr2";
    {
        const test::ScopedShortPathSource seam(&RecordingNoShortPath);
        g_asked.clear();
        EXPECT_EQ(NarrowPathReaching(mixed), "");
        EXPECT_EQ(g_asked, mixed);
        EXPECT_EQ(ReadNarrow(NarrowPathReaching(plain)), "plain");  // needs no short form
        // A share is a folder the user chose, asked like a drive's; a device is never asked.
        g_asked.clear();
        EXPECT_EQ(NarrowPathReaching(L"\\\\server\\share\\\u0142\u00f3d\u017a.gr2"), "");
        EXPECT_EQ(g_asked, L"\\\\server\\share\\\u0142\u00f3d\u017a.gr2");
        g_asked.clear();
        EXPECT_EQ(NarrowPathReaching(folder / L"\u0142\u00f3d\u017a\\con.gr2"), "");
        EXPECT_EQ(g_asked, L"");
    }
    {
        const test::ScopedShortPathSource seam(&UnconvertibleShortPath);
        EXPECT_EQ(NarrowPathReaching(mixed), "");
    }
    EXPECT_EQ(ReadNarrow(NarrowPathReaching(mixed)), "mixed");  // the system's source is back
}

// Each name is written as its own bytes or not at all: never as the look-alike that best fit
// would give, whose '\\', '/' or ".." names another file or leaves the folder.
TEST(NarrowNames, AreTheirExactBytesOrNothing) {
    for (const test::CodePageName& c : test::kCodePageNames) {
        const std::wstring form = std::wstring(L"d:\\vira work\\") + c.name + L"\\sky.dds";
        SCOPED_TRACE(WideToAnsi(form));
        const std::string narrow = NarrowNameForFile({form});
        EXPECT_EQ(narrow, c.narrow == nullptr ? "" : std::string("d:\\vira work\\") + c.narrow + "\\sky.dds");
        std::string exact = "unchanged";
        EXPECT_EQ(WideToAnsiExact(form, exact), c.narrow != nullptr);
        EXPECT_EQ(exact, narrow);
    }
}

TEST(NarrowNames, TakeTheFirstFormThatConvertsThenTheShortForm) {
    const std::wstring lookAlike = L"C:\\demo\uff3cvalley\\sky.dds";
    const test::ScopedShortPathSource seam(&RecordingNoShortPath);
    g_asked.clear();
    EXPECT_EQ(NarrowNameForFile({lookAlike, L"", L"sky\\top.dds", L"sky\\other.dds"}, lookAlike), "sky\\top.dds");
    EXPECT_EQ(g_asked, L"");
    EXPECT_EQ(NarrowNameForFile({lookAlike}, lookAlike), "");
    EXPECT_EQ(g_asked, lookAlike);
    // Without a file (a name for the client's copy) no short form is asked for.
    g_asked.clear();
    EXPECT_EQ(NarrowNameForFile({lookAlike}), "");
    EXPECT_EQ(NarrowNameForFile({L""}), "");
    EXPECT_EQ(g_asked, L"");
    const test::ScopedShortPathSource shortForm(
        [](const std::wstring&) { return std::wstring(L"C:\\DEMO~1\\SKY.DDS"); });
    EXPECT_EQ(NarrowNameForFile({lookAlike}, lookAlike), "C:\\DEMO~1\\SKY.DDS");
}

}  // namespace
}  // namespace qor
