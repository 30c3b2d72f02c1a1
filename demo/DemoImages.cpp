/*
 * Procedural pixel helpers and a DDS encoder for the demo pictures. TiledNoise adds octaves of
 * value noise whose lattice wraps with a period equal to its cell count, so every octave repeats
 * at u, v = 1, and PixelHash supplies the lattice values. EncodeDds writes a fixed 128-byte header
 * and then calls the shader once per pixel, top row first, storing each pixel as B, G, R, A bytes.
 * Blend clamps its weight and mixes every channel, alpha included, with rounding.
 */
#include "demo/DemoImages.h"

#include <algorithm>
#include <cmath>

#include "core/ByteView.h"

namespace qor {

namespace {

// The % operator keeps the sign of the dividend, so -1 % 4 is -1, which becomes 3 here; period
// must be above zero.
int Wrap(int value, int period) {
    const int rest = value % period;
    return rest < 0 ? rest + period : rest;
}

float LatticeValue(int x, int y, int period, std::uint32_t seed) {
    // The top 24 bits of the hash, divided by 2^24 - 1, give a value from 0 to 1 inclusive.
    return static_cast<float>(PixelHash(Wrap(x, period), Wrap(y, period), seed) >> 8) / 16777215.0f;
}

// Its slope is zero at 0 and 1, so neighbouring cells meet without a crease.
float SmoothStep(float t) { return t * t * (3.0f - 2.0f * t); }

// Bilinear mix of the four lattice corners around (x, y) with smoothed weights; x0 + 1 wraps
// inside LatticeValue, so at x = period the noise equals that at x = 0.
float ValueNoise(float x, float y, int period, std::uint32_t seed) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const float sx = SmoothStep(x - fx);
    const float sy = SmoothStep(y - fy);
    const float top = LatticeValue(x0, y0, period, seed) +
                      (LatticeValue(x0 + 1, y0, period, seed) - LatticeValue(x0, y0, period, seed)) * sx;
    const float bottom = LatticeValue(x0, y0 + 1, period, seed) +
                         (LatticeValue(x0 + 1, y0 + 1, period, seed) - LatticeValue(x0, y0 + 1, period, seed)) * sx;
    return top + (bottom - top) * sy;
}

// Stays within 0 to 255 because Blend clamps t before calling it; lround rounds halves away from
// zero.
std::uint8_t Channel(float from, float to, float t) {
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
}

}  // namespace

Rgba Blend(Rgba from, Rgba to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {Channel(from.r, to.r, t), Channel(from.g, to.g, t), Channel(from.b, to.b, t), Channel(from.a, to.a, t)};
}

// Deterministic: the same pixel and seed always give the same number; negative coordinates are
// cast to unsigned and wrap modulo 2^32.
std::uint32_t PixelHash(int x, int y, std::uint32_t seed) {
    std::uint32_t h =
        seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^ static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Each octave doubles the cells and halves the weight, and the sum is divided by the total weight:
// with 4 octaves the total is 1.875, so the result stays in 0..1.
float TiledNoise(float u, float v, int cells, int octaves, std::uint32_t seed) {
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += ValueNoise(u * cells, v * cells, cells, seed + static_cast<std::uint32_t>(octave)) * weight;
        total += weight;
        weight *= 0.5f;
        cells *= 2;
    }
    return sum / total;
}

std::string EncodeDds(int width, int height, const PixelShader& shade) {
    constexpr std::uint32_t kHeaderFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000;  // caps, height, width, pitch, format
    // The RGB and alpha-pixels flags of the DDS pixel format.
    constexpr std::uint32_t kRgbWithAlpha = 0x40 | 0x1;
    constexpr std::uint32_t kTextureCaps = 0x1000;

    std::string bytes = "DDS ";
    // Header size after the 4-byte magic; the whole header is 4 + 124 = 128 bytes, before the
    // pixels.
    AppendLittleEndian<std::uint32_t>(bytes, 124);
    AppendLittleEndian<std::uint32_t>(bytes, kHeaderFlags);
    AppendLittleEndian<std::uint32_t>(bytes, static_cast<std::uint32_t>(height));
    AppendLittleEndian<std::uint32_t>(bytes, static_cast<std::uint32_t>(width));
    AppendLittleEndian<std::uint32_t>(bytes, static_cast<std::uint32_t>(width) * 4);  // pitch
    AppendLittleEndian<std::uint32_t>(bytes, 0);                                      // depth
    AppendLittleEndian<std::uint32_t>(bytes, 0);                                      // mipmap count
    bytes.append(11 * 4, '\0');
    AppendLittleEndian<std::uint32_t>(bytes, 32);  // pixel format size
    AppendLittleEndian<std::uint32_t>(bytes, kRgbWithAlpha);
    AppendLittleEndian<std::uint32_t>(bytes, 0);  // no FourCC
    // Bits per pixel.
    AppendLittleEndian<std::uint32_t>(bytes, 32);
    // Red, green, blue and alpha masks in that order; in little-endian memory a pixel then reads
    // B, G, R, A, the order the loop below writes.
    for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) {
        AppendLittleEndian<std::uint32_t>(bytes, mask);
    }
    AppendLittleEndian<std::uint32_t>(bytes, kTextureCaps);
    bytes.append(4 * 4, '\0');  // caps 2 to 4, reserved

    // One allocation for all pixels: a 64 x 64 picture adds 16384 bytes to the header.
    bytes.reserve(bytes.size() + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixel centres, so u and v never reach 0 or 1: column 0 of 64 gets u = 0.5 / 64.
            const Rgba pixel = shade((x + 0.5f) / width, (y + 0.5f) / height, x, y);
            const char bgra[4] = {static_cast<char>(pixel.b), static_cast<char>(pixel.g), static_cast<char>(pixel.r),
                                  static_cast<char>(pixel.a)};
            bytes.append(bgra, 4);
        }
    }
    return bytes;
}

}  // namespace qor
