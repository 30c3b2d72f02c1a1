#pragma once
// The terrain brush as the user set it.

namespace qor {

struct BrushSettings {
    int Tool = 0;  // 0 Up
    float Radius = 8.0f;
    float Strength = 12.0f;
    unsigned NoiseHoles = 6;
    int Shape = 0;
};

}  // namespace qor
