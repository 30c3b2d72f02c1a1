// The loading window shown while a map opens: a small borderless window with the heading,
// the step and the progress. Never made in a job run.

#include <algorithm>
#include <string>

#include "core/Translation.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

constexpr std::uint64_t kRepaintMs = 80;

}  // namespace

void EditorApp::ShowLoadingProgress(const std::wstring& heading, const std::wstring& step, float fraction) {
    if (IsJobMode()) return;
    Loading.stepText = heading;
    Loading.detailText = step;
    Loading.progress = std::clamp(fraction, 0.0f, 1.0f);
    const bool first = Loading.window == nullptr;
    if (first) {
        RECT owner{0, 0, 1440, 900};
        if (MainWindow != nullptr) GetWindowRect(MainWindow, &owner);
        const int width = 420;
        const int height = 110;
        // Never activated: taking the focus from the main window and giving it back on close
        // costs more than the whole load on some window systems.
        Loading.window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP | WS_BORDER,
                                         (owner.left + owner.right - width) / 2, (owner.top + owner.bottom - height) / 2,
                                         width, height, MainWindow, nullptr, Instance, nullptr);
        if (Loading.window == nullptr) return;
        // The text lives in a child: a top-level window's text would also become its title.
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTER, 8, 12, width - 16, height - 24,
                        Loading.window, nullptr, Instance, nullptr);
        ShowWindow(Loading.window, SW_SHOWNOACTIVATE);
    }
    // A load that blocks the thread paints only when asked; asking is throttled like the steps.
    const std::uint64_t now = TickCount();
    if (!first && now < Loading.lastPaintTick + kRepaintMs) return;
    Loading.lastPaintTick = now;
    const int percent = static_cast<int>(Loading.progress * 100.0f + 0.5f);
    const std::wstring text = Translate(L"Loading...") + L"\n\n" + heading + L"\n" + Translate(step) + L"  (" +
                              std::to_wstring(percent) + L" %)";
    SetWindowTextW(GetWindow(Loading.window, GW_CHILD), text.c_str());
    UpdateWindow(Loading.window);
}

void EditorApp::CloseLoadingWindow() {
    if (Loading.window != nullptr) DestroyWindow(Loading.window);
    Loading = LoadingWindowState();
}

}  // namespace qor
