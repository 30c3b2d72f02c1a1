// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include "editor/capture/GfxLayoutProbes.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/gfx/GfxStudioLayout.h"
#include "editor/gfx/GfxStudioPages.h"
#include "editor/ui/ThemedControls.h"

namespace qor {

namespace {

// Ids of the remove buttons; the icon-only branch of ControlTextFits accepts only controls with
// these ids.
constexpr std::array<int, 6> kRemoveButtons = {961, 962, 963, 1062, 1065, 1068};
// Inclusive id range of the slot cards; a child in this range that carries the decoration property
// is measured for bounds but kept out of the overlap pairs.
constexpr int kFirstSlotCard = 1131;
constexpr int kLastSlotCard = 1136;
// Icon kind that an icon-only remove button must report through ButtonIconKind; the two minimums
// are its client width and height in pixels.
constexpr int kRemoveIconKind = 3;
constexpr int kIconOnlyMinWidth = 32;
constexpr int kIconOnlyMinHeight = 24;

// An absent property reads as 0, so callers treat 0 as unset.
INT_PTR PropertyValue(HWND window, const wchar_t* name) { return reinterpret_cast<INT_PTR>(GetPropW(window, name)); }

// The class name is compared case-insensitively; a name longer than the 16-character buffer is
// truncated and then fails the compare.
bool IsButton(HWND window) {
    wchar_t name[16] = {};
    return GetClassNameW(window, name, 16) > 0 && lstrcmpiW(name, L"BUTTON") == 0;
}

// Selects the control's own font (else the kit's) into its device context for a measurement.
class MeasureContext {
public:
    // If GetDC fails, no font is selected and Dc() returns null, which ControlTextFits treats as
    // not fitting.
    explicit MeasureContext(HWND window) : window_(window), dc_(GetDC(window)) {
        if (dc_ == nullptr) return;
        auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
        // WM_GETFONT yields null for a control that draws with the system font, so the kit's
        // themed font is measured instead.
        if (font == nullptr) font = ThemedFont();
        old_ = SelectObject(dc_, font);
    }
    // The previous font goes back before the context is released; copying is deleted so the
    // context is released exactly once.
    ~MeasureContext() {
        if (dc_ == nullptr) return;
        SelectObject(dc_, old_);
        ReleaseDC(window_, dc_);
    }
    MeasureContext(const MeasureContext&) = delete;
    MeasureContext& operator=(const MeasureContext&) = delete;
    HDC Dc() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

}  // namespace

// Flushing after each line keeps the report complete up to the last flag written, even if a later
// step never returns.
void WriteUsabilityFlag(std::ostream& report, UsabilityTotals& totals, const std::string& key, bool value) {
    ++totals.lines;
    if (!value) totals.passed = false;
    report << "gfx_usability_" << key << '=' << (value ? '1' : '0') << '\n';
    report.flush();
}

// Reads the WS_VISIBLE style bit rather than IsWindowVisible, so a child still counts as visible
// while its parent is hidden; a missing id reads as not visible.
bool DialogItemVisible(HWND dialog, int id) {
    const HWND control = GetDlgItem(dialog, id);
    return control != nullptr && (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

std::wstring ControlWindowText(HWND window) {
    if (window == nullptr) return {};
    // 32768 slots leave room for the terminator; a negative length from GetWindowTextW is clamped
    // to zero before the string is built.
    std::vector<wchar_t> buffer(32768, L'\0');
    const int length = GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
    return std::wstring(buffer.data(), static_cast<std::size_t>(std::max(length, 0)));
}

RECT ControlRectInParent(HWND parent, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // Two points are mapped: both corners of the rectangle move from screen coordinates into the
    // parent's client area.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int ButtonIconKind(HWND window) {
    const INT_PTR icon = PropertyValue(window, kButtonIconProperty);
    // The property holds the kind plus one so that 0 can mean unset; a stored 4 gives kind 3.
    // Without the property, the kit's default for the control id is used.
    return icon != 0 ? static_cast<int>(icon - 1) : ThemedIconForControlId(GetDlgCtrlID(window));
}

bool ControlShowsTranslation(HWND window) {
    if (window == nullptr) return false;
    const auto* source = static_cast<const std::wstring*>(GetPropW(window, kSourceLabelProperty));
    if (source == nullptr || source->empty()) return false;
    // The compare is exact, so a label left in another language, or with different spacing, fails.
    return ControlWindowText(window) == TranslateExact(*source);
}

bool ControlTextFits(HWND window, bool multiLine) {
    if (window == nullptr) return false;
    const std::wstring text = ControlWindowText(window);
    if (text.empty()) return false;
    const bool button = IsButton(window);
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // An icon-only control fits only as a listed remove button showing the remove icon in at least
    // 32 by 24 pixels; its text is not measured.
    if (GetPropW(window, kIconOnlyProperty) != nullptr) {
        const int id = GetDlgCtrlID(window);
        return button && std::find(kRemoveButtons.begin(), kRemoveButtons.end(), id) != kRemoveButtons.end() &&
               ButtonIconKind(window) == kRemoveIconKind && width >= kIconOnlyMinWidth && height >= kIconOnlyMinHeight;
    }
    if (button) {
        // The kit's own room for the text and the size it fits the text to.
        const std::vector<ThemedTextDraw> texts = ThemedTextsOf(window);
        return !texts.empty() && std::all_of(texts.begin(), texts.end(), ThemedTextFits);
    }
    MeasureContext measure(window);
    if (measure.Dc() == nullptr) return false;
    if (multiLine) {
        // The width is kept at 1 or more so DT_CALCRECT wraps into a real column; the call then
        // returns the height the wrapped text needs.
        RECT room{0, 0, std::max(width, 1), 0};
        DrawTextW(measure.Dc(), text.c_str(), static_cast<int>(text.size()), &room,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        // One pixel of slack is allowed: a 40-pixel client accepts text measured at 41.
        return room.bottom - room.top <= height + 1;
    }
    SIZE extent{};
    if (!GetTextExtentPoint32W(measure.Dc(), text.c_str(), static_cast<int>(text.size()), &extent)) return false;
    // A single line must fit in both directions; the extent includes no margins.
    return extent.cx <= width && extent.cy <= height;
}

void ProbeLayoutBoundsAndOverlap(std::ostream& report, UsabilityTotals& totals, HWND studio, const std::string& name) {
    RECT client{};
    GetClientRect(studio, &client);
    const GfxStudioLayout* layout = GfxStudioLayoutOf(studio);
    // Without a layout, the client height stands in for the content height and nothing counts as
    // scrolled.
    const int contentHeight = layout != nullptr ? layout->contentHeight : client.bottom;
    const int offset = layout != nullptr ? layout->scrollOffset : 0;
    // Children may reach one pixel past the larger of content and client height; with content 900
    // and client 600, the limit is 901.
    const int bottomLimit = std::max(contentHeight, static_cast<int>(client.bottom)) + 1;

    bool inBounds = true;
    std::vector<std::pair<int, RECT>> placed;
    for (HWND child = GetWindow(studio, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        // Only visible WS_CHILD windows whose parent is the studio are measured.
        if (GetParent(child) != studio || (style & WS_VISIBLE) == 0 || (style & WS_CHILD) == 0) continue;
        RECT rect = ControlRectInParent(studio, child);
        // Adding the scroll offset turns a position on screen into a position in the content: a
        // child drawn at top -120 while scrolled by 120 sits at 0.
        rect.top += offset;
        rect.bottom += offset;
        if (rect.left < 0 || rect.top < 0 || rect.right > client.right || rect.bottom > bottomLimit) {
            inBounds = false;
        }
        const int id = GetDlgCtrlID(child);
        const bool decoration =
            id >= kFirstSlotCard && id <= kLastSlotCard && GetPropW(child, kDecorationProperty) != nullptr;
        if (id == kGfxFramePanel || decoration) continue;
        placed.emplace_back(id, rect);
    }
    bool noOverlap = true;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            RECT common{};
            if (!IntersectRect(&common, &placed[i].second, &placed[j].second)) continue;
            // Shared edges and strips 1 pixel wide are ignored; an intersection of 2 by 2 or more
            // is reported.
            if (common.right - common.left <= 1 || common.bottom - common.top <= 1) continue;
            report << "gfx_usability_overlap: " << name << ' ' << placed[i].first << '/' << placed[j].first << '\n';
            noOverlap = false;
        }
    }
    WriteUsabilityFlag(report, totals, "bounds_" + name, inBounds);
    WriteUsabilityFlag(report, totals, "no_overlap_" + name, noOverlap);
}

}  // namespace qor
