#pragma once
// The GFX studio opened in capture mode (built but hidden) beside a hidden main window without
// a device, on an asset root and presets file of the test's own.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/gfx/GfxStudioLayout.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/support/LanguageScope.h"
#include "tests/support/TempFolder.h"

namespace qor::test {

class GfxStudioTest : public testing::Test {
protected:
    void SetUp() override {
        app().CapturePath = folder / L"shot";
        app().MapRoot = folder / L"assets";
        app().GfxPresetsFile = folder / L"DivozeGfxPresets.ini";
        CreateDirectoryW(app().MapRoot.c_str(), nullptr);
    }
    void TearDown() override {
        if (app().GfxStudio.window != nullptr) DestroyWindow(app().GfxStudio.window);
        app().GfxStudio.window = nullptr;
    }

    EditorApp& app() { return *h.app; }
    HWND Open() {
        app().OpenGfxStudio();
        return app().GfxStudio.window;
    }
    HWND Studio() const { return h.app->GfxStudio.window; }
    HWND Item(int id) const { return GetDlgItem(Studio(), id); }
    void Command(int id, int code = 0) {
        SendMessageW(Studio(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(id)));
    }
    bool Shown(int id) const { return (GetWindowLongW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    bool Checked(int id) const { return IsDlgButtonChecked(Studio(), id) == BST_CHECKED; }
    // A control's rectangle in the studio's client area.
    RECT Place(int id) const {
        RECT rect{};
        GetWindowRect(Item(id), &rect);
        MapWindowPoints(nullptr, Studio(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    int ClientHeight() const {
        RECT client{};
        GetClientRect(Studio(), &client);
        return client.bottom;
    }
    GfxStudioLayout& Layout() const { return *GfxStudioLayoutOf(Studio()); }
    // The text a control was labelled with, before translation.
    std::wstring SourceText(int id) const {
        const auto* source = static_cast<const std::wstring*>(GetPropW(Item(id), kSourceLabelProperty));
        return source != nullptr ? *source : std::wstring();
    }

    TempFolder folder;
    LanguageScope german{L"de"};  // the texts as the code holds them
    InputHarness h;
};

}  // namespace qor::test
