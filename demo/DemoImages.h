#pragma once
// Procedural pictures for the demo asset root and their DDS files. The noise repeats across
// the picture's edges, so that terrain and model textures tile without seams.

#include <cstdint>
#include <functional>
#include <string>

namespace qor {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
};

// from at t = 0, to at t = 1; t is clamped, alpha blends too.
Rgba Blend(Rgba from, Rgba to, float t);

// Smooth noise in 0..1 at (u, v) in 0..1 that repeats with period 1 along both axes: `cells`
// lattice cells across at the coarsest of `octaves` octaves, each twice as fine as the last.
float TiledNoise(float u, float v, int cells, int octaves, std::uint32_t seed);
// A well-mixed number for one pixel, for speckles.
std::uint32_t PixelHash(int x, int y, std::uint32_t seed);

// The colour of one pixel: u, v in 0..1 at the pixel's centre, and its column and row.
using PixelShader = std::function<Rgba(float u, float v, int x, int y)>;

// A whole DDS file: A8R8G8B8 without mipmaps (the programs make them when they load it).
std::string EncodeDds(int width, int height, const PixelShader& shade);

}  // namespace qor
