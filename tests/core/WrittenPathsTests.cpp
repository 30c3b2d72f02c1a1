// Text that a game file writes, judged as written before it becomes a path.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/FileIo.h"
#include "core/WrittenPaths.h"
#include "tests/support/DeviceNames.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestShare.h"

namespace qor {
namespace {

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

TEST(WrittenTextNamesNoFile, NetworkRootsDeviceNamespacesNulsAndDevicesWhereverTheyStand) {
    std::vector<std::string> noFile = test::NetworkForms("host", "share", "dir", "t.dds");
    for (const std::string& name : test::NamesOfNoFile(".dds", "t.dds")) noFile.push_back(name);
    for (const std::string text : {"\\\\.\\COM1", "\\\\?\\C:\\x.dds", "//./C:/x", "\\\\host/share\\x", "\\??\\C:\\x",
                                   "/?"
                                   "?/C:/x",
                                   "C:\\root\\x\\..\\aux.mse", "vira work/con.dds"}) {
        noFile.push_back(text);
    }
    // A NUL that would hide the rest of the path.
    using namespace std::string_literals;
    for (const std::string& text :
         {"C:\\out\\secret.txt\0\\..\\..\\root\\a.dds"s, "textureset\\nul\0x.txt"s, "a.dds\0"s, "\0"s}) {
        noFile.push_back(text);
    }
    for (const std::string& text : noFile) {
        EXPECT_TRUE(WrittenTextNamesNoFile(Wide(text), WorkFolderAnchor::kAnchored)) << text;
        EXPECT_TRUE(WrittenTextNamesNoFile(Wide(text), WorkFolderAnchor::kNotAnchored)) << text;
    }

    // After the work folder only the rest is judged, and it must not lead away itself.
    EXPECT_TRUE(WrittenTextNamesNoFile(L"D:\\vira work\\\\\\host\\share\\x.dds", WorkFolderAnchor::kAnchored));

    for (const char* text : {"terrain\\a.dds", "C:\\x.dds", "\\x.dds", "x\\\\y.dds", "C:x.dds", "", "..\\a.dds",
                             "console.dds", "\\?x", "C:\\root\\console.mse"}) {
        EXPECT_FALSE(WrittenTextNamesNoFile(Wide(text), WorkFolderAnchor::kAnchored)) << text;
        EXPECT_FALSE(WrittenTextNamesNoFile(Wide(text), WorkFolderAnchor::kNotAnchored)) << text;
    }

    // What stands before the work folder is dropped, a share or a drive: only an anchored format
    // may read such a text.
    for (const char* text : {"\\\\nas\\share\\vira work\\terrain\\a.dds", "//nas/share/Vira Work/a.dds",
                             "\\\\?\\UNC\\nas\\share\\vira work\\a.dds"}) {
        EXPECT_FALSE(WrittenTextNamesNoFile(Wide(text), WorkFolderAnchor::kAnchored)) << text;
        EXPECT_TRUE(WrittenTextNamesNoFile(Wide(text), WorkFolderAnchor::kNotAnchored)) << text;
    }
}

TEST(PathWrittenInFile, JoinsByTheFormatsRuleAndCarriesTheVerdictOnTheText) {
    const std::wstring root = L"\\\\nas\\share\\vira work";
    const std::wstring base = L"\\\\nas\\share\\vira work\\object";
    const struct {
        const wchar_t* text;
        const wchar_t* path;
        bool namesFile;
    } cases[] = {
        {L"a.gr2", L"\\\\nas\\share\\vira work\\object\\a.gr2", true},
        {L"D:/Vira Work/tex/a.dds", L"\\\\nas\\share\\vira work\\tex/a.dds", true},
        {L"\\\\other\\x\\vira work\\tex\\a.dds", L"\\\\nas\\share\\vira work\\tex\\a.dds", true},
        {L"C:\\tex\\a.dds", L"C:\\tex\\a.dds", true},
        {L"C:a.dds", L"\\\\nas\\share\\vira work\\object\\C:a.dds", true},
        {L"\\\\other\\x\\a.dds", L"\\\\other\\x\\a.dds", false},
        {L"//other/x/a.dds", L"//other/x/a.dds", false},
        {L"con.dds", L"\\\\nas\\share\\vira work\\object\\con.dds", false},
    };
    for (const auto& test : cases) {
        const WrittenPath path = PathWrittenInFile(test.text, root, base);
        EXPECT_EQ(path.Shown(), test.path) << test.text;
        EXPECT_EQ(path.NamesFile(), test.namesFile) << test.text;
        EXPECT_EQ(path.Openable(), test.namesFile ? path.Shown() : std::wstring()) << test.text;
    }
    EXPECT_EQ(PathWrittenInFile(L"a.dds", root, L"").Shown(), L"\\\\nas\\share\\vira work\\a.dds");

    // The user's own choice is not judged as a network path; a device or NUL still names no file.
    EXPECT_TRUE(WrittenPath::ChosenByUser(root).NamesFile());
    EXPECT_FALSE(WrittenPath::ChosenByUser(L"C:\\out\\nul").NamesFile());
    EXPECT_FALSE(WrittenPath().NamesFile());
}

// What a path is rooted at: another machine's share, a drive, the current drive's root, or
// nothing (relative).
std::wstring RootOf(const std::wstring& path) {
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (path.size() >= 2 && separator(path[0]) && separator(path[1])) {
        std::size_t end = 2;
        for (int part = 0; part < 2 && end < path.size(); ++part) {
            while (end < path.size() && !separator(path[end])) ++end;
            if (part == 0 && end < path.size()) ++end;
        }
        return path.substr(0, end);
    }
    if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2);
    return !path.empty() && separator(path[0]) ? L"\\" : L"";
}

TEST(WrittenPathJoin, KeepsTheFoldersRootAndJudgesThePathAsJoined) {
    const wchar_t* const names[] = {L"\\h\\s\\x", L"/h/s/x", L"\\\\h\\s\\x", L"..\\..\\x", L"x.gr2"};
    const struct {
        const wchar_t* folder;
        const wchar_t* root;
    } folders[] = {{L"\\", L"\\"},
                   {L"/", L"\\"},
                   {L"Z:\\", L"Z:"},
                   {L"Z:", L"Z:"},
                   {L"npc", L""},
                   {L"\\\\nas\\share\\root", L"\\\\nas\\share"},
                   {L"\\\\nas\\share", L"\\\\nas\\share"}};
    for (const auto& folder : folders) {
        const WrittenPath chosen = WrittenPath::ChosenByUser(folder.folder);
        for (const wchar_t* name : names) {
            const std::wstring joined = JoinPath(folder.folder, name);
            EXPECT_EQ(RootOf(joined), folder.root) << folder.folder << L" + " << name << L" = " << joined;
            const WrittenPath path = chosen.Join(name);
            EXPECT_EQ(path.Shown(), joined);
            // Only the name written with a network root of its own names no file.
            EXPECT_EQ(path.NamesFile(), name != std::wstring(L"\\\\h\\s\\x")) << folder.folder << L" + " << name;
        }
    }
    EXPECT_EQ(JoinPath(L"\\", L"\\h\\s\\x"), L"\\h\\s\\x");
    EXPECT_EQ(JoinPath(L"Z:\\", L"\\\\h\\s\\x"), L"Z:\\h\\s\\x");
    EXPECT_EQ(JoinPath(L"Z:", L"x"), L"Z:\\x");

    // An empty folder gives the name as written, judged whole.
    for (const wchar_t* name : names) {
        EXPECT_EQ(JoinPath(L"", name), name);
        EXPECT_EQ(WrittenPath::ChosenByUser(L"").Join(name).NamesFile(), RootOf(name).size() < 2) << name;
    }

    // A path made of several texts names no file when any of them names none, and nothing
    // below a judged folder that names no file is looked at.
    const WrittenPath folder = WrittenPath::ChosenByUser(L"Z:\\root").Join(L"npc");
    EXPECT_TRUE(folder.Join(L"a\\b.gr2").NamesFile());
    for (const std::string& name : test::NamesOfNoFile(".gr2", "b.gr2")) {
        EXPECT_FALSE(folder.Join(Wide(name)).NamesFile()) << name;
        EXPECT_FALSE(WrittenPath::ChosenByUser(L"Z:\\root").Join(Wide(name)).Join(L"b.gr2").NamesFile()) << name;
    }
    EXPECT_FALSE(WrittenPath::ChosenByUser(L"Z:\\root").Join(L"\\\\h\\s").Join(L"x.gr2").NamesFile());
    EXPECT_FALSE(WrittenPath().Join(L"x.gr2").NamesFile());
}

// A folder "\\" or "/" and a name "??\\..." would join into a raw system name, which the system
// takes as it stands: a share, a pipe, a volume or its root of all objects. Every way a reader
// puts such a path together names no file; below a folder of its own the name is harmless.
TEST(WrittenPathJoin, NeverMakesARawSystemName) {
    for (const wchar_t* folder : {L"\\", L"/"}) {
        for (const wchar_t* name : {L"??\\UNC\\h\\s\\x", L"??\\pipe\\x", L"??\\C:", L"??\\GLOBALROOT\\x"}) {
            const WrittenPath joined = WrittenPath::ChosenByUser(folder).Join(name);
            EXPECT_EQ(joined.Shown(), std::wstring(folder) + name);
            EXPECT_FALSE(joined.NamesFile()) << folder << L" + " << name;
            EXPECT_FALSE(PathWrittenInFile(name, folder, L"").NamesFile()) << folder << L" + " << name;
            EXPECT_FALSE(PathWrittenInFile(name, L"Z:\\root", folder).NamesFile()) << folder << L" + " << name;
            // A reader's own join, judged by the text.
            EXPECT_FALSE(
                WrittenPath::FromText(name, WorkFolderAnchor::kAnchored, std::wstring(folder) + name).NamesFile());
            EXPECT_TRUE(WrittenPath::ChosenByUser(L"Z:\\root").Join(name).NamesFile()) << name;
        }
    }
    // A root the user wrote in the long form stays the user's.
    EXPECT_TRUE(WrittenPath::ChosenByUser(L"\\\\?\\UNC\\nas\\share\\vira work").Join(L"npc").NamesFile());
    EXPECT_TRUE(WrittenPath::ChosenByUser(L"\\\\?\\Z:\\vira work").Join(L"npc").NamesFile());
}

// The system folds ".." across the share or drive of a long form, so a path made full may land
// elsewhere; it names a file only on the drive or share it was made from.
TEST(FullFormKeepsRoot, OnlyTheSameDriveOrShareInAnyOfItsForms) {
    const struct {
        const wchar_t* path;
        const wchar_t* full;
        bool keeps;
    } cases[] = {
        {L"\\\\?\\UNC\\nas\\share\\a\\..\\b", L"\\\\?\\UNC\\nas\\share\\b", true},
        {L"\\\\?\\UNC\\NAS\\Share\\a", L"\\\\?\\UNC\\nas\\share\\a", true},
        {L"\\\\nas\\share\\a", L"\\\\?\\UNC\\nas\\share\\a", true},
        {L"\\\\?\\Z:\\a\\..\\b", L"\\\\?\\z:\\b", true},
        {L"Z:\\a", L"\\\\?\\Z:\\a", true},
        {L"Z:a", L"Z:\\x\\a", true},
        {L"//nas/share/a", L"\\\\nas\\share\\a", true},
        {L"\\\\?\\UNC\\nas\\share\\vira work\\..\\..\\..\\h\\s", L"\\\\?\\UNC\\h\\s", false},
        {L"\\\\?\\UNC\\nas\\share\\..\\..\\..\\Z:\\x", L"\\\\?\\Z:\\x", false},
        {L"\\\\?\\Z:\\a\\..\\..\\UNC\\h\\s", L"\\\\?\\UNC\\h\\s", false},
        {L"\\\\?\\Z:\\a\\..\\..\\Y:\\a", L"\\\\?\\Y:\\a", false},
        {L"\\\\nas\\share\\a", L"\\\\nas\\other\\a", false},
        {L"Z:\\a", L"\\\\.\\pipe\\a", false},
        {L"\\\\.\\Z:\\a", L"\\\\.\\Z:\\a", false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(FullFormKeepsRoot(test.path, test.full), test.keeps) << test.path << L" -> " << test.full;
        const WrittenPath made = WrittenPath::ChosenByUser(test.path).MadeFull(test.full);
        EXPECT_EQ(made.Shown(), test.full);
        EXPECT_EQ(made.NamesFile(), test.keeps) << test.path;
    }

    // A text without a root of its own lies on the current folder's drive or share.
    wchar_t current[MAX_PATH];
    ASSERT_NE(GetFullPathNameW(L"a\\b", MAX_PATH, current, nullptr), 0u);
    EXPECT_TRUE(FullFormKeepsRoot(L"a\\b", current));
    EXPECT_TRUE(FullFormKeepsRoot(L"\\a", current));
    EXPECT_FALSE(FullFormKeepsRoot(L"a\\b", L"\\\\nas\\share\\a\\b"));

    // Made full, a path that named no file still names none.
    EXPECT_FALSE(WrittenPath::ChosenByUser(L"Z:\\root").Join(L"\\\\h\\s\\x").MadeFull(L"Z:\\h\\s\\x").NamesFile());
}

TEST(FileCallsOnAShare, ReachTheSharesFilesAsUnderADriveLetter) {
    std::optional<test::TestShare> share = test::TestShare::Open();
    if (!share) GTEST_SKIP() << "no test share";
    ASSERT_TRUE(test::WriteFileBytes(share->Local() + L"\\a.txt", "shared"));
    std::string text;
    EXPECT_TRUE(ReadWholeFile(share->Network() + L"\\a.txt", text));
    EXPECT_EQ(text, "shared");
    EXPECT_TRUE(IsRegularFile(share->Network() + L"\\a.txt"));
    EXPECT_TRUE(IsDirectory(share->Network()));
}

}  // namespace
}  // namespace qor
