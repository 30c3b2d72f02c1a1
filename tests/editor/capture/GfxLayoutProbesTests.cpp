// The layout probes of the GFX usability checks on small windows made here: when a label fits,
// when it shows its translation, and which children lie out of bounds or overlap.

#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>

#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/capture/GfxLayoutProbes.h"
#include "editor/gfx/GfxStudioLayout.h"
#include "editor/ui/ThemedControls.h"

namespace qor {
namespace {

class GfxLayoutProbes : public testing::Test {
protected:
    void SetUp() override {
        studio = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(studio, nullptr);
    }
    void TearDown() override {
        RemovePropW(studio, kGfxLayoutProperty);
        DestroyWindow(studio);
    }

    HWND Child(const wchar_t* className, const wchar_t* text, int id, RECT place, DWORD style = 0) {
        return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, studio,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    }
    // A themed push button with the given icon kind (0: none).
    HWND Button(const wchar_t* text, int id, int width, int height, int icon) {
        const HWND button = CreateThemedControl(studio, L"BUTTON", text, id, 0, 0, width, height, BS_PUSHBUTTON);
        SetGfxButtonIcon(button, icon);
        return button;
    }
    int TextWidth(HWND window, const std::wstring& text) {
        const HDC dc = GetDC(window);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        return size.cx;
    }

    HWND studio = nullptr;
};

TEST_F(GfxLayoutProbes, AnEmptyLabelNeverFitsAndAMultiLineLabelWrapsIntoItsHeight) {
    EXPECT_FALSE(ControlTextFits(Child(L"STATIC", L"", 1, {0, 0, 380, 280}), false));
    EXPECT_FALSE(ControlTextFits(Child(L"STATIC", L"", 2, {0, 0, 380, 280}), true));
    EXPECT_FALSE(ControlTextFits(nullptr, false));
    const wchar_t* longText = L"One sentence long enough to need several lines in a narrow label.";
    EXPECT_FALSE(ControlTextFits(Child(L"STATIC", longText, 3, {0, 0, 120, 24}), false));
    EXPECT_FALSE(ControlTextFits(Child(L"STATIC", longText, 4, {0, 0, 120, 24}), true));
    EXPECT_TRUE(ControlTextFits(Child(L"STATIC", longText, 5, {0, 0, 120, 200}), true));
}

// A button's text fits when the kit can draw it whole beside the frame, the check mark and the
// icon, in its own size or a smaller one, on one line or wrapped; a quarter of the room it needs
// fits in no size.
TEST_F(GfxLayoutProbes, AButtonFitsWhenTheKitCanSizeItsTextBesideFrameAndIcon) {
    const HWND probe = Button(L"Apply these settings", 700, 300, 30, 0);
    const int text = TextWidth(probe, ControlWindowText(probe));
    ASSERT_GT(text, 0);
    EXPECT_TRUE(ControlTextFits(Button(L"Apply these settings", 701, text + 18, 30, 0), false));
    EXPECT_TRUE(ControlTextFits(Button(L"Apply these settings", 702, text + 17, 30, 0), false));
    EXPECT_FALSE(ControlTextFits(Button(L"Apply these settings", 703, text / 4 + 18, 30, 0), false));
    EXPECT_TRUE(ControlTextFits(Button(L"Apply these settings", 704, text + 42, 30, 23), false));
    EXPECT_FALSE(ControlTextFits(Button(L"Apply these settings", 705, text / 4 + 25, 30, 23), false));
    const HWND check =
        CreateThemedControl(studio, L"BUTTON", L"Apply these settings", 706, 0, 0, text / 3 + 38, 30, BS_AUTOCHECKBOX);
    EXPECT_FALSE(ControlTextFits(check, false));
    EXPECT_EQ(ButtonIconKind(Button(L"x", 707, 40, 30, 23)), 23);
}

// Its text plays no part: the icon kind, the id and the size decide.
TEST_F(GfxLayoutProbes, AnIconOnlyRemoveButtonFitsByIconAndSize) {
    const struct {
        int id, icon, width, height;
        bool fits;
    } cases[] = {
        {961, 3, 36, 30, true},  {1068, 3, 32, 24, true},  {962, 3, 31, 30, false},
        {963, 3, 36, 23, false}, {1062, 2, 36, 30, false}, {990, 3, 36, 30, false},
    };
    for (const auto& c : cases) {
        const HWND button = Button(L"A text far too long for a button of this size", c.id, c.width, c.height, c.icon);
        SetPropW(button, kIconOnlyProperty, reinterpret_cast<HANDLE>(1));
        EXPECT_EQ(ControlTextFits(button, false), c.fits) << c.id << " " << c.width << "x" << c.height;
        DestroyWindow(button);
    }
    const HWND label = Child(L"STATIC", L"x", 961, {0, 0, 40, 30});
    SetPropW(label, kButtonIconProperty, reinterpret_cast<HANDLE>(4));
    SetPropW(label, kIconOnlyProperty, reinterpret_cast<HANDLE>(1));
    EXPECT_FALSE(ControlTextFits(label, false));
}

TEST_F(GfxLayoutProbes, ATranslationIsTheExactRowOfItsSourceLabel) {
    const std::wstring language = CurrentLanguageCode();
    ASSERT_TRUE(SetLanguage(L"en"));
    const HWND label = Child(L"STATIC", L"", 10, {0, 0, 200, 20});
    SetWindowTextTranslated(label, L"\u00dcbernehmen");
    EXPECT_EQ(ControlWindowText(label), L"Apply");
    EXPECT_TRUE(ControlShowsTranslation(label));
    SetWindowTextW(label, L"Apply ");
    EXPECT_FALSE(ControlShowsTranslation(label));
    EXPECT_FALSE(ControlShowsTranslation(Child(L"STATIC", L"Apply", 11, {0, 0, 200, 20})));
    SetLanguage(language);
}

// Shared edges and 1-pixel strips are no overlap; the background panel and the slot cards are
// left out, other decorations are not; a control scrolled out of view is measured where it lies
// in the content.
TEST_F(GfxLayoutProbes, BoundsAndOverlapOfTheVisibleChildren) {
    GfxStudioLayout layout;
    layout.contentHeight = 600;
    ASSERT_TRUE(SetPropW(studio, kGfxLayoutProperty, &layout));
    Child(L"STATIC", L"a", 11, {0, 0, 100, 50});
    Child(L"STATIC", L"b", 12, {100, 0, 200, 50});    // shares an edge with 11
    Child(L"STATIC", L"c", 13, {199, 49, 300, 100});  // a 1-pixel square with 12
    Child(L"STATIC", L"", 1093, {0, 0, 400, 300});
    SetPropW(Child(L"STATIC", L"", 1131, {0, 0, 200, 100}), kDecorationProperty, reinterpret_cast<HANDLE>(1));
    Child(L"STATIC", L"hidden", 14, {0, 0, 400, 300}, 0);
    ShowWindow(GetDlgItem(studio, 14), SW_HIDE);

    std::ostringstream report;
    UsabilityTotals totals;
    ProbeLayoutBoundsAndOverlap(report, totals, studio, "first");
    EXPECT_EQ(report.str(), "gfx_usability_bounds_first=1\ngfx_usability_no_overlap_first=1\n");
    EXPECT_EQ(totals.lines, 2);
    EXPECT_TRUE(totals.passed);

    SetPropW(Child(L"STATIC", L"", 1140, {250, 60, 350, 120}), kDecorationProperty, reinterpret_cast<HANDLE>(1));
    layout.scrollOffset = 300;
    Child(L"STATIC", L"above", 15, {0, -250, 100, -200});  // content 50..100
    report.str("");
    ProbeLayoutBoundsAndOverlap(report, totals, studio, "second");
    EXPECT_EQ(report.str(),
              "gfx_usability_overlap: second 13/1140\ngfx_usability_bounds_second=1\n"
              "gfx_usability_no_overlap_second=0\n");
    Child(L"STATIC", L"below", 16, {0, 262, 100, 302});  // content 562..602, one below the content
    report.str("");
    ProbeLayoutBoundsAndOverlap(report, totals, studio, "third");
    EXPECT_NE(report.str().find("gfx_usability_bounds_third=0\n"), std::string::npos) << report.str();
    EXPECT_EQ(totals.lines, 6);
    EXPECT_FALSE(totals.passed);
}

}  // namespace
}  // namespace qor
