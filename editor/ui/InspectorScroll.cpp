// The inspector's scroll model: how far its content reaches, the thumb, paging and dragging.
// The scroll value itself lives with the layout, which resets and clamps it.

#include <algorithm>

#include "editor/app/EditorApp.h"

namespace qor {

namespace {

constexpr float kMinimumThumb = 28.0f;
constexpr float kPageFraction = 0.8f;

}  // namespace

// The heights match the lowest rows the inspector paints for each content.
float EditorApp::InspectorScrollRange() const {
    // A collapsed panel never scrolls.
    if (!RightPanelExpanded) return 0.0f;
    float content = 0.0f;
    if (GfxMode) {
        content = 410.0f;
    } else if (LibraryTab == 1) {
        content = 382.0f;
    } else if (LibraryTab == 2) {
        content = 758.0f;
    } else if (!Selection.selected.empty()) {
        content = 730.0f;
    } else {
        content = (IsMapLoaded() ? 873.0f : 717.0f) + (IsNoiseBrushActive() ? 58.0f : 0.0f);
    }
    // Content is measured from the panel's top, so the range is how far it overhangs the bottom:
    // 730 of content in a panel 600 tall gives 130.
    return std::max(0.0f, content + RightPanelRect.top - RightPanelRect.bottom);
}

UiRect EditorApp::InspectorScrollThumbRect() const {
    const float top = RightPanelRect.top + 44.0f + 6.0f;
    const float bottom = RightPanelRect.bottom - 6.0f;
    const float track = std::max(bottom - top, 1.0f);
    const float range = InspectorScrollRange();
    // The thumb length is track^2 / (track + range), kept between 28 and the whole track. A 500 px
    // track with a range of 500 gives 250. Its top moves over the remaining length in proportion
    // to the scroll.
    const float length = std::min(std::max(track * track / (track + range), kMinimumThumb), track);
    const float fraction = range > 0.0f ? InspectorScroll / range : 0.0f;
    const float thumbTop = top + (track - length) * fraction;
    return UiRect{RightPanelRect.right - 10.0f, thumbTop, RightPanelRect.right - 4.0f, thumbTop + length};
}

bool EditorApp::PressInspectorScrollbar(int x, int y) {
    const float range = InspectorScrollRange();
    const float top = RightPanelRect.top + 44.0f + 6.0f;
    const float bottom = RightPanelRect.bottom - 6.0f;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // Only presses in the 12 px strip at the right edge, between the track ends, are taken, and
    // only when the panel can scroll.
    if (range <= 0.0f || !RightPanelExpanded || fx < RightPanelRect.right - 13.0f ||
        fx > RightPanelRect.right - 1.0f || fy < top || fy > bottom) {
        return false;
    }
    CommitInspectorValueEntry();
    const UiRect thumb = InspectorScrollThumbRect();
    if (fy >= thumb.top && fy <= thumb.bottom) {
        InspectorScrollDragging = true;
        // The grab offset keeps the thumb at the same spot under the cursor while dragging. The
        // capture keeps mouse moves arriving outside the window.
        InspectorScrollGrab = fy - thumb.top;
        if (MainWindow != nullptr) SetCapture(MainWindow);
        LayoutUi();
        return true;
    }
    const float page = kPageFraction * (bottom - top);
    // A press beside the thumb pages 80% of the track toward the press.
    InspectorScroll = std::clamp(InspectorScroll + (fy >= thumb.top ? page : -page), 0.0f, range);
    LayoutUi();
    return true;
}

void EditorApp::DragInspectorScroll(int y) {
    const float top = RightPanelRect.top + 44.0f + 6.0f;
    const float bottom = RightPanelRect.bottom - 6.0f;
    const UiRect thumb = InspectorScrollThumbRect();
    // When the thumb fills the track, `free` is zero and the scroll stays unchanged.
    const float free = (bottom - top) - (thumb.bottom - thumb.top);
    if (free > 0.0f) {
        const float fraction = std::clamp((static_cast<float>(y) - InspectorScrollGrab - top) / free, 0.0f, 1.0f);
        InspectorScroll = fraction * InspectorScrollRange();
    }
    LayoutUi();
}

}  // namespace qor
