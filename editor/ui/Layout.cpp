// The rectangles of the painted interface, shared by the painter and every hit test. One
// pass over the client size and the view state; the inspector scroll is clamped before the
// inspector rows are placed from it.

#include <algorithm>

#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/ui/Toolbar.h"

namespace qor {

// The vertical bands are fixed: header 0–66, toolbar band 66–104, side panels from 104 to 30 px
// above the bottom, then the status bar.
void EditorApp::LayoutUi() {
    const float W = static_cast<float>(ClientWidth);
    const float H = static_cast<float>(ClientHeight);
    // Panel widths follow the window within limits: at W = 1400 the left panel is 280 and the
    // right 308, at W = 1000 they clamp to 245 and 285; a collapsed panel keeps a 30 px strip.
    const float L = LeftPanelExpanded ? std::clamp(0.2f * W, 245.0f, 310.0f) : 30.0f;
    const float R = RightPanelExpanded ? std::clamp(0.22f * W, 285.0f, 340.0f) : 30.0f;

    HeaderRect = UiRect{0.0f, 0.0f, W, 66.0f};
    ToolbarBandRect = UiRect{0.0f, 66.0f, W, 104.0f};
    LeftPanelRect = UiRect{0.0f, 104.0f, L, H - 30.0f};
    RightPanelRect = UiRect{W - R, 104.0f, W, H - 30.0f};
    StatusBarRect = UiRect{0.0f, H - 30.0f, W, H};

    // The key packs the library tab with three flags in its tens digit: tab 2 with a selection and
    // a loaded map gives 2 + 10 × (2 + 4) = 62; when any of these changes, the inspector scrolls
    // back to the top.
    const int key = LibraryTab +
                    10 * ((GfxMode ? 1 : 0) + 2 * (Selection.selected.empty() ? 0 : 1) + 4 * (IsMapLoaded() ? 1 : 0));
    if (key != InspectorContentKey) {
        InspectorScroll = 0.0f;
        InspectorContentKey = key;
    }
    InspectorScroll = std::clamp(InspectorScroll, 0.0f, InspectorScrollRange());
    // y0 is 104 minus the scroll; every inspector row below is placed from it and moves up as the
    // scroll grows.
    const float y0 = InspectorContentTop();

    const float x0 = std::max(0.4f * W, 180.0f) + 12.0f;
    DiscordLinkRect = UiRect{x0, H - 28.0f, x0 + 104.0f, H - 2.0f};
    WebsiteLinkRect = UiRect{x0 + 112.0f, H - 28.0f, x0 + 224.0f, H - 2.0f};
    ViewportRect = UiRect{L, 134.0f, W - R, H - 30.0f};
    SearchBoxRect = UiRect{14.0f, 156.0f, L - 14.0f, 191.0f};
    LeftToggleRect = UiRect{L - 27.0f, 117.0f, L - 3.0f, 144.0f};
    RightToggleRect = UiRect{W - R + 3.0f, 117.0f, W - R + 27.0f, 144.0f};

    ToolbarButtonRects.assign(kToolbarButtonCount, UiRect{});
    float sum = 0.0f;
    for (const ToolbarButton& button : kHeaderRowButtons) sum += button.width + 9.0f;
    // Header buttons must fit into this room: at W = 900 it is 713, and with a summed width of
    // 900, t ≈ 0.79 shrinks widths and gaps alike; t never exceeds 1.
    const float available = ClientWidth < 1360 ? W - 187.0f : W - 610.0f;
    const float t = std::min(1.0f, available / sum);
    float x = 18.0f;
    for (const ToolbarButton& button : kHeaderRowButtons) {
        ToolbarButtonRects[button.index] = UiRect{x, 14.0f, x + button.width * t, 52.0f};
        x += (button.width + 9.0f) * t;
    }
    // The menu button is pinned to the right edge, replacing any place the header loop gave that
    // index.
    const UiRect& menu = ToolbarButtonRects[kLanguageMenuButton] = UiRect{W - 56.0f, 14.0f, W - 18.0f, 52.0f};

    LanguageButtonRect = UiRect{menu.left - 93.0f, 14.0f, menu.left - 9.0f, 52.0f};
    UpdateButtonRect = UiRect{W - 250.0f, H - 27.0f, W - 15.0f, H - 2.0f};

    const float bannerRight = LanguageButtonRect.left - 16.0f;
    // The 414 px banner appears only when at least 428 px lie between button 9's right edge and 16
    // px left of the language button; otherwise it gets an empty rectangle.
    BannerRect = bannerRight - ToolbarButtonRects[9].right >= 428.0f
                     ? UiRect{bannerRight - 414.0f, 3.0f, bannerRight, 63.0f}
                     : UiRect{};

    x = 12.0f;
    for (const ToolbarButton& button : kBandRowButtons) {
        ToolbarButtonRects[button.index] = UiRect{x, 72.0f, x + button.width, 98.0f};
        x += button.width + 8.0f;
    }
    ToolbarButtonRects[kUndoButton] = UiRect{W - R - 138.0f, 107.0f, W - R - 74.0f, 131.0f};
    ToolbarButtonRects[kRedoButton] = UiRect{W - R - 68.0f, 107.0f, W - R - 4.0f, 131.0f};

    const float D = (L - 48.0f) / 2.0f;
    ObjectKindRects = {UiRect{10.0f, 118.0f, 10.0f + D, 145.0f}, UiRect{D + 16.0f, 118.0f, 2.0f * D + 16.0f, 145.0f}};
    InspectorModeRects = {UiRect{W - 169.0f, 118.0f, W - 95.0f, 144.0f}, UiRect{W - 89.0f, 118.0f, W - 16.0f, 144.0f}};
    // Map tab width: at W = 1400 with panels of 280 and 308, (1400 − 308 − 280 − 158) / 2 = 327,
    // which clamps to 202.
    const float F = std::clamp((W - R - L - 158.0f) / 2.0f, 40.0f, 202.0f);
    for (int i = 0; i < 2; ++i) {
        const float left = L + 8.0f + static_cast<float>(i) * (F + 8.0f);
        MapTabRects[i] = UiRect{left, 107.0f, left + F, 131.0f};
        // The close box lies inside the tab's right end, so hit tests must try it before the tab.
        MapTabCloseRects[i] = UiRect{left + F - 22.0f, 109.0f, left + F - 2.0f, 129.0f};
    }
    const float V = ViewportRect.left;
    TopViewButtonRects = {UiRect{V + 12.0f, 146.0f, V + 220.0f, 176.0f}, UiRect{V + 230.0f, 146.0f, V + 262.0f, 176.0f},
                          UiRect{V + 268.0f, 146.0f, V + 300.0f, 176.0f},
                          UiRect{V + 306.0f, 146.0f, V + 402.0f, 176.0f}};

    const float P = (R - 41.0f) / 2.0f;
    BrushToolRects.clear();
    // A 2 × 2 grid filled row by row, giving index j + 2i; the full-width rectangle after it is
    // index 4, and these indices are the brush tool numbers used on press.
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const float left = W - R + 16.0f + static_cast<float>(j) * (P + 9.0f);
            const float top = y0 + 164.0f + 43.0f * static_cast<float>(i);
            BrushToolRects.push_back(UiRect{left, top, left + P, top + 34.0f});
        }
    }
    BrushToolRects.push_back(UiRect{W - R + 16.0f, y0 + 249.0f, W - 16.0f, y0 + 279.0f});

    SelectModeRect = UiRect{W - 122.0f, y0 + 131.0f, W - 16.0f, y0 + 158.0f};
    RadiusSliderRect = UiRect{W - R + 20.0f, y0 + 317.0f, W - 22.0f, y0 + 339.0f};
    StrengthSliderRect = UiRect{W - R + 20.0f, y0 + 366.0f, W - 22.0f, y0 + 388.0f};

    NoiseBrushShown = IsNoiseBrushActive();
    // With the noise brush the holes slider takes a row, so the shape buttons, output toggles and
    // character toggle move down 58 px; the holes slider itself is not shifted.
    const float b = NoiseBrushShown ? 58.0f : 0.0f;

    ShowCharacterRect = UiRect{W - R + 16.0f, y0 + 596.0f + b, W - 16.0f, y0 + 625.0f + b};
    HolesSliderRect = UiRect{W - R + 20.0f, y0 + 413.0f, W - 22.0f, y0 + 435.0f};
    BrushShapeRects = {UiRect{W - R + 16.0f, y0 + 403.0f + b, W - R + 16.0f + P, y0 + 433.0f + b},
                       UiRect{W - R + 25.0f + P, y0 + 403.0f + b, W - 16.0f, y0 + 433.0f + b}};
    OutputToggleRects.clear();
    for (int j = 0; j < 4; ++j) {
        const float top = y0 + 460.0f + b + 33.0f * static_cast<float>(j);
        OutputToggleRects.push_back(UiRect{W - R + 16.0f, top, W - 16.0f, top + 29.0f});
    }

    // The map source buttons end at the collapse button, 82 and 74 wide beside the title, or
    // sharing the title's row in a narrow panel. Each grows leftwards to hold its label in the
    // compact font (measured once fonts exist), within the row; the title keeps what is left.
    const float rowLeft = 14.0f, rowRight = L - 28.0f, gap = 4.0f, labelPadding = 16.0f;
    // The source buttons sit beside the title only when the left panel is at least 275 px wide.
    const bool besideTitle = L - 188.0f >= 87.0f;
    const float shared = (rowRight - rowLeft - gap) / 2.0f;
    float firstWidth =
        std::max(besideTitle ? 82.0f : shared,
                 static_cast<float>(UiTextWidth(Translate(L"Ressourcen"), UiFontKind::Compact)) + labelPadding);
    float secondWidth =
        std::max(besideTitle ? 74.0f : shared,
                 static_cast<float>(UiTextWidth(Translate(L"Own Maps"), UiFontKind::Compact)) + labelPadding);
    const float room = rowRight - rowLeft - gap;
    // Worked case: L = 245 gives room 199 and shared 99.5; labels measuring 90 and 120 ask for 106
    // and 136, and the factor 199 / 242 scales them to about 87 and 112.
    if (firstWidth + secondWidth > room) {
        const float share = room / (firstWidth + secondWidth);
        firstWidth *= share;
        secondWidth *= share;
    }
    const float secondLeft = rowRight - secondWidth;
    MapSourceRects = {UiRect{secondLeft - gap - firstWidth, 119.0f, secondLeft - gap, 141.0f},
                      UiRect{secondLeft, 119.0f, rowRight, 141.0f}};
    const float half = (L - 29.0f) / 2.0f;
    LibraryFilterRects = {UiRect{10.0f, 199.0f, half + 10.0f, 226.0f}, UiRect{half + 19.0f, 199.0f, L - 10.0f, 226.0f}};
}

UiRect EditorApp::InspectorContentRect() const {
    return UiRect{RightPanelRect.left, 148.0f, RightPanelRect.right, RightPanelRect.bottom};
}

// The scrolled origin starts at the panel top, while InspectorContentRect always starts at 148;
// the band between 104 and 148 is the heading.
float EditorApp::InspectorContentTop() const { return RightPanelRect.top - InspectorScroll; }

bool EditorApp::HitFooterLink(int x, int y) const {
    return RectContains(DiscordLinkRect, x, y) || RectContains(WebsiteLinkRect, x, y);
}
bool EditorApp::PointInBanner(int x, int y) const { return RectContains(BannerRect, x, y); }
// The header's export button is the toolbar's "Map extrahieren".
bool EditorApp::PointInExportButton(int x, int y) const {
    // The size check keeps the lookup in range before the first layout fills the vector.
    return ToolbarButtonRects.size() > 5 && RectContains(ToolbarButtonRects[5], x, y);
}
// The list lives in the expanded left panel (its rows start at LibraryListTop).
bool EditorApp::PointInLibraryList(int x, int y) const { return LeftPanelExpanded && RectContains(LeftPanelRect, x, y); }
bool EditorApp::PointInViewport(int x, int y) const { return RectContains(ViewportRect, x, y); }

}  // namespace qor
