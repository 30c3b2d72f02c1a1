// The GFX studio's scroll layout, tooltips, button icons and the painters of its frame panel,
// slot cards and card titles.
//
// Sections: scrolling | tooltips | icons and title font | painters | subclasses.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <uxtheme.h>
// clang-format on

#include "editor/gfx/GfxStudioLayout.h"

#include <algorithm>
#include <vector>

#include "core/Translation.h"
#include "editor/app/ToolWindows.h"
#include "editor/ui/ThemedControls.h"

namespace qor {

namespace {

// These are the colours of the frame and card borders, the title text, the cards' icon accent, and
// the tooltip's background and text.
constexpr COLORREF kBorderColour = RGB(55, 67, 82);
constexpr COLORREF kTitleColour = RGB(225, 232, 240);
constexpr COLORREF kAccentColour = RGB(31, 207, 157);
constexpr COLORREF kTipBackground = RGB(14, 20, 28);
constexpr COLORREF kTipText = RGB(225, 232, 240);

// Scroll steps in pixels: an arrow click moves 28 and a page click moves 160.
constexpr int kLineStep = 28;
constexpr int kPageStep = 160;
constexpr int kWheelStep = 56;  // pixels per wheel notch (120)
// Tooltip lines wrap at 500 pixels, and a tip stays up for 12 seconds.
constexpr int kTipWidth = 500;
constexpr int kTipShowMs = 12000;
// Label text beyond 511 characters is cut off when painted.
constexpr int kMaxLabelText = 511;

int ClientHeight(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client.bottom - client.top;
}

}  // namespace

// ---- scrolling ----

GfxStudioLayout* GfxStudioLayoutOf(HWND studio) {
    return studio != nullptr ? static_cast<GfxStudioLayout*>(GetPropW(studio, kGfxLayoutProperty)) : nullptr;
}

// For example, content 700 high in a 500-pixel client gives a maximum offset of 200, so a wanted
// 250 becomes 200 and -30 becomes 0.
void ScrollGfxStudio(HWND studio, GfxStudioLayout& layout, int wanted) {
    const int height = ClientHeight(studio);
    const int maximum = std::max(layout.contentHeight - height, 0);
    const int offset = std::clamp(wanted, 0, maximum);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range covers the whole content and the page is the client height, so the thumb spans
    // height/content of the track; the page is at least 1.
    info.nMax = layout.contentHeight - 1;
    info.nPage = static_cast<UINT>(std::max(height, 1));
    info.nPos = offset;
    // The bar is set even when the offset stays the same, because a resize changes its page.
    SetScrollInfo(studio, SB_VERT, &info, TRUE);
    if (offset == layout.scrollOffset) return;
    // Scrolling down makes dy negative; for example, going from offset 0 to 40 gives dy -40, and
    // the contents move up 40 pixels.
    const int dy = layout.scrollOffset - offset;
    layout.scrollOffset = offset;
    if (IsWindowVisible(studio)) {
        ScrollWindowEx(studio, 0, dy, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    } else {
        // A window that cannot be drawn (hidden, or its owner minimised) scrolls nothing, not
        // even its children: they are moved one by one so that they keep to the offset.
        ShiftToolWindowChildren(studio, dy);
        InvalidateRect(studio, nullptr, TRUE);
    }
}

LRESULT CALLBACK GfxStudioLayoutProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR data) {
    auto* layout = reinterpret_cast<GfxStudioLayout*>(data);
    switch (message) {
        case WM_SIZE:
            // Re-clamps the current offset to the new client height and updates the bar.
            ScrollGfxStudio(window, *layout, layout->scrollOffset);
            break;
        case WM_VSCROLL: {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            // Only the track position is fetched, since only the thumb requests use it; the arrow
            // and page steps start from the stored offset.
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(window, SB_VERT, &info);
            int wanted = layout->scrollOffset;
            switch (LOWORD(wParam)) {
                case SB_LINEUP:
                    wanted -= kLineStep;
                    break;
                case SB_LINEDOWN:
                    wanted += kLineStep;
                    break;
                case SB_PAGEUP:
                    wanted -= kPageStep;
                    break;
                case SB_PAGEDOWN:
                    wanted += kPageStep;
                    break;
                case SB_THUMBPOSITION:
                case SB_THUMBTRACK:
                    wanted = info.nTrackPos;
                    break;
                case SB_TOP:
                    wanted = 0;
                    break;
                case SB_BOTTOM:
                    // The content height lies past the maximum, so ScrollGfxStudio clamps it to
                    // the last offset.
                    wanted = layout->contentHeight;
                    break;
                default:
                    break;
            }
            ScrollGfxStudio(window, *layout, wanted);
            return 0;
        }
        case WM_MOUSEWHEEL:
            // The wheel is handled only while the content is taller than the client; otherwise the
            // message goes on to DefSubclassProc.
            if (ClientHeight(window) < layout->contentHeight) {
                // One notch up (delta 120) gives 56 and moves the offset 56 pixels toward the top;
                // a delta of -240 moves it 112 pixels down.
                const int delta = GET_WHEEL_DELTA_WPARAM(wParam) * kWheelStep / WHEEL_DELTA;
                ScrollGfxStudio(window, *layout, layout->scrollOffset - delta);
                return 0;
            }
            break;
        case WM_NCDESTROY:
            // On this message the property and the subclass are removed, the tooltip is destroyed
            // if it is still a window, and the layout is freed; nothing may use the layout
            // afterwards.
            RemovePropW(window, kGfxLayoutProperty);
            RemoveWindowSubclass(window, GfxStudioLayoutProc, id);
            // The tooltip is owned by the studio and may be gone already.
            if (layout->tooltip != nullptr && IsWindow(layout->tooltip)) DestroyWindow(layout->tooltip);
            delete layout;
            break;
        default:
            break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// ---- tooltips ----

void SetGfxTooltip(HWND studio, int controlId, const std::wstring& text) {
    GfxStudioLayout* layout = GfxStudioLayoutOf(studio);
    const HWND control = studio != nullptr ? GetDlgItem(studio, controlId) : nullptr;
    if (layout == nullptr || control == nullptr) return;
    // The tooltip window is made on first use, with the studio as its owner.
    if (layout->tooltip == nullptr) {
        const HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, studio, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
        if (tip == nullptr) return;
        // Empty theme names take visual styles off the tooltip so that the colours set below show;
        // the maximum width makes long paths wrap.
        SetWindowTheme(tip, L"", L"");
        SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
        SendMessageW(tip, TTM_SETTIPBKCOLOR, kTipBackground, 0);
        SendMessageW(tip, TTM_SETTIPTEXTCOLOR, kTipText, 0);
        SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, kTipShowMs);
        layout->tooltip = tip;
    }
    const bool known = layout->tooltipTexts.count(controlId) != 0;
    // The text lives in the map because the tooltip keeps pointing at it; std::map nodes do not
    // move, so the pointer stays valid as entries are added.
    std::wstring& stored = layout->tooltipTexts[controlId];
    stored = text.empty() ? Translate(L"No file selected") : text;

    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // The tool is identified by the control's window handle, and TTF_SUBCLASS lets the tooltip see
    // the pointer over the control itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = studio;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = stored.data();
    // A control that is already known gets its text replaced; a new one is added as a tool.
    SendMessageW(layout->tooltip, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// ---- icons and title font ----

bool SetGfxButtonIcon(HWND button, int kind) {
    if (button == nullptr || !IsWindow(button) || kind < 0 || kind > 30) return false;
    wchar_t className[32] = {};
    GetClassNameW(button, className, 32);
    // The class name is compared without regard to case.
    if (_wcsicmp(className, L"BUTTON") != 0) return false;
    // The kind is stored as kind + 1, so kind 0 is still a non-null property value: kind 0 stores
    // 1 and kind 30 stores 31.
    SetPropW(button, kButtonIconProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(kind + 1)));
    InvalidateRect(button, nullptr, FALSE);
    return true;
}

HFONT GfxTitleFont() {
    // The negative height asks for a character height of 14 pixels, and weight 600 is semi-bold.
    // The static makes the font once for the process.
    static const HFONT font = CreateFontW(-14, 0, 0, 0, 600, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                          CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                          L"Segoe UI");
    return font;
}

// ---- painters ----

void PaintGfxStudioFrame(HWND window, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    const HPEN pen = CreatePen(PS_SOLID, 1, kBorderColour);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    // A hollow brush leaves the inside unpainted, so only the outline with 10-pixel rounded
    // corners is drawn.
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    RoundRect(dc, 0, 0, client.right, client.bottom, 10, 10);
    SelectObject(dc, oldBrush);
    // The old objects go back into the DC before the pen is deleted, because a selected pen must
    // not be deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void PaintGfxSlotCard(HWND window, HDC dc, int iconKind) {
    RECT client{};
    GetClientRect(window, &client);
    // The dialog brush fills first so that the corners outside the rounded card match the dialog;
    // the card itself then fills with the control brush.
    FillRect(dc, &client, ThemedDialogBrush());
    const HPEN pen = CreatePen(PS_SOLID, 1, kBorderColour);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, ThemedControlBrush());
    RoundRect(dc, 0, 0, client.right, client.bottom, 9, 9);
    // A separator line sits 37 pixels down, inset 12 pixels on each side, below the icon drawn at
    // 12,12.
    MoveToEx(dc, 12, 37, nullptr);
    LineTo(dc, client.right - 12, 37);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    DrawThemedIcon(dc, iconKind, 12, 12, kAccentColour);
}

void PaintGfxSlotLabel(HWND window, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    // The label fills with the control brush, the same as the inside of the card.
    FillRect(dc, &client, ThemedControlBrush());
    wchar_t text[kMaxLabelText + 1] = {};
    GetWindowTextW(window, text, kMaxLabelText + 1);
    // Uses the control's own font if one was set, or else the themed font.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    if (font == nullptr) font = ThemedFont();
    const HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kTitleColour);
    // Draws one line, vertically centred, with an ellipsis when it is too long; DT_NOPREFIX prints
    // & as it is.
    DrawTextW(dc, text, -1, &client, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

// ---- subclasses ----

namespace {

// The pattern the three painted controls share; `painter` paints into a device context.
template <typename Painter>
bool HandlePaintMessage(HWND window, UINT message, WPARAM wParam, Painter painter, LRESULT& result) {
    // Handles WM_PAINT, WM_ERASEBKGND (answered with 1 so that nothing is erased first) and
    // WM_PRINTCLIENT (painted into the DC passed in wParam); returning false sends any other
    // message on to the caller's default handling.
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(window, &paint);
            painter(dc);
            EndPaint(window, &paint);
            result = 0;
            return true;
        }
        case WM_ERASEBKGND:
            result = 1;
            return true;
        case WM_PRINTCLIENT:
            painter(reinterpret_cast<HDC>(wParam));
            result = 0;
            return true;
        default:
            return false;
    }
}

}  // namespace

LRESULT CALLBACK GfxStudioFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    LRESULT result = 0;
    // Painted messages return here. All others reach DefSubclassProc, and WM_NCDESTROY removes the
    // subclass first.
    if (HandlePaintMessage(window, message, wParam, [window](HDC dc) { PaintGfxStudioFrame(window, dc); }, result)) {
        return result;
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(window, GfxStudioFrameProc, id);
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK GfxSlotCardProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR data) {
    const int kind = static_cast<int>(data);
    LRESULT result = 0;
    if (HandlePaintMessage(window, message, wParam, [window, kind](HDC dc) { PaintGfxSlotCard(window, dc, kind); },
                           result)) {
        return result;
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, GfxSlotCardProc, id);
        // The card's decoration property is also removed when the card is destroyed.
        RemovePropW(window, kDecorationProperty);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK GfxSlotLabelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    LRESULT result = 0;
    if (HandlePaintMessage(window, message, wParam, [window](HDC dc) { PaintGfxSlotLabel(window, dc); }, result)) {
        return result;
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(window, GfxSlotLabelProc, id);
    result = DefSubclassProc(window, message, wParam, lParam);
    // The label is invalidated after the default handling has stored the new text or font, so the
    // next paint uses it.
    if (message == WM_SETTEXT || message == WM_SETFONT) InvalidateRect(window, nullptr, FALSE);
    return result;
}

}  // namespace qor
