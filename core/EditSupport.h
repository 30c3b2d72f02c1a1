#pragma once
// Small helpers that the edit operations share: the change flags each kind of cell edit
// sets, and number conversions that stay defined for any finite input.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "core/MapModel.h"

namespace qor::edit {

inline void MarkHeightsChanged(Sector& sector) {
    sector.unsaved = true;
    sector.heightsChanged = true;
    sector.meshRebuildNeeded = true;
}

inline void MarkTilesChanged(Sector& sector) {
    sector.tilesPresent = true;
    sector.unsaved = true;
    sector.tilesChanged = true;
    sector.meshRebuildNeeded = true;
}

inline void MarkAttributesChanged(Sector& sector) {
    sector.attributesPresent = true;
    sector.attributesChanged = true;
    sector.unsaved = true;
    sector.attributeOverlayStale = true;
}

inline void MarkWaterChanged(Sector& sector) {
    sector.waterChanged = true;
    sector.unsaved = true;
    sector.meshRebuildNeeded = true;
}

inline void MarkObjectsChanged(Sector& sector) {
    sector.objectsChanged = true;
    sector.unsaved = true;
}

inline bool AllFinite(std::initializer_list<float> values) {
    for (float value : values) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

// A whole number (already floored or ceiled) as int, saturated to lo..hi, so that a far-off
// brush position gives an empty range instead of an overflowing conversion.
inline int SaturateToInt(double value, int lo, int hi) {
    if (!(value > lo)) return lo;
    if (value > hi) return hi;
    return static_cast<int>(value);
}

// Bound for coordinates in grid units: far beyond any map, far below int overflow.
constexpr int kCoordinateLimit = 1 << 24;

inline int FloorToInt(double value) { return SaturateToInt(std::floor(value), -kCoordinateLimit, kCoordinateLimit); }
inline int CeilToInt(double value) { return SaturateToInt(std::ceil(value), -kCoordinateLimit, kCoordinateLimit); }

// Calls visit(sx, sy, sector) for each sector with heights among columns sxLo..sxHi and
// rows syLo..syHi (clamped to the map), in sectorGrid order.
template <typename Visit>
void ForEachSectorWithHeights(MapDocument& document, int sxLo, int sxHi, int syLo, int syHi, Visit visit) {
    sxLo = std::max(0, sxLo);
    syLo = std::max(0, syLo);
    sxHi = std::min(document.settings.MapSize.x - 1, sxHi);
    syHi = std::min(document.settings.MapSize.y - 1, syHi);
    for (int sx = sxLo; sx <= sxHi; ++sx) {
        for (int sy = syLo; sy <= syHi; ++sy) {
            Sector* sector = document.SectorAt(sx, sy);
            if (sector != nullptr && sector->heightPresent) visit(sx, sy, *sector);
        }
    }
}

template <typename Visit>
void ForEachSectorWithHeights(MapDocument& document, Visit visit) {
    ForEachSectorWithHeights(document, 0, kCoordinateLimit, 0, kCoordinateLimit, visit);
}

inline std::uint32_t SectorIndexOf(const MapDocument& document, const Sector& sector) {
    return static_cast<std::uint32_t>(&sector - document.sectorGrid.data());
}

}  // namespace qor::edit
