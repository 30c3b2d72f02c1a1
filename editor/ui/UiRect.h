#pragma once
// A rectangle of the painted interface in client pixels.

namespace qor {

struct UiRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

}  // namespace qor
