// "Extract all maps": the main thread's side of the batch extraction. The worker exports on a
// copy of the catalogue while this thread keeps the windows alive behind a progress window.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <limits>
#include <string>
#include <utility>

#include "assets/BatchExport.h"
#include "assets/ExportWork.h"
#include "core/FileIo.h"
#include "core/Translation.h"
#include "editor/app/BatchProgressWindow.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

constexpr const wchar_t* kCaption = L"Extract all maps";
constexpr DWORD kPumpWaitMs = 50;
// QS_POINTER and QS_TOUCH, which the headers give only for newer systems.
constexpr DWORD kPointerAndTouchInput = 0x1000 | 0x0800;

// The owner's corner plus the offset; 0 where the sum does not fit.
int OffsetCoordinate(LONG base, int offset) {
    const std::int64_t sum = static_cast<std::int64_t>(base) + offset;
    return sum > std::numeric_limits<int>::max() ? 0 : static_cast<int>(sum);
}

void WaitForInput() {
    // Pointer and touch input are not known to every system; there a plain wait serves.
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, kPumpWaitMs, QS_ALLINPUT | kPointerAndTouchInput) == WAIT_FAILED) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPumpWaitMs, QS_ALLINPUT);
    }
}

}  // namespace

void EditorApp::ExportAllMaps() {
    std::wstring chosen;
    if (!PickFolder(L"Choose output folder for all maps", chosen)) return;
    std::wstring root;
    std::wstring output;
    if (!FinalPath(MapRoot, root) || !FinalPath(chosen, output) || !IsDirectory(root) ||
        IsSameOrInsideFolder(output, root)) {
        AskUser(L"Choose an output folder outside the asset folder.", kCaption, MB_ICONWARNING, IDOK);
        return;
    }
    if (AskUser(L"Copy all maps and their referenced resources? Original files will not be deleted. Shared "
                L"resources may be copied into multiple map packages.",
                kCaption, MB_ICONQUESTION | MB_YESNO, IDNO) != IDYES) {
        return;
    }

    BatchProgress progress;
    progress.Reset();
    RECT owner{0, 0, 0, 0};
    if (MainWindow != nullptr) GetWindowRect(MainWindow, &owner);
    const HINSTANCE instance = Instance != nullptr ? Instance : GetModuleHandleW(nullptr);
    const HWND window = CreateBatchProgressWindow(MainWindow, instance, OffsetCoordinate(owner.left, 80),
                                                  OffsetCoordinate(owner.top, 100), &progress.cancel);
    if (window == nullptr) return;
    const bool mainWasEnabled = MainWindow != nullptr && IsWindowEnabled(MainWindow);
    if (MainWindow != nullptr) EnableWindow(MainWindow, FALSE);
    ShowWindow(window, SW_SHOW);

    std::future<BatchExportResult> task =
        std::async(std::launch::async, RunBatchExtraction, Catalogue, root,
                   UserFileInExeFolder(UserFileKind::kFavorites), std::ref(progress), output, LowercaseFileNames);
    bool quitSeen = false;
    WPARAM quitCode = 0;
    while (task.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                progress.cancel = true;
                quitSeen = true;
                quitCode = message.wParam;
                continue;
            }
            if (!IsDialogMessageW(window, &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        if (!progress.cancel) {
            const std::lock_guard<std::mutex> lock(progress.mutex);
            ShowBatchProgress(window, progress.done, progress.total, progress.mapName);
        }
        WaitForInput();
    }
    const BatchExportResult result = task.get();
    // The owner first, so that activation goes back to it and not to another program.
    if (MainWindow != nullptr) EnableWindow(MainWindow, mainWasEnabled ? TRUE : FALSE);
    DestroyWindow(window);

    if (quitSeen) {
        PostQuitMessage(static_cast<int>(quitCode));
        return;
    }
    if (MainWindow != nullptr) SetForegroundWindow(MainWindow);
    StatusText = Translate(result.cancelled ? L"Batch extraction cancelled." : L"Batch extraction finished.") + L" " +
                 std::to_wstring(result.completed) + L" / " + std::to_wstring(result.mapsFound);
    const std::wstring detail =
        result.message.empty() ? Translate(L"Check batch_report.txt for missing resources.") : result.message;
    const bool warn = result.incomplete > 0 || !result.message.empty();
    AskUser(StatusText + L"\n" + result.outputFolder + L"\n" + detail, kCaption,
            warn ? MB_ICONWARNING : MB_ICONINFORMATION, IDOK);
}

}  // namespace qor
