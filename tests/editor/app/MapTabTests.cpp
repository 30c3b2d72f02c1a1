// The two map tabs through the editor's window procedure: switching with each tab's own undo
// history, closing with answers given in advance or asked, the window titles, and auto-save
// on a clock the test moves.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;

constexpr wchar_t kSecondTabHint[] = L"Zweiter Map-Tab: links eine Karte öffnen oder Neue Map erstellen.";
constexpr std::int64_t kSecond = 1'000'000'000;

struct Question {
    std::wstring text;
    std::wstring caption;
};

test::ViewMapSpec FlatMap(std::uint16_t height) {
    test::ViewMapSpec spec;
    spec.height = [height](int, int) { return height; };
    return spec;
}

const Sector::HeightGrid& Heights(const MapDocument& document) { return document.sectorGrid.at(0).heightGrid; }

// True when the map's backup folder holds a height.raw with exactly these bytes.
bool HeightBackedUp(const std::wstring& map, const std::string& bytes) {
    const std::wstring backups = map + L"\\_revizer_backup";
    if (!std::filesystem::exists(backups)) return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(backups)) {
        if (entry.path().filename() == L"height.raw" && test::ReadFileBytes(entry.path().wstring()) == bytes) {
            return true;
        }
    }
    return false;
}

class MapTabs : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.app->CreateDevice());
        h.app->AskUserSeam = [this](const std::wstring& text, const wchar_t* caption, UINT) {
            asked.push_back({text, caption});
            return h.answer;
        };
        meadow = AddMap(L"meadow", 1000);
        heath = AddMap(L"heath", 3000);
    }
    void TearDown() override { h.app->ReleaseDeviceResources(); }

    // Writes a one-sector map and puts it into the map library; returns its folder.
    std::wstring AddMap(const std::wstring& name, std::uint16_t height) {
        const std::wstring path = test::WriteViewMap(folder.Path(), name, FlatMap(height));
        h.app->MapLibrary.push_back({path, name});
        return path;
    }
    void Open(const std::wstring& path) {
        for (std::size_t i = 0; i < h.app->MapLibrary.size(); ++i) {
            if (h.app->MapLibrary[i].path == path) {
                ASSERT_TRUE(h.app->OpenLibraryMap(i));
                return;
            }
        }
        FAIL() << "not in the library";
    }
    // meadow in tab 0 and heath in tab 1, tab 0 active.
    void OpenBoth() {
        Open(meadow);
        h.app->SwitchMapTab(1);
        Open(heath);
        h.app->SwitchMapTab(0);
    }
    // One raise of the live map's terrain, as one undo step.
    void Raise() { h.app->PushUndoStep(h.app->Document.TerrainBrush(3000.0f, 3000.0f, 8.0f, 12.0f, 0, 0.0f, false, 6)); }
    // The source text of a translated title, else the title as shown.
    std::wstring Title() const {
        const auto* source = static_cast<const std::wstring*>(GetPropW(h.app->MainWindow, kSourceLabelProperty));
        if (source != nullptr) return *source;
        wchar_t shown[256] = {};  // a map's name is set as written, without a source text
        GetWindowTextW(h.app->MainWindow, shown, 256);
        return shown;
    }
    static std::wstring HeightFile(const std::wstring& map) { return map + L"\\000000\\height.raw"; }

    TempFolder folder;
    InputHarness h;
    std::vector<Question> asked;
    std::wstring meadow;
    std::wstring heath;
};

// A stroke still held when the tab changes is closed onto its own tab's list; undo and redo
// after switching away and back act on that tab's map only, and each tab keeps its redo list.
TEST_F(MapTabs, UndoAndRedoStayWithTheirOwnTab) {
    Open(meadow);
    const Sector::HeightGrid meadowBefore = Heights(h.app->Document);
    h.app->Camera.TopView = true;
    h.app->ResetTopView();
    h.Key('1');
    const POINT v = h.ViewportCentre();
    h.Press(v.x, v.y);
    ASSERT_TRUE(h.app->BrushStrokeActive);
    ASSERT_FALSE(h.app->PendingStep.IsEmpty());
    const Sector::HeightGrid meadowRaised = Heights(h.app->Document);
    h.app->Selection.selected = {0};
    h.app->Selection.primary = 0;

    h.app->SwitchMapTab(1);
    EXPECT_FALSE(h.app->BrushStrokeActive);
    EXPECT_TRUE(h.app->PendingStep.IsEmpty());
    EXPECT_FALSE(h.app->TerrainBrushOn);
    EXPECT_EQ(h.app->Tabs[0].undoList.size(), 1u);
    EXPECT_TRUE(h.app->UndoList.empty());
    EXPECT_EQ(h.app->Selection.primary, -1);
    EXPECT_TRUE(h.app->Selection.selected.empty());
    EXPECT_TRUE(h.app->SectorMeshes.empty());  // nothing is built for an empty tab
    EXPECT_EQ(h.app->StatusText, kSecondTabHint);
    EXPECT_EQ(Title(), L"Divoze Map Editor 0.5.19 - Neue Karte");
    h.Release(v.x, v.y);

    Open(heath);
    const Sector::HeightGrid heathBefore = Heights(h.app->Document);
    Raise();
    h.ctrl = true;
    h.Key('Z');
    EXPECT_EQ(Heights(h.app->Document), heathBefore);
    EXPECT_EQ(h.app->RedoList.size(), 1u);

    h.app->SwitchMapTab(0);
    EXPECT_EQ(h.app->StatusText, L"Aktiver Tab: meadow");
    EXPECT_EQ(Title(), L"Divoze Map Editor 0.5.19 - meadow");
    EXPECT_FALSE(h.app->SectorMeshes.empty());
    EXPECT_EQ(h.app->Selection.primary, 0);
    EXPECT_EQ(h.app->Selection.selected.count(0), 1u);
    EXPECT_TRUE(h.app->Camera.TopView);
    ASSERT_EQ(h.app->UndoList.size(), 1u);
    EXPECT_TRUE(h.app->RedoList.empty());
    EXPECT_EQ(Heights(h.app->Document), meadowRaised);
    h.Key('Z');
    h.Key('Z');
    EXPECT_EQ(Heights(h.app->Document), meadowBefore);
    EXPECT_EQ(Heights(h.app->Tabs[1].document), heathBefore);
    EXPECT_EQ(h.app->Tabs[1].redoList.size(), 1u);

    h.app->SwitchMapTab(1);
    EXPECT_EQ(h.app->Tabs[0].redoList.size(), 1u);
    ASSERT_EQ(h.app->RedoList.size(), 1u);
    h.Key('Y');
    h.ctrl = false;
    EXPECT_NE(Heights(h.app->Document), heathBefore);
    EXPECT_EQ(Heights(h.app->Tabs[0].document), meadowBefore);

    // The tab already active, or one that does not exist: nothing at all happens.
    h.app->StatusText = L"unchanged";
    h.app->SwitchMapTab(1);
    h.app->SwitchMapTab(2);
    EXPECT_EQ(h.app->StatusText, L"unchanged");
    EXPECT_EQ(h.app->ActiveTab, 1);
}

// Yes saves with a backup and closes, No closes and leaves the files, Cancel keeps the map
// with its changes; for the active tab and for the tab behind it. Nothing is asked.
TEST_F(MapTabs, ClosingWithAnAnswerGivenInAdvance) {
    struct Case {
        int answer;
        bool activeTab;
        bool closed;
        bool saved;
    };
    const Case cases[] = {{IDYES, true, true, true},    {IDNO, true, true, false},
                          {IDCANCEL, true, false, false}, {IDYES, false, true, true},
                          {IDNO, false, true, false},   {IDCANCEL, false, false, false}};
    int number = 0;
    for (const Case& c : cases) {
        const std::wstring name = L"case" + std::to_wstring(++number);
        SCOPED_TRACE(testing::Message() << "case " << number);
        const std::wstring map = AddMap(name, 500);
        const std::string oldBytes = test::ReadFileBytes(HeightFile(map));
        Open(map);
        Raise();
        if (!c.activeTab) h.app->SwitchMapTab(1);
        h.app->StatusText = L"before";
        asked.clear();

        EXPECT_EQ(h.app->CloseMapTab(0, c.answer), c.closed);
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(test::ReadFileBytes(HeightFile(map)) != oldBytes, c.saved);
        EXPECT_EQ(HeightBackedUp(map, oldBytes), c.saved);
        const MapDocument& document = c.activeTab ? h.app->Document : h.app->Tabs[0].document;
        if (c.closed) {
            EXPECT_TRUE(document.folderPath.empty());
            EXPECT_EQ(h.app->StatusText, L"Map geschlossen: " + name);
            if (c.activeTab) {
                EXPECT_TRUE(h.app->UndoList.empty());
                EXPECT_TRUE(h.app->SectorMeshes.empty());
                EXPECT_TRUE(h.app->SceneModels.models.empty());
                EXPECT_EQ(Title(), L"Divoze Map Editor 0.5.19");
            }
        } else {
            EXPECT_EQ(document.mapName, name);
            EXPECT_GT(document.UnsavedChangeCount(), 0);
            EXPECT_EQ((c.activeTab ? h.app->UndoList : h.app->Tabs[0].undoList).size(), 1u);
            EXPECT_EQ(h.app->StatusText, L"before");
            ASSERT_TRUE(h.app->CloseMapTab(0, IDNO));
        }
        h.app->SwitchMapTab(0);
    }
}

// Closing the active tab while the other holds a map shows that map; an empty tab closes
// without a change; a save that fails keeps the tab open and says why.
TEST_F(MapTabs, ClosingMovesToTheOtherMapAndAFailedSaveKeepsTheTab) {
    OpenBoth();
    EXPECT_TRUE(h.app->CloseMapTab(0, 0));  // no changes: nothing to ask
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(h.app->ActiveTab, 1);
    EXPECT_EQ(h.app->Document.mapName, L"heath");
    EXPECT_FALSE(h.app->SectorMeshes.empty());
    EXPECT_TRUE(h.app->Tabs[0].document.folderPath.empty());
    EXPECT_EQ(h.app->StatusText, L"Map geschlossen: meadow");
    EXPECT_EQ(Title(), L"Divoze Map Editor 0.5.19 - heath");

    h.app->StatusText = L"unchanged";
    EXPECT_TRUE(h.app->CloseMapTab(0, IDYES));
    EXPECT_FALSE(h.app->CloseMapTab(2, IDNO));
    EXPECT_EQ(h.app->StatusText, L"unchanged");

    Raise();
    const HANDLE held =
        CreateFileW(HeightFile(heath).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(h.app->CloseMapTab(1, IDYES));
    CloseHandle(held);
    EXPECT_EQ(h.app->Document.mapName, L"heath");
    EXPECT_GT(h.app->Document.UnsavedChangeCount(), 0);
    EXPECT_EQ(h.app->UndoList.size(), 1u);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, L"Schließen abgebrochen");
    EXPECT_EQ(asked[0].text, h.app->StatusText);
    EXPECT_FALSE(h.app->StatusText.empty());
}

// The painted tabs through real mouse messages: a click on a tab shows it, a click on its close
// mark asks about the changes; Cancel keeps the map, No closes it.
TEST_F(MapTabs, ATabsCloseMarkAsksAndClosesThroughTheWindow) {
    OpenBoth();
    h.Click(h.app->MapTabRects[1]);
    EXPECT_EQ(h.app->ActiveTab, 1);
    h.Click(h.app->MapTabRects[0]);
    ASSERT_EQ(h.app->ActiveTab, 0);
    Raise();

    h.answer = IDCANCEL;
    h.Click(h.app->MapTabCloseRects[0]);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, L"Änderungen an 'meadow' vor dem Schließen speichern?");
    EXPECT_EQ(asked[0].caption, L"Map schließen");
    EXPECT_EQ(h.app->Document.mapName, L"meadow");

    h.answer = IDNO;
    h.Click(h.app->MapTabCloseRects[0]);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(h.app->Document.mapName, L"heath");
    EXPECT_EQ(h.app->StatusText, L"Map geschlossen: meadow");
}

// Auto-save through the main window's timer, on a clock the test moves: off at start, saves
// once 120 s have passed (never inside a stroke), waits again after a check with nothing to
// save, and switches itself off at the first failed save, keeping the saves before it.
TEST_F(MapTabs, AutoSaveRunsEveryTwoMinutesAndStopsAfterAFailedSave) {
    std::int64_t now = 1000 * kSecond;
    h.app->ClockSeam = [&now] { return now; };
    const auto timer = [this] { SendMessageW(h.app->MainWindow, WM_TIMER, 1001, 0); };
    OpenBoth();
    const std::string meadowOld = test::ReadFileBytes(HeightFile(meadow));
    Raise();
    EXPECT_FALSE(h.app->AutoSaveOn);
    now += 1000 * kSecond;
    timer();
    EXPECT_GT(h.app->Document.UnsavedChangeCount(), 0);

    h.app->SwitchAutoSave(true);
    EXPECT_EQ(h.app->StatusText, L"Auto-Save an: beide Map-Tabs alle 2 Minuten, mit Backup.");
    now += 119 * kSecond;
    timer();
    EXPECT_GT(h.app->Document.UnsavedChangeCount(), 0);
    now += 1 * kSecond;
    h.app->BrushStrokeActive = true;
    timer();
    EXPECT_GT(h.app->Document.UnsavedChangeCount(), 0);
    h.app->BrushStrokeActive = false;
    timer();
    EXPECT_EQ(h.app->Document.UnsavedChangeCount(), 0);
    EXPECT_NE(test::ReadFileBytes(HeightFile(meadow)), meadowOld);
    EXPECT_TRUE(HeightBackedUp(meadow, meadowOld));
    EXPECT_EQ(h.app->StatusText, L"Auto-Save: 1 Map(s) mit Backup gespeichert.");

    // Nothing to save: no status, but the next check is two minutes away again.
    h.app->StatusText = L"unchanged";
    now += 120 * kSecond;
    timer();
    EXPECT_EQ(h.app->StatusText, L"unchanged");
    Raise();
    now += 60 * kSecond;
    timer();
    EXPECT_GT(h.app->Document.UnsavedChangeCount(), 0);

    // Both tabs changed; the second tab's file is held open, so its save fails.
    h.app->SwitchMapTab(1);
    Raise();
    h.app->SwitchMapTab(0);
    const std::string meadowSaved = test::ReadFileBytes(HeightFile(meadow));
    const HANDLE held =
        CreateFileW(HeightFile(heath).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    now += 60 * kSecond;
    asked.clear();
    timer();
    CloseHandle(held);
    EXPECT_FALSE(h.app->AutoSaveOn);
    EXPECT_EQ(h.app->Document.UnsavedChangeCount(), 0);
    EXPECT_NE(test::ReadFileBytes(HeightFile(meadow)), meadowSaved);
    EXPECT_GT(h.app->Tabs[1].document.UnsavedChangeCount(), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, L"Auto-Save fehlgeschlagen");
    EXPECT_EQ(h.app->StatusText, L"Auto-Save gestoppt: " + asked[0].text);

    // Off until switched on again, even with the file free.
    now += 600 * kSecond;
    timer();
    EXPECT_GT(h.app->Tabs[1].document.UnsavedChangeCount(), 0);
}

}  // namespace
}  // namespace qor
