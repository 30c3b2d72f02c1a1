#pragma once
// Maps built in memory for the benchmark programs.

#include <cstddef>

#include "core/MapModel.h"

namespace qor::bench {

// A square map whose sectors are all present; `fill`(document, sector) gives each its grids.
template <typename Fill>
MapDocument MakeBenchmarkMap(int sectors, Fill fill) {
    MapDocument document;
    document.folderPath = L"C:\\maps\\benchmark";
    document.settings.MapSize = {sectors, sectors};
    document.sectorGrid.resize(static_cast<std::size_t>(sectors) * sectors);
    for (int sx = 0; sx < sectors; ++sx) {
        for (int sy = 0; sy < sectors; ++sy) {
            Sector& sector = document.sectorGrid[static_cast<std::size_t>(sx) * sectors + sy];
            sector.sectorX = sx;
            sector.sectorY = sy;
            sector.heightPresent = true;
            fill(document, sector);
        }
    }
    return document;
}

}  // namespace qor::bench
