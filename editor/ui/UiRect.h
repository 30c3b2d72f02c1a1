#pragma once
// A rectangle of the painted interface in client pixels.

namespace qor {

struct UiRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// Edges included, as every hit test of the painted interface counts them.
inline bool PointInRect(const UiRect& r, int x, int y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    return fx >= r.left && fx <= r.right && fy >= r.top && fy <= r.bottom;
}

}  // namespace qor
