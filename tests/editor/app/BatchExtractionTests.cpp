// "Extract all maps" in the test process: the export button's menu, the progress window
// driven by messages, and whole runs with the folder dialog and the boxes answered by seams.

#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/BatchExport.h"
#include "assets/ExportWork.h"
#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/Translation.h"
#include "editor/app/BatchProgressWindow.h"
#include "editor/app/EditorApp.h"
#include "tests/assets/ExportFixtures.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;

// Reads a child control's text through a zeroed 256-character buffer, so any text longer than 255
// characters comes back cut short.
std::wstring ControlText(HWND window, int id) {
    wchar_t text[256] = {};
    GetDlgItemTextW(window, id, text, 256);
    return text;
}

// EnumThreadWindows callback: TRUE keeps the walk going, and FALSE stops it at the first window of
// the progress class after storing its handle through param, which must point at an HWND.
BOOL CALLBACK TakeProgressWindow(HWND window, LPARAM param) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wstring(name) != kBatchProgressWindowClass) return TRUE;
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
}

// The progress window of this thread, or null.
HWND FindProgressWindow() {
    // Stays null when no window of the class is found, because the callback writes only on a
    // match.
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), TakeProgressWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Sends the same WM_COMMAND a real click on the cancel button would, with BN_CLICKED and the
// button's handle. SendMessageW returns only after the window has handled it, so the cancel flag
// is already set when this returns.
void PressCancel(HWND window) {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(kBatchCancelButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, kBatchCancelButton)));
}

// Runs when the run disables the main window: the progress window exists then and the worker
// has not begun, so what it does here comes before any map.
std::function<void()> onMainWindowDisabled;

// Disabling the main window sends WM_ENABLE with wParam FALSE. The hook therefore runs inside
// ExportAllMaps, at the moment the run opens the progress window.
LRESULT CALLBACK TestMainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENABLE && wParam == FALSE && onMainWindowDisabled) onMainWindowDisabled();
    return DefWindowProcW(window, message, wParam, lParam);
}

// Both ways of cancelling, the button and the window's close message, must give the same result.
TEST(BatchProgressWindow, CancelAndCloseSetTheFlagAndLeaveTheWindowOpen) {
    for (const UINT press : {UINT(WM_COMMAND), UINT(WM_CLOSE)}) {
        std::atomic<bool> cancel{false};
        const HWND window = CreateBatchProgressWindow(nullptr, GetModuleHandleW(nullptr), 10, 10, &cancel);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(ControlText(window, kBatchProgressText), Translate(L"Preparing map extraction..."));
        ShowBatchProgress(window, 0, 0, L"");  // nothing counted yet: the text stays
        EXPECT_EQ(ControlText(window, kBatchProgressText), Translate(L"Preparing map extraction..."));
        ShowBatchProgress(window, 1, 3, L"Beta");
        EXPECT_EQ(ControlText(window, kBatchProgressText), L"1 / 3  Beta");
        const HWND bar = GetDlgItem(window, kBatchProgressBar);
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 1);
        // With FALSE, PBM_GETRANGE returns the upper limit. ShowBatchProgress(window, 1, 3,
        // L"Beta") sets the position to 1, the limit to 3 and the text to "1 / 3  Beta".
        EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 3);

        if (press == WM_COMMAND) {
            PressCancel(window);
        } else {
            SendMessageW(window, WM_CLOSE, 0, 0);
        }
        // Cancelling only sets the flag, disables the button and changes the text. The window
        // stays open, so the test destroys it itself.
        EXPECT_TRUE(cancel.load());
        EXPECT_TRUE(IsWindow(window));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kBatchCancelButton)));
        EXPECT_EQ(ControlText(window, kBatchProgressText), Translate(L"Cancelling..."));
        DestroyWindow(window);
    }
}

class BatchExtraction : public testing::Test {
protected:
    // The class's procedure is TestMainWindowProc, so the run's disabling of the main window
    // reaches the hook. The result of the registration is not checked: in later tests the class
    // already exists, and creating the window still finds it.
    void SetUp() override {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = TestMainWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"DivozeBatchTestMain";
        RegisterClassExW(&windowClass);
        app->MainWindow = CreateWindowExW(0, L"DivozeBatchTestMain", L"batch test", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240,
                                          nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        test::WriteBatchRoot(root);
        CreateDirectoryW(output.c_str(), nullptr);
        app->MapRoot = root;
        app->Catalogue = test::LoadTestCatalogue(root, folder / L"user");
        // Records each dialog title and answers with pick. An empty pick stands for a cancelled
        // dialog and returns false.
        app->PickFolderSeam = [this](const std::wstring& title, std::wstring& chosen) {
            titles.push_back(title);
            chosen = pick;
            return !pick.empty();
        };
        // Records every box and always answers Yes, so the run's confirmation question lets it go
        // on.
        app->AskUserSeam = [this](const std::wstring& text, const wchar_t* caption, UINT type) {
            boxes.push_back({text, caption, type});
            return IDYES;
        };
    }
    void TearDown() override {
        // Clears the hook so it cannot call a lambda that captured locals of a test that has
        // already ended.
        onMainWindowDisabled = nullptr;
        DestroyWindow(app->MainWindow);
    }
    // Lists the names in the output folder, skipping those that begin with '.', which covers "."
    // and "..". If the folder is missing, the list is empty.
    std::vector<std::wstring> OutputEntries() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW(JoinPath(output, L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            if (found.cFileName[0] != L'.') names.push_back(found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }

    struct Box {
        std::wstring text;
        std::wstring caption;
        UINT type;
    };
    // Members start in declaration order, so folder exists before root and output are built from
    // it. The app is destroyed first, while the folder still exists.
    TempFolder folder;
    const std::wstring root = folder / L"vira work";
    const std::wstring output = folder / L"out";
    // Each run picks the output folder unless a test changes pick.
    std::wstring pick = output;
    std::vector<std::wstring> titles;
    std::vector<Box> boxes;
    std::unique_ptr<EditorApp> app = MakeQuietApp();
};

TEST_F(BatchExtraction, TheExportMenuOffersBothExportsAndRunsTheChosenOne) {
    std::vector<UINT> states;
    // Records whether menu items 1 and 2 are greyed, then chooses command 2, the export of all
    // maps.
    app->PopupMenuSeam = [&](HMENU menu, POINT) -> UINT {
        for (UINT id : {1u, 2u}) states.push_back(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED);
        return 2;
    };
    pick.clear();  // the folder dialog is cancelled: the run ends silently
    app->ShowExportMenu(100, 20);
    // Item 1 is greyed because no map is open, while the batch export stays enabled.
    EXPECT_EQ(states, (std::vector<UINT>{MF_GRAYED, 0u}));  // no map is open
    EXPECT_EQ(titles, std::vector<std::wstring>{L"Choose output folder for all maps"});
    EXPECT_TRUE(boxes.empty());
}

TEST_F(BatchExtraction, AnOutputFolderInsideTheAssetRootIsRefused) {
    const test::TreeSnapshot before = test::SnapshotTree(root);
    // Both the root itself and a folder below it are refused with a single warning box. The
    // snapshot comparison below shows the run wrote nothing there.
    for (const std::wstring& inside : {root, JoinPath(root, L"map")}) {
        pick = inside;
        boxes.clear();
        app->ExportAllMaps();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"Choose an output folder outside the asset folder.");
        EXPECT_EQ(boxes[0].caption, L"Extract all maps");
        EXPECT_EQ(boxes[0].type, UINT(MB_ICONWARNING));
    }
    EXPECT_EQ(test::SnapshotTree(root), before);
    EXPECT_TRUE(OutputEntries().empty());
}

TEST_F(BatchExtraction, ARunExportsEveryMapBehindTheProgressWindow) {
    const test::TreeSnapshot before = test::SnapshotTree(root);
    bool progressWindowSeen = false;
    // Checks that the progress window already exists when the main window is disabled. After the
    // run it is gone and the main window is enabled again.
    onMainWindowDisabled = [&] { progressWindowSeen = FindProgressWindow() != nullptr; };
    app->ExportAllMaps();

    EXPECT_TRUE(progressWindowSeen);
    EXPECT_EQ(FindProgressWindow(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(app->MainWindow));
    // Two boxes appear: the yes/no question first, then the result.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].type, UINT(MB_ICONQUESTION | MB_YESNO));
    const std::vector<std::wstring> batches = OutputEntries();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(app->StatusText, Translate(L"Batch extraction finished.") + L" 2 / 3");
    // The result box joins the status, the resolved output path of the batch folder and the report
    // hint, one per line.
    EXPECT_EQ(boxes[1].text, app->StatusText + L"\n" + JoinPath(FinalPathOrSelf(output), batches[0]) + L"\n" +
                                 Translate(L"Check batch_report.txt for missing resources."));
    EXPECT_EQ(boxes[1].type, UINT(MB_ICONWARNING));  // one map is incomplete
    EXPECT_TRUE(IsRegularFile(JoinPath(JoinPath(output, batches[0]), L"batch_report.txt")));
    EXPECT_EQ(test::SnapshotTree(root), before);
}

TEST_F(BatchExtraction, CancelPressedBeforeTheFirstMapMakesNothing) {
    // Cancelling before the worker starts gives counts of 0 / 0, an empty output folder and an
    // information icon instead of a warning.
    onMainWindowDisabled = [] { PressCancel(FindProgressWindow()); };
    app->ExportAllMaps();
    EXPECT_EQ(app->StatusText, Translate(L"Batch extraction cancelled.") + L" 0 / 0");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].type, UINT(MB_ICONINFORMATION));
    EXPECT_TRUE(OutputEntries().empty());
    EXPECT_TRUE(IsWindowEnabled(app->MainWindow));
}

TEST_F(BatchExtraction, QuittingDuringARunCancelsItAndQuitsWithoutTheFinalBox) {
    // A quit posted during the run cancels it. Only the question box was shown, the status is
    // unchanged, and the progress window is gone.
    onMainWindowDisabled = [] { PostQuitMessage(7); };
    const std::wstring statusBefore = app->StatusText;
    app->ExportAllMaps();
    EXPECT_EQ(boxes.size(), 1u);  // only the question
    EXPECT_EQ(app->StatusText, statusBefore);
    EXPECT_EQ(FindProgressWindow(), nullptr);
    MSG message{};
    // The WM_QUIT with code 7 is still in this thread's queue after the run. It is removed here so
    // it cannot end a later message loop in the test process.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
}

}  // namespace
}  // namespace qor
