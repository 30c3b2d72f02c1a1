// New map projects, the unsaved-changes question and the single-map export, in the test
// process with a real device. Projects and exports land next to the test program, under
// names of this process's own, and are removed again.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

std::vector<std::wstring> EntryNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(folder), error)) names.push_back(entry.path().filename());
    return names;
}

// Reads a child control's text into a zeroed 512-character buffer, so a missing control gives an
// empty string and longer text is cut at 511 characters.
std::wstring DialogText(HWND dialog, int id) {
    wchar_t text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

// Each test gets a real device on a plain static window, and settings and the asset root inside a
// temp folder. Every question to the user goes through AskUserSeam, which records the caption and
// type and returns the current `answer`. The map name carries the process id, so projects and
// exports made next to the program by parallel processes do not meet.
class MapProjects : public testing::Test {
protected:
    void SetUp() override {
        app->MainWindow = CreateWindowExW(0, L"STATIC", L"project test", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr,
                                          nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(app->CreateDevice());
        app->SettingsFolder = folder / L"settings";
        fs::create_directories(fs::path(app->SettingsFolder));
        app->MapRoot = folder / L"assets";
        fs::create_directories(fs::path(app->MapRoot));
        // An empty library, as loaded from the asset root: nothing is read or cached next to
        // the program.
        app->Catalogue.root = app->MapRoot;
        app->Catalogue.loaded = true;
        // `answer` is read when the seam is called, not when it is set up, so a test can change
        // the reply between calls.
        app->AskUserSeam = [this](const std::wstring&, const wchar_t* caption, UINT type) {
            captions.push_back(caption);
            types.push_back(type);
            return answer;
        };
        // The library holds only this map, so OpenLibraryMap(0) always opens meadow unless a test
        // replaces the list.
        meadow = test::WriteViewMap(folder.Path(), mapName, test::ViewMapSpec());
        app->MapLibrary = {{meadow, mapName}};
    }
    void TearDown() override {
        app->ReleaseDeviceResources();
        DestroyWindow(app->MainWindow);
        app->MainWindow = nullptr;
        // A project that was refused was never created, so the error from removing it is ignored.
        std::error_code ignored;
        for (const std::wstring& name : projects) fs::remove_all(fs::path(JoinPath(ProjectsFolder(), name)), ignored);
        // Export folders are matched by the mapName prefix, because their suffix is chosen by the
        // app and not known to the test.
        for (const std::wstring& name : EntryNames(ExportsFolder())) {
            if (name.rfind(mapName + L"_export_", 0) == 0) fs::remove_all(fs::path(JoinPath(ExportsFolder(), name)));
        }
    }

    // A project name of this process, removed at the end.
    std::wstring Project(const std::wstring& suffix) {
        // For example, process 4120 and suffix "_yes" give "project_test_4120_yes". The name is
        // recorded before the create call, so TearDown also visits names whose creation was
        // refused.
        projects.push_back(L"project_test_" + std::to_wstring(GetCurrentProcessId()) + suffix);
        return projects.back();
    }
    // Projects/<name>/map/<name>, the layout that the creation test checks entry by entry.
    std::wstring ProjectMapFolder(const std::wstring& name) const {
        return JoinPath(JoinPath(JoinPath(ProjectsFolder(), name), L"map"), name);
    }
    // A terrain brush stroke leaves the open map with unsaved changes, which is what makes the app
    // ask its question before replacing the map.
    void OpenMeadowWithAChange() {
        ASSERT_TRUE(app->OpenLibraryMap(0));
        app->Document.TerrainBrush(100.0f, 100.0f, 4.0f, 50.0f, 0, 0.0f, false, 6);
        ASSERT_NE(app->Document.UnsavedChangeCount(), 0);
    }

    TempFolder folder;
    const std::wstring mapName = L"meadow_" + std::to_wstring(GetCurrentProcessId());
    std::wstring meadow;
    std::vector<std::wstring> projects;
    std::vector<std::wstring> captions;
    std::vector<UINT> types;
    int answer = IDNO;
    std::unique_ptr<EditorApp> app = MakeQuietApp();
};

TEST_F(MapProjects, ANewProjectIsLaidOutOpenedAndNeverOverwritten) {
    // Stands in for the new-map dialog: control 634 is the name edit and 635 is where the app
    // writes the reason for a refusal.
    HWND dialog = CreateWindowExW(0, L"STATIC", L"new map", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 100, 20, dialog, reinterpret_cast<HMENU>(634), nullptr, nullptr);
    CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 30, 100, 20, dialog, reinterpret_cast<HMENU>(635), nullptr,
                    nullptr);
    app->ToolWindows.newMap = dialog;

    // Refused by the shared name rule: the reason stands in the dialog, nothing is created.
    const std::wstring name = Project(L"");
    // The trailing "." breaks the name rule, and 17 sectors is one above the allowed 16.
    EXPECT_FALSE(app->CreateNewMapProject(name + L".", 2, 1));
    EXPECT_EQ(DialogText(dialog, 635), Translate(L"Enter a map name (1\u201396 characters), without path separators or "
                                                 L"leading/trailing spaces."));
    EXPECT_FALSE(IsDirectory(JoinPath(ProjectsFolder(), name)));
    EXPECT_FALSE(app->CreateNewMapProject(name, 17, 1));
    EXPECT_EQ(DialogText(dialog, 635), Translate(L"Map size must be between 1 and 16 sectors on each axis."));

    ASSERT_TRUE(app->CreateNewMapProject(name, 2, 1)) << WideToUtf8(app->StatusText);
    const std::wstring mapFolder = ProjectMapFolder(name);
    // The project folder holds exactly "map", and that holds exactly the map folder, with nothing
    // else beside them.
    EXPECT_EQ(EntryNames(JoinPath(ProjectsFolder(), name)), std::vector<std::wstring>{L"map"});
    EXPECT_EQ(EntryNames(JoinPath(JoinPath(ProjectsFolder(), name), L"map")), std::vector<std::wstring>{name});
    EXPECT_TRUE(IsRegularFile(JoinPath(mapFolder, L"Setting.txt")));
    EXPECT_EQ(app->StatusText, L"Neue Map erstellt und geöffnet: " + name);
    EXPECT_EQ(fs::path(app->Document.folderPath), fs::path(mapFolder));
    EXPECT_EQ(app->Document.settings.MapSize.x, 2);
    EXPECT_EQ(app->Document.settings.MapSize.y, 1);
    // A 2 × 1 map has two sectors, so two meshes show that the scene was built and not just the
    // document.
    EXPECT_EQ(app->SectorMeshes.size(), 2u);  // opened with its scene
    EXPECT_TRUE(app->OwnMaps);
    EXPECT_EQ(app->LibraryTab, 0);
    ASSERT_GE(app->SelectedMap, 0);
    // SelectedMap indexes the visible rows, and that row indexes MapLibrary, so this checks that
    // the new map is the one selected in the list.
    const int row = app->VisibleMapRows[static_cast<std::size_t>(app->SelectedMap)];
    EXPECT_EQ(fs::path(app->MapLibrary[static_cast<std::size_t>(row)].path), fs::path(mapFolder));
    EXPECT_TRUE(IsRegularFile(JoinPath(app->SettingsFolder, L"DivozeMapEditor.ini")));

    // The same name again: the map core's refusal, and the existing map stays as it is.
    const std::string setting = test::ReadFileBytes(JoinPath(mapFolder, L"Setting.txt"));
    // A file the app never wrote, so it shows the existing folder was neither cleared nor
    // rewritten by the refused second create.
    ASSERT_TRUE(test::WriteFileBytes(JoinPath(mapFolder, L"notes.txt"), "mine"));
    EXPECT_FALSE(app->CreateNewMapProject(name, 1, 1));
    EXPECT_EQ(app->StatusText, L"Eine Map mit diesem Namen existiert bereits.");
    EXPECT_EQ(DialogText(dialog, 635), Translate(app->StatusText));
    EXPECT_EQ(test::ReadFileBytes(JoinPath(mapFolder, L"Setting.txt")), setting);
    EXPECT_EQ(test::ReadFileBytes(JoinPath(mapFolder, L"notes.txt")), "mine");
    EXPECT_EQ(app->Document.settings.MapSize.x, 2);  // the open map is untouched
    DestroyWindow(dialog);
}

// The question about the open map's changes, answered through the seam: cancel stays, yes
// saves first (a failed save counts as cancel), no drops the changes.
TEST_F(MapProjects, TheUnsavedChangesQuestionDecidesWhetherTheNewMapIsMade) {
    ASSERT_TRUE(app->OpenLibraryMap(0));
    // With no unsaved changes the call succeeds without asking anything.
    EXPECT_TRUE(app->ConfirmDiscardOrSaveActiveMap());
    EXPECT_TRUE(captions.empty());  // nothing to ask about

    // holdHeights keeps height.raw open with read sharing only, so the save behind "yes" cannot
    // write it. backupMade is whether a non-empty backup folder should appear.
    struct Case {
        const wchar_t* suffix;
        int answer;
        bool holdHeights;
        bool created;
        bool backupMade;
    };
    const Case cases[] = {
        {L"_cancel", IDCANCEL, false, false, false},
        {L"_failed_save", IDYES, true, false, false},
        {L"_yes", IDYES, false, true, true},
        {L"_no", IDNO, false, true, false},
    };
    // Cleared at the start of each case, so a backup is only counted for the case that made it.
    const std::wstring backups = JoinPath(meadow, L"_revizer_backup");
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.suffix));
        fs::remove_all(fs::path(backups));
        // If the previous case left meadow open with changes, reopening asks first, and "no" drops
        // those changes.
        answer = IDNO;  // the changes of the case before go
        OpenMeadowWithAChange();
        captions.clear();
        answer = c.answer;
        const std::wstring name = Project(c.suffix);
        bool created = false;
        {
            // The handle is closed at the end of the block, before any file is checked.
            std::optional<test::HeldFile> held;
            if (c.holdHeights) held.emplace(JoinPath(JoinPath(meadow, L"000000"), L"height.raw"), FILE_SHARE_READ);
            created = app->CreateNewMapProject(name, 1, 1);
        }
        // Exactly one question per case, which also shows that a failed save does not lead to a
        // second question.
        ASSERT_EQ(captions, std::vector<std::wstring>{L"Ungespeicherte Änderungen"});
        EXPECT_EQ(types.back(), static_cast<UINT>(MB_ICONWARNING | MB_YESNOCANCEL));
        EXPECT_EQ(created, c.created);
        EXPECT_EQ(IsDirectory(ProjectMapFolder(name)), c.created);
        EXPECT_EQ(app->Document.mapName, c.created ? name : mapName);
        if (!c.created) {
            EXPECT_NE(app->Document.UnsavedChangeCount(), 0);  // still open with its changes
        }
        // The held case is not checked for backups.
        if (!c.holdHeights) {
            EXPECT_EQ(IsDirectory(backups) && !EntryNames(backups).empty(), c.backupMade);
        }
        // Resetting the library keeps index 0 pointing at meadow for the next case, whatever the
        // create call did to the list.
        app->MapLibrary = {{meadow, mapName}};
    }
}

TEST_F(MapProjects, ExportSavesTheMapAndPutsItIntoTheExportsFolder) {
    app->StatusText = L"before";
    // With no map open the export neither asks anything nor changes the status.
    app->ExportActiveMapToExports();  // no map: nothing at all
    EXPECT_TRUE(captions.empty());
    EXPECT_EQ(app->StatusText, L"before");

    OpenMeadowWithAChange();
    // With an environment of its own, the map names nothing the empty asset library lacks.
    app->Document.environmentText = "Group Fog\r\n{\r\n\tEnable 0\r\n}\r\n";
    app->Document.environmentChanged = true;
    {
        // The held height file makes the save fail, and the export stops with its abort message.
        test::HeldFile held(JoinPath(JoinPath(meadow, L"000000"), L"height.raw"), FILE_SHARE_READ);
        ASSERT_TRUE(held.Held());
        app->ExportActiveMapToExports();
    }
    EXPECT_EQ(captions, std::vector<std::wstring>{L"Export abgebrochen"});
    captions.clear();

    // Now the save succeeds, so the export clears the unsaved changes and makes exactly one export
    // folder holding map/<mapName>.
    app->ExportActiveMapToExports();
    EXPECT_EQ(captions, std::vector<std::wstring>{L"Map-Export abgeschlossen"}) << WideToUtf8(app->StatusText);
    EXPECT_EQ(app->Document.UnsavedChangeCount(), 0);
    std::vector<std::wstring> exported;
    for (const std::wstring& name : EntryNames(ExportsFolder())) {
        if (name.rfind(mapName + L"_export_", 0) == 0) exported.push_back(name);
    }
    ASSERT_EQ(exported.size(), 1u);
    const std::wstring copy = JoinPath(JoinPath(JoinPath(ExportsFolder(), exported[0]), L"map"), mapName);
    const std::wstring heights = JoinPath(L"000000", L"height.raw");
    // Byte-equal heights and settings show that the copy was taken from the map just saved.
    EXPECT_EQ(test::ReadFileBytes(JoinPath(copy, heights)), test::ReadFileBytes(JoinPath(meadow, heights)));
    EXPECT_EQ(test::ReadFileBytes(JoinPath(copy, L"Setting.txt")),
              test::ReadFileBytes(JoinPath(meadow, L"Setting.txt")));
}

}  // namespace
}  // namespace qor
