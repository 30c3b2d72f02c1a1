// The labels of the tool windows in the room they have: every text that the themed kit or a
// plain static control of the map tools panel, the new-map dialog, the environment, help and
// settings windows, the effect editor and the GFX studio shows, measured in the font it is drawn
// with against the room it is drawn in, and its characters looked up in that font, in every
// language of the translation table.

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/gfx/GfxStudioPages.h"
#include "editor/ui/ThemedControls.h"
#include "tests/editor/gfx/GfxStudioFixture.h"
#include "tests/editor/ui/FontCoverage.h"
#include "tests/editor/view/MapViewFixtures.h"

namespace qor {
namespace {

std::wstring ClassOf(HWND window) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    return name;
}

std::wstring TextOf(HWND window) {
    std::vector<wchar_t> text(8192, L'\0');
    GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return text.data();
}

// Whether the text, laid out by DrawTextW in `font`, stays inside `room`.
bool Fits(const std::wstring& text, HFONT font, const RECT& room, UINT flags) {
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    RECT need{0, 0, room.right - room.left, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &need,
              DT_CALCRECT | DT_NOPREFIX | (flags & (DT_SINGLELINE | DT_WORDBREAK)));
    SelectObject(dc, old);
    DeleteDC(dc);
    return need.right - need.left <= room.right - room.left && need.bottom - need.top <= room.bottom - room.top;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

// What the shown controls below a window draw wrongly: texts cut by their room, and texts with
// characters their font draws as boxes; each with its control id.
class LabelCheck {
public:
    std::set<std::wstring> Faults(HWND window) {
        std::set<std::wstring> faults;
        std::vector<HWND> controls;
        EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&controls));
        for (HWND control : controls) {
            if ((GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) == 0) continue;
            std::vector<ThemedTextDraw> drawn = ThemedTextsOf(control);
            // A plain static is drawn by the system in its own font, wrapped within its client area.
            const std::wstring text = TextOf(control);
            if (drawn.empty() && _wcsicmp(ClassOf(control).c_str(), L"STATIC") == 0 && !text.empty()) {
                ThemedTextDraw plain{text, {}, DT_WORDBREAK, nullptr};
                GetClientRect(control, &plain.room);
                plain.font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
                if (plain.font == nullptr) plain.font = ThemedFont();
                drawn.push_back(plain);
            }
            const std::wstring id = std::to_wstring(GetDlgCtrlID(control)) + L": ";
            for (const ThemedTextDraw& shown : drawn) {
                if (!Fits(shown.text, shown.font, shown.room, shown.flags)) {
                    const std::wstring room = std::to_wstring(shown.room.right - shown.room.left) + L" x " +
                                              std::to_wstring(shown.room.bottom - shown.room.top);
                    faults.insert(L"cut " + id + shown.text + L" (room " + room + L")");
                }
                const std::string missing = test::MissingGlyphs(Coverage(shown.font), shown.text);
                if (!missing.empty()) faults.insert(L"boxes " + id + shown.text + L":" + std::wstring(missing.begin(), missing.end()));
            }
        }
        return faults;
    }

private:
    const test::FontCoverage& Coverage(HFONT font) {
        std::unique_ptr<test::FontCoverage>& known = fonts_[font];
        if (!known) known = std::make_unique<test::FontCoverage>(font);
        return *known;
    }
    std::map<HFONT, std::unique_ptr<test::FontCoverage>> fonts_;
};

class ThemedLabels : public test::GfxStudioTest {};

TEST_F(ThemedLabels, EveryToolWindowLabelFitsInEveryLanguage) {
    app().ClientWidth = 1440;  // the default window
    app().ClientHeight = 900;
    app().LayoutUi();
    // The environment window needs an open map.
    app().MapLibrary.push_back({test::WriteViewMap(folder.Path(), L"meadow", test::ViewMapSpec{}), L"meadow"});
    ASSERT_TRUE(app().OpenLibraryMap(0));
    app().ShowMapToolsPanel();
    app().ShowHelpWindow();
    app().ShowNewMapDialog();
    app().ShowEnvironmentWindow();
    const HWND environment = app().ToolWindows.environment;
    ASSERT_NE(environment, nullptr);
    app().SettingsFolder = folder.Path();
    app().ShowSettingsWindow();
    app().OpenEffectEditor();
    ASSERT_NE(Open(), nullptr);
    const HWND settings = app().ToolWindows.settings;
    const HWND effects = app().EffectEditor.window;
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(effects, nullptr);
    const HWND panel = app().ToolWindows.mapTools;
    const HWND help = app().ToolWindows.help;
    const HWND newMap = app().ToolWindows.newMap;
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(help, nullptr);
    ASSERT_NE(newMap, nullptr);

    LabelCheck check;
    for (const wchar_t* code : {L"de", L"en", L"tr", L"ro", L"pl", L"pt", L"es", L"fr"}) {
        test::LanguageScope language(code);
        for (HWND window : {panel, newMap, environment, settings, effects, Studio()}) RetranslateWindowTree(window);
        std::vector<std::pair<std::string, std::set<std::wstring>>> views = {
            {"map tools", check.Faults(panel)},
            {"new map", check.Faults(newMap)},
            {"environment", check.Faults(environment)},
            {"effect editor", check.Faults(effects)}};
        for (int page = 0; page < 3; ++page) {
            app().ShowSettingsPage(page);
            views.push_back({"settings page " + std::to_string(page), check.Faults(settings)});
        }
        for (int page = 0; page < 3; ++page) {
            app().ShowHelpPage(page);
            views.push_back({"help page " + std::to_string(page), check.Faults(help)});
        }
        for (int page = 0; page < 6; ++page) {
            Command(kGfxFirstPageButton + page);
            views.push_back({"GFX page " + std::to_string(page), check.Faults(Studio())});
        }
        for (const auto& view : views) {
            for (const std::wstring& fault : view.second) {
                ADD_FAILURE() << std::string(code, code + 2) << ", " << view.first << ": " << fault;
            }
        }
    }
}

}  // namespace
}  // namespace qor
