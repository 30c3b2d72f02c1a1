#pragma once
// The arithmetic of the map view's editing overlays, kept apart from the device: water
// quads with their depth alpha, the brush outline and the attribute overlay's colours.

#include <cstdint>
#include <utility>
#include <vector>

#include "editor/view/SectorMesh.h"

namespace qor {

constexpr DWORD kWaterColour = 0xB4D2DC;
constexpr DWORD kOverlayAlpha = 0x64000000;
constexpr int kBrushRingPoints = 129;

// Alpha of a water corner: the depth (level - terrain, raw units) over 400, at most 0.8.
DWORD WaterCornerAlpha(std::int32_t level, std::uint16_t terrainHeight);

// Appends six vertices per water cell of the sector that is deeper than the terrain at
// one of its corners; returns the number of quads appended.
int AppendWaterQuads(const Sector& sector, float cellScale, float heightScale, std::vector<TerrainVertex>& out);

// Point i (0..128) of the brush outline around the hover point, in units of the radius.
std::pair<float, float> BrushRingOffset(int i, bool square);

// The overlay texel of an attribute byte: coloured by the cell's own bits when any of
// `shownBits` is set in it, else transparent 0.
DWORD OverlayTexel(std::uint8_t attribute, unsigned shownBits);

}  // namespace qor
