#pragma once
// What one point of a map (in metres) reads in the sector layers: the attribute cell under
// it and, through that cell, the tile and the water cell. Shared by probe and grid.

#include <cstdint>

#include "core/Json.h"
#include "core/MapModel.h"

namespace qor::cli {

struct MapCell {
    const Sector* sector = nullptr;
    int sx = 0;  // the sector's column and row
    int sy = 0;
    int ax = 0;  // attribute cell in the sector, 0..255
    int ay = 0;
};

// False when the point lies outside the map (x = width included) or in a sector without
// heights; `cell` is then unchanged.
bool FindMapCell(const MapDocument& document, double x, double y, MapCell& cell);

std::uint8_t AttributeBitsAt(const MapCell& cell);
// The 1-based texture slot of the tile, 0 for none.
std::uint8_t TextureNumberAt(const MapCell& cell);
// The raw water level; negative when the cell is dry or the sector's water file is unusable.
std::int32_t WaterLevelAt(const MapCell& cell);

// Terrain height in metres at the point.
double GroundMetres(const MapDocument& document, double x, double y);

// "block", "water" and "nopvp" for the bits that are set, in that order.
JsonValue AttributeFlagNames(std::uint8_t bits);

}  // namespace qor::cli
