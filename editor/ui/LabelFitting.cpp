// Labels in the room their buttons have: measured in the interface fonts, shown smaller when
// their own font is too wide, and as a tooltip when even the compact font is.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "core/Translation.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// The size at which the whole measurement cache is emptied at once; entries are never evicted one
// by one.
constexpr std::size_t kMaxMeasuredTexts = 1024;
constexpr COLORREF kTipBackground = RGB(14, 20, 28);
constexpr COLORREF kTipText = RGB(225, 232, 240);

}  // namespace

int EditorApp::UiTextWidth(const std::wstring& shown, UiFontKind kind) {
    // The Compact kind uses SmallFont and the Small kind MediumFont; any other kind uses
    // LargeFont. Without a font the width is 0, so every label fits.
    const HFONT font = kind == UiFontKind::Compact ? SmallFont : kind == UiFontKind::Small ? MediumFont : LargeFont;
    if (font == nullptr) return 0;
    // The key holds the kind number, a 0x1F separator and the text, so the same text has one entry
    // per font. UiTextFits stores its answers in the same map under keys starting with "fit".
    const std::wstring key = std::to_wstring(static_cast<int>(kind)) + L"\x1F" + shown;
    const auto known = LabelWidths.find(key);
    if (known != LabelWidths.end()) return known->second;
    int width = 0;
    if (HDC dc = CreateCompatibleDC(nullptr)) {
        const HGDIOBJ old = SelectObject(dc, font);
        RECT box{0, 0, 0, 0};
        DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &box, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        SelectObject(dc, old);
        DeleteDC(dc);
        // The fonts are twice the interface size: text textures are drawn at double resolution.
        width = (box.right - box.left + 1) / 2;
    }
    if (LabelWidths.size() >= kMaxMeasuredTexts) LabelWidths.clear();
    LabelWidths.emplace(key, width);
    return width;
}

bool EditorApp::UiTextFits(const std::wstring& shown, const RECT& rect, UINT flags, UiFontKind kind) {
    const HFONT font = kind == UiFontKind::Compact ? SmallFont : kind == UiFontKind::Small ? MediumFont : LargeFont;
    if (font == nullptr) return true;
    // Twice the box: the fonts are twice the interface size.
    const LONG width = 2 * (rect.right - rect.left);
    const LONG height = 2 * (rect.bottom - rect.top);
    // Only the single-line and word-break flags change the measured size, so calls differing only
    // in alignment share one cache entry.
    const UINT layout = flags & (DT_SINGLELINE | DT_WORDBREAK);
    const std::wstring key = L"fit" + std::to_wstring(static_cast<int>(kind)) + L"\x1F" + std::to_wstring(width) +
                             L"x" + std::to_wstring(height) + L":" + std::to_wstring(layout) + L"\x1F" + shown;
    const auto known = LabelWidths.find(key);
    if (known != LabelWidths.end()) return known->second != 0;
    bool fits = true;
    if (HDC dc = CreateCompatibleDC(nullptr)) {
        const HGDIOBJ old = SelectObject(dc, font);
        RECT box{0, 0, width, 0};
        DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &box, DT_CALCRECT | DT_NOPREFIX | layout);
        SelectObject(dc, old);
        DeleteDC(dc);
        // With word break the text wraps at `width`, so its height decides the fit.
        fits = box.right <= width && box.bottom <= height;
    }
    if (LabelWidths.size() >= kMaxMeasuredTexts) LabelWidths.clear();
    LabelWidths.emplace(key, fits ? 1 : 0);
    return fits;
}

UiFontKind EditorApp::FittingFontKind(const std::wstring& shown, const RECT& rect, UINT flags, UiFontKind kind) {
    // Moves from Normal to Small to Compact while the text does not fit. Compact is returned even
    // when it does not fit either.
    while (kind != UiFontKind::Compact && !UiTextFits(shown, rect, flags, kind)) {
        kind = kind == UiFontKind::Normal ? UiFontKind::Small : UiFontKind::Compact;
    }
    return kind;
}

LabelForm EditorApp::FitUiLabel(const std::wstring& label, int width, bool compact) {
    const std::wstring shown = Translate(label);
    // The translated text is measured. A normal button keeps its own font when it fits in the
    // Small kind, else it uses the compact font, else it shows the icon alone. With width 116, a
    // Small width of 130 and a Compact width of 110 give kCompact. A compact button only tries the
    // Compact kind.
    if (!compact && UiTextWidth(shown, UiFontKind::Small) <= width) return LabelForm::kOwn;
    if (UiTextWidth(shown, UiFontKind::Compact) <= width) return compact ? LabelForm::kOwn : LabelForm::kCompact;
    return LabelForm::kIconOnly;
}

// Runs every frame for each toolbar button. An empty label removes the button's tip. The tooltip
// window is created on the first non-empty tip, with its colours set once.
void EditorApp::SetToolbarTip(int index, const std::wstring& label) {
    if (index < 0 || index >= static_cast<int>(ToolbarTipTexts.size()) || MainWindow == nullptr) return;
    const std::wstring text = label.empty() ? std::wstring() : Translate(label);
    std::wstring& stored = ToolbarTipTexts[static_cast<std::size_t>(index)];
    if (text.empty() && stored.empty()) return;
    if (ToolbarTips == nullptr) {
        ToolbarTips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, MainWindow, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        if (ToolbarTips == nullptr) return;
        SendMessageW(ToolbarTips, TTM_SETTIPBKCOLOR, kTipBackground, 0);
        SendMessageW(ToolbarTips, TTM_SETTIPTEXTCOLOR, kTipText, 0);
    }
    const UiRect& r = ToolbarButtonRects[static_cast<std::size_t>(index)];
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // TTF_SUBCLASS lets the tooltip control watch the main window's mouse messages itself.
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = MainWindow;
    tool.uId = static_cast<UINT_PTR>(index);
    tool.rect = RECT{static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
                     static_cast<LONG>(r.bottom)};
    if (text.empty()) {
        SendMessageW(ToolbarTips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        stored.clear();
        return;
    }
    const bool known = !stored.empty();
    RECT& placed = ToolbarTipRects[static_cast<std::size_t>(index)];
    // An unchanged text and rectangle send no messages.
    if (known && stored == text && EqualRect(&placed, &tool.rect)) return;  // drawn every frame
    placed = tool.rect;
    stored = text;
    // The text pointer refers to the string kept in ToolbarTipTexts.
    tool.lpszText = stored.data();
    // An existing tip gets its new rectangle and text; a tip not yet registered is added.
    if (known) {
        SendMessageW(ToolbarTips, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageW(ToolbarTips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    } else {
        SendMessageW(ToolbarTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

}  // namespace qor
