// The tool windows of the shell in hidden windows: their controls by id, the dialog helpers,
// the map tools panel's scrolling, columns and commands, the environment window's live edits,
// the help pages, the new-map dialog and the settings window. Commands are sent as WM_COMMAND
// by control id.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "editor/app/ToolWindows.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;

// Sends WM_COMMAND the way a control reports itself: the id in the low word, the notification code
// in the high word (0, which is BN_CLICKED for buttons) and the child's handle in lParam, or null
// when no child has that id. Setting a check box's state sends nothing by itself, so the tests
// call Check first and then Command, and the handler reads the new state.
void Command(HWND window, int id, int code = 0) {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

// Only changes the box's state and runs no handler until a Command follows. The refusal tests rely
// on this to tick boxes that must not be saved at once.
void Check(HWND window, int id, bool on) { CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Only BST_CHECKED counts, so an indeterminate box reads as unchecked.
bool Checked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

// Names longer than 31 characters are cut off. The classes compared here are short system names
// such as Edit, Button, Static and ComboBox.
std::wstring ClassOf(HWND window) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    return name;
}

// The text a control was labelled with, before translation.
std::wstring SourceText(HWND window, int id) {
    // The property holds a pointer to a string kept elsewhere, and the string is copied out here.
    // A control without the property gives an empty string, so a label check on it fails and does
    // not crash.
    const auto* source = static_cast<const std::wstring*>(GetPropW(GetDlgItem(window, id), kSourceLabelProperty));
    return source != nullptr ? *source : std::wstring();
}

// The screen rectangle is mapped into the parent's client coordinates by treating it as two
// POINTs. So left and top are relative to the parent's client area and already include any scroll
// offset applied to the child.
RECT ChildRect(HWND window, int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(window, id), &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// One expected child control: its id, its window class and, unless text is null, its untranslated
// label.
struct ControlCase {
    int id;
    const wchar_t* className;
    const wchar_t* text;  // the source text; null: not checked
};

// A missing control makes ASSERT_NE return from this helper only, so the rest of the list is
// skipped but the calling test goes on. Every failure is tagged with the id.
void ExpectControls(HWND window, const std::vector<ControlCase>& cases) {
    for (const ControlCase& c : cases) {
        const HWND control = GetDlgItem(window, c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(ClassOf(control), c.className) << c.id;
        if (c.text != nullptr) {
            EXPECT_EQ(SourceText(window, c.id), c.text) << c.id;
        }
    }
}

// Each test gets a fresh temporary folder and input harness. The tests read h.questions as the
// message texts shown to the user and set h.answer as the reply to the next question.
class ToolWindows : public testing::Test {
protected:
    // A device exists only if something created one, and OpenMap opens without one, so most tests
    // skip the release.
    void TearDown() override {
        if (h.app->Device != nullptr) h.app->ReleaseDeviceResources();
    }
    // A one-sector map with attribute files, opened live without a device: under Wine a child
    // window of a hidden main window that holds a device breaks the X connection.
    void OpenMap() {
        // The attribute callback gives 1 for every cell, so each cell of the map starts with
        // attribute value 1.
        test::ViewMapSpec spec;
        spec.attribute = [](int, int) { return std::uint8_t{1}; };
        map = test::WriteViewMap(folder.Path(), L"meadow", spec);
        // The map is appended to the library and opened by its index, the last one. A failed
        // ASSERT here ends only OpenMap, and the calling test then runs on without a map.
        h.app->MapLibrary.push_back({map, L"meadow"});
        ASSERT_TRUE(h.app->OpenLibraryMap(h.app->MapLibrary.size() - 1));
    }
    // Creates the panel or reuses the existing one, then returns the handle the app keeps. A map
    // change clears that handle (see the shadow test), so callers fetch it again afterwards.
    HWND Panel() {
        h.app->ShowMapToolsPanel();
        return h.app->ToolWindows.mapTools;
    }
    // Returns null when no map is open, because ShowEnvironmentWindow then only sets a status
    // text.
    HWND Environment() {
        h.app->ShowEnvironmentWindow();
        return h.app->ToolWindows.environment;
    }

    // Declared before h, so h and its app are destroyed first. The folder is removed only after
    // the app has let go of the map files.
    TempFolder folder;
    InputHarness h;
    std::wstring map;
};

TEST(DialogHelpers, ReadDialogFloatTakesCommasAndFallsBackOnAnythingElse) {
    const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 80, 20, window, reinterpret_cast<HMENU>(7),
                    GetModuleHandleW(nullptr), nullptr);
    const struct {
        const wchar_t* text;
        float expected;
    } cases[] = {{L"12,5", 12.5f},  {L"12.5", 12.5f}, {L"-3", -3.0f},  {L"12,5x", -1.0f}, {L"", -1.0f},
                 {L"1e999", -1.0f}, {L"nan", -1.0f},  {L"inf", -1.0f}, {L"1,2,3", -1.0f}};
    for (const auto& c : cases) {
        SetDlgItemTextW(window, 7, c.text);
        EXPECT_EQ(ReadDialogFloat(window, 7, -1.0f), c.expected) << std::wstring(c.text).c_str();
    }
    EXPECT_EQ(ReadDialogFloat(window, 8, 4.0f), 4.0f);  // no such control
    DestroyWindow(window);
    EXPECT_EQ(FormatFixed2(12.5f), L"12.50");
    EXPECT_EQ(FormatFixed2(-0.354f), L"-0.35");
    EXPECT_EQ(FormatFixed2(25600.0f), L"25600.00");
}

// The panel reads the app's state when it is created. A camera target x of 1234 and z of 50 appear
// as 12.34 and 0.50, so the fields show the target divided by 100. Overlay bits 5 are bits 1 and
// 4, which checks 610 and 612 but not 611. Opening the panel also switches the library to tab 0
// and ends the search.
TEST_F(ToolWindows, MapToolsPanelHoldsItsControlsAndOpensOnce) {
    h.app->Camera.Target.x = 1234.0f;
    h.app->Camera.Target.z = 50.0f;
    h.app->AttributeOverlayBits = 5;
    h.app->LibraryTab = 2;
    h.app->SearchActive = true;
    const HWND panel = Panel();
    ASSERT_NE(panel, nullptr);
    // Owned by the main window, not its child: the Direct3D view would paint over a child.
    EXPECT_EQ(GetWindow(panel, GW_OWNER), h.app->MainWindow);
    EXPECT_EQ(GetWindowLongW(panel, GWL_STYLE) & WS_CHILD, 0);
    ExpectControls(panel, {{601, L"Edit", nullptr},
                           {602, L"Edit", nullptr},
                           {603, L"Button", L"Global · inklusive Base"},
                           {604, L"Button", L"Zum Punkt springen"},
                           {605, L"Button", L"Auto-Save · 2 Minuten"},
                           {606, L"Button", L"ServerAttr speichern"},
                           {609, L"Button", L"Environment · Live Preview"},
                           {613, L"Button", L"Reserviert"},
                           {618, L"Edit", nullptr},
                           {622, L"Button", L"Recalculate shadowmaps"}});
    EXPECT_EQ(ReadDialogText(panel, 601), L"12.34");
    EXPECT_EQ(ReadDialogText(panel, 602), L"0.50");
    // 10200 is the water height shown without any setup; the water test resets the app to this
    // same value between cases.
    EXPECT_EQ(ReadDialogText(panel, 618), L"10200");
    EXPECT_TRUE(Checked(panel, 610));
    EXPECT_FALSE(Checked(panel, 611));
    EXPECT_TRUE(Checked(panel, 612));
    // Box 613 carries the reserved label and is created disabled.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, 613)));
    EXPECT_EQ(h.app->LibraryTab, 0);
    EXPECT_FALSE(h.app->SearchActive);
    EXPECT_TRUE(h.app->ToolWindows.mapToolsShown);

    // A second call keeps the panel and what its fields hold.
    SetDlgItemTextW(panel, 601, L"7");
    // The flag is cleared and the tab changed by hand so the second call must set both again. The
    // edit still holding 7 shows that reuse does not refill the fields from the camera.
    h.app->ToolWindows.mapToolsShown = false;
    h.app->LibraryTab = 1;
    EXPECT_EQ(Panel(), panel);
    EXPECT_EQ(ReadDialogText(panel, 601), L"7");
    EXPECT_TRUE(h.app->ToolWindows.mapToolsShown);
    EXPECT_EQ(h.app->LibraryTab, 0);

    // The auto-save box switches auto-save; a failed auto-save unchecks it again elsewhere.
    Check(panel, 605, true);
    Command(panel, 605);
    EXPECT_TRUE(h.app->AutoSaveOn);
    // Switching auto-save on also writes this status text. Unticking and sending the command again
    // turns auto-save off.
    EXPECT_EQ(h.app->StatusText, L"Auto-Save an: beide Map-Tabs alle 2 Minuten, mit Backup.");
    Check(panel, 605, false);
    Command(panel, 605);
    EXPECT_FALSE(h.app->AutoSaveOn);
}

// LayoutMapToolsColumns fits one control to a given panel width. At 100 px, with 6 px margins and
// a 6 px gap, the full width is 100 - 12 = 88. Each half column is (88 - 6) / 2 = 41, so the left
// column starts at 6 and the right one at 6 + 41 + 6 = 53. Only x and width may change; top and
// height must stay.
TEST_F(ToolWindows, ColumnsAtOneHundredPixels) {
    const HWND panel = Panel();
    const struct {
        int id, x, width;
    } cases[] = {{601, 6, 41}, {602, 53, 41}, {610, 6, 41}, {613, 53, 41}, {615, 53, 41}, {604, 6, 88}, {618, 6, 88}};
    for (const auto& c : cases) {
        const RECT before = ChildRect(panel, c.id);
        LayoutMapToolsColumns(GetDlgItem(panel, c.id), 100);
        const RECT after = ChildRect(panel, c.id);
        EXPECT_EQ(after.left, c.x) << c.id;
        EXPECT_EQ(after.right - after.left, c.width) << c.id;
        EXPECT_EQ(after.top, before.top) << c.id;
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top) << c.id;
    }
    // Narrower than 52 px the full width stays 40.
    LayoutMapToolsColumns(GetDlgItem(panel, 604), 10);
    // At width 10 the full width would be 10 - 12 = -2, so the minimum of 40 applies.
    EXPECT_EQ(ChildRect(panel, 604).right - ChildRect(panel, 604).left, 40);
}

// Scrolling moves every child by mapToolsScroll. One wheel notch of 120 scrolls 60 px, and
// scrolling up at the top stays at 0. A delta of -90 is less than a notch and leaves the offset as
// it was. A line is 24 px (60 to 84) and a page is the client height. A thumb drag to 5000 is
// clamped to kMapToolsContentHeight minus the client height.
TEST_F(ToolWindows, MapToolsPanelScrollsByWheelAndBar) {
    const HWND panel = Panel();
    // The panel is made shorter than its content so there is room to scroll.
    SetWindowPos(panel, nullptr, 0, 0, 300, 400, SWP_NOMOVE | SWP_NOZORDER);
    const int top = ChildRect(panel, 601).top;
    // The signed delta goes through short and WORD so that a negative value lands intact in the
    // high word of wParam.
    const auto wheel = [panel](int delta) {
        SendMessageW(panel, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))), 0);
    };
    // A reference, so each check reads the offset the handlers just wrote.
    int& offset = h.app->ToolWindows.mapToolsScroll;
    wheel(120);
    EXPECT_EQ(offset, 0);
    wheel(-120);
    EXPECT_EQ(offset, 60);
    EXPECT_EQ(ChildRect(panel, 601).top, top - 60);
    wheel(-90);  // less than a notch
    EXPECT_EQ(offset, 60);
    SendMessageW(panel, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(offset, 84);
    SendMessageW(panel, WM_VSCROLL, SB_PAGEDOWN, 0);
    RECT client{};
    GetClientRect(panel, &client);
    EXPECT_EQ(offset, 84 + client.bottom);
    SendMessageW(panel, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5000), 0);
    EXPECT_EQ(offset, kMapToolsContentHeight - client.bottom);
    EXPECT_EQ(ChildRect(panel, 601).top, top - offset);

    // Taller than its content: back to the top, and the wheel cannot move it.
    SetWindowPos(panel, nullptr, 0, 0, 300, 1300, SWP_NOMOVE | SWP_NOZORDER);
    // The resize alone resets the offset and moves the children back; no scroll message is sent.
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(ChildRect(panel, 601).top, top);
    wheel(-360);
    EXPECT_EQ(offset, 0);
}

// The three overlay boxes map to bits: 610 is 1, 611 is 2 and 612 (No-PVP) is 4. Ticking 610 and
// 611 gives 3. Ticking 612 clears the other two and gives 4. Ticking 610 again clears 612 and
// gives 1, and unticking 610 gives 0 without touching another box.
TEST_F(ToolWindows, AttributeBoxesExcludeNoPvp) {
    const HWND panel = Panel();
    Check(panel, 610, true);
    Command(panel, 610);
    Check(panel, 611, true);
    Command(panel, 611);
    EXPECT_EQ(h.app->AttributeOverlayBits, 3u);
    Check(panel, 612, true);
    Command(panel, 612);
    EXPECT_FALSE(Checked(panel, 610));
    EXPECT_FALSE(Checked(panel, 611));
    EXPECT_EQ(h.app->AttributeOverlayBits, 4u);
    Check(panel, 610, true);
    Command(panel, 610);
    EXPECT_FALSE(Checked(panel, 612));
    EXPECT_EQ(h.app->AttributeOverlayBits, 1u);
    Check(panel, 610, false);
    Command(panel, 610);  // unchecking touches no other box
    EXPECT_EQ(h.app->AttributeOverlayBits, 0u);
    EXPECT_EQ(h.app->StatusText, L"Block: Rot · Water: Blau · Block + Water: Violett · No-PVP: Gelb (separat).");

    // Painting arms the attribute brush with the overlay and disarms the water brush.
    h.app->WaterBrushOn = true;
    h.app->TerrainBrushOn = true;
    h.app->Selection.selected.insert(2);
    h.app->Selection.primary = 2;
    // Command 615 turns on the attribute brush in erase mode, with the overlay shown and box 616
    // checked. It turns off the water and terrain brushes and empties the selection, setting
    // primary back to -1. Command 617 turns the attribute brush off again.
    Command(panel, 615);
    EXPECT_TRUE(h.app->AttributeBrushOn);
    EXPECT_TRUE(h.app->AttributeErase);
    EXPECT_TRUE(h.app->AttributeOverlayOn);
    EXPECT_TRUE(Checked(panel, 616));
    EXPECT_FALSE(h.app->WaterBrushOn);
    EXPECT_FALSE(h.app->TerrainBrushOn);
    EXPECT_TRUE(h.app->Selection.selected.empty());
    EXPECT_EQ(h.app->Selection.primary, -1);
    Command(panel, 617);
    EXPECT_FALSE(h.app->AttributeBrushOn);
}

// While FillingControls is set the panel ignores the command. The bits keep the value 1 they
// already had, even though 612 is checked.
TEST_F(ToolWindows, FillingControlsIgnoresCommands) {
    const HWND panel = Panel();
    Check(panel, 612, true);
    h.app->FillingControls = true;
    Command(panel, 612);
    h.app->FillingControls = false;
    EXPECT_EQ(h.app->AttributeOverlayBits, 1u);
}

// Command 620 starts the water brush only for a whole number from 0 to 65535 in field 618. A
// decimal, a value out of range, a negative or a word leaves the brush off and the height at
// 10200, and shows exactly one message. Each case first resets the messages, the brush and the
// height, so cases cannot leak into each other.
TEST_F(ToolWindows, WaterHeightMustBeAWholeNumberInRange) {
    OpenMap();
    const HWND panel = Panel();
    const struct {
        const wchar_t* text;
        bool accepted;
    } cases[] = {{L"100.5", false}, {L"70000", false}, {L"-1", false}, {L"abc", false}, {L"0", true}, {L"65535", true}};
    for (const auto& c : cases) {
        h.questions.clear();
        h.app->WaterBrushOn = false;
        h.app->WaterHeight = 10200;
        SetDlgItemTextW(panel, 618, c.text);
        Command(panel, 620);
        EXPECT_EQ(h.app->WaterBrushOn, c.accepted) << std::wstring(c.text).c_str();
        if (c.accepted) {
            // stoi is reached only for the accepted texts 0 and 65535.
            EXPECT_EQ(h.app->WaterHeight, std::stoi(c.text));
            EXPECT_TRUE(h.questions.empty());
        } else {
            EXPECT_EQ(h.app->WaterHeight, 10200);
            ASSERT_EQ(h.questions.size(), 1u);
            EXPECT_EQ(h.questions[0], L"Open a map and enter a whole water height from 0 to 65535.");
        }
    }
    // Command 621 switches the water brush to erase and turns the water display on.
    Command(panel, 621);
    EXPECT_TRUE(h.app->WaterErase);
    EXPECT_TRUE(h.app->ShowWater);
}

// Command 619 reads the terrain height under the camera target, divides it by the map's
// HeightScale and adds 200. The int cast truncates toward zero: a ground of 5050 at scale 50 would
// give 101 + 200 = 301. The same number is written into field 618.
TEST_F(ToolWindows, GroundHeightPlus200FillsTheWaterField) {
    OpenMap();
    const HWND panel = Panel();
    Command(panel, 619);
    const float ground = h.app->Document.TerrainHeightAt(h.app->Camera.Target.x, h.app->Camera.Target.z);
    const int expected = static_cast<int>(ground / h.app->Document.settings.HeightScale + 200.0f);
    EXPECT_EQ(h.app->WaterHeight, expected);
    EXPECT_EQ(ReadDialogText(panel, 618), std::to_wstring(expected));
}

// Camera target units are hundredths of a game metre, so 12.5 becomes 1250. With global set, the
// base position is subtracted: 256 * 100 - 25600 = 0 and 512 * 100 - 51200 = 0, which is the map's
// corner. Without global, the same input lands at 25600, 51200, outside this one-sector map, so
// the call returns false. NaN is refused as well. A successful goto leaves top view and writes the
// status.
TEST_F(ToolWindows, GotoSubtractsTheBaseOnlyWhenGlobal) {
    OpenMap();
    h.app->Document.settings.BasePosition = {25600, 51200};
    h.app->Camera.TopView = true;
    // Global (256, 512) m is the map's corner.
    EXPECT_TRUE(h.app->GotoGamePosition(256.0f, 512.0f, true));
    EXPECT_EQ(h.app->Camera.Target.x, 0.0f);
    EXPECT_EQ(h.app->Camera.Target.z, 0.0f);
    EXPECT_FALSE(h.app->Camera.TopView);
    EXPECT_EQ(h.app->StatusText, L"Goto: 0.00 x 0.00");
    EXPECT_FALSE(h.app->GotoGamePosition(256.0f, 512.0f, false));
    EXPECT_FALSE(h.app->GotoGamePosition(NAN, 1.0f, false));

    // Through the panel: commas are points, anything else is outside the map.
    const HWND panel = Panel();
    SetDlgItemTextW(panel, 601, L"12,5");
    SetDlgItemTextW(panel, 602, L"100");
    // Box 603 is not ticked here, so the goto is not global and 12,5 and 100 go straight to 1250
    // and 10000.
    Command(panel, 604);
    EXPECT_EQ(h.app->Camera.Target.x, 1250.0f);
    EXPECT_EQ(h.app->Camera.Target.z, 10000.0f);
    EXPECT_EQ(h.app->StatusText, L"Goto: 12.50 x 100.00");
    EXPECT_TRUE(h.questions.empty());
    // The text reads as the fallback, which the goto treats as outside the map: one message, and
    // the camera does not move.
    SetDlgItemTextW(panel, 601, L"12,5x");
    Command(panel, 604);
    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.questions[0], L"Koordinaten liegen außerhalb der Map oder in einem fehlenden Sektor.");
    EXPECT_EQ(h.app->Camera.Target.x, 1250.0f);
}

// Command 606 writes server_attr into the map folder over an old file. The test checks that the
// new contents differ and hold at least 8 bytes. It then walks the whole map folder for any other
// file that still holds the old text, which is the backup. The single message shown is the same
// text as the status line.
TEST_F(ToolWindows, ServerAttrIsWrittenWithABackupOfTheOldFile) {
    OpenMap();
    const std::wstring target = map + L"\\server_attr";
    ASSERT_TRUE(test::WriteFileBytes(target, "old server attributes"));
    h.app->ServerAttrDirectory.clear();
    Command(Panel(), 606);
    const std::string written = test::ReadFileBytes(target);
    EXPECT_NE(written, "old server attributes");
    EXPECT_GE(written.size(), 8u);
    bool backedUp = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(map)) {
        if (entry.is_regular_file() && entry.path() != std::filesystem::path(target) &&
            test::ReadFileBytes(entry.path().wstring()) == "old server attributes") {
            backedUp = true;
        }
    }
    EXPECT_TRUE(backedUp);
    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.questions[0], h.app->StatusText);
}

// Without a map the command stops at a status text and one message.
TEST_F(ToolWindows, ServerAttrWithoutAMapWritesNothing) {
    Command(Panel(), 606);
    EXPECT_EQ(h.app->StatusText, L"Keine Map geladen.");
    ASSERT_EQ(h.questions.size(), 1u);
}

// Command 607 asks first. Answering No leaves the undo list empty, and answering Yes pushes
// exactly one undo step for the whole reset.
TEST_F(ToolWindows, ResetAttributesAsksAndIsOneUndoStep) {
    OpenMap();
    const HWND panel = Panel();
    h.answer = IDNO;
    Command(panel, 607);
    EXPECT_TRUE(h.app->UndoList.empty());
    h.answer = IDYES;
    Command(panel, 607);
    EXPECT_EQ(h.app->UndoList.size(), 1u);
    EXPECT_EQ(h.app->StatusText, L"Attr Map zurückgesetzt (noch nicht gespeichert). Strg+Z: wiederherstellen.");
    // Nothing left to reset: the status still says so, and no empty step is pushed.
    Command(panel, 607);
    EXPECT_EQ(h.app->UndoList.size(), 1u);
}

// Without a map, 622 asks nothing. Opening a map destroys the old panel and clears its handle, so
// Panel() builds a new one. Answering No shows only the question. Yes shows the question and then
// the bake's refusal, three messages in all. Calling BakeShadows directly fails too, its reason
// matches the third message, and the status line stays as before.
TEST_F(ToolWindows, ShadowRebakeAsksFirstAndReportsAFailedBake) {
    Command(Panel(), 622);  // no map: nothing asked
    EXPECT_TRUE(h.questions.empty());
    OpenMap();  // the panel belongs to the map left behind and goes with it
    EXPECT_EQ(h.app->ToolWindows.mapTools, nullptr);
    const HWND panel = Panel();
    h.answer = IDNO;
    Command(panel, 622);
    ASSERT_EQ(h.questions.size(), 1u);
    h.answer = IDYES;
    const std::wstring status = h.app->StatusText;
    Command(panel, 622);
    ASSERT_EQ(h.questions.size(), 3u);  // the question, then the bake's refusal
    std::wstring reason;
    EXPECT_FALSE(h.app->BakeShadows(reason));
    EXPECT_EQ(h.questions[2], reason);
    EXPECT_EQ(h.app->StatusText, status);

    // Command 609 opens the environment window from the panel, which works now that a map is open.
    Command(panel, 609);
    EXPECT_NE(h.app->ToolWindows.environment, nullptr);
}

// With no map open the window is not created, so the helper returns null and the status asks for a
// map.
TEST_F(ToolWindows, EnvironmentWindowNeedsAMap) {
    EXPECT_EQ(Environment(), nullptr);
    EXPECT_EQ(h.app->StatusText, L"Zuerst eine Map öffnen.");
}

// The window is filled from the live environment. FogNear 1234.5 shows as 1234.50, fog enable
// checks 813, and skybox face 2 shows only its file name on 822. Face 0 has no file, so 820 shows
// its label Front. The tops 10, 77 and 596 check the rows after the name line pushed them down. A
// second call returns the same window.
TEST_F(ToolWindows, EnvironmentWindowShowsTheLiveValues) {
    OpenMap();
    h.app->Environment.FogNear = 1234.5f;
    h.app->Environment.FogEnable = true;
    h.app->Environment.SkyboxFaceNames[2] = L"C:\\sky\\west.dds";
    const HWND window = Environment();
    ASSERT_NE(window, nullptr);
    ExpectControls(window, {{853, L"Static", nullptr},
                            {852, L"Button", L"Environment laden"},
                            {800, L"Button", L"Directional Light"},
                            {816, L"Button", L"Fog-Farbe"},
                            {814, L"Edit", nullptr},
                            {850, L"Button", L"Map + privates Environment speichern"}});
    EXPECT_EQ(ReadDialogText(window, 814), L"1234.50");
    EXPECT_TRUE(Checked(window, 813));
    EXPECT_EQ(ReadDialogText(window, 822), L"west.dds");
    EXPECT_EQ(ReadDialogText(window, 820), L"Front");
    // Final places: the rows moved down under the name line.
    EXPECT_EQ(ChildRect(window, 852).top, 10);
    EXPECT_EQ(ChildRect(window, 800).top, 77);
    EXPECT_EQ(ChildRect(window, 851).top, 596);
    EXPECT_EQ(Environment(), window);
}

// A single-line edit sends EN_CHANGE on WM_SETTEXT, so each text set here is applied at once
// without a Command. Setting far to 5 and then near to 10 lifts FogFar to 11, one above near,
// while field 815 still shows 5. A skybox scale of 0.5 becomes 1, a negative filter alpha becomes
// 0, and -0,5 with a comma is read as -0.5. Each change rewrites the environment text and sets the
// status.
TEST_F(ToolWindows, EnvironmentFieldsAreClampedLive) {
    OpenMap();
    const HWND window = Environment();
    MapEnvironment& environment = h.app->Environment;
    SetDlgItemTextW(window, 815, L"5");
    SetDlgItemTextW(window, 814, L"10");
    EXPECT_EQ(environment.FogNear, 10.0f);
    EXPECT_EQ(environment.FogFar, 11.0f);
    EXPECT_EQ(ReadDialogText(window, 815), L"5");
    SetDlgItemTextW(window, 831, L"0.5");
    EXPECT_EQ(environment.SkyboxScale[1], 1.0f);
    SetDlgItemTextW(window, 842, L"-2");
    EXPECT_EQ(environment.FilterColor[3], 0.0f);
    SetDlgItemTextW(window, 811, L"-0,5");
    EXPECT_EQ(environment.LightDirection[1], -0.5f);
    EXPECT_FALSE(h.app->Document.environmentText.empty());
    EXPECT_EQ(h.app->StatusText, L"Environment live geändert (noch nicht gespeichert).");

    // A colour: OK sets red, green and blue and keeps alpha; cancel changes nothing.
    environment.FogColor = {0.0f, 0.0f, 0.0f, 0.25f};
    COLORREF offered = 0;
    // ChooseColourSeam receives the current colour and returns whether it was accepted. FogColor
    // 0.5, 0, 1 is offered as RGB(127, 0, 255), with 0.5 * 255 = 127.5 rounded down. The returned
    // RGB(255, 0, 51) becomes 1, 0 and 51 / 255 = 0.2, and alpha 0.25 stays.
    h.app->ChooseColourSeam = [&](COLORREF& colour) {
        offered = colour;
        colour = RGB(255, 0, 51);
        return true;
    };
    environment.FogColor = {0.5f, 0.0f, 1.0f, 0.25f};
    Command(window, 816);
    EXPECT_EQ(offered, RGB(127, 0, 255));
    EXPECT_EQ(environment.FogColor, (ColourFloats{1.0f, 0.0f, 0.2f, 0.25f}));
    // Returning false discards the RGB(1, 2, 3) written by the seam, so the colour stays.
    h.app->ChooseColourSeam = [](COLORREF& colour) {
        colour = RGB(1, 2, 3);
        return false;
    };
    Command(window, 816);
    EXPECT_EQ(environment.FogColor, (ColourFloats{1.0f, 0.0f, 0.2f, 0.25f}));

    // A skybox file that cannot be loaded is ignored.
    h.app->OpenFileSeam = [&](const std::wstring&, std::wstring& path) {
        path = folder / L"missing.dds";
        return true;
    };
    // The chosen file does not exist, so face button 823 keeps its label Right and face 3 stays
    // empty.
    Command(window, 823);
    EXPECT_EQ(ReadDialogText(window, 823), L"Right");
    EXPECT_TRUE(environment.SkyboxFaceNames[3].empty());
}

// Command 852 asks for a file through OpenFileSeam, and an empty answer makes the seam report a
// cancel. A cancelled pick and a refused file both keep the same window; the refusal also shows
// one message. A good file replaces the window: the old handle is destroyed, and the new one shows
// Enable 1 as a checked 813, NearDistance 1234 as 1234.00 and the file name on 853. All three asks
// use the same filter.
TEST_F(ToolWindows, EnvironmentImportRebuildsTheWindowAndSaveWritesTheMap) {
    OpenMap();
    const HWND first = Environment();
    const std::wstring source = folder / L"dusk.env";
    ASSERT_TRUE(test::WriteFileBytes(source, "Group Fog\n{\n\tEnable 1\n\tNearDistance 1234\n}\n"));
    std::vector<std::wstring> filters;
    std::wstring answer;
    h.app->OpenFileSeam = [&](const std::wstring& filter, std::wstring& path) {
        filters.push_back(filter);
        if (answer.empty()) return false;
        path = answer;
        return true;
    };
    Command(first, 852);  // cancelled
    EXPECT_EQ(h.app->ToolWindows.environment, first);
    answer = folder / L"broken.env";
    // A file whose only group is an empty Weather group is refused.
    ASSERT_TRUE(test::WriteFileBytes(answer, "Group Weather\n{\n}\n"));
    Command(first, 852);
    EXPECT_EQ(h.app->ToolWindows.environment, first);
    ASSERT_EQ(h.questions.size(), 1u);
    answer = source;
    Command(first, 852);
    EXPECT_EQ(filters, (std::vector<std::wstring>(3, L"Environment (*.env;*.msenv)")));
    const HWND rebuilt = h.app->ToolWindows.environment;
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(Checked(rebuilt, 813));
    EXPECT_EQ(ReadDialogText(rebuilt, 814), L"1234.00");
    EXPECT_EQ(ReadDialogText(rebuilt, 853), L"dusk.env");

    // Saving writes the map's own environment and shows the save message under the button.
    Command(rebuilt, 850);
    // Command 850 writes Environment.msenv into the map folder, puts the shown status text on 851
    // and leaves no unsaved changes.
    EXPECT_FALSE(test::ReadFileBytes(map + L"\\Environment.msenv").empty());
    EXPECT_EQ(ReadDialogText(rebuilt, 851), h.app->ShownStatusText());
    EXPECT_EQ(h.app->Document.UnsavedChangeCount(), 0);
}

// The help window opens on page 0 with 1110 checked. ShowHelpPage clamps: 7 goes to the last page
// (button 1112) and -1 back to page 0. Button 1111 switches the page by command. Both the close
// button 1113 and WM_CLOSE destroy the window and clear the app's handle, so a later
// ShowHelpWindow builds a new one.
TEST_F(ToolWindows, HelpPagesAreClampedAndCloseClearsTheHandle) {
    h.app->ShowHelpWindow();
    const HWND help = h.app->ToolWindows.help;
    ASSERT_NE(help, nullptr);
    ExpectControls(help, {{1110, L"Button", L"Navigation"},
                          {1112, L"Button", L"Maps & GFX"},
                          {1113, L"Button", L"Schließen"},
                          {1124, L"Static", nullptr}});
    EXPECT_TRUE(Checked(help, 1110));
    EXPECT_EQ(SourceText(help, 1120), L"KAMERA & CHARAKTER");
    h.app->ShowHelpPage(7);
    EXPECT_TRUE(Checked(help, 1112));
    EXPECT_FALSE(Checked(help, 1110));
    EXPECT_EQ(SourceText(help, 1122), L"GFX, EFFEKTE & ENVIRONMENT");
    h.app->ShowHelpPage(-1);
    EXPECT_EQ(SourceText(help, 1120), L"KAMERA & CHARAKTER");
    Command(help, 1111);
    EXPECT_EQ(SourceText(help, 1120), L"OBJEKTE & EFFEKTE");
    Command(help, 1113);
    EXPECT_EQ(h.app->ToolWindows.help, nullptr);
    EXPECT_FALSE(IsWindow(help));

    h.app->ShowHelpWindow();
    const HWND again = h.app->ToolWindows.help;
    SendMessageW(again, WM_CLOSE, 0, 0);
    EXPECT_EQ(h.app->ToolWindows.help, nullptr);
    EXPECT_FALSE(IsWindow(again));
}

// OpenNewMapDialogWithSize preselects both size combos: 2 x 2 selects item 1 in each, and 0 x 20
// selects items 0 and 15. The dialog answers WM_USER with the value checked here. WM_CLOSE clears
// the handle, so each preset gets a fresh dialog.
TEST_F(ToolWindows, NewMapDialogPresetsAndRefusedNames) {
    const struct { int width, height, widthItem, heightItem; } presets[] = {{2, 2, 1, 1}, {0, 20, 0, 15}};
    for (const auto& p : presets) {
        h.app->OpenNewMapDialogWithSize(p.width, p.height);
        const HWND dialog = h.app->ToolWindows.newMap;
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(SendDlgItemMessageW(dialog, 630, CB_GETCURSEL, 0, 0), p.widthItem);
        EXPECT_EQ(SendDlgItemMessageW(dialog, 631, CB_GETCURSEL, 0, 0), p.heightItem);
        EXPECT_EQ(SendMessageW(dialog, WM_USER, 0, 0), 0x534B0001);
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        EXPECT_EQ(h.app->ToolWindows.newMap, nullptr);
    }
    h.app->ShowNewMapDialog();
    const HWND dialog = h.app->ToolWindows.newMap;
    ExpectControls(dialog, {{634, L"Edit", nullptr},
                            {630, L"ComboBox", nullptr},
                            {635, L"Static", nullptr},
                            {IDCANCEL, L"Button", L"Cancel"},
                            {IDOK, L"Button", L"Create map"}});
    // The width combo holds 16 sizes and the name edit takes at most 96 characters.
    EXPECT_EQ(SendDlgItemMessageW(dialog, 630, CB_GETCOUNT, 0, 0), 16);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 634, EM_GETLIMITTEXT, 0, 0), 96);
    // A second call keeps the dialog and its contents.
    SetDlgItemTextW(dialog, 634, L"bad/name");
    h.app->ShowNewMapDialog();
    EXPECT_EQ(h.app->ToolWindows.newMap, dialog);
    // A name with a slash is refused on OK: the dialog stays, OK stays enabled and 635 shows a
    // message. Cancel then destroys the dialog and clears the handle.
    Command(dialog, IDOK);
    EXPECT_EQ(h.app->ToolWindows.newMap, dialog);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    EXPECT_FALSE(ReadDialogText(dialog, 635).empty());
    Command(dialog, IDCANCEL);
    EXPECT_EQ(h.app->ToolWindows.newMap, nullptr);
    EXPECT_FALSE(IsWindow(dialog));
}

// The settings window on a settings folder of the test's own, with stored folders to keep.
class SettingsWindow : public ToolWindows {
protected:
    // The settings folder points at the test folder, so the settings file is written there only.
    // Only assets and other exist on disk; attr and env are stored paths that are never created,
    // and the minimap folder starts empty.
    void SetUp() override {
        std::filesystem::create_directories(std::filesystem::path(folder / L"assets"));
        std::filesystem::create_directories(std::filesystem::path(folder / L"other"));
        h.app->SettingsFolder = folder.Path();
        h.app->MapRoot = folder / L"assets";
        h.app->ServerAttrDirectory = folder / L"attr";
        h.app->MinimapDirectory = L"";
        h.app->EnvironmentDirectory = folder / L"env";
        h.app->ShowSettingsWindow();
        window = h.app->ToolWindows.settings;
        ASSERT_NE(window, nullptr);
    }
    // The settings file the window saves to, inside the test folder.
    std::wstring Ini() const { return folder / L"DivozeMapEditor.ini"; }
    // Reads WS_VISIBLE from the control's own style, because the settings window itself is hidden
    // and IsWindowVisible would report false for every child.
    bool Shown(int id) const { return (GetWindowLongW(GetDlgItem(window, id), GWL_STYLE) & WS_VISIBLE) != 0; }

    HWND window = nullptr;
};

// Pages clamp like the help pages: 9 goes to page 2 and -3 to page 0. Each page shows its own
// controls and hides those of the others, while Apply, Close and button 1201 stay shown. Command
// 1201 stores page 1 in settingsPage, and a reopened window starts on that page again.
TEST_F(SettingsWindow, ControlsByIdAndPagesSwitch) {
    ExpectControls(window, {{1200, L"Button", L"Allgemein"},
                            {1202, L"Button", L"Ausgabe"},
                            {1211, L"Edit", nullptr},
                            {1215, L"Button", L"Seamless terrain preview (patched clients)"},
                            {618, L"Button", L"Horizontal spiegeln"},
                            {621, L"Button", L"Vertikal spiegeln"},
                            {1280, L"Static", L"ENVIRONMENT · zusätzlicher Exportordner"},
                            {1283, L"Button", L"Standard"},
                            {1291, L"Button", L"Lowercase export file and folder names"},
                            {1298, L"Button", L"Übernehmen"},
                            {1299, L"Button", L"Schließen"}});
    EXPECT_EQ(ReadDialogText(window, 1211), folder / L"assets");
    EXPECT_EQ(ReadDialogText(window, 1281), folder / L"env");
    // The folder button 1272 is checked at 412, 161 in the window's client coordinates.
    const RECT row = ChildRect(window, 1272);
    EXPECT_EQ(row.left, 412);
    EXPECT_EQ(row.top, 161);
    EXPECT_TRUE(Checked(window, 618));  // the default inversion
    EXPECT_FALSE(Checked(window, 620));

    const struct {
        int page;    // asked for
        int button;  // checked page button
        int shown, hidden;
    } pages[] = {{0, 1200, 1213, 618}, {1, 1201, 1222, 1211}, {9, 1202, 1290, 1220}, {-3, 1200, 1216, 1261}};
    for (const auto& p : pages) {
        h.app->ShowSettingsPage(p.page);
        EXPECT_TRUE(Checked(window, p.button)) << p.page;
        EXPECT_TRUE(Shown(p.shown)) << p.page;
        EXPECT_FALSE(Shown(p.hidden)) << p.page;
        EXPECT_TRUE(Shown(1298) && Shown(1299) && Shown(1201)) << p.page;
    }
    Command(window, 1201);
    EXPECT_EQ(h.app->ToolWindows.settingsPage, 1);
    EXPECT_FALSE(Checked(window, 1200));
    // The page survives closing and reopening.
    Command(window, 1299);
    EXPECT_EQ(h.app->ToolWindows.settings, nullptr);
    EXPECT_FALSE(IsWindow(window));
    h.app->ShowSettingsWindow();
    window = h.app->ToolWindows.settings;
    EXPECT_TRUE(Checked(window, 1201));
    EXPECT_TRUE(Shown(619));
}

// Boxes 620 and 1291 are saved the moment their command arrives: a fresh EditorApp loaded from the
// same folder already sees both. The folder buttons only write the picked folder into their edit.
// PickFolderSeam gets the edit's text as its start (empty for 1271), and a cancelled pick leaves
// 1211 as it was. No folder reaches the app before Apply.
TEST_F(SettingsWindow, CheckBoxesSaveAtOnceAndFolderButtonsOnlyFillTheEdits) {
    Check(window, 620, true);
    Command(window, 620);
    EXPECT_TRUE(h.app->InvertPanHorizontal);
    Check(window, 1291, true);
    Command(window, 1291);
    EXPECT_TRUE(h.app->LowercaseFileNames);
    auto stored = std::make_unique<EditorApp>();
    LoadSettingsFromFolder(*stored, folder.Path());
    EXPECT_TRUE(stored->InvertPanHorizontal);
    EXPECT_TRUE(stored->LowercaseFileNames);

    std::wstring start;
    h.app->PickFolderSeam = [&](const std::wstring& title, std::wstring& chosen) {
        EXPECT_EQ(title, L"Ordner wählen");
        start = chosen;
        chosen = L"C:\\picked";
        return true;
    };
    Command(window, 1272);
    EXPECT_EQ(start, L"");
    EXPECT_EQ(ReadDialogText(window, 1271), L"C:\\picked");
    h.app->PickFolderSeam = [](const std::wstring&, std::wstring&) { return false; };
    Command(window, 1212);
    EXPECT_EQ(ReadDialogText(window, 1211), folder / L"assets");
    Command(window, 1263);
    EXPECT_EQ(ReadDialogText(window, 1261), L"");
    EXPECT_EQ(h.app->ServerAttrDirectory, folder / L"attr");  // nothing stored before apply
    EXPECT_EQ(h.app->MinimapDirectory, L"");
}

// Each case fills all four folder edits and puts its bad value into one. It ticks 1291 and 621
// without a Command, so nothing is saved early, then presses Apply. Every refusal shows exactly
// one message and leaves the folders, both flags, the Apply label and the missing settings file as
// they were. Refused are a relative, drive-only or missing asset folder, relative outputs, drive
// roots with either slash, a path that is a file, a device name as a folder and any path
// containing '..'.
TEST_F(SettingsWindow, EveryRefusalLeavesAllSettingsAsTheyWere) {
    const std::wstring valid = folder / L"other";
    ASSERT_TRUE(test::WriteFileBytes(folder / L"afile", "x"));
    const wchar_t* const notAbsolute = L"Ausgabeziele müssen absolute Ordnerpfade sein (kein Laufwerksstamm).";
    const wchar_t* const noAddress = L"Ein Ausgabeziel ist keine zugängliche Ordneradresse.";
    const struct {
        std::wstring asset, output;
        int edit;
        const wchar_t* message;
    } cases[] = {
        {L"assets", L"", 1261, L"Bitte einen vorhandenen absoluten Asset-Ordner wählen."},
        {L"C:", L"", 1261, L"Bitte einen vorhandenen absoluten Asset-Ordner wählen."},
        {folder / L"missing", L"", 1261, L"Bitte einen vorhandenen absoluten Asset-Ordner wählen."},
        {valid, L"exports\\maps", 1261, notAbsolute},
        {valid, L"C:\\", 1271, notAbsolute},
        {valid, L"C:/", 1281, notAbsolute},
        {valid, folder / L"afile", 1271, noAddress},
        {valid, folder / L"out\\CON", 1261, noAddress},
        {valid, folder / L"out\\..\\x", 1281, L"Bitte einen eindeutigen Pfad ohne '..' angeben."},
        {valid, folder / L"..", 1261, L"Bitte einen eindeutigen Pfad ohne '..' angeben."},
    };
    for (const auto& c : cases) {
        SetDlgItemTextW(window, 1211, c.asset.c_str());
        SetDlgItemTextW(window, 1261, L"");
        SetDlgItemTextW(window, 1271, (folder / L"fine").c_str());
        SetDlgItemTextW(window, 1281, L"");
        SetDlgItemTextW(window, c.edit, c.output.c_str());
        Check(window, 1291, true);
        Check(window, 621, true);
        h.questions.clear();
        Command(window, 1298);
        ASSERT_EQ(h.questions.size(), 1u) << c.output;
        EXPECT_EQ(h.questions[0], c.message) << c.asset << L" " << c.output;
        EXPECT_EQ(h.app->MapRoot, folder / L"assets");
        EXPECT_EQ(h.app->ServerAttrDirectory, folder / L"attr");
        EXPECT_EQ(h.app->MinimapDirectory, L"");
        EXPECT_EQ(h.app->EnvironmentDirectory, folder / L"env");
        EXPECT_FALSE(h.app->LowercaseFileNames);
        EXPECT_FALSE(h.app->InvertPanVertical);
        EXPECT_EQ(SourceText(window, 1298), L"Übernehmen");
    }
    EXPECT_FALSE(test::FileExists(Ini()));
}

// A folder that the settings file cannot keep (a hand-written file in the code page that could
// not be converted, as it is held open) is refused with its message, and nothing is taken over
// or left in the file; once the file can be converted, the same folder is stored as it is.
TEST_F(SettingsWindow, AFolderTheSettingsFileCannotKeepIsRefused) {
    // The hand-written file holds a comment line and a MapRoot, and the environment folder name
    // contains characters beyond plain ASCII.
    ASSERT_TRUE(test::WriteFileBytes(Ini(), "; mine\r\n[Project]\r\nMapRoot=D:\\old\r\n"));
    const std::wstring environment = folder / L"env\u5730\u56fe";
    SetDlgItemTextW(window, 1211, (folder / L"other").c_str());
    SetDlgItemTextW(window, 1281, environment.c_str());
    {
        // While the file is held, Apply refuses with one message naming the folder. It takes
        // neither the valid asset folder in 1211 nor the environment folder, and the file still
        // holds its old MapRoot. Once the handle is released the same Apply succeeds, and a fresh
        // load sees both values.
        const test::HeldFile held(Ini(), FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(held.Held());
        h.questions.clear();
        Command(window, 1298);
        ASSERT_EQ(h.questions.size(), 1u);
        EXPECT_EQ(h.questions[0],
                  L"Der Ordner lässt sich nicht unverändert in der Einstellungsdatei speichern: " + environment);
        EXPECT_EQ(h.app->MapRoot, folder / L"assets");
        EXPECT_EQ(h.app->EnvironmentDirectory, folder / L"env");
        EXPECT_EQ(ReadMapRootSetting(Ini()), L"D:\\old");
        EXPECT_EQ(SourceText(window, 1298), L"Übernehmen");
    }
    h.questions.clear();
    Command(window, 1298);
    EXPECT_TRUE(h.questions.empty());
    EXPECT_EQ(h.app->EnvironmentDirectory, environment);
    auto stored = std::make_unique<EditorApp>();
    LoadSettingsFromFolder(*stored, folder.Path());
    EXPECT_EQ(stored->EnvironmentDirectory, environment);
    EXPECT_EQ(stored->MapRoot, folder / L"other");
}

TEST_F(SettingsWindow, AGoodApplyStoresEverythingAndReloadsOnlyForANewAssetFolder) {
    // Same folder in other slashes with a trailing separator: nothing is reloaded.
    h.app->Catalogue.loaded = true;
    std::wstring sameRoot = folder / L"assets\\";
    std::replace(sameRoot.begin(), sameRoot.end(), L'\\', L'/');
    SetDlgItemTextW(window, 1211, sameRoot.c_str());
    std::wstring message;
    // ApplySettings returns the message it also puts on the status line. The root typed with
    // forward slashes and a trailing slash is stored as folder/assets, which counts as unchanged,
    // so the catalogue stays loaded. The settings file is written even so.
    EXPECT_TRUE(h.app->ApplySettings(message));
    EXPECT_EQ(message, L"Einstellungen übernommen.");
    EXPECT_EQ(h.app->StatusText, message);
    EXPECT_EQ(h.app->MapRoot, folder / L"assets");
    EXPECT_TRUE(h.app->Catalogue.loaded);
    EXPECT_TRUE(test::FileExists(Ini()));

    // The dot segment and trailing separator are dropped, so the asset folder becomes folder/other
    // and the catalogue is unloaded. new\sub is stored as typed but not created by Apply. Button
    // 1283 resets the environment edit, which is stored as an empty folder.
    SetDlgItemTextW(window, 1211, (folder / L"other\\.\\").c_str());
    SetDlgItemTextW(window, 1261, (folder / L"new\\sub").c_str());  // created on the first write
    SetDlgItemTextW(window, 1271, (folder / L"maps\\").c_str());    // the trailing separator is kept
    Command(window, 1283);
    Check(window, 1291, true);
    Check(window, 621, true);
    h.questions.clear();
    Command(window, 1298);
    EXPECT_TRUE(h.questions.empty());
    EXPECT_EQ(SourceText(window, 1298), L"Übernommen");
    EXPECT_EQ(h.app->MapRoot, folder / L"other");
    EXPECT_FALSE(h.app->Catalogue.loaded);  // the old folder's catalogue is gone
    EXPECT_EQ(h.app->ServerAttrDirectory, folder / L"new\\sub");
    EXPECT_EQ(h.app->MinimapDirectory, folder / L"maps\\");
    EXPECT_EQ(h.app->EnvironmentDirectory, L"");
    EXPECT_TRUE(h.app->LowercaseFileNames);
    EXPECT_TRUE(h.app->InvertPanVertical);
    // Apply stores the path only; folder/new still does not exist on disk.
    EXPECT_FALSE(test::FileExists(folder / L"new"));

    // Loading into a fresh EditorApp reads every applied value back from the settings file.
    auto stored = std::make_unique<EditorApp>();
    LoadSettingsFromFolder(*stored, folder.Path());
    EXPECT_EQ(stored->MapRoot, folder / L"other");
    EXPECT_EQ(stored->ServerAttrDirectory, folder / L"new\\sub");
    EXPECT_EQ(stored->MinimapDirectory, folder / L"maps\\");
    EXPECT_EQ(stored->EnvironmentDirectory, L"");
    EXPECT_TRUE(stored->LowercaseFileNames);
    EXPECT_TRUE(stored->InvertPanVertical);
}

}  // namespace
}  // namespace qor
