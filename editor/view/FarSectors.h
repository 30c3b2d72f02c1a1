#pragma once
// The small form of a sector's terrain, for views that show a sector only a few pixels wide:
// every eighth vertex, and masks and a shadow shrunk to 32 x 32 texels.

#include <cstdint>
#include <vector>

#include "editor/view/SectorMesh.h"

namespace qor {

constexpr int kFarVertexStep = 8;
constexpr int kFarVertexSide = kSectorCells / kFarVertexStep + 1;                          // 17
constexpr int kFarVertexCount = kFarVertexSide * kFarVertexSide;                           // 289
constexpr int kFarIndexCount = (kFarVertexSide - 1) * (kFarVertexSide - 1) * 6;            // 1,536
constexpr int kFarTextureSide = 32;
// A sector narrower than this on screen, in a parallel projection, is drawn in its small form.
constexpr int kFarSectorPixels = 32;

// A square mask of `side` bytes a row shrunk to 32 x 32, each byte the rounded mean of its
// block.
std::vector<std::uint8_t> ShrinkMask(const std::vector<std::uint8_t>& mask, int side);

// Square 0xAARRGGBB pixels shrunk to 32 x 32, each channel the rounded mean of its block;
// alpha 255.
std::vector<std::uint32_t> ShrinkShadowPixels(const std::vector<std::uint32_t>& pixels, int side);

// The indices of the small form: two triangles per cell, row by row, as the full mesh.
void FillFarSectorIndices(std::uint16_t* out);

}  // namespace qor
