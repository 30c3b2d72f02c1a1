// The loading window shown while a map opens: a small borderless window with the heading,
// the step and the progress. Never made in a job run.

#include <algorithm>
#include <string>

#include "core/Translation.h"
#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::ShowLoadingProgress(const std::wstring& heading, const std::wstring& step, float fraction) {
    if (IsJobMode()) return;
    Loading.stepText = heading;
    Loading.detailText = step;
    Loading.progress = std::clamp(fraction, 0.0f, 1.0f);
    if (Loading.window == nullptr) {
        RECT owner{0, 0, 1440, 900};
        if (MainWindow != nullptr) GetWindowRect(MainWindow, &owner);
        const int width = 420;
        const int height = 110;
        Loading.window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"STATIC", L"",
                                         WS_POPUP | WS_BORDER | WS_VISIBLE | SS_CENTER,
                                         (owner.left + owner.right - width) / 2, (owner.top + owner.bottom - height) / 2,
                                         width, height, MainWindow, nullptr, Instance, nullptr);
        if (Loading.window == nullptr) return;
    }
    const int percent = static_cast<int>(Loading.progress * 100.0f + 0.5f);
    const std::wstring text = Translate(L"Loading...") + L"\n\n" + heading + L"\n" + Translate(step) + L"  (" +
                              std::to_wstring(percent) + L" %)";
    SetWindowTextW(Loading.window, text.c_str());
    UpdateWindow(Loading.window);
}

void EditorApp::CloseLoadingWindow() {
    if (Loading.window != nullptr) DestroyWindow(Loading.window);
    Loading.window = nullptr;
    Loading.stepText.clear();
    Loading.detailText.clear();
    Loading.progress = 0.0f;
}

}  // namespace qor
