/*
 * Provides the owner-drawn popup menu for picking the interface language. CreateLanguageMenu adds
 * one item per language, with ids counted from kLanguageMenuFirstId. The owning window must pass
 * WM_MEASUREITEM and WM_DRAWITEM to HandleLanguageMenuItemDraw, which sizes each item and draws
 * its background, a bar for the current language, a small flag, the language code and the native
 * name. PaintLanguageFlag computes each flag pixel by pixel from shape tests in FlagPixel, so no
 * image resources are needed.
 */
#include "core/LanguagePicker.h"

#include <cmath>

#include "core/Translation.h"

namespace qor {

// Indexed by language, in the same order as LanguageCodes and the cases of FlagPixel.
const wchar_t* const LanguageNativeNames[kLanguageCount] = {L"English",          L"Deutsch",      L"T\u00FCrk\u00E7e",
                                                            L"Rom\u00E2n\u0103", L"Polski",       L"Portugu\u00EAs",
                                                            L"Espa\u00F1ol",     L"Fran\u00E7ais"};

namespace {

// The flag colours are 0xAARRGGBB values, which is the byte order a 32-bit BI_RGB bitmap reads
// from a little-endian uint32. The menu colours below use RGB, whose COLORREF keeps red in the low
// byte, so the two sets cannot be swapped.
constexpr std::uint32_t kRed = 0xFFCE2237;
constexpr std::uint32_t kWhite = 0xFFF5F5F5;
constexpr std::uint32_t kBlue = 0xFF123783;
constexpr std::uint32_t kBlack = 0xFF171717;
constexpr std::uint32_t kGold = 0xFFFFCC22;
constexpr std::uint32_t kGreen = 0xFF087344;

constexpr COLORREF kMenuBackground = RGB(0x17, 0x1D, 0x26);
constexpr COLORREF kMenuSelected = RGB(0x13, 0x6F, 0x5B);
constexpr COLORREF kMenuCurrentBar = RGB(0x1F, 0xCF, 0x9D);
constexpr COLORREF kMenuText = RGB(0xE1, 0xE6, 0xF0);
constexpr int kItemWidth = 212;
constexpr int kItemHeight = 36;

// Three bands across (left, middle, right) or down (top, middle, bottom).
std::uint32_t Thirds(double t, std::uint32_t first, std::uint32_t second, std::uint32_t third) {
    // The bands split at exactly one third and two thirds, so t = 0.5 falls into the second band.
    return t < 1.0 / 3.0 ? first : (t < 2.0 / 3.0 ? second : third);
}

// u runs left to right and v top to bottom, each between 0 and 1 at pixel centres. Each case
// returns the colour of the shape that covers that point, and a later test overrides an earlier
// one.
std::uint32_t FlagPixel(int language, double u, double v) {
    switch (language) {
        case 0: {
            // d is the distance, in uv units, to the nearer of the two diagonals; it gives a thin
            // red band inside a wider white one. The crosses tested afterwards paint over both.
            const double d = std::fmin(std::fabs(u - v), std::fabs(u + v - 1.0));
            std::uint32_t c = d < 0.037 ? kRed : (d < 0.095 ? kWhite : kBlue);
            if (std::fabs(u - 0.5) < 0.13 || std::fabs(v - 0.5) < 0.16) c = kWhite;
            if (std::fabs(u - 0.5) < 0.065 || std::fabs(v - 0.5) < 0.085) c = kRed;
            return c;
        }
        case 1:
            return Thirds(v, kBlack, kRed, kGold);
        case 2: {
            const double y = v - 0.5;
            const double cx = 1.6 * (u - 0.4);
            // The crescent is a disc minus a smaller disc shifted right. The star is a polar test
            // whose radius limit varies with cos(5a), and std::remainder folds the angle so that
            // the five points repeat.
            const bool disc = cx * cx + y * y < 0.0625;
            const double ix = cx - 0.073;
            const bool cut = ix * ix + y * y < 0.047;
            const double x = 1.6 * (u - 0.63);
            const double r = std::sqrt(x * x + y * y);
            const double a = std::remainder(std::atan2(y, x), 1.2566371);
            const bool star = r < (std::cos(5.0 * a) * 0.42 + 0.58) * 0.115;
            return (disc && !cut) || star ? kWhite : kRed;
        }
        case 3:
            return Thirds(u, kBlue, kGold, kRed);
        case 4:
            return v < 0.5 ? kWhite : kRed;
        case 5: {
            const double cx = 1.6 * (u - 0.4);
            const double q = cx * cx + (v - 0.5) * (v - 0.5);
            if (q < 0.014) return kRed;
            if (q < 0.023) return kWhite;
            if (q < 0.06) return kGold;
            return u < 0.4 ? kGreen : kRed;
        }
        case 6: {
            if (u > 0.23 && u < 0.32 && v > 0.36 && v < 0.66) return kRed;
            return v < 0.25 || v > 0.75 ? kRed : kGold;
        }
        default:
            return Thirds(u, kBlue, kWhite, kRed);
    }
}

// The ids form a half-open range, so kLanguageMenuFirstId + kLanguageCount belongs to no language.
bool IsLanguageItemId(UINT id) { return id >= kLanguageMenuFirstId && id < kLanguageMenuFirstId + kLanguageCount; }

// Kept for the program's life: the menu may be open whenever the user clicks.
HBRUSH MenuBackgroundBrush() {
    static const HBRUSH brush = CreateSolidBrush(kMenuBackground);
    return brush;
}

HFONT MenuItemFont() {
    static const HFONT font =
        CreateFontW(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI");
    return font;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    // This brush is created and deleted on each fill, unlike the shared background brush, because
    // the colour varies per call.
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void DrawLanguageItem(const DRAWITEMSTRUCT& item) {
    const int language = static_cast<int>(item.itemID - kLanguageMenuFirstId);
    const HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    // SaveDC and RestoreDC undo the font, colours, background mode, stretch mode and brush origin
    // set below, leaving the DC as the system handed it over.
    const int saved = SaveDC(dc);
    FillSolid(dc, r, (item.itemState & ODS_SELECTED) != 0 ? kMenuSelected : kMenuBackground);
    if (language == CurrentLanguageIndex()) FillSolid(dc, RECT{r.left, r.top, r.left + 3, r.bottom}, kMenuCurrentBar);

    const std::vector<std::uint32_t> flag = PaintLanguageFlag(language);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kLanguageFlagWidth;
    info.bmiHeader.biHeight = -kLanguageFlagHeight;  // top-down, as painted
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, HALFTONE);
    // HALFTONE stretching requires the brush origin to be set after the mode is chosen.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    // The flag is scaled to 26 by 16 pixels and centred vertically: in a 36-pixel item with top 0
    // it starts at y = (0 + 36 - 16) / 2 = 10.
    StretchDIBits(dc, r.left + 12, (r.top + r.bottom - 16) / 2, 26, 16, 0, 0, kLanguageFlagWidth, kLanguageFlagHeight,
                  flag.data(), &info, DIB_RGB_COLORS, SRCCOPY);

    const std::wstring text = L"| " + LanguageCodeUpper(language) + L"   " + LanguageNativeNames[language];
    // The text starts 48 pixels in, past the flag's right edge at 12 + 26 = 38.
    RECT textRect{r.left + 48, r.top, r.right - 10, r.bottom};
    SelectObject(dc, MenuItemFont());
    SetTextColor(dc, kMenuText);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    RestoreDC(dc, saved);
}

}  // namespace

std::vector<std::uint32_t> PaintLanguageFlag(int languageIndex) {
    // An index outside 0 to kLanguageCount - 1 yields a buffer of all-zero pixels rather than a
    // failure.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kLanguageFlagWidth * kLanguageFlagHeight), 0u);
    if (languageIndex < 0 || languageIndex >= kLanguageCount) return pixels;
    for (int row = 0; row < kLanguageFlagHeight; ++row) {
        const double v = (row + 0.5) / kLanguageFlagHeight;
        for (int column = 0; column < kLanguageFlagWidth; ++column) {
            const double u = (column + 0.5) / kLanguageFlagWidth;
            pixels[static_cast<std::size_t>(row * kLanguageFlagWidth + column)] = FlagPixel(languageIndex, u, v);
        }
    }
    return pixels;
}

std::wstring LanguageCodeUpper(int languageIndex) {
    if (languageIndex < 0 || languageIndex >= kLanguageCount) return std::wstring();
    std::wstring code = LanguageCodes[languageIndex];
    for (wchar_t& c : code) {
        // Only ASCII letters are upper-cased; any other character in a code stays as it is.
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return code;
}

HMENU CreateLanguageMenu() {
    const HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return nullptr;
    MENUINFO info{};
    info.cbSize = sizeof(info);
    // MIM_BACKGROUND gives the menu a background brush for the parts that the owner-drawn items do
    // not paint.
    info.fMask = MIM_BACKGROUND;
    info.hbrBack = MenuBackgroundBrush();
    SetMenuInfo(menu, &info);
    for (int language = 0; language < kLanguageCount; ++language) {
        // The item data of an owner-drawn item is the pointer-sized value given as its text.
        AppendMenuW(menu, MF_OWNERDRAW, kLanguageMenuFirstId + static_cast<UINT>(language),
                    reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(language)));
    }
    return menu;
}

bool HandleLanguageMenuItemDraw(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    // A null lParam cannot point to a measure or draw structure, so the message is left to the
    // caller.
    if (lParam == 0) return false;
    if (message == WM_MEASUREITEM) {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Returning false for other controls and ids lets the caller handle owner-drawn items that
        // are not languages.
        if (item->CtlType != ODT_MENU || !IsLanguageItemId(item->itemID)) return false;
        item->itemWidth = kItemWidth;
        item->itemHeight = kItemHeight;
        // TRUE as the result tells the system that the message was handled.
        result = TRUE;
        return true;
    }
    if (message == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlType != ODT_MENU || !IsLanguageItemId(item->itemID)) return false;
        DrawLanguageItem(*item);
        result = TRUE;
        return true;
    }
    return false;
}

}  // namespace qor
