// Painted controls of the interface: the brush sliders, the inspector's and the library
// list's scrollbars, and the small buttons of the library panels.

#include <algorithm>

#include "editor/app/EditorApp.h"
#include "editor/ui/UiPalette.h"

namespace qor {

namespace {

// Slider track, fill and knob colours come first, then the scrollbar colours with their own
// highlight for a dragged thumb.
constexpr D3DCOLOR kSliderTrack = 0xFF32414F;
constexpr D3DCOLOR kSliderFill = 0xFF13A07D;
constexpr D3DCOLOR kSliderKnob = 0xFF50F5BE;
constexpr D3DCOLOR kScrollTrack = 0xFF0C1219;
constexpr D3DCOLOR kScrollThumb = 0xFF3E5B68;
constexpr D3DCOLOR kInspectorThumbDragged = 0xFF17CFA9;
constexpr D3DCOLOR kLibraryThumbDragged = 0xFF18C79B;
constexpr D3DCOLOR kTrashColour = 0xFFF08787;
constexpr D3DCOLOR kHintColour = 0xFF91A0B3;

RECT ToRect(float l, float t, float r, float b) {
    return RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r), static_cast<LONG>(b)};
}

}  // namespace

// Maps value into 0..1 of the range, so value 16 in 1..64 gives 15 / 63 ≈ 0.24 and the knob centre
// sits 24% along. Track and fill are 6 pixels high around the vertical centre; the knob is 10 by
// 16.
void EditorApp::DrawSliderBar(const UiRect& rect, float value, float minimum, float maximum) {
    float t = (value - minimum) / (maximum - minimum);
    t = t > 0.0f ? std::min(t, 1.0f) : 0.0f;  // also the low end for an empty range (NaN)
    const float cy = (rect.top + rect.bottom) / 2.0f;
    const float kx = rect.left + (rect.right - rect.left) * t;
    DrawFilledRect(UiRect{rect.left, cy - 3.0f, rect.right, cy + 3.0f}, kSliderTrack);
    DrawFilledRect(UiRect{rect.left, cy - 3.0f, kx, cy + 3.0f}, kSliderFill);
    DrawFilledRect(UiRect{kx - 5.0f, cy - 8.0f, kx + 5.0f, cy + 8.0f}, kSliderKnob);
}

void EditorApp::DrawInspectorScrollbar() {
    // Hidden when there is nothing to scroll.
    if (InspectorScrollRange() <= 0.0f) return;
    DrawFilledRect(UiRect{RightPanelRect.right - 10.0f, RightPanelRect.top + 50.0f, RightPanelRect.right - 4.0f,
                          RightPanelRect.bottom - 6.0f},
                   kScrollTrack);
    DrawFilledRect(InspectorScrollThumbRect(), InspectorScrollDragging ? kInspectorThumbDragged : kScrollThumb);
}

void EditorApp::DrawTrashButton(const UiRect& rect) {
    // Draws an empty button, then a bin outline over it from five lines: lid, handle, two slightly
    // tapering sides and bottom.
    DrawButton(rect, L"", false, true, false);
    const float cx = (rect.left + rect.right) / 2.0f, cy = (rect.top + rect.bottom) / 2.0f;
    DrawLine(cx - 6.0f, cy - 5.0f, cx + 6.0f, cy - 5.0f, kTrashColour);
    DrawLine(cx - 2.0f, cy - 7.0f, cx + 2.0f, cy - 7.0f, kTrashColour);
    DrawLine(cx - 4.0f, cy - 3.0f, cx - 3.0f, cy + 6.0f, kTrashColour);
    DrawLine(cx + 4.0f, cy - 3.0f, cx + 3.0f, cy + 6.0f, kTrashColour);
    DrawLine(cx - 3.0f, cy + 6.0f, cx + 3.0f, cy + 6.0f, kTrashColour);
}

void EditorApp::DrawPlaceOnMapButton(const UiRect& rect, bool highlighted) {
    const float x = rect.left, cy = (rect.top + rect.bottom) / 2.0f;
    // Highlighting changes the fill, frame and glyph colour together. The arrow is a shaft with
    // two head strokes, and the label starts to its right at x + 42.
    DrawFilledRect(rect, highlighted ? 0xFF683EA4 : 0xFF302841);
    DrawFrameRect(rect, highlighted ? 0xFFA172DD : 0xFF4A3E5A, 1.0f);
    const D3DCOLOR glyph = highlighted ? 0xFFFFFFFF : 0xFFA39DB1;
    DrawLine(x + 17.0f, cy, x + 33.0f, cy, glyph);
    DrawLine(x + 27.0f, cy - 6.0f, x + 33.0f, cy, glyph);
    DrawLine(x + 27.0f, cy + 6.0f, x + 33.0f, cy, glyph);
    DrawUiText(L"Auf Map platzieren", ToRect(x + 42.0f, rect.top, rect.right - 8.0f, rect.bottom), glyph,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE, false, false);
}

void EditorApp::DrawLibraryScrollbar() {
    // Hidden while the map tools are shown or the left panel is collapsed.
    if (ToolWindows.mapToolsShown || !LeftPanelExpanded) return;
    // Clamped before drawing so the thumb and arrow states read a valid FirstVisibleRow.
    ClampLibraryScroll();
    const float R = LeftPanelRect.right, B = LeftPanelRect.bottom, T = LibraryListTop();
    DrawFilledRect(LibraryScrollTrackRect(), kScrollTrack);
    DrawFilledRect(LibraryScrollThumbRect(), LibraryThumbDragging ? kLibraryThumbDragged : kScrollThumb);
    // The up arrow is enabled unless the list is at the top; the down arrow is enabled while rows
    // remain below the visible ones.
    DrawButton(UiRect{R - 18.0f, T, R - 4.0f, T + 18.0f}, L"\u2191", false, FirstVisibleRow > 0, true);
    DrawButton(UiRect{R - 18.0f, B - 48.0f, R - 4.0f, B - 30.0f}, L"\u2193", false,
               FirstVisibleRow + LibraryVisibleRows() < LibraryRowCount(), true);
    const wchar_t* hint = L"Mausrad: scrollen";
    // Tabs 1 and 2 get their own hint and every other tab keeps the generic one. The ellipsis flag
    // cuts the text at the panel edge.
    if (LibraryTab == 2) {
        hint = Textures.scanning ? L"DDS-Katalog lädt schrittweise …" : L"Rad: scrollen · Strg+Rad: Größe · F5: laden";
    } else if (LibraryTab == 1) {
        hint = L"Rad: scrollen · Strg+Rad: Zoom";
    }
    DrawUiText(hint, ToRect(10.0f, B - 26.0f, R - 4.0f, B - 3.0f), kHintColour,
               DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, true, false);
}

}  // namespace qor
