// The editor shell inside the test process: the command line, the main window's size
// messages, the loop's exit code, the device's life, the close sequence and the folder picker.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/app/CommandLine.h"
#include "editor/app/EditorApp.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/support/MapFixtures.h"

namespace qor {
namespace {

TEST(EditorCommandLine, JobPathRules) {
    struct Case {
        std::vector<std::wstring> words;
        std::wstring expected;
    };
    const Case cases[] = {
        {{L"editor.exe", L"--job", L"a.job"}, L"a.job"},
        {{L"editor.exe", L"--JoB", L"a.job"}, L"a.job"},
        {{L"editor.exe", L"--job", L"a.job", L"--job", L"b.job"}, L"b.job"},
        {{L"editor.exe", L"x", L"--job"}, L""},  // last word: ignored
        {{L"editor.exe", L"--job", L"a.job", L"--job"}, L"a.job"},
        {{L"editor.exe", L"--job"}, L""},  // fewer than three words
        {{L"editor.exe", L"--jobs", L"a.job"}, L""},
        {{L"--job", L"a.job", L"x"}, L""},  // the program name is never an option
        {{}, L""},
    };
    for (const Case& c : cases) {
        std::wstring line;
        for (const std::wstring& word : c.words) line += word + L" ";
        SCOPED_TRACE(std::string(line.begin(), line.end()));
        EXPECT_EQ(JobPathFromArguments(c.words), c.expected);
    }
}

TEST(EditorMainWindow, SizeMessagesKeepAUsableClientSize) {
    auto app = MakeQuietApp();
    app->HandleMainWindowMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 0));
    EXPECT_EQ(app->ClientWidth, 800);
    EXPECT_EQ(app->ClientHeight, 1);
    EXPECT_FALSE(app->Minimised);

    app->HandleMainWindowMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    EXPECT_TRUE(app->Minimised);
    EXPECT_EQ(app->ClientWidth, 800);  // a minimised window keeps the last real size
    EXPECT_EQ(app->ClientHeight, 1);

    app->HandleMainWindowMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1024, 700));
    EXPECT_FALSE(app->Minimised);
    EXPECT_EQ(app->ClientWidth, 1024);
    EXPECT_EQ(app->ClientHeight, 700);
}

TEST(EditorMessageLoop, ExitCodeIsTheQuitCodeOrElseTheJobCode) {
    auto app = MakeQuietApp();
    app->JobExitCode = 2;
    PostQuitMessage(7);
    EXPECT_EQ(app->Run(), 7);
    EXPECT_FALSE(app->Running);

    // A finished job clears the running flag: the loop dispatches nothing.
    auto job = MakeQuietApp();
    job->JobExitCode = 2;
    job->Running = false;
    EXPECT_EQ(job->Run(), 2);
}

// A plain hidden top-level window for the device.
HWND MakeHiddenWindow() {
    return CreateWindowExW(0, L"STATIC", L"device test", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

TEST(EditorDevice, CreatesResetsToTheClientSizeAndReleasesEverythingTwice) {
    auto app = MakeQuietApp();
    app->MainWindow = MakeHiddenWindow();
    ASSERT_NE(app->MainWindow, nullptr);
    ASSERT_TRUE(app->CreateDevice());
    EXPECT_NE(app->LargeFont, nullptr);
    EXPECT_NE(app->MediumFont, nullptr);
    EXPECT_NE(app->SmallFont, nullptr);

    app->Minimised = true;
    EXPECT_FALSE(app->ResetDevice());
    app->Minimised = false;
    app->ClientWidth = 320;
    app->ClientHeight = 200;
    ASSERT_TRUE(app->ResetDevice());
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_TRUE(SUCCEEDED(app->Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)));
    D3DSURFACE_DESC description{};
    backBuffer->GetDesc(&description);
    backBuffer->Release();
    EXPECT_EQ(description.Width, 320u);
    EXPECT_EQ(description.Height, 200u);

    app->ReleaseDeviceResources();
    EXPECT_EQ(app->Device, nullptr);
    EXPECT_EQ(app->Direct3D, nullptr);
    EXPECT_EQ(app->LargeFont, nullptr);
    EXPECT_EQ(app->SmallFont, nullptr);
    EXPECT_FALSE(app->ResetDevice());
    app->ReleaseDeviceResources();  // the destructor calls it again
    DestroyWindow(app->MainWindow);
    app->MainWindow = nullptr;
}

int CALLBACK CountFontFamilies(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return 1;
}

// The interface text needs "Segoe UI"; the test setup maps it to an installed face. Without
// that, Wine silently falls back to another family and the layout's text sizes drift.
TEST(EditorDevice, InterfaceFontsResolveToSegoeUi) {
    auto app = MakeQuietApp();
    app->MainWindow = MakeHiddenWindow();
    ASSERT_TRUE(app->CreateDevice());
    HDC dc = CreateCompatibleDC(nullptr);
    for (HFONT font : {app->LargeFont, app->MediumFont, app->SmallFont}) {
        const HGDIOBJ previous = SelectObject(dc, font);
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        EXPECT_STREQ(face, L"Segoe UI");
        SIZE extent{};
        GetTextExtentPoint32W(dc, L"Bereit", 6, &extent);
        EXPECT_GT(extent.cx, 0);
        SelectObject(dc, previous);
    }
    // Enumerated only when a real face stands behind the name, not a silent fallback.
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcscpy(wanted.lfFaceName, L"Segoe UI");
    int families = 0;
    EnumFontFamiliesExW(dc, &wanted, CountFontFamilies, reinterpret_cast<LPARAM>(&families), 0);
    EXPECT_GT(families, 0);
    DeleteDC(dc);
    app->ReleaseDeviceResources();
    DestroyWindow(app->MainWindow);
    app->MainWindow = nullptr;
}

TEST(EditorCloseSequence, AJobNeverClosesAwayUnsavedChangesOfTheOtherTab) {
    struct Case {
        bool otherTabUnsaved;
        bool windowDestroyed;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.otherTabUnsaved ? "unsaved" : "saved");
        auto app = MakeQuietApp();
        app->MainWindow = MakeHiddenWindow();
        app->Tabs[1].document = test::MakeFlatDocument(1, 1);
        app->Tabs[1].document.environmentChanged = c.otherTabUnsaved;
        app->CloseMainWindow();
        EXPECT_EQ(IsWindow(app->MainWindow) == FALSE, c.windowDestroyed);
        if (c.otherTabUnsaved) {
            EXPECT_EQ(app->Tabs[1].document.UnsavedChangeCount(), 1);
        }
    }
}

// A headless run must never wait on a dialog: the folder picker chooses nothing there.
TEST(EditorFolderPicker, AJobChoosesNothingAndATestAnswersInPlaceOfTheDialog) {
    auto app = MakeQuietApp();
    std::wstring path = L"C:\\before";
    EXPECT_FALSE(app->PickFolder(L"Ordner w\u00E4hlen", path));
    EXPECT_EQ(path, L"C:\\before");

    std::wstring title;
    app->PickFolderSeam = [&title](const std::wstring& shown, std::wstring& chosen) {
        title = shown;
        chosen = L"D:\\client";
        return true;
    };
    EXPECT_TRUE(app->PickFolder(L"Ordner w\u00E4hlen", path));
    EXPECT_EQ(title, L"Ordner w\u00E4hlen");
    EXPECT_EQ(path, L"D:\\client");
}

}  // namespace
}  // namespace qor
