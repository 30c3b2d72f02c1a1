#pragma once
// The editor's real main window procedure on a hidden window, for tests that send it real
// mouse and key messages. Keys that the editor reads itself come from the flags below.

#include <windows.h>

#include <memory>
#include <utility>

#include "editor/app/EditorApp.h"
#include "tests/editor/app/QuietApp.h"

namespace qor::test {

struct InputHarness {
    std::unique_ptr<EditorApp> app;
    bool ctrl = false;
    bool shift = false;
    bool leftButton = false;

    explicit InputHarness(std::unique_ptr<EditorApp> owned = MakeQuietApp()) : app(std::move(owned)) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = MainWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"DivozeInputTestWindow";
        RegisterClassExW(&windowClass);
        CreateWindowExW(0, L"DivozeInputTestWindow", L"input test", WS_OVERLAPPEDWINDOW, 0, 0, 1456, 939, nullptr,
                        nullptr, GetModuleHandleW(nullptr), app.get());
        app->KeyHeldSeam = [this](int key) {
            return (key == VK_CONTROL && ctrl) || (key == VK_SHIFT && shift) || (key == VK_LBUTTON && leftButton);
        };
        app->LayoutUi();
    }
    ~InputHarness() {
        if (app->MainWindow != nullptr) DestroyWindow(app->MainWindow);
        app->MainWindow = nullptr;
    }
    InputHarness(const InputHarness&) = delete;
    InputHarness& operator=(const InputHarness&) = delete;

    void Key(WPARAM key, int times = 1) {
        for (int i = 0; i < times; ++i) SendMessageW(app->MainWindow, WM_KEYDOWN, key, 0);
    }
    void Char(wchar_t c, int times = 1) {
        for (int i = 0; i < times; ++i) SendMessageW(app->MainWindow, WM_CHAR, c, 0);
    }
    void Move(int x, int y, WPARAM flags = 0) { SendMessageW(app->MainWindow, WM_MOUSEMOVE, flags, MAKELPARAM(x, y)); }
    // The wheel message carries screen coordinates.
    void Wheel(int delta, int x, int y) {
        POINT p{x, y};
        ClientToScreen(app->MainWindow, &p);
        SendMessageW(app->MainWindow, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
                     MAKELPARAM(p.x, p.y));
    }
    void Press(int x, int y, WPARAM flags = MK_LBUTTON) {
        SendMessageW(app->MainWindow, WM_LBUTTONDOWN, flags, MAKELPARAM(x, y));
    }
    void Release(int x, int y) { SendMessageW(app->MainWindow, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    void Click(int x, int y) {
        Press(x, y);
        Release(x, y);
    }
    void DoubleClick(int x, int y) {
        Click(x, y);
        SendMessageW(app->MainWindow, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
        Release(x, y);
    }
    POINT ViewportCentre() const {
        const UiRect& v = app->ViewportRect;
        return POINT{static_cast<int>((v.left + v.right) / 2), static_cast<int>((v.top + v.bottom) / 2)};
    }
};

}  // namespace qor::test
