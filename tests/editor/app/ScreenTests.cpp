// The editor's main window shown on the screen with a real device, checked on the X display
// itself: the map tools panel over the Direct3D view, and real wheel input over it.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "editor/app/EditorApp.h"
#include "editor/app/ToolWindows.h"
#include "editor/view/ShadowBake.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/ScreenShot.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::ScreenShot;

constexpr std::uint32_t kDialogBrush = 0x171D26;   // the tool windows' background
constexpr std::uint32_t kControlBrush = 0x0E141C;  // edit fields

// Ends the test program when the window stops answering: a hang would otherwise hold the run.
class Watchdog {
public:
    explicit Watchdog(int seconds)
        : thread_([this, seconds] {
              for (int i = 0; i < seconds * 10 && !done_; ++i) Sleep(100);
              if (done_) return;
              std::fputs("the editor's window stopped answering\n", stderr);
              std::fflush(stderr);
              ExitProcess(3);
          }) {}
    ~Watchdog() {
        done_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

class EditorScreen : public testing::Test {
protected:
    void SetUp() override {
        ShowWindow(h.app->MainWindow, SW_SHOWNORMAL);
        ASSERT_TRUE(h.app->CreateDevice());
        test::ViewMapSpec spec;
        const std::wstring map = test::WriteViewMap(folder.Path(), L"meadow", spec);
        h.app->MapLibrary.push_back({map, L"meadow"});
        ASSERT_TRUE(h.app->OpenLibraryMap(h.app->MapLibrary.size() - 1));
        SetForegroundWindow(h.app->MainWindow);
    }
    void TearDown() override {
        if (h.app->ToolWindows.mapTools != nullptr) DestroyWindow(h.app->ToolWindows.mapTools);
        h.app->ToolWindows.mapTools = nullptr;
        h.app->ReleaseDeviceResources();
    }
    // The editor loop's message part: tool windows first.
    void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            const HWND tool = h.app->ToolWindows.mapTools;
            if (tool != nullptr && IsDialogMessageW(tool, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // One pass of the editor's loop: its messages, then a frame.
    void Pass() {
        Pump();
        h.app->RenderFrame();
        Sleep(5);
    }
    void Passes(int count) {
        for (int i = 0; i < count; ++i) Pass();
    }
    // The screen after some passes of the loop (no forced repaint: what the loop draws).
    ScreenShot Screen() {
        Passes(10);
        ScreenShot shot;
        std::string error;
        EXPECT_TRUE(test::TakeScreenShot(shot, error)) << error;
        return shot;
    }
    // Real wheel input, one notch at a time; then the messages are taken until the panel has
    // reached where the notches lead (input arrives late under load), at most 10 s.
    void Notches(int count, int delta, int expected) {
        for (int i = 0; i < count; ++i) {
            INPUT input{};
            input.type = INPUT_MOUSE;
            input.mi.dwFlags = MOUSEEVENTF_WHEEL;
            input.mi.mouseData = static_cast<DWORD>(delta);
            ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
            Pump();
        }
        for (int waited = 0; waited < 10000 && h.app->ToolWindows.mapToolsScroll != expected; waited += 20) {
            Sleep(20);
            Pump();
        }
        Pass();
    }
    RECT ControlOnScreen(int id) {
        RECT rect{};
        GetWindowRect(GetDlgItem(h.app->ToolWindows.mapTools, id), &rect);
        return rect;
    }
    // The panel's own pixels on the screen: the margin left of the controls is its background
    // all the way down, the Goto fields are edit fields, and the heading label shows its text.
    void ExpectPanelPixels(const ScreenShot& shot) {
        const RECT client = test::ClientRectOnScreen(h.app->ToolWindows.mapTools);
        const RECT margin{client.left, client.top, client.left + 5, client.bottom};
        EXPECT_EQ(shot.CountOtherThan(margin, kDialogBrush, 2), 0);
        RECT field = ControlOnScreen(601);
        InflateRect(&field, -3, -3);
        EXPECT_GT(shot.CountOf(field, kControlBrush, 2), (field.right - field.left) * (field.bottom - field.top) / 2);
        const RECT heading{client.left + 6, client.top + 4, client.left + 200, client.top + 27};
        EXPECT_GT(shot.CountOtherThan(heading, kDialogBrush, 8), 40);
    }

    // Where two screens show the map tools panel differently, each taken at its own scroll
    // offset: the content rows that both show are compared pixel by pixel. Empty when they are
    // the same; else the count of differing pixels and the texts of the controls they lie on.
    std::string PanelDifference(const ScreenShot& a, int offsetA, const ScreenShot& b, int offsetB) {
        const HWND panel = h.app->ToolWindows.mapTools;
        const RECT area = test::ClientRectOnScreen(panel);
        const int now = h.app->ToolWindows.mapToolsScroll;
        int count = 0;
        std::string where;
        for (int y = 0; y < area.bottom - area.top; ++y) {
            const int yb = y + offsetA - offsetB;
            if (yb < 0 || yb >= area.bottom - area.top) continue;
            for (int x = 0; x < area.right - area.left; ++x) {
                if (a.At(area.left + x, area.top + y) == b.At(area.left + x, area.top + yb)) continue;
                ++count;
                const HWND child = ChildWindowFromPointEx(panel, POINT{x, y + offsetA - now}, CWP_ALL);
                wchar_t text[128] = L"(background)";
                if (child != panel && child != nullptr) GetWindowTextW(child, text, 128);
                const std::string name(text, text + std::wcslen(text));
                if (where.find("[" + name + "]") == std::string::npos) where += " [" + name + "]";
            }
        }
        return count == 0 ? std::string() : std::to_string(count) + " pixels differ, on" + where;
    }

    test::TempFolder folder;
    InputHarness h;
};

// The screen as a viewer of the display shows it: the panel where the editor places it, wholly
// inside the left panel of the main window over the Direct3D view; gone while the left panel is
// collapsed and back when it is expanded; and a closed environment window leaves no image.
TEST_F(EditorScreen, TheScreenShowsThePanelInTheLeftPanel) {
    h.app->ShowMapToolsPanel();
    const HWND panel = h.app->ToolWindows.mapTools;
    ASSERT_NE(panel, nullptr);
    const RECT client = test::ClientRectOnScreen(panel);
    const RECT main = test::ClientRectOnScreen(h.app->MainWindow);
    ASSERT_GT(client.bottom - client.top, 200);
    EXPECT_GE(client.left, main.left);
    EXPECT_GE(client.top, main.top);
    EXPECT_LE(client.right, main.left + static_cast<LONG>(h.app->LeftPanelRect.right));
    EXPECT_LE(client.bottom, main.bottom);
    ExpectPanelPixels(Screen());

    RECT field = ControlOnScreen(601);
    InflateRect(&field, -3, -3);
    const int fieldArea = (field.right - field.left) * (field.bottom - field.top);
    h.app->LeftPanelExpanded = false;
    h.app->LayoutUi();
    EXPECT_LT(Screen().CountOf(field, kControlBrush, 2), fieldArea / 2);
    EXPECT_FALSE(IsWindowVisible(panel));
    h.app->LeftPanelExpanded = true;
    h.app->LayoutUi();
    ExpectPanelPixels(Screen());

    // The environment window over the view, then closed: the view is drawn where it was.
    h.app->ShowEnvironmentWindow();
    const HWND environment = h.app->ToolWindows.environment;
    ASSERT_NE(environment, nullptr);
    // The quiet app is in job mode, which shows no tool window: shown here as the editor does.
    SetWindowPos(environment, HWND_TOP, main.left + 600, main.top + 150, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    const RECT area = test::ClientRectOnScreen(environment);
    ASSERT_LE(area.right, main.right);
    ASSERT_LE(area.bottom, main.bottom);
    const int areaSize = (area.right - area.left) * (area.bottom - area.top);
    EXPECT_GT(Screen().CountOf(area, kDialogBrush, 2), areaSize / 2);
    SendMessageW(environment, WM_CLOSE, 0, 0);
    EXPECT_EQ(h.app->ToolWindows.environment, nullptr);
    EXPECT_LT(Screen().CountOf(area, kDialogBrush, 2), areaSize / 20);
    ExpectPanelPixels(Screen());
}

// A panel moved by hand to reach beyond the main window is shown whole, its half over the
// Direct3D client area included.
TEST_F(EditorScreen, TheScreenShowsThePanelOverTheViewWhereItReachesBeyondTheMainWindow) {
    h.app->ShowMapToolsPanel();
    const HWND panel = h.app->ToolWindows.mapTools;
    ASSERT_NE(panel, nullptr);
    Passes(4);
    const RECT main = test::ClientRectOnScreen(h.app->MainWindow);
    RECT window{};
    GetWindowRect(panel, &window);
    const int width = window.right - window.left;
    // Moved by hand and then messages only: a frame would place it back inside the left panel.
    SetWindowPos(panel, nullptr, main.right - width / 2, window.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (int i = 0; i < 25; ++i) {
        Pump();
        Sleep(20);
    }
    // The margin and the first Goto field lie over the main window's client area.
    ASSERT_LT(ControlOnScreen(601).right, main.right);
    ASSERT_GT(test::ClientRectOnScreen(panel).right, main.right);
    ScreenShot shot;
    std::string error;
    ASSERT_TRUE(test::TakeScreenShot(shot, error)) << error;
    ExpectPanelPixels(shot);
}

TEST_F(EditorScreen, ManyWheelNotchesBothWaysOverThePanel) {
    h.app->ShowMapToolsPanel();
    const HWND panel = h.app->ToolWindows.mapTools;
    ASSERT_NE(panel, nullptr);
    Passes(4);
    RECT client{};
    GetClientRect(panel, &client);
    const int page = client.bottom;
    ASSERT_LT(page, kMapToolsContentHeight);
    const int top = ControlOnScreen(601).top - test::ClientRectOnScreen(panel).top;
    const RECT onScreen = test::ClientRectOnScreen(panel);
    SetCursorPos((onScreen.left + onScreen.right) / 2, (onScreen.top + onScreen.bottom) / 2);

    Watchdog watchdog(150);
    int& offset = h.app->ToolWindows.mapToolsScroll;
    const auto fieldTop = [&] { return ControlOnScreen(601).top - test::ClientRectOnScreen(panel).top; };
    for (int round = 0; round < 2; ++round) {
        Notches(24, -WHEEL_DELTA, kMapToolsContentHeight - page);
        EXPECT_EQ(offset, kMapToolsContentHeight - page);
        EXPECT_EQ(fieldTop(), top - offset);  // every child moved by the offset, once
        Notches(24, WHEEL_DELTA, 0);
        EXPECT_EQ(offset, 0);
        EXPECT_EQ(fieldTop(), top);
    }
    // The view still answers.
    EXPECT_EQ(SendMessageW(h.app->MainWindow, WM_NULL, 0, 0), 0);
}

// Every wheel step leaves the panel wholly redrawn on the screen. After many notches down it
// shows what the same panel drawn afresh shows there, and the rows it shared with the first
// picture are unchanged; after as many back up, and the cursor over its controls, it equals
// the panel as first shown; and so after single notches either way.
TEST_F(EditorScreen, WheelStepsLeaveThePanelWhollyRedrawn) {
    h.app->ShowMapToolsPanel();
    const HWND panel = h.app->ToolWindows.mapTools;
    ASSERT_NE(panel, nullptr);
    Passes(4);
    const RECT area = test::ClientRectOnScreen(panel);
    const int bottom = kMapToolsContentHeight - (area.bottom - area.top);
    ASSERT_GT(bottom, 4 * 60);
    const int& offset = h.app->ToolWindows.mapToolsScroll;
    // The wheel is turned with the cursor on the panel's margin, where it lies on no control,
    // and the pictures are taken with it far off the panel: the screen shows the cursor.
    const RECT main = test::ClientRectOnScreen(h.app->MainWindow);
    const auto overPanel = [&](int count, int delta, int expected) {
        SetCursorPos(area.left + 2, (area.top + area.bottom) / 2);
        Notches(count, delta, expected);
        SetCursorPos(main.right - 20, main.bottom - 20);
    };
    SetCursorPos(main.right - 20, main.bottom - 20);
    const ScreenShot first = Screen();
    const auto redrawn = [&] {
        RedrawWindow(panel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return Screen();
    };

    Watchdog watchdog(150);
    overPanel(25, -WHEEL_DELTA, bottom);
    ASSERT_EQ(offset, bottom);
    const ScreenShot down = Screen();
    EXPECT_EQ(PanelDifference(down, bottom, first, 0), "");
    EXPECT_EQ(PanelDifference(down, bottom, redrawn(), bottom), "");

    overPanel(25, WHEEL_DELTA, 0);
    ASSERT_EQ(offset, 0);
    for (int x = area.left + 20; x < area.right; x += 40) {
        SetCursorPos(x, (area.top + area.bottom) / 2);
        Passes(2);
    }
    SetCursorPos(main.right - 20, main.bottom - 20);
    EXPECT_EQ(PanelDifference(Screen(), 0, first, 0), "");

    // Single notches down and back up, each from a panel drawn afresh.
    for (const int expected : {60, 120, 180, 120, 60, 0}) {
        overPanel(1, expected > offset ? -WHEEL_DELTA : WHEEL_DELTA, expected);
        ASSERT_EQ(offset, expected);
        const ScreenShot shot = Screen();
        EXPECT_EQ(PanelDifference(shot, offset, redrawn(), offset), "") << "at offset " << expected;
    }
}

// The shadow bake reads no messages while it runs: its Escape check sees a real key press
// through the asynchronous key state alone, and a released key no more.
TEST_F(EditorScreen, TheBakesEscapeCheckSeesARealKeyPressWithoutReadingMessages) {
    h.app->KeyHeldSeam = nullptr;  // the real key reading
    ASSERT_EQ(GetForegroundWindow(), h.app->MainWindow);
    const auto sendEscape = [](DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = VK_ESCAPE;
        input.ki.dwFlags = flags;
        return SendInput(1, &input, sizeof input) == 1;
    };
    // Input arrives late under load: polled for at most 10 s, no message taken meanwhile.
    const auto pollUntil = [](const std::function<bool()>& done) {
        for (int waited = 0; waited < 10000; waited += 20) {
            if (done()) return true;
            Sleep(20);
        }
        return false;
    };
    std::wstring message;
    ShadowBakeCancelCheck check(*h.app, message);
    EXPECT_FALSE(check.Poll());
    ASSERT_TRUE(sendEscape(0));
    const bool cancelled = pollUntil([&] { return check.Poll(); });
    ASSERT_TRUE(sendEscape(KEYEVENTF_KEYUP));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(message, L"Shadow bake cancelled. Existing shadowmaps were not changed.");
    EXPECT_TRUE(pollUntil([&] { return !h.app->AsyncKeyIsDown(VK_ESCAPE); }));
    Pump();
}

}  // namespace
}  // namespace qor
