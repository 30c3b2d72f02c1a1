// The library list's scrollbar (thumb, arrows, paging, thumb drag) and the row size change
// with Ctrl and the wheel. Every change ends with the first visible row clamped.

#include <algorithm>
#include <cmath>

#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// Row heights range from 52 to 132 pixels and change by 12 per wheel notch; the thumb never gets
// shorter than 28 pixels.
constexpr float kMinimumThumb = 28.0f;
constexpr float kSmallestRow = 52.0f;
constexpr float kLargestRow = 132.0f;
constexpr float kRowSizeStep = 12.0f;

}  // namespace

// The objects tab shows the asset preview instead.
bool EditorApp::ViewportShowsMap() const { return LibraryTab != 1; }

// The track is 14 pixels wide at the panel's right edge. It runs from 20 pixels below the list
// top, below the top arrow, to 50 pixels above the panel bottom.
UiRect EditorApp::LibraryScrollTrackRect() const {
    const float right = LeftPanelRect.right;
    return UiRect{right - 18.0f, LibraryListTop() + 20.0f, right - 4.0f, LeftPanelRect.bottom - 50.0f};
}

// Thumb length follows the visible share: a 400 px track with 100 rows and 10 visible gives 40 px.
// With range 90 and FirstVisibleRow 45, f is 0.5 and the top sits 180 px down the track.
UiRect EditorApp::LibraryScrollThumbRect() const {
    const UiRect track = LibraryScrollTrackRect();
    const float length = std::max(1.0f, track.bottom - track.top);
    const int rows = LibraryRowCount();
    const int visible = LibraryVisibleRows();
    const int range = std::max(0, rows - visible);
    const float thumb = std::min(length, std::max(kMinimumThumb, length * static_cast<float>(visible) /
                                                                     static_cast<float>(std::max(rows, 1))));
    const float f = range > 0 ? static_cast<float>(std::clamp(FirstVisibleRow, 0, range)) / static_cast<float>(range)
                              : 0.0f;
    const float top = track.top + (length - thumb) * f;
    return UiRect{track.left, top, track.right, top + thumb};
}

// A press outside the scrollbar column returns false so it can go elsewhere. The top and bottom
// arrow zones step one row, a press on the thumb starts a captured drag, and a press elsewhere on
// the track pages by one screen.
bool EditorApp::OnLibraryScrollbarPress(int x, int y) {
    if (ToolWindows.mapToolsShown || !LeftPanelExpanded) return false;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float right = LeftPanelRect.right, bottom = LeftPanelRect.bottom, top = LibraryListTop();
    if (fx < right - 18.0f || fx > right - 4.0f || fy < top || fy > bottom - 30.0f) return false;
    ClampLibraryScroll();
    if (fy < top + 20.0f) {
        --FirstVisibleRow;
    } else if (fy > bottom - 50.0f) {
        ++FirstVisibleRow;
    } else {
        const UiRect thumb = LibraryScrollThumbRect();
        if (fy >= thumb.top && fy <= thumb.bottom) {
            LibraryThumbDragging = true;
            LibraryThumbGrab = fy - thumb.top;
            if (MainWindow != nullptr) SetCapture(MainWindow);
        } else {
            FirstVisibleRow += fy < thumb.top ? -LibraryVisibleRows() : LibraryVisibleRows();
        }
    }
    ClampLibraryScroll();
    return true;
}

void EditorApp::DragLibraryScrollThumb(int y) {
    const UiRect track = LibraryScrollTrackRect();
    const UiRect thumb = LibraryScrollThumbRect();
    // Travel is the distance the thumb can move. Subtracting the grab offset keeps the pointer on
    // the same spot of the thumb.
    const float travel = (track.bottom - track.top) - (thumb.bottom - thumb.top);
    if (travel > 0.0f) {
        const float f = std::clamp((static_cast<float>(y) - LibraryThumbGrab - track.top) / travel, 0.0f, 1.0f);
        const int range = std::max(0, LibraryRowCount() - LibraryVisibleRows());
        FirstVisibleRow = static_cast<int>(std::lround(f * static_cast<float>(range)));
    }
    ClampLibraryScroll();
}

// Keeps the row under the pointer in its slot. With FirstVisibleRow 10 and the pointer 250 px
// below the list top, 250 / 52 puts row 14 there; at height 64, 250 / 64 gives 3, so the list
// starts at 11. The maps tab is ignored and the new height is saved.
void EditorApp::ResizeLibraryRows(int notches, int y) {
    if (LibraryTab == 0) return;
    float& height = LibraryTab == 1 ? ObjectRowHeight : TextureRowHeight;
    const float offset = static_cast<float>(y) - LibraryListTop();
    const int anchor = FirstVisibleRow + std::max(0, static_cast<int>(offset / height));
    height = std::clamp(height + kRowSizeStep * static_cast<float>(notches), kSmallestRow, kLargestRow);
    FirstVisibleRow = anchor - std::max(0, static_cast<int>(offset / height));
    ClampLibraryScroll();
    SaveSettings();
}

}  // namespace qor
