// The updates window inside the test process: one window at most, its controls for every
// state, capture mode, closing, the website button and the main window's status message.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/online/UpdateServer.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/support/LanguageScope.h"

namespace qor {
namespace {

std::wstring ControlText(HWND window, int id) {
    wchar_t text[4096] = {};
    GetDlgItemTextW(window, id, text, 4096);
    return text;
}

BOOL CALLBACK CountIfUpdatesWindow(HWND window, LPARAM count) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (std::wstring(name) == L"DivozeUpdates") ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// This thread's updates windows only: tests in other processes share the desktop.
int CountUpdatesWindows() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountIfUpdatesWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

UpdateStatus MakeStatus(int state, const std::wstring& version, const std::wstring& notice,
                        const std::wstring& message = std::wstring()) {
    UpdateStatus status;
    status.state = state;
    status.latestVersion = version;
    status.notice = notice;
    status.message = message;
    return status;
}

using test::LanguageScope;

TEST(UpdatesWindow, ShowsOneWindowWithTheTableControlsAndClosingClearsItsHandle) {
    LanguageScope english(L"en");
    auto app = MakeQuietApp();
    app->ShowUpdatesWindow();
    const HWND window = app->UpdatesWindow;
    ASSERT_NE(window, nullptr);
    app->ShowUpdatesWindow();
    EXPECT_EQ(app->UpdatesWindow, window);
    EXPECT_EQ(CountUpdatesWindows(), 1);
    EXPECT_TRUE(IsWindowVisible(window));

    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_STREQ(title, L"Editor updates");
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 630);
    EXPECT_EQ(outer.bottom - outer.top, 395);
    EXPECT_EQ(ControlText(window, 1600), L"DIVOZE  /  UPDATES");
    EXPECT_EQ(ControlText(window, 1601), L"Installed version: 0.5.19");
    EXPECT_EQ(ControlText(window, 1610), L"Check again");
    EXPECT_EQ(ControlText(window, 1611), L"Open download website");
    EXPECT_EQ(ControlText(window, 1612), L"Later");
    RECT button{};
    GetWindowRect(GetDlgItem(window, 1611), &button);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&button), 2);
    EXPECT_EQ(button.left, 208);
    EXPECT_EQ(button.top, 314);
    EXPECT_EQ(button.right - button.left, 220);

    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(app->UpdatesWindow, nullptr);
    app->RefreshUpdatesWindow();  // nothing to refresh
    EXPECT_EQ(CountUpdatesWindows(), 0);

    // Reopening makes a fresh window; "Later" closes it as well.
    app->ShowUpdatesWindow();
    ASSERT_NE(app->UpdatesWindow, nullptr);
    SendMessageW(app->UpdatesWindow, WM_COMMAND, MAKEWPARAM(1612, 0), 0);
    EXPECT_EQ(app->UpdatesWindow, nullptr);
    EXPECT_EQ(CountUpdatesWindows(), 0);
}

TEST(UpdatesWindow, ShowsEveryStateFromTheChecker) {
    LanguageScope english(L"en");
    struct Case {
        UpdateStatus status;
        const wchar_t* latest;
        const wchar_t* stateText;
        bool checkEnabled;
    };
    const Case cases[] = {
        {MakeStatus(0, L"", L""), L"Latest version: \u2014", L"Checking for updates...", true},
        {MakeStatus(1, L"", L""), L"Latest version: \u2014", L"Checking for updates...", false},
        {MakeStatus(2, L"0.5.19", L"All fine"), L"Latest version: 0.5.19", L"Your editor is up to date.", true},
        {MakeStatus(2, L"", L""), L"Latest version: \u2014", L"Your editor is up to date.", true},
        {MakeStatus(3, L"0.5.20", L"New tools"), L"Latest version: 0.5.20",
         L"Update available. Download it from the website.", true},
        {MakeStatus(4, L"", L"", kUpdateCheckFailedMessage), L"Latest version: \u2014",
         L"Could not check for updates. Please try again or visit the website.", true},
    };
    auto app = MakeQuietApp();
    app->ShowUpdatesWindow();
    const HWND window = app->UpdatesWindow;
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.state);
        UpdateStatus status = c.status;
        app->Updates.PublishStatus(std::move(status));
        app->RefreshUpdatesWindow();
        EXPECT_EQ(ControlText(window, 1602), c.latest);
        EXPECT_EQ(ControlText(window, 1603), c.status.notice);
        EXPECT_EQ(ControlText(window, 1604), c.stateText);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(window, 1610)) != FALSE, c.checkEnabled);
    }
    DestroyWindow(window);
}

// Text from the server must never pass through the translation's word replacements: a
// notice that happens to hold source texts stays as sent, in every language, also after the
// window is translated again.
TEST(UpdatesWindow, ShowsTheServersTextAsSentAndTranslatesOnlyItsOwnLabels) {
    LanguageScope german(L"de");
    auto app = MakeQuietApp();
    const std::wstring notice = L"Update available. Download it from the website.";
    app->Updates.PublishStatus(MakeStatus(3, L"0.5.20", notice));
    app->ShowUpdatesWindow();
    const HWND window = app->UpdatesWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ControlText(window, 1603), notice);
    EXPECT_EQ(ControlText(window, 1602), Translate(L"Latest version") + L": 0.5.20");
    EXPECT_NE(ControlText(window, 1602), L"Latest version: 0.5.20");
    EXPECT_EQ(ControlText(window, 1604), Translate(notice));
    EXPECT_NE(ControlText(window, 1604), notice);

    for (int id : {1602, 1603, 1604}) RetranslateWindow(GetDlgItem(window, id));
    EXPECT_EQ(ControlText(window, 1603), notice);
    EXPECT_EQ(ControlText(window, 1602), Translate(L"Latest version") + L": 0.5.20");
    DestroyWindow(window);
}

TEST(UpdatesWindow, CheckAgainAsksTheWorkerAndTheAppClosesTheWindowWhenItGoes) {
    auto app = MakeQuietApp();
    const HWND listener =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    std::atomic<int> checks{0};
    app->Updates.SetFetch([&checks](UpdatePath, const std::atomic<bool>&, std::string& bytes) {
        ++checks;
        bytes = "PELLWICK_UPDATE 1";
        return true;
    });
    app->Updates.Start(listener);
    app->ShowUpdatesWindow();
    const HWND window = app->UpdatesWindow;
    ASSERT_NE(window, nullptr);
    const ULONGLONG end = GetTickCount64() + 10000;
    while (checks < 1 && GetTickCount64() < end) Sleep(5);
    EXPECT_EQ(SendMessageW(window, WM_COMMAND, MAKEWPARAM(1610, 0), 0), 0);
    while (checks < 2 && GetTickCount64() < end) Sleep(5);
    EXPECT_EQ(checks, 2);

    app.reset();  // the worker stops and the window goes with the application object
    EXPECT_FALSE(IsWindow(window));
    DestroyWindow(listener);
}

TEST(UpdatesWindow, CaptureModeCreatesItHiddenAndASecondShowShowsIt) {
    auto app = MakeQuietApp();
    app->CapturePath = L"C:\\unused-capture.png";
    app->ShowUpdatesWindow();
    const HWND window = app->UpdatesWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    app->ShowUpdatesWindow();
    EXPECT_EQ(app->UpdatesWindow, window);
    EXPECT_TRUE(IsWindowVisible(window));
    DestroyWindow(window);
}

TEST(UpdatesWindow, TheStatusMessageOpensTheWindowOncePerNewVersion) {
    auto app = MakeQuietApp();
    app->Updates.PublishStatus(MakeStatus(1, L"", L""));
    app->HandleMainWindowMessage(kUpdateStatusMessage, 0, 0);
    EXPECT_EQ(app->UpdatesWindow, nullptr);

    app->Updates.PublishStatus(MakeStatus(3, L"0.5.20", L"New tools"));
    app->HandleMainWindowMessage(kUpdateStatusMessage, 0, 0);
    ASSERT_NE(app->UpdatesWindow, nullptr);
    EXPECT_EQ(ControlText(app->UpdatesWindow, 1603), L"New tools");
    DestroyWindow(app->UpdatesWindow);

    app->HandleMainWindowMessage(kUpdateStatusMessage, 0, 0);  // the same version again
    EXPECT_EQ(app->UpdatesWindow, nullptr);

    app->Updates.PublishStatus(MakeStatus(3, L"0.5.21", L"More tools"));
    app->HandleMainWindowMessage(kUpdateStatusMessage, 0, 0);
    ASSERT_NE(app->UpdatesWindow, nullptr);
    DestroyWindow(app->UpdatesWindow);

    auto capture = MakeQuietApp();
    capture->CapturePath = L"C:\\unused-capture.png";
    capture->Updates.PublishStatus(MakeStatus(3, L"0.5.20", L"New tools"));
    capture->HandleMainWindowMessage(kUpdateStatusMessage, 0, 0);
    EXPECT_EQ(capture->UpdatesWindow, nullptr);
}

TEST(UpdatesWindow, TheWebsiteButtonOpensTheSiteThroughTheLinkOpener) {
    auto app = MakeQuietApp();
    std::vector<std::wstring> opened;
    bool shellAnswer = true;
    app->ShellOpenSeam = [&](const std::wstring& address) {
        opened.push_back(address);
        return shellAnswer;
    };
    app->ShowUpdatesWindow();
    ASSERT_NE(app->UpdatesWindow, nullptr);
    EXPECT_EQ(SendMessageW(app->UpdatesWindow, WM_COMMAND, MAKEWPARAM(1611, 0), 0), 0);
    shellAnswer = false;  // the warning goes through AskUser, which a job run answers
    SendMessageW(app->UpdatesWindow, WM_COMMAND, MAKEWPARAM(1611, 0), 0);
    EXPECT_EQ(opened, (std::vector<std::wstring>{SiteBaseUrl(), SiteBaseUrl()}));
    EXPECT_NE(app->UpdatesWindow, nullptr);  // the window stays open either way
    DestroyWindow(app->UpdatesWindow);
}

// Only the loopback test's own build points elsewhere; the editor asks the maker's host, the
// one the translated browser message names.
TEST(UpdateServer, TheEditorAsksTheMakersHost) {
    EXPECT_EQ(SiteBaseUrl(), L"https://divoze.example/");
    EXPECT_EQ(std::wstring(kOnlineUserAgent), L"DivozeMapEditor/0.5.19");
}

TEST(LinkOpener, OpensOnlyHttpsAddresses) {
    struct Case {
        const wchar_t* address;
        bool opened;
    };
    const Case cases[] = {
        {L"https://divoze.example/", true},
        {L"HTTPS://divoze.example/download?x=1#top", true},
        {L"https://divoze.example:8443/a", true},
        {L"http://divoze.example/", false},
        {L"file:///C:/Windows/System32/calc.exe", false},
        {L"C:\\Windows\\System32\\calc.exe", false},
        {L"javascript:alert(1)", false},
        {L"https://", false},
        {L"https:///path", false},
        {L"https://user:secret@divoze.example/", false},
        {L"https://divoze.example/a b", false},
        {L"https://divoze.example/\" --x", false},
        {L"https://divoze.example/\n", false},
        {L" https://divoze.example/", false},
        {L"", false},
    };
    auto app = MakeQuietApp();
    std::vector<std::wstring> opened;
    app->ShellOpenSeam = [&](const std::wstring& address) {
        opened.push_back(address);
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address, c.address + std::wcslen(c.address)));
        opened.clear();
        EXPECT_EQ(app->OpenHttpsLink(c.address), c.opened);
        EXPECT_EQ(opened.size(), c.opened ? 1u : 0u);
    }
}

}  // namespace
}  // namespace qor
