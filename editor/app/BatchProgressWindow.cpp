/*
 * Builds and updates the progress window of a batch run. The window is created hidden, with the
 * caller's cancel flag passed in at creation; its procedure stores that flag in the window's user
 * data and, on Close or Cancel, sets it and leaves the window open. ShowBatchProgress is then
 * called with the counts and the map name to refresh the text and the bar.
 */
#include "editor/app/BatchProgressWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "core/TranslatedWindows.h"
#include "editor/ui/ThemedControls.h"

namespace qor {

namespace {

struct ControlRow {
    int id;
    const wchar_t* className;
    const wchar_t* text;
    int x, y, width, height;
};

// An id of 0 marks the note that is never looked up; the other ids are the ones the procedure and
// ShowBatchProgress reach through GetDlgItem.
constexpr ControlRow kControls[] = {
    {kBatchProgressText, L"STATIC", L"Preparing map extraction...", 20, 18, 530, 40},
    {kBatchProgressBar, PROGRESS_CLASSW, L"", 20, 65, 530, 26},
    {0, L"STATIC", L"Original files are kept. Missing resources are listed in the report.", 20, 104, 530, 40},
    {kBatchCancelButton, L"BUTTON", L"Cancel", 20, 156, 530, 32},
};

LRESULT CALLBACK BatchProgressWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The flag has to be stored before any later message can ask for it; WM_NCCREATE still goes on
    // to the default handling below, which must accept it for the window to be made.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    const bool cancelPressed = message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wParam) == kBatchCancelButton);
    if (cancelPressed) {
        auto* cancel = reinterpret_cast<std::atomic<bool>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (cancel != nullptr) cancel->store(true);
        EnableWindow(GetDlgItem(window, kBatchCancelButton), FALSE);
        SetDlgItemTextTranslated(window, kBatchProgressText, L"Cancelling...");
        // Returning here keeps WM_CLOSE from reaching DefWindowProcW, which would destroy the
        // window.
        return 0;  // the window stays until the run has ended
    }
    LRESULT result = 0;
    if (HandleThemedDialogMessage(window, message, wParam, lParam, result)) return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

HWND CreateBatchProgressWindow(HWND owner, HINSTANCE instance, int x, int y, std::atomic<bool>* cancel) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = BatchProgressWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kBatchProgressWindowClass;
    RegisterClassExW(&windowClass);  // fails harmlessly when the class exists

    const HWND window =
        CreateWindowTranslated(WS_EX_TOOLWINDOW, kBatchProgressWindowClass, L"Extract all maps",
                               WS_CAPTION | WS_SYSMENU, x, y, 580, 235, owner, nullptr, instance, cancel);
    if (window == nullptr) return nullptr;
    for (const ControlRow& row : kControls) {
        CreateThemedControl(window, row.className, row.text, row.id, row.x, row.y, row.width, row.height, 0);
    }
    return window;
}

void ShowBatchProgress(HWND window, std::int32_t done, std::int32_t total, const std::wstring& mapName) {
    // With no total yet, the "Preparing" text stays in place.
    if (total != 0) {
        // A map's name is the user's own: shown as it is.
        const std::wstring text = std::to_wstring(done) + L" / " + std::to_wstring(total) + L"  " + mapName;
        SetDlgItemTextVerbatim(window, kBatchProgressText, text.c_str());
    }
    const HWND bar = GetDlgItem(window, kBatchProgressBar);
    // The range's top is at least 1, so a total of 0 still gives the bar a range of 0..1, with the
    // position at 0.
    SendMessageW(bar, PBM_SETRANGE32, 0, std::max<std::int32_t>(total, 1));
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(done), 0);
}

}  // namespace qor
