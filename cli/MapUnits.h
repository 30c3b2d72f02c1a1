#pragma once
// The command-line units of a map: metres for positions and heights, and the object
// index "i" that the commands share.

#include <cstdint>
#include <vector>

#include "core/MapModel.h"

namespace qor::cli {

// Positions in the object list of the objects that are not flagged deleted, ascending.
// Deleted objects keep their places until the map is saved and loaded again.
std::vector<std::uint32_t> LiveObjectIndices(const MapDocument& document);

// The edge of one sector: CellScale * 128 world units.
double SectorEdgeMetres(const MapDocument& document);
double MapWidthMetres(const MapDocument& document);
double MapHeightMetres(const MapDocument& document);
double RawHeightToMetres(const MapDocument& document, double rawHeight);

// The nearest multiple of `step`, halves away from zero.
double RoundToStep(double value, double step);

}  // namespace qor::cli
