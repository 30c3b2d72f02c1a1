#pragma once
// One live particle as rebuilt for one draw, and the colour packing effects share.

#include <cstdint>

namespace qor {

struct ParticleInstance {
    float x = 0.0f;  // editor space (Y-up), world
    float y = 0.0f;
    float z = 0.0f;
    float velocityX = 0.0f;  // units per second
    float velocityY = 0.0f;
    float velocityZ = 0.0f;
    float age = 0.0f;  // seconds since the spawn
    float lifetime = 0.0f;
    float sizeX = 0.0f;  // half the quad's width and height, never negative
    float sizeY = 0.0f;
    float rotation = 0.0f;  // degrees
    std::uint32_t color = 0;  // ARGB
    std::uint32_t textureFrame = 0;
};

// 255 at 1 and above, 0 at 0 and below (and for NaN), else rounded.
inline std::uint32_t EffectColorByte(float value) {
    if (value >= 1.0f) return 255;
    if (!(value > 0.0f)) return 0;
    return static_cast<std::uint32_t>(value * 255.0f + 0.5f);
}

inline std::uint32_t PackEffectColor(float red, float green, float blue, float alpha) {
    return EffectColorByte(alpha) << 24 | EffectColorByte(red) << 16 | EffectColorByte(green) << 8 |
           EffectColorByte(blue);
}

}  // namespace qor
