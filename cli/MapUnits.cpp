/*
 * Converts map settings into metres: the sector edge from CellScale, the map size from the sector
 * counts and raw heights through HeightScale. It also gives the live-object list and the rounding
 * that the commands share.
 */
#include "cli/MapUnits.h"

#include <cmath>

namespace qor::cli {

std::vector<std::uint32_t> LiveObjectIndices(const MapDocument& document) {
    std::vector<std::uint32_t> indices;
    for (std::size_t i = 0; i < document.placedObjects.size(); ++i) {
        if (!document.placedObjects[i].deleted) indices.push_back(static_cast<std::uint32_t>(i));
    }
    return indices;
}

double SectorEdgeMetres(const MapDocument& document) {
    // In 64 bits: a huge CellScale must not wrap around.
    return static_cast<double>(static_cast<std::int64_t>(document.settings.CellScale) * kSectorCells) / 100.0;
}

// With CellScale 100 a sector is 128 m, so a MapSize of 4 by 3 gives 512 m by 384 m.
double MapWidthMetres(const MapDocument& document) { return SectorEdgeMetres(document) * document.settings.MapSize.x; }

double MapHeightMetres(const MapDocument& document) { return SectorEdgeMetres(document) * document.settings.MapSize.y; }

double RawHeightToMetres(const MapDocument& document, double rawHeight) {
    return static_cast<double>(document.settings.HeightScale) * rawHeight / 100.0;
}

// 1.234 with step 0.01 becomes 123.4, rounds to 123 and comes back as 1.23.
double RoundToStep(double value, double step) { return std::round(value / step) * step; }

}  // namespace qor::cli
