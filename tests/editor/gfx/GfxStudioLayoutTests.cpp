// The GFX studio's scroll layout, tooltips, button icons and painted frame, cards and titles.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Translation.h"
#include "tests/editor/gfx/GfxStudioFixture.h"

namespace qor {
namespace {

using test::GfxStudioTest;

using GfxStudioScrolling = GfxStudioTest;
using GfxStudioPainting = GfxStudioTest;

// Top edge of control 1130 in the studio's client area while the offset is 0; every scroll check
// expects this minus the offset, so the control has moved exactly as far as the content.
constexpr int kToggleTop = 574;  // control 1130 at scroll offset 0
// Marker for "the largest offset". That offset depends on the client height the resize actually
// produced, so each step swaps the marker for the `maximum` computed at run time.
constexpr int kMaxOffset = -1;   // content height - client height

// Sets the outer size (680 wide, frame and caption included), so the client area ends up shorter
// than `outerHeight`; the tests read ClientHeight() back rather than assume it.
void Resize(HWND window, int outerHeight) {
    SetWindowPos(window, nullptr, 0, 0, 680, outerHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TEST_F(GfxStudioScrolling, ScrollBarAndWheelMoveTheContentWithinItsHeight) {
    Open();
    ASSERT_NE(Studio(), nullptr);
    Command(1130);  // the Equipment page with its options: 862 pixels of content
    Resize(Studio(), 500);
    // The Equipment page's 862 content pixels minus the visible height. Requiring more than 300
    // keeps every fixed offset in the table (at most 272) below the bottom, so clamping only shows
    // where a step expects it.
    const int maximum = 862 - ClientHeight();
    ASSERT_GT(maximum, 300);

    // Each step depends on the one before it. A line is 28 px: 0 → 28 → 56. Page down adds 160: 56
    // → 216. A notch is 56 px and a negative delta scrolls down: 216 → 272. Two notches up: 272 −
    // 112 = 160. A delta of 50 moves 50·56/120 = 23.3, truncated to 23: 160 → 137, and −50 goes
    // back to 160.
    const struct {
        const wchar_t* name;
        UINT message;
        int value;  // scroll request code, or wheel delta
        int offset;
    } steps[] = {
        {L"line down", WM_VSCROLL, SB_LINEDOWN, 28},
        {L"line down again", WM_VSCROLL, SB_LINEDOWN, 56},
        {L"page down", WM_VSCROLL, SB_PAGEDOWN, 216},
        {L"one notch back", WM_MOUSEWHEEL, -120, 272},
        {L"two notches forward", WM_MOUSEWHEEL, 240, 160},
        {L"part of a notch forward: rounded toward zero", WM_MOUSEWHEEL, 50, 137},
        {L"part of a notch back: rounded toward zero", WM_MOUSEWHEEL, -50, 160},
        {L"page up past the top", WM_VSCROLL, SB_PAGEUP, 0},
        {L"line up at the top", WM_VSCROLL, SB_LINEUP, 0},
        {L"bottom", WM_VSCROLL, SB_BOTTOM, kMaxOffset},
        {L"line down at the bottom", WM_VSCROLL, SB_LINEDOWN, kMaxOffset},
        {L"wheel past the bottom", WM_MOUSEWHEEL, -1200, kMaxOffset},
        {L"top", WM_VSCROLL, SB_TOP, 0},
        {L"end of scroll: no change", WM_VSCROLL, SB_ENDSCROLL, 0},
    };
    for (const auto& s : steps) {
        // A scroll request carries its code in the low word. A wheel delta goes in the high word
        // as a signed 16-bit value, so −120 has to pass through short before WORD.
        const WPARAM wParam = s.message == WM_VSCROLL
                                  ? MAKEWPARAM(s.value, 0)
                                  : MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(s.value)));
        // Both messages are expected to be handled and to return 0.
        EXPECT_EQ(SendMessageW(Studio(), s.message, wParam, 0), 0) << s.name;
        const int expected = s.offset == kMaxOffset ? maximum : s.offset;
        EXPECT_EQ(Layout().scrollOffset, expected) << s.name;
        EXPECT_EQ(GetScrollPos(Studio(), SB_VERT), expected) << s.name;
        EXPECT_EQ(Place(1130).top, kToggleTop - expected) << s.name;  // the controls moved along
    }

    // The thumb takes the scroll bar's track position.
    SetScrollPos(Studio(), SB_VERT, 100, FALSE);
    // SB_THUMBTRACK passes the track position in the high word. The offset takes that value, 100,
    // and the controls move by 100 as well.
    SendMessageW(Studio(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), 0);
    EXPECT_EQ(Layout().scrollOffset, 100);
    EXPECT_EQ(Place(1130).top, kToggleTop - 100);

    // A page switch starts at the top with the page's own content height.
    SendMessageW(Studio(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    // Switches the page while scrolled to the bottom. The offset must drop to 0, and the range is
    // rebuilt from page 1003's 700 content pixels. The range is inclusive, so nMax is 700 − 1 =
    // 699, and nPage is one client height.
    Command(1003);
    EXPECT_EQ(Layout().scrollOffset, 0);
    EXPECT_EQ(Layout().contentHeight, 700);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(Studio(), SB_VERT, &info);
    EXPECT_EQ(info.nMax, 699);
    EXPECT_EQ(static_cast<int>(info.nPage), ClientHeight());
}

TEST_F(GfxStudioScrolling, ContentThatFitsNeverScrolls) {
    Open();
    ASSERT_NE(Studio(), nullptr);
    Command(1130);
    // Scrolls away from the top first, so that the offset of 0 after the resize comes from
    // re-clamping and not from the starting state.
    SendMessageW(Studio(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    ASSERT_GT(Layout().scrollOffset, 0);

    // Growing the window re-clamps the offset to the new size.
    Resize(Studio(), 1000);
    // A client area at least 862 high holds the whole content, so the largest offset is 0.
    ASSERT_GE(ClientHeight(), 862);
    EXPECT_EQ(Layout().scrollOffset, 0);
    EXPECT_EQ(Place(1130).top, kToggleTop);
    // Requests that would normally move down (page, bottom, and a wheel notch below) all leave the
    // offset at 0 and the control at its resting place.
    for (const WPARAM request : {MAKEWPARAM(SB_PAGEDOWN, 0), MAKEWPARAM(SB_BOTTOM, 0)}) {
        SendMessageW(Studio(), WM_VSCROLL, request, 0);
        EXPECT_EQ(Layout().scrollOffset, 0);
    }
    SendMessageW(Studio(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(-120))), 0);
    EXPECT_EQ(Layout().scrollOffset, 0);
    EXPECT_EQ(Place(1130).top, kToggleTop);
}

// Asks the tooltip for the text of the tool identified by the studio window plus the control's
// handle as uId. The text is copied into a 512-character buffer, which stays empty when no such
// tool exists.
std::wstring TipText(HWND tip, HWND studio, HWND control) {
    wchar_t text[512] = {};
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = studio;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    return text;
}

// Setting a tip twice for control 1048 adds one tool, and the second text wins. An empty text
// shows the translated "No file selected". An unknown control id and a window other than the
// studio add nothing. tooltipTexts grows once per control that got a tool.
TEST_F(GfxStudioScrolling, SettingATooltipAgainReplacesTheTextOfItsOneTool) {
    Open();
    ASSERT_NE(Studio(), nullptr);
    const HWND tip = Layout().tooltip;
    ASSERT_NE(tip, nullptr);  // the refresh of the opening gave the file buttons theirs
    const LRESULT before = SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0);
    const std::size_t textsBefore = Layout().tooltipTexts.size();
    SetGfxTooltip(Studio(), 1048, L"C:\\first\\armor.gr2");
    SetGfxTooltip(Studio(), 1048, L"C:\\second\\armor.gr2");
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), before + 1);
    EXPECT_EQ(TipText(tip, Studio(), Item(1048)), L"C:\\second\\armor.gr2");

    SetGfxTooltip(Studio(), 973, L"");
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), before + 2);
    EXPECT_EQ(TipText(tip, Studio(), Item(973)), Translate(L"No file selected"));
    SetGfxTooltip(Studio(), 4242, L"no such control");
    SetGfxTooltip(h.app->MainWindow, 954, L"not the studio");
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), before + 2);
    EXPECT_EQ(Layout().tooltipTexts.size(), textsBefore + 2);

    // The tooltip window goes with the studio.
    DestroyWindow(Studio());
    h.app->GfxStudio.window = nullptr;
    // The tooltip window is destroyed along with its owner studio.
    EXPECT_FALSE(IsWindow(tip));
}

// The property holds kind + 1, so 0 → 1 and 30 → 31, and a stored 0 means no icon. Kinds outside
// 0..30 are refused and the earlier value stays. A STATIC child is refused. So is a destroyed
// window, even though its class was a button.
TEST(GfxButtonIcon, OnlyALiveButtonTakesAKindUpTo30) {
    const HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    const auto child = [parent](const wchar_t* className) {
        return CreateWindowExW(0, className, L"x", WS_CHILD, 0, 0, 50, 20, parent, nullptr, nullptr, nullptr);
    };
    const HWND button = child(L"Button");
    const HWND label = child(L"STATIC");
    const HWND gone = child(L"BUTTON");
    DestroyWindow(gone);
    const struct {
        HWND window;
        int kind;
        bool set;
        INT_PTR property;  // afterwards
    } cases[] = {
        {button, 0, true, 1}, {button, 30, true, 31}, {button, 31, false, 31},
        {button, -1, false, 31}, {label, 5, false, 0}, {gone, 5, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SetGfxButtonIcon(c.window, c.kind), c.set) << c.kind;
        EXPECT_EQ(reinterpret_cast<INT_PTR>(GetPropW(c.window, L"QorButtonIcon")), c.property) << c.kind;
    }
    // Removes the property before the parent's destruction takes the button down, so the window
    // dies without it.
    RemovePropW(button, L"QorButtonIcon");
    DestroyWindow(parent);
}

// A control printed into a 32-bit picture filled with `fill` first.
struct Printed {
    // Row stride in pixels; rows are stored top to bottom.
    int width = 0;
    std::vector<std::uint32_t> pixels;
    // Pixels are 32-bit with blue in the low byte, so the red and blue bytes are swapped into a
    // COLORREF.
    COLORREF At(int x, int y) const {
        const std::uint32_t p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

// The negative height makes the DIB top-down, so y 0 is the top row. Every pixel gets `fill`
// first, so pixels the control never paints keep it. If the DIB cannot be created, the result has
// no pixels.
Printed Print(HWND control, std::uint32_t fill) {
    RECT client{};
    GetClientRect(control, &client);
    Printed out;
    out.width = client.right;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    const HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        DeleteDC(dc);
        return out;
    }
    const HGDIOBJ old = SelectObject(dc, bitmap);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    const std::size_t count = static_cast<std::size_t>(client.right) * static_cast<std::size_t>(client.bottom);
    for (std::size_t i = 0; i < count; ++i) pixels[i] = fill;
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // Makes GDI finish drawing into the section before its bits are copied out.
    GdiFlush();
    out.pixels.assign(pixels, pixels + count);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return out;
}

TEST_F(GfxStudioPainting, CardsFrameAndTitlesPaintThemselves) {
    Open();
    ASSERT_NE(Studio(), nullptr);
    // Stored as 0x00FF00FF, this reads back through At() as RGB(255, 0, 255).
    constexpr std::uint32_t kMagenta = 0x00FF00FF;
    constexpr COLORREF kWindow = RGB(23, 29, 38), kControl = RGB(14, 20, 28), kBorder = RGB(55, 67, 82),
                       kAccent = RGB(31, 207, 157);

    // Card 0 (300 x 132): rounded face on the window colour, a rule under the title, its shirt icon.
    const Printed card = Print(Item(1131), kMagenta);
    ASSERT_EQ(card.width, 300);
    // The corner pixel shows the window colour, not the border or the face, so the card's outline
    // is rounded at this corner.
    EXPECT_EQ(card.At(0, 0), kWindow);
    EXPECT_EQ(card.At(150, 0), kBorder);
    EXPECT_EQ(card.At(299, 66), kBorder);
    EXPECT_EQ(card.At(150, 37), kBorder);
    EXPECT_EQ(card.At(11, 37), kControl);  // the rule starts 12 px in
    EXPECT_EQ(card.At(150, 80), kControl);
    // The shirt's middle line runs from (8, 5) to (8, 12) at origin (12, 12), i.e. x 20, y 17..24,
    // which covers (20, 20).
    EXPECT_EQ(card.At(20, 20), kAccent);  // the shirt's middle line (8, 5)-(8, 12) at (12, 12)

    // The frame panel draws only its outline.
    const Printed frame = Print(Item(1093), kMagenta);
    ASSERT_EQ(frame.width, 636);
    EXPECT_EQ(frame.At(300, 0), kBorder);
    EXPECT_EQ(frame.At(0, 200), kBorder);
    // Both the inside and the very corner keep the magenta fill, so the panel paints no
    // background.
    EXPECT_EQ(frame.At(300, 200), RGB(255, 0, 255));
    EXPECT_EQ(frame.At(0, 0), RGB(255, 0, 255));

    // A card title fills its box; the text stays at the left.
    const Printed title = Print(Item(1010), kMagenta);
    ASSERT_EQ(title.width, 252);
    // The right column is the control colour at both the top and bottom rows, so the fill reaches
    // the edges of the 252 × 24 box.
    EXPECT_EQ(title.At(251, 0), kControl);
    EXPECT_EQ(title.At(251, 23), kControl);
    bool text = false;
    // Any pixel in the left 120 columns that differs from the fill counts as drawn text.
    for (int x = 0; x < 120 && !text; ++x) {
        for (int y = 0; y < 24 && !text; ++y) text = title.At(x, y) != kControl;
    }
    EXPECT_TRUE(text);
}

}  // namespace
}  // namespace qor
