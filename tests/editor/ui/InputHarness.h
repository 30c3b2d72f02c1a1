#pragma once
// A hidden window on the editor's own window procedure, for tests that send it real window
// messages, and a guard that keeps the settings file next to the test program as it was.
// Keys that the editor reads itself come from the flags below.

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "tests/editor/app/QuietApp.h"

namespace qor {

struct InputHarness {
    std::unique_ptr<EditorApp> app;
    bool ctrl = false;
    bool shift = false;
    bool leftButton = false;
    std::vector<std::wstring> opened;     // addresses handed to the shell
    std::vector<std::wstring> questions;  // texts of the questions asked
    int answer = IDNO;                    // the answer to every question

    explicit InputHarness(std::unique_ptr<EditorApp> owned = MakeQuietApp()) : app(std::move(owned)) {
        CreateHiddenMainWindow(*app, L"input test");
        app->KeyHeldSeam = [this](int key) {
            return (key == VK_CONTROL && ctrl) || (key == VK_SHIFT && shift) || (key == VK_LBUTTON && leftButton);
        };
        app->ShellOpenSeam = [this](const std::wstring& address) {
            opened.push_back(address);
            return true;
        };
        app->AskUserSeam = [this](const std::wstring& text, const wchar_t*, UINT) {
            questions.push_back(text);
            return answer;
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
    // A click at the centre of a painted rectangle.
    void Click(const UiRect& r) {
        Click(static_cast<int>((r.left + r.right) / 2.0f), static_cast<int>((r.top + r.bottom) / 2.0f));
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

// Keeps the settings file next to the test program as it was. Tests run as separate
// processes at once: a named mutex keeps them off each other's file.
struct SettingsFileGuard {
    HANDLE lock = CreateMutexW(nullptr, FALSE, L"DivozeSettingsFileTests");
    bool locked = lock != nullptr && WaitForSingleObject(lock, INFINITE) != WAIT_FAILED;
    std::wstring path = SettingsFilePath();
    std::wstring backup = path + L".inputtest";
    bool existed = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    SettingsFileGuard() {
        if (existed) CopyFileW(path.c_str(), backup.c_str(), FALSE);
    }
    ~SettingsFileGuard() {
        if (existed) {
            MoveFileExW(backup.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
        } else {
            DeleteFileW(path.c_str());
        }
        if (locked) ReleaseMutex(lock);
        if (lock != nullptr) CloseHandle(lock);
    }
    SettingsFileGuard(const SettingsFileGuard&) = delete;
    SettingsFileGuard& operator=(const SettingsFileGuard&) = delete;
    std::wstring Value(const wchar_t* section, const wchar_t* key) const {
        wchar_t value[64] = {};
        GetPrivateProfileStringW(section, key, L"missing", value, 64, path.c_str());
        return value;
    }
};

}  // namespace qor
