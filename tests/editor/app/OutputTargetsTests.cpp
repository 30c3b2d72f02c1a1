// Output files of the active map in their configured folders, the lower-case guard, the
// environment copy after a save, environment imports and the map tools panel's place.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/MapLoading.h"
#include "editor/app/EditorApp.h"
#include "editor/app/OutputTargets.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

constexpr wchar_t kCaseClash[] = L"Lowercase export requires a new output folder; existing files were not changed.";

// The single file inside the backup folders of `folder` named `name`, or "" when there is not
// exactly one.
std::string OnlyBackup(const std::wstring& folder, const std::wstring& name) {
    std::vector<std::wstring> found;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(JoinPath(folder, L"_revizer_backup")), error)) {
        if (entry.path().filename() == name) found.push_back(entry.path().wstring());
    }
    return found.size() == 1 ? ReadFileBytes(found[0]) : std::string();
}

TEST(LowercasePathIsFree, MeetsNoNameOfAnotherCase) {
    TempFolder folder;
    const std::wstring& r = folder.Path();
    ASSERT_TRUE(WriteFileBytes(folder / L"Maps\\Desert\\env.txt", "x"));
    ASSERT_TRUE(WriteFileBytes(folder / L"lower\\file.txt", "x"));
    ASSERT_TRUE(WriteFileBytes(folder / L"lower\\Mixed.TXT", "x"));
    ASSERT_TRUE(WriteFileBytes(folder / L"plain.txt", "x"));
    std::wstring forward = r;
    for (wchar_t& c : forward) c = c == L'\\' ? L'/' : c;

    struct Case {
        std::wstring root;
        std::wstring relative;
        bool free;
    };
    const Case cases[] = {
        {L"relative\\out", L"x.txt", false},         // not absolute
        {L"\\out", L"x.txt", false},                 // a bare backslash path
        {L"C:", L"x.txt", false},                    // a drive without its separator
        {r, L"", false},                             // no file named
        {r, L"..\\x.txt", false},                    // out of the root
        {r, L"lower\\..\\x.txt", false},             //
        {r, L"\\x.txt", false},                      // rooted
        {folder / L"missing", L"a\\b.txt", true},    // nothing below a missing root
        {r, L"new\\x.txt", true},                    // a new folder
        {r, L"lower\\new\\deep.txt", true},          // a new folder after a matching one
        {r, L"Maps\\new.txt", true},                 // exact case, new file
        {r, L"lower\\file.txt", true},               // an existing file of exactly this name
        {r, L"lower/file.txt", true},                // either separator
        {forward, L"lower\\file.txt", true},         // a drive root with '/'
        {L"\\\\?\\" + r, L"lower\\file.txt", true},  // a device path
        {r, L"maps\\desert\\env.txt", false},        // a folder in another case
        {r, L"lower\\mixed.txt", false},             // a file in another case
        {r, L"lower\\file.txt\\more.txt", false},    // a file where a folder is needed
        {folder / L"plain.txt", L"x.txt", false},    // the root is a file
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LowercasePathIsFree(c.root, c.relative), c.free)
            << WideToUtf8(c.root) << " + " << WideToUtf8(c.relative);
    }
}

class OutputTargets : public testing::Test {
protected:
    void SetUp() override {
        mapFolder = test::WriteViewMap(folder.Path(), L"Meadow", test::ViewMapSpec());
        std::wstring message;
        ASSERT_TRUE(LoadMap(app->Document, mapFolder, message));
    }

    TempFolder folder;
    std::wstring mapFolder;
    std::unique_ptr<EditorApp> app = MakeQuietApp();
};

TEST_F(OutputTargets, OutputsGoIntoTheMapFolderOrBelowTheMapsNameInTheirFolder) {
    std::wstring message;
    // No output folder: the map's own folder, with a backup of the file replaced.
    ASSERT_TRUE(app->WriteMapOutput(L"server_attr", "old", L"", message)) << WideToUtf8(message);
    ASSERT_TRUE(app->WriteMapOutput(L"server_attr", "new", L"", message));
    EXPECT_EQ(ReadFileBytes(JoinPath(mapFolder, L"server_attr")), "new");
    EXPECT_EQ(OnlyBackup(mapFolder, L"server_attr"), "old");

    const std::wstring out = folder / L"out";
    ASSERT_TRUE(app->WriteMapOutput(L"Textures/Example.DDS", "P", out, message));
    const std::wstring placed = out + L"\\Meadow\\Textures\\Example.DDS";
    EXPECT_EQ(message, L"Gespeichert: " + placed);
    EXPECT_EQ(ReadFileBytes(placed), "P");

    // Lower-case mode: refused where the map's folder exists in another case, written into a
    // new folder with the resource paths inside text files lower-cased too.
    app->LowercaseFileNames = true;
    EXPECT_FALSE(app->WriteMapOutput(L"Textures/Example.DDS", "Q", out, message));
    EXPECT_EQ(message, kCaseClash);
    EXPECT_EQ(ReadFileBytes(placed), "P");
    const std::wstring fresh = folder / L"fresh";
    ASSERT_TRUE(app->WriteMapOutput(L"Textures/Example.DDS", "Q", fresh, message));
    EXPECT_EQ(ReadFileBytes(fresh + L"\\meadow\\textures\\example.dds"), "Q");
    ASSERT_TRUE(app->WriteMapOutput(L"Info.TXT", "Textures/Grass.DDS 1\r\n", fresh, message));
    EXPECT_EQ(ReadFileBytes(fresh + L"\\meadow\\info.txt"), "textures/grass.dds 1\r\n");

    for (const wchar_t* name : {L"..\\evil.txt", L"", L"C:\\evil.txt"}) {
        EXPECT_FALSE(app->WriteMapOutput(name, "x", fresh, message));
        EXPECT_EQ(message, L"Ungültige Map-Ausgabe.");
    }
    app->Document.mapName = L"..";  // a map name must not lead out of the folder either
    EXPECT_FALSE(app->WriteMapOutput(L"evil.txt", "x", fresh, message));
    EXPECT_EQ(message, L"Ungültige Map-Ausgabe.");
    EXPECT_FALSE(fs::exists(fs::path(folder / L"evil.txt")));
    app->Document.Reset();
    EXPECT_FALSE(app->WriteMapOutput(L"server_attr", "x", fresh, message));
    EXPECT_EQ(message, L"Ungültige Map-Ausgabe.");
}

TEST_F(OutputTargets, SavingWritesTheEnvironmentCopyWithABackup) {
    const std::wstring copies = folder / L"environments";
    app->EnvironmentDirectory = copies;
    const std::string first = "Group Skybox\r\n{\r\n\tFrontTexture \"Textures/Sky.DDS\"\r\n}\r\n";
    const std::string second = "Group Fog\r\n{\r\n\tEnable 1\r\n}\r\n";
    const std::wstring copy = copies + L"\\Meadow\\Environment.msenv";

    app->Document.environmentText = first;
    app->Document.environmentChanged = true;
    ASSERT_TRUE(app->SaveActiveMap(false)) << WideToUtf8(app->StatusText);
    EXPECT_EQ(ReadFileBytes(JoinPath(mapFolder, L"Environment.msenv")), first);
    EXPECT_EQ(ReadFileBytes(copy), first);
    EXPECT_EQ(app->StatusText, L"Gespeichert: " + copy);

    app->Document.environmentText = second;
    app->Document.environmentChanged = true;
    ASSERT_TRUE(app->SaveActiveMap(false));
    EXPECT_EQ(ReadFileBytes(copy), second);
    EXPECT_EQ(OnlyBackup(copies + L"\\Meadow", L"Environment.msenv"), first);

    // Lower-case mode: the map is saved, but the copy is refused next to "Meadow".
    app->LowercaseFileNames = true;
    app->Document.environmentText = first;
    app->Document.environmentChanged = true;
    EXPECT_FALSE(app->SaveActiveMap(false));
    EXPECT_EQ(app->StatusText, kCaseClash);
    EXPECT_EQ(app->Document.UnsavedChangeCount(), 0);
    EXPECT_EQ(ReadFileBytes(copy), second);
    app->EnvironmentDirectory = folder / L"lower";
    ASSERT_TRUE(app->SaveActiveMap(false));
    EXPECT_EQ(ReadFileBytes(folder / L"lower\\meadow\\environment.msenv"),
              "Group Skybox\r\n{\r\n\tFrontTexture \"textures/sky.dds\"\r\n}\r\n");
}

TEST_F(OutputTargets, AnImportIsCheckedBeforeItReplacesTheLiveEnvironment) {
    constexpr std::uint64_t kLimit = 16u * 1024u * 1024u;
    const std::string valid = "Group Fog\n{\n\tEnable 1\n\tNearDistance 1234\n}\n";
    // One byte over the limit, as a file extended past its end (a hole on disk): the size
    // alone refuses it.
    const std::wstring over = folder / L"over.env";
    ASSERT_TRUE(WriteFileBytes(over, valid));
    {
        HANDLE file = CreateFileW(over.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(kLimit + 1);
        EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
        CloseHandle(file);
    }

    const std::wstring unreadable = L"Environment-Datei ist leer, zu groß oder nicht lesbar.";
    const std::wstring invalid = L"Kein gültiges Metin2-Environment (.env / .msenv).";
    struct Case {
        const char* label;
        std::string content;
        std::wstring message;
    };
    const Case cases[] = {
        {"empty", "", unreadable},
        {"closed first", "}\n{\nGroup Fog\n", L"Environment enthält unausgeglichene Gruppen."},
        {"no known group", "Group Weather\n{\n}\n", invalid},
        {"never closed", "Group Fog\n{\n", invalid},
        {"zero byte", valid + std::string(1, '\0'), invalid},
    };
    std::wstring message;
    for (const Case& c : cases) {
        const std::wstring path = folder / L"case.env";
        ASSERT_TRUE(WriteFileBytes(path, c.content));
        EXPECT_FALSE(app->ImportEnvironmentFile(path, message)) << c.label;
        EXPECT_EQ(message, c.message) << c.label;
    }
    for (const std::wstring& path : {over, folder / L"missing.env"}) {
        EXPECT_FALSE(app->ImportEnvironmentFile(path, message));
        EXPECT_EQ(message, unreadable);
    }
    EXPECT_TRUE(app->Document.environmentText.empty());
    EXPECT_FALSE(app->Document.environmentChanged);
    EXPECT_FALSE(app->Environment.FogEnable);

    // Exactly at the limit: read whole and taken over, unsaved; the source stays as it was.
    std::string atLimit = valid;
    atLimit.resize(kLimit, ' ');
    const std::wstring source = folder / L"limit.env";
    ASSERT_TRUE(WriteFileBytes(source, atLimit));
    ASSERT_TRUE(app->ImportEnvironmentFile(source, message)) << WideToUtf8(message);
    EXPECT_EQ(message, L"Environment geladen · noch nicht gespeichert. Quelle bleibt unverändert.");
    EXPECT_EQ(app->StatusText, message);
    EXPECT_TRUE(app->Environment.FogEnable);
    EXPECT_FLOAT_EQ(app->Environment.FogNear, 1234.0f);
    EXPECT_TRUE(app->Document.environmentChanged);
    EXPECT_FALSE(app->Document.environmentText.empty());
    EXPECT_TRUE(ReadFileBytes(source) == atLimit);

    app->Document.Reset();
    EXPECT_FALSE(app->ImportEnvironmentFile(source, message));
    EXPECT_EQ(message, L"Zuerst eine Map öffnen.");
}

TEST(MapToolsPanelPlacement, ThePanelStaysInsideTheLeftPanelWhileItIsShown) {
    auto app = MakeQuietApp();
    HWND main = CreateWindowExW(0, L"STATIC", L"panel test", WS_OVERLAPPEDWINDOW, 0, 0, 800, 900, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    HWND panel =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, main, nullptr, nullptr, nullptr);
    app->ToolWindows.mapTools = panel;
    const auto placed = [&] {
        RECT r{};
        GetWindowRect(panel, &r);
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
        return std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top};
    };
    const auto visible = [&] { return (GetWindowLongW(panel, GWL_STYLE) & WS_VISIBLE) != 0; };

    app->LeftPanelRect = UiRect{0.0f, 100.7f, 300.9f, 800.2f};
    app->PlaceMapToolsPanel();  // not marked shown
    EXPECT_FALSE(visible());

    app->ToolWindows.mapToolsShown = true;
    app->PlaceMapToolsPanel();
    EXPECT_TRUE(visible());
    EXPECT_EQ(placed(), (std::vector<LONG>{10, 152, 280, 642}));

    app->LeftPanelExpanded = false;
    app->PlaceMapToolsPanel();
    EXPECT_FALSE(visible());
    app->LeftPanelExpanded = true;
    app->PlaceMapToolsPanel();
    EXPECT_TRUE(visible());
    EXPECT_EQ(placed(), (std::vector<LONG>{10, 152, 280, 642}));

    app->LeftPanelRect = UiRect{0.0f, 100.0f, 300.0f, 150.0f};  // very short
    app->PlaceMapToolsPanel();
    EXPECT_EQ(placed(), (std::vector<LONG>{10, 152, 280, 40}));
    DestroyWindow(panel);

    // Owned by the main window: placed in screen coordinates over its client area, following it
    // when it moves, and hidden while it is hidden.
    panel = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 50, 50, main, nullptr, nullptr, nullptr);
    app->ToolWindows.mapTools = panel;
    app->LeftPanelRect = UiRect{0.0f, 100.0f, 300.0f, 800.0f};
    app->PlaceMapToolsPanel();
    EXPECT_FALSE(visible());  // the main window is not shown yet
    ShowWindow(main, SW_SHOWNA);
    for (int x : {0, 120}) {
        SetWindowPos(main, nullptr, x, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        app->PlaceMapToolsPanel();
        EXPECT_TRUE(visible());
        EXPECT_EQ(placed(), (std::vector<LONG>{10, 152, 280, 642})) << x;
    }
    ShowWindow(main, SW_HIDE);
    app->PlaceMapToolsPanel();
    EXPECT_FALSE(visible());
    DestroyWindow(main);
}

}  // namespace
}  // namespace qor
