// Keys and characters sent as window messages to the editor's main window.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "tests/editor/app/QuietApp.h"

namespace qor {
namespace {

// A hidden window on the editor's own window procedure.
struct InputHarness {
    std::unique_ptr<EditorApp> app = MakeQuietApp();
    bool ctrl = false;

    InputHarness() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = MainWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"DivozeInputTestWindow";
        RegisterClassExW(&windowClass);
        CreateWindowExW(0, L"DivozeInputTestWindow", L"input test", WS_OVERLAPPEDWINDOW, 0, 0, 1456, 939, nullptr,
                        nullptr, GetModuleHandleW(nullptr), app.get());
        app->KeyHeldSeam = [this](int key) { return key == VK_CONTROL && ctrl; };
        app->LayoutUi();
    }
    ~InputHarness() {
        if (app->MainWindow != nullptr) DestroyWindow(app->MainWindow);
        app->MainWindow = nullptr;
    }
    void Key(WPARAM key, int times = 1) {
        for (int i = 0; i < times; ++i) SendMessageW(app->MainWindow, WM_KEYDOWN, key, 0);
    }
    void Char(wchar_t c, int times = 1) {
        for (int i = 0; i < times; ++i) SendMessageW(app->MainWindow, WM_CHAR, c, 0);
    }
};

// Keeps the settings file next to the test program as it was.
struct SettingsFileGuard {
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
    }
};

TEST(KeyInput, TabCollapsesBothPanelsWritesTheSettingsAndExpandsThemAgain) {
    SettingsFileGuard guard;
    InputHarness h;
    ASSERT_NE(h.app->MainWindow, nullptr);
    h.app->RightPanelExpanded = false;
    h.Key(VK_TAB);  // one panel still open: both collapse
    EXPECT_FALSE(h.app->LeftPanelExpanded);
    EXPECT_FALSE(h.app->RightPanelExpanded);
    EXPECT_EQ(h.app->LeftPanelRect.right - h.app->LeftPanelRect.left, 30.0f);
    wchar_t value[16] = {};
    GetPrivateProfileStringW(L"UI", L"LeftPanelExpanded", L"missing", value, 16, guard.path.c_str());
    EXPECT_TRUE(std::wstring(value) == L"0" || std::wstring(value) == L"false") << value;
    h.Key(VK_TAB);
    EXPECT_TRUE(h.app->LeftPanelExpanded);
    EXPECT_TRUE(h.app->RightPanelExpanded);
    h.Key(VK_F7);
    EXPECT_TRUE(h.app->LeftPanelExpanded);
    EXPECT_FALSE(h.app->RightPanelExpanded);
}

TEST(KeyInput, RadiusAndStrengthClampAndTheNumberPadSignsDoNothing) {
    InputHarness h;
    h.Key(VK_OEM_6, 70);
    EXPECT_EQ(h.app->Brush.Radius, 64.0f);
    h.Key(VK_OEM_4, 70);
    EXPECT_EQ(h.app->Brush.Radius, 1.0f);
    h.Key(VK_OEM_PLUS, 200);
    EXPECT_EQ(h.app->Brush.Strength, 100.0f);
    h.Key(VK_OEM_MINUS, 3);
    EXPECT_EQ(h.app->Brush.Strength, 97.0f);
    h.Key(VK_ADD, 2);
    h.Key(VK_SUBTRACT, 5);
    EXPECT_EQ(h.app->Brush.Strength, 97.0f);
    // the GFX mode ignores the tool keys
    h.app->GfxMode = true;
    h.Key(VK_OEM_6);
    EXPECT_EQ(h.app->Brush.Radius, 1.0f);
}

TEST(KeyInput, ToolKeysArmTheBrushAndEscapeClearsToolsAndSelection) {
    InputHarness h;
    h.app->Selection.selected = {2, 5};
    h.app->Selection.primary = 2;
    h.Key('3');
    EXPECT_TRUE(h.app->TerrainBrushOn);
    EXPECT_EQ(h.app->Brush.Tool, 2);
    EXPECT_TRUE(h.app->Selection.selected.empty());
    h.app->Selection.selected = {4};
    h.app->Selection.primary = 4;
    h.Key(VK_ESCAPE);
    EXPECT_FALSE(h.app->TerrainBrushOn);
    EXPECT_EQ(h.app->Selection.primary, -1);
    EXPECT_TRUE(h.app->Selection.selected.empty());
    // typing a field takes every key but Enter, Escape and Ctrl+A
    h.app->TypedInspectorField = 1;
    h.Key('G');
    EXPECT_FALSE(h.app->ShowGrid);
    h.Key(VK_ESCAPE);
    EXPECT_EQ(h.app->TypedInspectorField, -1);
    h.Key('G');
    EXPECT_TRUE(h.app->ShowGrid);
}

TEST(CharInput, TypedNumbersAndSearchTextKeepToTheirLimits) {
    InputHarness h;
    h.app->TypedInspectorField = 0;
    h.Char(L'7', 25);
    h.Char(L'x');
    EXPECT_EQ(h.app->TypedText, std::wstring(20, L'7'));
    h.ctrl = true;
    h.Key('A');
    h.ctrl = false;
    h.Char(L'-');
    h.Char(L'1');
    h.Char(L',');
    h.Char(L'5');
    EXPECT_EQ(h.app->TypedText, L"-1,5");
    h.Char(L'\b');
    EXPECT_EQ(h.app->TypedText, L"-1,");
    h.Key(VK_ESCAPE);

    h.ctrl = true;
    h.Key('F');
    h.ctrl = false;
    EXPECT_TRUE(h.app->SearchActive);
    h.Char(L'a', 90);
    h.Char(L'\t');
    h.Char(0x7F);
    EXPECT_EQ(h.app->SearchText, std::wstring(80, L'a'));
    h.Char(L'\b');
    EXPECT_EQ(h.app->SearchText.size(), 79u);
    h.Key(VK_ESCAPE);
    EXPECT_FALSE(h.app->SearchActive);
    EXPECT_TRUE(h.app->SearchText.empty());
}

}  // namespace
}  // namespace qor
