#pragma once
// A sector's shadow map decoded to 32-bit pixels, and the grid of tile-corner values that
// the seamless view builds from a sector and its eight neighbours, so that two neighbours
// shade their shared edge alike. No device needed: all of it is plain arithmetic.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qor {

struct DecodedShadow {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, row by row, row 0 at the north edge

    bool IsValid() const {
        return width > 0 && height > 0 &&
               pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
    // The picture stretched over N x N tiles, read at tile (x, y) with bilinear filtering
    // (clamped at the picture's edges); alpha 255. White for an invalid entry.
    std::uint32_t SampleBilinear(int x, int y, int n) const;
};

// One R5G6B5 pixel widened to 0xFFRRGGBB by bit replication, so that 0 stays 0 and full
// channels give 255.
std::uint32_t WidenShadowPixel(std::uint16_t pixel);

// shadowmap.raw: exactly 131,072 bytes of 256 x 256 little-endian R5G6B5 pixels. Any other
// size is refused and leaves `out` untouched.
bool DecodeRawShadow(const std::string& bytes, DecodedShadow& out);

// The larger edge of a DDS picture from the first 28 bytes of its file, or 0 when they are
// not a DDS header or either edge is 0 or above 2048.
int DdsShadowEdge(const std::string& head);

// Nine slots of a sector's neighbourhood, slot (dy + 1) x 3 + (dx + 1); null = no shadow.
using ShadowNeighbourhood = std::array<const DecodedShadow*, 9>;

// (N + 1) x (N + 1) tile-corner values, row by row: each the average of the four tiles
// around the corner, taken across the sector's border from the neighbours.
std::vector<std::uint32_t> BuildSharedShadowGrid(int n, const ShadowNeighbourhood& slots);

}  // namespace qor
