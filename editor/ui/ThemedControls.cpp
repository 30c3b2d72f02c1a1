// Themed child controls: creation, the subclass that paints them and keeps their checked
// state, and the hook that their window procedure calls first.

#include "editor/ui/ThemedControls.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <cwchar>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "core/Translation.h"
#include "core/TranslatedWindows.h"

namespace qor {

namespace {

// The dark palette: window background, field background, button face, pressed or checked fill,
// border, accent, and normal and muted text.
constexpr COLORREF kWindowColour = RGB(23, 29, 38);
constexpr COLORREF kControlColour = RGB(14, 20, 28);
constexpr COLORREF kFaceColour = RGB(31, 39, 50);
constexpr COLORREF kPressedColour = RGB(19, 112, 91);
constexpr COLORREF kBorderColour = RGB(55, 67, 82);
constexpr COLORREF kAccentColour = RGB(31, 207, 157);
constexpr COLORREF kTextColour = RGB(225, 232, 240);
constexpr COLORREF kMutedColour = RGB(142, 156, 174);

// Window property names for the button kind, the checked flag, an icon override and an icon-only
// marker; WM_NCDESTROY removes all four.
constexpr wchar_t kKindProperty[] = L"QorButtonKind";
constexpr wchar_t kCheckedProperty[] = L"QorButtonChecked";
constexpr wchar_t kIconProperty[] = L"QorButtonIcon";
constexpr wchar_t kIconOnlyProperty[] = L"DivozeIconOnly";

// The kind is the button's original type bits plus one (see CreateThemedControl), so 0 means the
// window has no kind property, as with a combo box. For example, BS_AUTOCHECKBOX (3) is stored as
// kind 4.
int ButtonKind(HWND window) { return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(window, kKindProperty))); }

// Class names longer than 31 characters are cut off; every name compared in this file is shorter.
std::wstring ClassOf(HWND window) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    return name;
}

bool IsClass(HWND window, const wchar_t* name) { return _wcsicmp(ClassOf(window).c_str(), name) == 0; }

// The kit's text sizes in pixels, its own first; labels keep their words and get smaller instead.
constexpr int kTextHeights[] = {14, 12, 11, 10};
using TextSizes = std::array<HFONT, std::size(kTextHeights)>;

// Built once on first use and kept for the life of the process, so controls can hold these handles
// as their font. A negative height asks for a character height in pixels.
const TextSizes& TextFonts() {
    static const TextSizes fonts = [] {
        TextSizes made{};
        for (std::size_t i = 0; i < made.size(); ++i) {
            made[i] = CreateFontW(-kTextHeights[i], 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI");
        }
        return made;
    }();
    return fonts;
}

// While ThemedTextsOf paints a control, the texts drawn land here.
std::vector<ThemedTextDraw>* g_recordedTexts = nullptr;

// Measures with DT_CALCRECT at the room's width, keeping only the line-breaking flags. The text
// fits when the measured box is no wider and no taller than the room. The DC's font is restored
// before returning.
bool FitsRoom(HDC dc, const std::wstring& text, const RECT& room, UINT flags, HFONT font) {
    const HGDIOBJ old = SelectObject(dc, font);
    const LONG width = room.right - room.left;
    RECT need{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &need,
              DT_CALCRECT | DT_NOPREFIX | (flags & (DT_SINGLELINE | DT_WORDBREAK)));
    SelectObject(dc, old);
    return need.right - need.left <= width && need.bottom - need.top <= room.bottom - room.top;
}

// Draws the text in the largest kit size that fits its room; the DC's font is left as it was.
void DrawFittedText(HDC dc, const std::wstring& text, RECT room, UINT flags) {
    // Tries 14, 12, 11 and 10 pixels in that order. If none fits, the smallest is used and the
    // draw flags decide the clipping or ellipsis. For example, a label needing 120 px at 14 and
    // 100 px at 12 in a 105 px room is drawn at 12.
    HFONT font = TextFonts().back();
    for (HFONT size : TextFonts()) {
        if (FitsRoom(dc, text, room, flags, size)) {
            font = size;
            break;
        }
    }
    // Records the text, room, flags and chosen font when a recording from ThemedTextsOf is active.
    if (g_recordedTexts != nullptr) g_recordedTexts->push_back({text, room, flags, font});
    const HGDIOBJ old = SelectObject(dc, font);
    if ((flags & (DT_WORDBREAK | DT_VCENTER)) == (DT_WORDBREAK | DT_VCENTER)) {
        // DrawTextW centres single lines only: wrapped lines are centred here.
        RECT need{0, 0, room.right - room.left, 0};
        DrawTextW(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        // Example: a room 40 px tall holding wrapped text that needs 28 px moves its top down by
        // 6. Overflowing text is clamped to a shift of 0 and starts at the top.
        room.top += std::max((room.bottom - room.top - need.bottom) / 2, 0L);
    }
    DrawTextW(dc, text.c_str(), -1, &room, flags);
    SelectObject(dc, old);
}

// Reads at most limit−1 characters. The zero-filled buffer still yields a terminated, possibly
// empty, string if GetWindowTextW fails.
std::wstring WindowText(HWND window, int limit) {
    std::vector<wchar_t> text(static_cast<std::size_t>(limit), L'\0');
    GetWindowTextW(window, text.data(), limit);
    return text.data();
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Selects the hollow brush so only the outline is drawn. The origin defaults to the client's
// top-left corner.
void RoundedBorder(HDC dc, int right, int bottom, int corner, COLORREF colour, int left = 0, int top = 0) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    RoundRect(dc, left, top, right, bottom, corner, corner);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// Fixed text colours by control id; every other id gets the normal text colour.
COLORREF TextColourFor(int controlId) {
    if (controlId == 1120 || controlId == 1122) return kAccentColour;
    if (controlId == 1124) return kMutedColour;
    return kTextColour;
}

// The item's text read with a buffer of its own length; a failed query gives no text.
std::wstring ComboItemText(HWND combo, UINT item) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, item, 0);
    if (length == CB_ERR || length < 0) return {};
    // One extra character for the terminator that CB_GETLBTEXT writes.
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, L'\0');
    if (SendMessageW(combo, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data())) == CB_ERR) return {};
    return text.data();
}

void DrawComboItem(const DRAWITEMSTRUCT& item) {
    FillSolid(item.hDC, item.rcItem, (item.itemState & ODS_SELECTED) ? kPressedColour : kControlColour);
    // An item id of −1 has no item to draw, for example in an empty list, so only the background
    // is filled.
    if (item.itemID == static_cast<UINT>(-1)) return;
    // The stored item text is passed through TranslateExact before drawing.
    const std::wstring text = TranslateExact(ComboItemText(item.hwndItem, item.itemID));
    HGDIOBJ oldFont = SelectObject(item.hDC, ThemedFont());
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, kTextColour);
    RECT box = item.rcItem;
    box.left += 8;
    DrawFittedText(item.hDC, text, box, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(item.hDC, oldFont);
}

// A 12 px font at weight 600 for key caps, created once on first use.
HFONT KeyCapFont() {
    static const HFONT font = CreateFontW(-12, 0, 0, 0, 600, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                                          CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                          L"Segoe UI");
    return font;
}

int TextWidth(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// One line of a shortcut table: key caps before the tab, the description after it.
void DrawShortcutLine(HDC dc, const std::wstring& line, int y, int w) {
    // A line without a tab is drawn as a heading: icon kind 9 at x 12 and the text from x 38.
    constexpr UINT kOneLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    const std::size_t tab = line.find(L'\t');
    if (tab == std::wstring::npos) {
        DrawThemedIcon(dc, 9, 12, y + 2, kAccentColour);
        DrawFittedText(dc, line, RECT{38, y - 3, w - 12, y + 23}, kOneLine);
        return;
    }
    int x = 12;
    HGDIOBJ oldFont = SelectObject(dc, KeyCapFont());
    const std::wstring keys = line.substr(0, tab);
    std::size_t at = 0;
    // Splits the key part at whitespace into tokens. For example, "Ctrl + S" gives a "Ctrl" cap, a
    // "+" separator and an "S" cap, each followed by a 4 px gap.
    while (at < keys.size()) {
        if (iswspace(keys[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < keys.size() && !iswspace(keys[end])) ++end;
        const std::wstring token = keys.substr(at, end - at);
        at = end;
        int width = 0;
        // "+" and "/" are drawn as bare muted separators. Every other token becomes a bordered cap
        // at least 23 px wide.
        if (token == L"+" || token == L"/") {
            width = TextWidth(dc, token) + 6;
            SetTextColor(dc, kMutedColour);
            RECT cell{x, y, x + width, y + 20};
            DrawTextW(dc, token.c_str(), -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        } else {
            width = std::max(TextWidth(dc, token) + 14, 23);
            RECT cap{x, y, x + width, y + 20};
            FillRect(dc, &cap, ThemedControlBrush());
            RoundedBorder(dc, x + width, y + 20, 4, RGB(76, 95, 113), x, y);
            SetTextColor(dc, kTextColour);
            DrawTextW(dc, token.c_str(), -1, &cap, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        }
        // A key cap grows with its text; recorded all the same, for the glyphs of its font.
        if (g_recordedTexts != nullptr) {
            g_recordedTexts->push_back({token, RECT{x, y, x + width, y + 20}, DT_SINGLELINE, KeyCapFont()});
        }
        x += width + 4;
    }
    SelectObject(dc, oldFont);
    SetTextColor(dc, kTextColour);
    const std::wstring description = line.substr(tab + 1);
    // The description column starts at x 216, unless the caps reach past 208; then it starts 8 px
    // after them.
    DrawFittedText(dc, description, RECT{std::max(x + 8, 216), y - 3, w - 12, y + 23}, kOneLine);
}

// Paints ids 1120 to 1124. Ids 1120 and 1122 get one accent line with an icon. Id 1124 gets a
// darker block with an accent bar and wrapped muted text. The remaining ids draw each text line as
// a shortcut line.
void PaintHelpTextBlock(HWND window, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    const int w = client.right;
    const int h = client.bottom;
    const int id = GetDlgCtrlID(window);
    FillSolid(dc, client, id == 1124 ? kControlColour : kFaceColour);
    RoundedBorder(dc, w, h, 6, kBorderColour);
    HGDIOBJ oldFont = SelectObject(dc, ThemedFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kTextColour);
    const std::wstring text = WindowText(window, 8192);
    if (id == 1120 || id == 1122) {
        DrawThemedIcon(dc, id == 1120 ? 4 : 13, 11, (h - 16) / 2, kAccentColour);
        SetTextColor(dc, kAccentColour);
        DrawFittedText(dc, text, RECT{38, 0, w, h}, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    } else if (id == 1124) {
        const RECT bar{1, 7, 4, h - 7};
        FillSolid(dc, bar, kAccentColour);
        SetTextColor(dc, kMutedColour);
        DrawFittedText(dc, text, RECT{14, 7, w - 14, h}, DT_WORDBREAK | DT_NOPREFIX);
    } else {
        int y = 5;
        std::size_t start = 0;
        // Lines are 26 px apart starting at y 5, and drawing stops once a 21 px line no longer
        // fits. For example, with h = 100 lines are drawn at 5, 31 and 57, and 83 is skipped
        // because 83+21 > 100. `start <= size` still draws a final line or an empty text once.
        while (start <= text.size() && y + 21 <= h) {
            const std::size_t end = std::min(text.find(L'\n', start), text.size());
            DrawShortcutLine(dc, text.substr(start, end - start), y, w);
            y += 26;
            start = end + 1;
        }
    }
    SelectObject(dc, oldFont);
}

}  // namespace

// Both brushes are created on first use and kept for the process, so they can be returned from
// WM_CTLCOLOR* handlers.
HBRUSH ThemedDialogBrush() {
    static const HBRUSH brush = CreateSolidBrush(kWindowColour);
    return brush;
}

HBRUSH ThemedControlBrush() {
    static const HBRUSH brush = CreateSolidBrush(kControlColour);
    return brush;
}

// The largest kit size, 14 px.
HFONT ThemedFont() { return TextFonts().front(); }

// Paints the control into a memory DC while g_recordedTexts points at the local list, so every
// fitted text and key cap is returned with its room and font. Edits and controls this kit does not
// paint give an empty list. The pointer is cleared afterwards, so ordinary painting records
// nothing.
std::vector<ThemedTextDraw> ThemedTextsOf(HWND control) {
    std::vector<ThemedTextDraw> texts;
    if (control == nullptr || IsClass(control, L"EDIT")) return texts;
    const int id = GetDlgCtrlID(control);
    const bool painted = IsClass(control, L"BUTTON") || IsClass(control, L"COMBOBOX") || (id >= 1120 && id <= 1124);
    if (!painted) return texts;
    if (HDC dc = CreateCompatibleDC(nullptr)) {
        g_recordedTexts = &texts;
        PaintThemedControl(control, dc);
        g_recordedTexts = nullptr;
        DeleteDC(dc);
    }
    return texts;
}

// Repeats the fit measurement for a recorded draw. Failing to create a DC also reports false.
bool ThemedTextFits(const ThemedTextDraw& draw) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return false;
    const bool fits = FitsRoom(dc, draw.text, draw.room, draw.flags, draw.font);
    DeleteDC(dc);
    return fits;
}

int ThemedIconForControlId(int controlId) {
    struct Row {
        int kind;
        std::vector<int> ids;
    };
    static const Row rows[] = {
        {1, {952, 954, 956, 957, 958, 960, 973, 979, 991, 1112, 1401}},
        {2, {606, 608, 850, 968, 969, 1402, 1403, 1461, 1611}},
        {3, {607, 961, 962, 963, 978}},
        {4, {604, 617, 992, 1110, 1214, 1421, 1422, 1610}},
        {5, {614, 1111, 1463}},
        {6, {615}},
        {7, {611}},
        {8, {610}},
        {9, {612, 613}},
        {10, {941, 970, 1440}},
        {11, {942, 975}},
        {12, {940, 1420}},
        {13, {609, 618, 619, 620, 621, 943}},
        {14, {983, 1612}},
    };
    // A linear search in which the first row listing the id wins; 0 means the control gets no
    // icon.
    for (const Row& row : rows) {
        for (int id : row.ids) {
            if (id == controlId) return row.kind;
        }
    }
    return 0;
}

void DrawThemedIcon(HDC dc, int kind, int x, int y, COLORREF colour) {
    // Draws a 16×16 outline icon with its top-left corner at (x, y) using a 1 px pen; kinds
    // outside 1 to 30 draw nothing. The hollow brush makes Rectangle and Ellipse draw outlines
    // only.
    if (kind < 1 || kind > 30) return;
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    // The first point moves the pen and each following point draws a line. Every shape helper
    // offsets its coordinates by (x, y).
    const auto path = [&](std::initializer_list<POINT> points) {
        bool first = true;
        for (const POINT& p : points) {
            if (first) {
                MoveToEx(dc, x + p.x, y + p.y, nullptr);
                first = false;
            } else {
                LineTo(dc, x + p.x, y + p.y);
            }
        }
    };
    const auto line = [&](int x1, int y1, int x2, int y2) { path({{x1, y1}, {x2, y2}}); };
    const auto rect = [&](int l, int t, int r, int b) { Rectangle(dc, x + l, y + t, x + r, y + b); };
    const auto ellipse = [&](int l, int t, int r, int b) { Ellipse(dc, x + l, y + t, x + r, y + b); };
    const auto arc = [&](int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
        Arc(dc, x + l, y + t, x + r, y + b, x + x1, y + y1, x + x2, y + y2);
    };
    switch (kind) {
        case 2:
            rect(2, 2, 15, 15);
            rect(5, 2, 12, 7);
            rect(5, 10, 12, 15);
            break;
        case 3:
            line(2, 4, 14, 4);
            line(6, 2, 10, 2);
            path({{4, 5}, {5, 15}, {11, 15}, {12, 5}});
            line(7, 7, 7, 12);
            line(9, 7, 9, 12);
            break;
        case 4:
            ellipse(3, 3, 14, 14);
            line(8, 0, 8, 16);
            line(0, 8, 16, 8);
            break;
        case 5:
            path({{4, 11}, {12, 2}, {15, 5}, {7, 13}, {2, 15}, {4, 11}});
            break;
        case 6:
            path({{2, 10}, {10, 2}, {15, 7}, {7, 15}, {2, 10}});
            line(3, 15, 15, 15);
            break;
        case 7:
            path({{8, 1}, {2, 10}, {3, 14}, {8, 16}, {13, 14}, {14, 10}, {8, 1}});
            break;
        case 8:
            path({{2, 3}, {8, 1}, {14, 3}, {13, 11}, {8, 16}, {3, 11}, {2, 3}});
            break;
        case 9:
            path({{8, 1}, {10, 6}, {16, 6}, {12, 10}, {13, 15}, {8, 12}, {3, 15}, {4, 10}, {0, 6}, {6, 6}, {8, 1}});
            break;
        case 10:
            rect(1, 2, 16, 15);
            ellipse(4, 4, 7, 7);
            path({{2, 13}, {7, 8}, {10, 11}, {13, 7}, {15, 12}});
            break;
        case 11:
        case 15:
            ellipse(5, 1, 12, 8);
            path({{4, 15}, {4, 11}, {8, 9}, {13, 11}, {13, 15}});
            break;
        case 12:
            path({{4, 2}, {14, 8}, {4, 14}, {4, 2}});
            break;
        case 13:
            ellipse(4, 4, 13, 13);
            line(8, 0, 8, 4);
            line(8, 12, 8, 16);
            line(0, 8, 4, 8);
            line(12, 8, 16, 8);
            break;
        case 14:
            line(0, 8, 16, 8);
            line(8, 0, 8, 16);
            line(0, 8, 3, 5);
            line(0, 8, 3, 11);
            line(16, 8, 13, 5);
            line(16, 8, 13, 11);
            line(8, 0, 5, 3);
            line(8, 0, 11, 3);
            break;
        case 16:
            path({{2, 2}, {5, 1}, {6, 4}, {10, 4}, {11, 1}, {14, 2}, {16, 6}, {13, 8}, {12, 6}, {12, 15}, {4, 15},
                  {4, 6}, {3, 8}, {0, 6}, {2, 2}});
            line(8, 5, 8, 12);
            break;
        case 17:
            rect(1, 1, 16, 16);
            line(4, 1, 4, 15);
            line(12, 1, 12, 15);
            line(1, 5, 4, 5);
            line(1, 10, 4, 10);
            line(12, 5, 15, 5);
            line(12, 10, 15, 10);
            path({{6, 5}, {10, 8}, {6, 11}, {6, 5}});
            break;
        case 18:
            line(6, 1, 6, 13);
            line(0, 7, 12, 7);
            line(2, 3, 10, 11);
            line(2, 11, 10, 3);
            line(13, 10, 13, 16);
            line(10, 13, 16, 13);
            line(13, 0, 13, 4);
            line(11, 2, 15, 2);
            break;
        case 19:
            path({{8, 1}, {14, 6}, {8, 15}, {2, 6}, {8, 1}});
            line(3, 6, 13, 6);
            path({{8, 1}, {6, 6}, {8, 14}});
            line(14, 0, 14, 4);
            line(12, 2, 16, 2);
            break;
        case 20:
            path({{3, 6}, {1, 1}, {6, 4}});
            path({{10, 4}, {15, 1}, {13, 6}});
            path({{3, 6}, {3, 11}, {6, 15}, {10, 15}, {13, 11}, {13, 6}});
            path({{3, 6}, {6, 4}, {10, 4}, {13, 6}});
            line(5, 8, 7, 9);
            line(9, 9, 11, 8);
            line(6, 12, 10, 12);
            break;
        case 21:
            path({{3, 3}, {12, 8}, {3, 13}, {3, 3}});
            line(15, 3, 15, 13);
            break;
        case 23:
            path({{1, 8}, {6, 13}, {15, 3}});
            break;
        case 24:
            arc(2, 2, 15, 15, 12, 3, 3, 6);
            line(2, 1, 2, 6);
            line(2, 6, 7, 6);
            break;
        case 25:
            path({{2, 5}, {5, 5}, {6, 2}, {11, 2}, {12, 5}, {15, 5}, {15, 14}, {1, 14}, {1, 5}, {2, 5}});
            ellipse(5, 6, 12, 13);
            break;
        case 26:
            rect(3, 2, 6, 15);
            rect(10, 2, 13, 15);
            break;
        case 27:
            ellipse(1, 1, 16, 16);
            line(8, 7, 8, 13);
            line(6, 12, 10, 12);
            ellipse(7, 4, 10, 7);
            break;
        case 28:
            ellipse(1, 1, 16, 16);
            arc(5, 4, 12, 10, 5, 6, 9, 9);
            line(9, 9, 8, 11);
            line(8, 12, 8, 14);
            break;
        case 29:
            path({{4, 12}, {13, 3}, {16, 1}, {14, 5}, {6, 13}});
            line(3, 9, 9, 15);
            line(1, 15, 4, 12);
            line(2, 16, 5, 13);
            break;
        case 30:
            path({{8, 6}, {4, 2}, {0, 1}, {1, 7}, {4, 12}, {7, 14}, {8, 6}, {12, 2}, {16, 1}, {15, 7}, {12, 12},
                  {9, 14}, {8, 6}});
            line(2, 5, 6, 8);
            line(14, 5, 10, 8);
            break;
        default:  // 1, 22 and the kinds without their own shape: a folder
            path({{1, 4}, {6, 4}, {8, 6}, {15, 6}, {15, 14}, {1, 14}, {1, 4}});
            break;
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void PaintThemedControl(HWND window, HDC dc) {
    // Help-text ids take their own painter. Everything else below is a button or a combo box drawn
    // from its kind, state and text.
    const int id = GetDlgCtrlID(window);
    if (id >= 1120 && id <= 1124) {
        PaintHelpTextBlock(window, dc);
        return;
    }
    RECT client{};
    GetClientRect(window, &client);
    const int w = client.right;
    const int h = client.bottom;
    const bool combo = IsClass(window, L"COMBOBOX");
    const std::wstring text = WindowText(window, 32768);
    const int kind = ButtonKind(window);
    // Only kinds 3, 4 and 10 have a check state, and the subclass keeps it in a property.
    const bool checkable = !combo && (kind == 3 || kind == 4 || kind == 10);
    const bool checked = checkable && SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
    const bool pushed = !combo && (SendMessageW(window, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    // Kind 2 (a default push button) is always drawn filled like a pressed button, with an accent
    // border.
    const bool isDefault = !combo && kind == 2;
    const bool enabled = IsWindowEnabled(window) != FALSE;

    // Checked, pushed or default controls get the pressed fill. A merely pushed button keeps the
    // plain border instead of the accent.
    if (checked || pushed || isDefault) {
        FillSolid(dc, client, kPressedColour);
        RoundedBorder(dc, w, h, 5, (checked || isDefault) ? kAccentColour : kBorderColour);
    } else {
        FillSolid(dc, client, combo ? kControlColour : kFaceColour);
        RoundedBorder(dc, w, h, 5, kBorderColour);
    }
    HGDIOBJ oldFont = SelectObject(dc, ThemedFont());
    SetBkMode(dc, TRANSPARENT);
    const COLORREF textColour = enabled ? kTextColour : kMutedColour;
    SetTextColor(dc, textColour);
    int textX = 10;
    // The check-box kinds get a 12 px box, vertically centred at x 9, with a 2 px tick when
    // checked; the label moves to x 30. Radio kind 10 has no box and shows its state only through
    // the fill.
    if (!combo && (kind == 3 || kind == 4)) {
        const int c = (h - 12) / 2;
        const RECT box{9, c, 21, c + 12};
        FrameRect(dc, &box, ThemedControlBrush());
        if (checked) {
            HPEN pen = CreatePen(PS_SOLID, 2, kAccentColour);
            HGDIOBJ oldPen = SelectObject(dc, pen);
            MoveToEx(dc, 11, c + 6, nullptr);
            LineTo(dc, 14, c + 9);
            LineTo(dc, 19, c + 3);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
        textX = 30;
    }
    const bool iconOnly = !combo && GetPropW(window, kIconOnlyProperty) != nullptr;
    constexpr UINT kLabelFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (!combo) {
        const INT_PTR iconProperty = reinterpret_cast<INT_PTR>(GetPropW(window, kIconProperty));
        // The icon property holds the kind plus one, so 0 falls back to the id table.
        const int icon = iconProperty != 0 ? static_cast<int>(iconProperty) - 1 : ThemedIconForControlId(id);
        // The icon gives way to a label that fits in no size beside it.
        const bool room = iconOnly || text.empty() ||
                          FitsRoom(dc, text, RECT{textX + 25, 0, w - 8, h}, kLabelFlags, TextFonts().back());
        if (icon != 0 && room) {
            COLORREF colour = checked ? kTextColour : kAccentColour;
            if (id == 610) colour = RGB(255, 70, 70);
            if (id == 611) colour = RGB(65, 160, 255);
            if (id == 612) colour = RGB(255, 220, 70);
            if (!enabled) colour = kMutedColour;
            // An icon-only button centres its icon; otherwise the icon sits at the text start and
            // the label moves 25 px right.
            DrawThemedIcon(dc, icon, iconOnly ? (w - 16) / 2 : textX, (h - 16) / 2, colour);
            textX += 25;
        }
    }
    if (!iconOnly && !text.empty()) {
        const std::wstring shown = combo ? TranslateExact(text) : text;
        // A combo box keeps 28 px on the right for its drop arrow.
        RECT room{textX, 0, combo ? w - 28 : w - 8, h};
        // A push button's label that fits in no size within the usual padding takes some of it,
        // and one that still fits in no size on one line wraps, centred.
        UINT flags = kLabelFlags;
        // This applies only to plain push buttons with neither a check box nor an icon (textX
        // still 10). Their padding shrinks from 10/8 px to 4/4 px, and word wrapping is used only
        // when that still fails.
        if (!combo && !checkable && textX == 10 && !FitsRoom(dc, shown, room, flags, TextFonts().back())) {
            room = RECT{4, 0, w - 4, h};
            if (!FitsRoom(dc, shown, room, flags, TextFonts().back())) {
                flags = DT_WORDBREAK | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
            }
        }
        DrawFittedText(dc, shown, room, flags);
    }
    // A chevron drawn in the right 18 px marks the drop-down.
    if (combo) {
        HPEN pen = CreatePen(PS_SOLID, 1, kAccentColour);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        MoveToEx(dc, w - 18, h / 2 - 2, nullptr);
        LineTo(dc, w - 13, h / 2 + 3);
        LineTo(dc, w - 8, h / 2 - 2);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    // The focus ring is inset 3 px inside the outer border.
    if (GetFocus() == window) RoundedBorder(dc, w - 3, h - 3, 4, kAccentColour, 3, 3);
    SelectObject(dc, oldFont);
}

namespace {

// A plain static keeps the kit's font while its text fits its client area as the system lays it
// out, and takes the largest smaller kit size that fits otherwise. A static given a font of its
// own by its window keeps that font.
void FitStaticFont(HWND control) {
    const auto current = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    const TextSizes& sizes = TextFonts();
    // A font not belonging to the kit is left alone.
    if (std::find(sizes.begin(), sizes.end(), current) == sizes.end()) return;
    const std::wstring text = WindowText(control, 32768);
    RECT client{};
    GetClientRect(control, &client);
    const DWORD type = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & SS_TYPEMASK;
    // Static types that lay out with wrapping are measured with wrapping; all others are measured
    // as a single line.
    const UINT flags = (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) ? DT_WORDBREAK : DT_SINGLELINE;
    HFONT font = sizes.front();
    if (HDC dc = CreateCompatibleDC(nullptr)) {
        if (!text.empty()) {
            font = sizes.back();
            for (HFONT size : sizes) {
                if (FitsRoom(dc, text, client, flags, size)) {
                    font = size;
                    break;
                }
            }
        }
        DeleteDC(dc);
    }
    // WM_SETFONT is sent only when the font changes. It raises neither WM_SETTEXT nor WM_SIZE, so
    // the subclass does not call this function again in a loop.
    if (font != current) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

LRESULT CALLBACK StaticFitSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR) {
    if (message == WM_NCDESTROY) {
        // The subclass is removed before the final message is passed on, so no callback runs for a
        // destroyed window.
        RemoveWindowSubclass(window, StaticFitSubclassProc, id);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    // Fitting runs after default handling, once the new text or size is already in place.
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    if (message == WM_SETTEXT || message == WM_SIZE) FitStaticFont(window);
    return result;
}

}  // namespace

LRESULT CALLBACK ThemedControlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                           DWORD_PTR) {
    // Edits are left to the system except for WM_PRINTCLIENT, which this kit draws as one line in
    // the field colour, 4 px from the left.
    if (IsClass(window, L"EDIT")) {
        if (message == WM_PRINTCLIENT) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            RECT client{};
            GetClientRect(window, &client);
            FillRect(dc, &client, ThemedControlBrush());
            HGDIOBJ oldFont = SelectObject(dc, ThemedFont());
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, kTextColour);
            const std::wstring text = WindowText(window, 32768);
            client.left += 4;
            DrawTextW(dc, text.c_str(), -1, &client, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            SelectObject(dc, oldFont);
            return 0;
        }
        if (message == WM_NCDESTROY) RemoveWindowSubclass(window, ThemedControlSubclassProc, id);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    const int kind = ButtonKind(window);
    if (kind == 3 || kind == 4 || kind == 10) {
        // Owner-drawn buttons keep no check state of their own, so the kit answers check messages
        // from a property. Any value other than BST_CHECKED, including indeterminate, means
        // unchecked.
        if (message == BM_GETCHECK) return GetPropW(window, kCheckedProperty) != nullptr ? BST_CHECKED : BST_UNCHECKED;
        if (message == BM_SETCHECK) {
            if (wParam == BST_CHECKED) {
                SetPropW(window, kCheckedProperty, reinterpret_cast<HANDLE>(1));
            } else {
                RemovePropW(window, kCheckedProperty);
            }
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        }
        // The release is handled before default processing, while BM_GETSTATE still reports the
        // press, so only a press that started on this button toggles it.
        const bool release = message == WM_LBUTTONUP || (message == WM_KEYUP && wParam == VK_SPACE);
        if (release && IsWindowEnabled(window) && (SendMessageW(window, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0) {
            RECT client{};
            GetClientRect(window, &client);
            // The mouse position is read as signed shorts because a captured mouse can report
            // points left of or above the client area.
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (message == WM_KEYUP || PtInRect(&client, at)) {
                // Kind 4 toggles itself. Kind 3 is not toggled here, and its state changes only
                // through BM_SETCHECK.
                if (kind == 4) {
                    const bool wasChecked = SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
                    SendMessageW(window, BM_SETCHECK, wasChecked ? BST_UNCHECKED : BST_CHECKED, 0);
                } else if (kind == 10) {
                    // Every automatic radio button of the parent is one group.
                    for (HWND sibling = GetWindow(window, GW_HWNDFIRST); sibling != nullptr;
                         sibling = GetWindow(sibling, GW_HWNDNEXT)) {
                        if (ButtonKind(sibling) == 10) {
                            SendMessageW(sibling, BM_SETCHECK, sibling == window ? BST_CHECKED : BST_UNCHECKED, 0);
                        }
                    }
                }
            }
        }
    }
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(window, &paint);
            PaintThemedControl(window, dc);
            EndPaint(window, &paint);
            return 0;
        }
        // Background erasing is skipped because every paint fills the whole client area.
        case WM_ERASEBKGND:
            return 1;
        case WM_PRINTCLIENT:
            PaintThemedControl(window, reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_NCDESTROY:
            // All four kit properties go away with the window.
            for (const wchar_t* property : {kKindProperty, kCheckedProperty, kIconProperty, kIconOnlyProperty}) {
                RemovePropW(window, property);
            }
            RemoveWindowSubclass(window, ThemedControlSubclassProc, id);
            return DefSubclassProc(window, message, wParam, lParam);
        default:
            break;
    }
    // These messages change focus, enabled state, text, check, press or selection, so the control
    // is repainted after default processing.
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    switch (message) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
        case WM_SETTEXT:
        case BM_SETCHECK:
        case BM_SETSTATE:
        case CB_SETCURSEL:
        case WM_LBUTTONUP:
            InvalidateRect(window, nullptr, FALSE);
            break;
        default:
            break;
    }
    return result;
}

HWND CreateThemedControl(HWND parent, const wchar_t* className, const wchar_t* sourceText, int controlId, int x, int y,
                         int width, int height, DWORD style) {
    // Class names are compared case-sensitively, so callers pass them in upper case.
    const bool isButton = std::wcscmp(className, L"BUTTON") == 0;
    const bool isCombo = std::wcscmp(className, L"COMBOBOX") == 0;
    const bool isStatic = std::wcscmp(className, L"STATIC") == 0;
    const bool isEdit = std::wcscmp(className, L"EDIT") == 0;
    // The caller's style is kept so that the button type bits can become the kind.
    const DWORD extra = style;
    // The low four bits are the button type. They are replaced by BS_OWNERDRAW, and the kind
    // property keeps the original type.
    if (isButton) style = (style & ~0xFu) | BS_OWNERDRAW;
    if (isStatic) style |= SS_NOPREFIX;
    // CBS_HASSTRINGS keeps item texts readable for ComboItemText in owner-drawn combo boxes.
    if (isCombo) style |= CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
    style |= WS_CHILD | WS_VISIBLE | (isStatic ? 0 : WS_TABSTOP);
    HWND control = CreateWindowTranslated(0, className, sourceText, style, x, y, width, height, parent,
                                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                                          GetModuleHandleW(nullptr), nullptr);
    if (control == nullptr) return nullptr;
    if (isButton) SetPropW(control, kKindProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>((extra & 0xF) + 1)));
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(ThemedFont()), TRUE);
    // Empty theme names turn off visual styles for the control.
    SetWindowTheme(control, L"", L"");
    if (isButton || isEdit || isCombo || (controlId >= 1120 && controlId <= 1124)) {
        SetWindowSubclass(control, ThemedControlSubclassProc, 1, 0);
    } else if (isStatic) {
        SetWindowSubclass(control, StaticFitSubclassProc, 1, 0);
        // Fits once at creation, because the subclass reacts only to later text and size changes.
        FitStaticFont(control);
    }
    // Index −1 sets the height of the selection field (25 px); list items get 26 px through
    // WM_MEASUREITEM.
    if (isCombo) SendMessageW(control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 25);
    return control;
}

// Returns true with `result` set when the message was handled; false leaves it to the caller's own
// processing.
bool HandleThemedDialogMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, ThemedDialogBrush());
            result = 1;
            return true;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Owner-draw types other than buttons and combo boxes are not handled.
            if (item->CtlType == ODT_BUTTON) {
                PaintThemedControl(item->hwndItem, item->hDC);
            } else if (item->CtlType == ODT_COMBOBOX) {
                DrawComboItem(*item);
            } else {
                return false;
            }
            result = 1;
            return true;
        }
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (item->CtlType != ODT_COMBOBOX) return false;
            item->itemHeight = 26;
            result = 1;
            return true;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            // Edit and list fields get the darker field colour; statics and buttons take the
            // dialog background.
            const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
            SetTextColor(dc, TextColourFor(GetDlgCtrlID(reinterpret_cast<HWND>(lParam))));
            SetBkColor(dc, field ? kControlColour : kWindowColour);
            result = reinterpret_cast<LRESULT>(field ? ThemedControlBrush() : ThemedDialogBrush());
            return true;
        }
        default:
            return false;
    }
}

}  // namespace qor
