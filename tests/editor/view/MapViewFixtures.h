#pragma once
// Small maps and pictures for the tests of the 3D view: maps written to disk with chosen
// heights, tiles and texture slots, checker textures, and golden picture comparison.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qor::test {

struct ViewMapSpec {
    int sectorsX = 1;
    int sectorsY = 1;
    // Raw height of the map-wide vertex (x, y); vertices run 0..128 per sector, and the
    // outer ring of each sector's grid takes its neighbours' values.
    std::function<std::uint16_t(int x, int y)> height = [](int, int) { return std::uint16_t{0}; };
    // Slot number of the map-wide tile (x, y); tiles run 0..255 per sector, border -1..256.
    std::function<std::uint8_t(int x, int y)> tile = [](int, int) { return std::uint8_t{0}; };
    std::vector<std::wstring> texturePaths;  // the texture set, slot 1 first
    // Attribute byte of the map-wide cell (x, y), 0..255 per sector; unset: no attr.atr.
    std::function<std::uint8_t(int x, int y)> attribute;
    // Raw water level of the map-wide height cell (x, y), 0..127 per sector, -1 for none;
    // unset: no water.wtr.
    std::function<std::int32_t(int x, int y)> water;
};

// Writes the map into folder\name (which must not exist) and returns its path.
std::wstring WriteViewMap(const std::wstring& folder, const std::wstring& name, const ViewMapSpec& spec);

// A 24-bit BMP of side `side` in squares of `cell` pixels, alternating `a` and `b` (0xRRGGBB).
bool WriteCheckerBmp(const std::wstring& path, int side, int cell, std::uint32_t a, std::uint32_t b);

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, row by row
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Decodes a PNG (through the Windows imaging component); false when it cannot be read.
bool ReadPng(const std::wstring& path, Picture& picture);

// Encodes the picture as a PNG (through the Windows imaging component).
bool WritePng(const std::wstring& path, const Picture& picture);
// The picture reduced by a whole factor, each pixel the mean of its square.
Picture ShrinkPicture(const Picture& picture, int factor);

// Compares the PNG at `actual` with the golden `name` kept beside the tests: at most
// `shareAllowed` of the pixels may differ by more than `tolerance` in any channel. With
// DIVOZE_UPDATE_GOLDENS=1 the golden is rewritten instead. A failure copies the actual
// picture and writes a difference picture into the current folder and names both.
void ExpectMatchesGolden(const std::wstring& actual, const std::string& name, int tolerance = 10,
                         double shareAllowed = 0.01);

}  // namespace qor::test
