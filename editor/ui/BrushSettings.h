#pragma once
// The terrain brush as the user set it. The other brushes keep their switches beside it in
// the application object (attribute and water brush, texture painting).

#include <cstdint>

namespace qor {

struct BrushSettings {
    int Tool = 0;  // 0 Up, 1 Down, 2 Smooth, 3 Plateau, 4 Noise
    float Radius = 8.0f;      // height cells, 1..64
    float Strength = 12.0f;   // 1..100, the amount of the terrain brush
    unsigned NoiseHoles = 6;  // holes per radius of the Noise tool, 1..32
    int Shape = 0;            // 0 circle, 1 rectangle
    // Raw height under the press that started the stroke: the Plateau tool's target.
    float PlateauHeight = 0.0f;
    // 1-based texture slot that texture painting lays down.
    std::uint8_t PaintSlot = 0;
};

}  // namespace qor
