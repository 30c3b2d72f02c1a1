// Keys and characters sent as window messages to the editor's main window.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

// Drives the editor's main window through InputHarness, which sends real key, character and mouse
// messages and answers modifier, shell and question requests itself; each test then checks the
// app's state. Tests that write settings create a SettingsFileGuard first, so the file is restored
// afterwards. The harness runs LayoutUi, so click points come from the viewport, status bar,
// inspector and panel rects rather than fixed numbers.
TEST(KeyInput, TabCollapsesBothPanelsWritesTheSettingsAndExpandsThemAgain) {
    SettingsFileGuard guard;
    InputHarness h;
    ASSERT_NE(h.app->MainWindow, nullptr);
    h.app->RightPanelExpanded = false;
    h.Key(VK_TAB);  // one panel still open: both collapse
    EXPECT_FALSE(h.app->LeftPanelExpanded);
    EXPECT_FALSE(h.app->RightPanelExpanded);
    // A collapsed panel keeps a 30-pixel strip.
    EXPECT_EQ(h.app->LeftPanelRect.right - h.app->LeftPanelRect.left, 30.0f);
    wchar_t value[16] = {};
    GetPrivateProfileStringW(L"UI", L"LeftPanelExpanded", L"missing", value, 16, guard.path.c_str());
    // The written value may be either spelling of false.
    EXPECT_TRUE(std::wstring(value) == L"0" || std::wstring(value) == L"false") << value;
    h.Key(VK_TAB);
    EXPECT_TRUE(h.app->LeftPanelExpanded);
    EXPECT_TRUE(h.app->RightPanelExpanded);
    // F7 toggles the right panel on its own.
    h.Key(VK_F7);
    EXPECT_TRUE(h.app->LeftPanelExpanded);
    EXPECT_FALSE(h.app->RightPanelExpanded);
}

TEST(KeyInput, RadiusAndStrengthClampAndTheNumberPadSignsDoNothing) {
    InputHarness h;
    // ] and [ step the radius by one, clamped to 1..64, and 70 presses overshoot both ends.
    h.Key(VK_OEM_6, 70);
    EXPECT_EQ(h.app->Brush.Radius, 64.0f);
    h.Key(VK_OEM_4, 70);
    EXPECT_EQ(h.app->Brush.Radius, 1.0f);
    // Strength steps by one and stops at 100, so three minus presses give 97.
    h.Key(VK_OEM_PLUS, 200);
    EXPECT_EQ(h.app->Brush.Strength, 100.0f);
    h.Key(VK_OEM_MINUS, 3);
    EXPECT_EQ(h.app->Brush.Strength, 97.0f);
    // The number pad's + and - are not mapped, unlike the main-row keys.
    h.Key(VK_ADD, 2);
    h.Key(VK_SUBTRACT, 5);
    EXPECT_EQ(h.app->Brush.Strength, 97.0f);
    // the GFX mode ignores the tool keys
    h.app->GfxMode = true;
    h.Key(VK_OEM_6);
    EXPECT_EQ(h.app->Brush.Radius, 1.0f);
}

TEST(KeyInput, ToolKeysArmTheBrushAndEscapeClearsToolsAndSelection) {
    InputHarness h;
    h.app->Selection.selected = {2, 5};
    h.app->Selection.primary = 2;
    // Digit 3 arms tool 2, one below the digit. Arming a tool also empties the selection.
    h.Key('3');
    EXPECT_TRUE(h.app->TerrainBrushOn);
    EXPECT_EQ(h.app->Brush.Tool, 2);
    EXPECT_TRUE(h.app->Selection.selected.empty());
    h.app->Selection.selected = {4};
    h.app->Selection.primary = 4;
    h.Key(VK_ESCAPE);
    EXPECT_FALSE(h.app->TerrainBrushOn);
    EXPECT_EQ(h.app->Selection.primary, -1);
    EXPECT_TRUE(h.app->Selection.selected.empty());
    // typing a field takes every key but Enter, Escape and Ctrl+A
    h.app->TypedInspectorField = 1;
    // While a field is being typed, G goes to the field instead of toggling the grid.
    h.Key('G');
    EXPECT_FALSE(h.app->ShowGrid);
    h.Key(VK_ESCAPE);
    EXPECT_EQ(h.app->TypedInspectorField, -1);
    h.Key('G');
    EXPECT_TRUE(h.app->ShowGrid);
}

TEST(CharInput, TypedNumbersAndSearchTextKeepToTheirLimits) {
    InputHarness h;
    h.app->TypedInspectorField = 0;
    // The typed number stops at 20 characters, and 'x' is refused.
    h.Char(L'7', 25);
    h.Char(L'x');
    EXPECT_EQ(h.app->TypedText, std::wstring(20, L'7'));
    h.ctrl = true;
    // After Ctrl+A the next character replaces all twenty sevens.
    h.Key('A');
    h.ctrl = false;
    h.Char(L'-');
    h.Char(L'1');
    // The comma is accepted along with the minus sign and digits.
    h.Char(L',');
    h.Char(L'5');
    EXPECT_EQ(h.app->TypedText, L"-1,5");
    h.Char(L'\b');
    EXPECT_EQ(h.app->TypedText, L"-1,");
    h.Key(VK_ESCAPE);

    h.ctrl = true;
    h.Key('F');
    h.ctrl = false;
    EXPECT_TRUE(h.app->SearchActive);
    // Search text stops at 80 characters, and tab and 0x7F are refused.
    h.Char(L'a', 90);
    h.Char(L'\t');
    h.Char(0x7F);
    EXPECT_EQ(h.app->SearchText, std::wstring(80, L'a'));
    h.Char(L'\b');
    EXPECT_EQ(h.app->SearchText.size(), 79u);
    h.Key(VK_ESCAPE);
    EXPECT_FALSE(h.app->SearchActive);
    EXPECT_TRUE(h.app->SearchText.empty());
}

TEST(MouseInput, OrbitAndPanAxesFollowTheInvertSettings) {
    struct Case {
        bool invertH, invertV;
        float yawSign, pitchSign;  // signs of the change for a move right and down
    };
    const Case cases[] = {{true, true, 1.0f, 1.0f}, {false, false, -1.0f, -1.0f}, {true, false, 1.0f, -1.0f}};
    for (const Case& c : cases) {
        InputHarness h;
        h.app->InvertMouseHorizontal = c.invertH;
        h.app->InvertMouseVertical = c.invertV;
        // The first move records the point the drag is measured from.
        h.Move(100, 100);  // the press point
        h.app->OrbitDragging = true;
        h.app->Camera.Pitch = 0.5f;
        const float yaw = h.app->Camera.Yaw;
        h.Move(110, 110);
        // A move of 10 pixels right and down gives 0.007 of yaw and 0.006 of pitch per pixel, with
        // signs set by the invert flags.
        EXPECT_NEAR(h.app->Camera.Yaw - yaw, c.yawSign * 10 * 0.007f, 1e-5f);
        EXPECT_NEAR(h.app->Camera.Pitch - 0.5f, c.pitchSign * 10 * 0.006f, 1e-5f);
    }
    InputHarness h;
    h.app->Camera.TopView = true;
    h.Move(100, 100);
    h.app->PanDragging = true;
    h.app->Camera.TopViewCentreX = 0.0f;
    h.app->InvertPanHorizontal = true;
    h.Move(110, 100);
    EXPECT_GT(h.app->Camera.TopViewCentreX, 0.0f);  // inverted: the centre follows the mouse
    h.app->InvertPanHorizontal = false;
    // 20 more pixels with invert off outweigh the first 10 inverted ones, so the centre ends below
    // zero.
    h.Move(130, 100);
    EXPECT_LT(h.app->Camera.TopViewCentreX, 0.0f);
}

TEST(MouseInput, RightAndMiddlePressesDragTheViewOnlyInsideIt) {
    InputHarness h;
    const POINT v = h.ViewportCentre();
    const UiRect& status = h.app->StatusBarRect;
    // A point in the status bar, outside the viewport.
    const LPARAM outside = MAKELPARAM(static_cast<int>(status.left) + 40, static_cast<int>(status.top) + 2);
    SendMessageW(h.app->MainWindow, WM_RBUTTONDOWN, MK_RBUTTON, outside);
    SendMessageW(h.app->MainWindow, WM_MBUTTONDOWN, MK_MBUTTON, outside);
    EXPECT_FALSE(h.app->OrbitDragging);
    EXPECT_FALSE(h.app->PanDragging);
    SendMessageW(h.app->MainWindow, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(v.x, v.y));
    EXPECT_TRUE(h.app->OrbitDragging);
    SendMessageW(h.app->MainWindow, WM_RBUTTONUP, 0, MAKELPARAM(v.x, v.y));
    EXPECT_FALSE(h.app->OrbitDragging);
    SendMessageW(h.app->MainWindow, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(v.x, v.y));
    EXPECT_TRUE(h.app->PanDragging);
    SendMessageW(h.app->MainWindow, WM_MBUTTONUP, 0, MAKELPARAM(v.x, v.y));
    EXPECT_FALSE(h.app->PanDragging);
}

TEST(MouseInput, WheelClampsTheRadiusOverAStillInspectorAndTheCameraDistance) {
    InputHarness h;
    const UiRect content = h.app->InspectorContentRect();
    // With no scroll range, the wheel over the inspector changes the brush radius instead of
    // scrolling.
    ASSERT_EQ(h.app->InspectorScrollRange(), 0.0f);
    const int ix = static_cast<int>(content.left) + 5, iy = static_cast<int>(content.top) + 5;
    // One message of 70 notches clamps at 64, since each 120 is one step of 1.
    h.Wheel(120 * 70, ix, iy);
    EXPECT_EQ(h.app->Brush.Radius, 64.0f);
    h.Wheel(-120, ix, iy);
    EXPECT_EQ(h.app->Brush.Radius, 63.0f);
    h.Wheel(60, ix, iy);  // less than a notch
    EXPECT_EQ(h.app->Brush.Radius, 63.0f);

    const POINT v = h.ViewportCentre();
    // 80 notches in reach the 350 minimum, and 80 notches out reach the 30000 maximum.
    for (int i = 0; i < 80; ++i) h.Wheel(120, v.x, v.y);
    EXPECT_EQ(h.app->Camera.Distance, 350.0f);
    for (int i = 0; i < 80; ++i) h.Wheel(-120, v.x, v.y);
    EXPECT_EQ(h.app->Camera.Distance, 30000.0f);  // no map: the floor of the far limit
}

TEST(ClickInput, AMapRowOpensItsMapAndTheStatusBarSwallowsClicks) {
    test::TempFolder folder;
    InputHarness h;
    ASSERT_TRUE(h.app->CreateDevice());
    const std::wstring heath = test::WriteViewMap(folder.Path(), L"heath", test::ViewMapSpec());
    // The first row points at a folder that was never written; only the second holds a map.
    h.app->MapLibrary = {{folder / L"nothing", L"nothing"}, {heath, L"heath"}};
    h.app->VisibleMapRows = {0, 1};
    h.app->LayoutUi();

    h.app->SearchActive = true;
    const UiRect& status = h.app->StatusBarRect;
    // A click on the status bar must not end the search.
    h.Click(static_cast<int>(status.left) + 40, static_cast<int>(status.top) + 2);
    EXPECT_TRUE(h.app->SearchActive);  // any other click outside the panels ends the search

    const int x = static_cast<int>(h.app->LeftPanelRect.left) + 30;
    // 1.5 row heights below the list top is the middle of the second row, index 1.
    const int rowY = static_cast<int>(h.app->LibraryListTop() + 1.5f * h.app->LibraryRowHeight());
    h.Click(x, rowY);
    EXPECT_TRUE(h.app->IsMapLoaded());
    EXPECT_EQ(h.app->SelectedMap, 1);
    // The device made for loading is released before the harness destroys the window.
    h.app->ReleaseDeviceResources();
}

}  // namespace
}  // namespace qor
