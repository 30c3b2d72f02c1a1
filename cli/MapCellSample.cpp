/*
 * Maps a point in metres to the sector and attribute cell under it, and reads that cell's
 * attribute bits, texture number and water level. FindMapCell must succeed first, because the
 * readers take its MapCell and index the sector's grids without further checks.
 */
#include "cli/MapCellSample.h"

#include <algorithm>

#include "cli/MapUnits.h"

namespace qor::cli {

namespace {

// The cell of one axis; the clamp keeps a point that rounds onto the sector's far edge inside.
int CellInSector(double position, int sector, double edge) {
    // Position within the sector as a fraction of its edge, scaled to attribute cells and
    // truncated. For example, x = 300 m in sector 1 with a 256 m edge lies at 44/256 of the
    // sector.
    const double cell = (position - sector * edge) / edge * kAttributeGridSide;
    return static_cast<int>(std::clamp(cell, 0.0, static_cast<double>(kAttributeGridSide - 1)));
}

}  // namespace

bool FindMapCell(const MapDocument& document, double x, double y, MapCell& cell) {
    // Written so that NaN counts as outside.
    if (!(x >= 0.0) || !(y >= 0.0) || x >= MapWidthMetres(document) || y >= MapHeightMetres(document)) return false;
    const double edge = SectorEdgeMetres(document);
    // Truncation gives the sector index; the bounds test above keeps it inside the map.
    const int sx = static_cast<int>(x / edge);
    const int sy = static_cast<int>(y / edge);
    const Sector* sector = document.SectorAt(sx, sy);
    // A point over a missing sector, or over one without height data, counts as outside.
    if (!sector || !sector->heightPresent) return false;
    cell.sector = sector;
    cell.sx = sx;
    cell.sy = sy;
    cell.ax = CellInSector(x, sx, edge);
    cell.ay = CellInSector(y, sy, edge);
    return true;
}

std::uint8_t AttributeBitsAt(const MapCell& cell) {
    return cell.sector->attributeGrid[cell.ay * kAttributeGridSide + cell.ax];
}

std::uint8_t TextureNumberAt(const MapCell& cell) {
    // The tile grid has a one-tile border ring, so attribute cell (ax, ay) reads tile (ax + 1, ay
    // + 1).
    return cell.sector->tileGrid[(cell.ay + 1) * kTileGridSide + (cell.ax + 1)];
}

std::int32_t WaterLevelAt(const MapCell& cell) {
    if (!cell.sector->waterFileUsable) return -1;
    // Two attribute cells per water cell on each axis, so cells 6 and 7 both read water cell 3.
    return cell.sector->waterLevels[(cell.ay / 2) * kWaterGridSide + (cell.ax / 2)];
}

double GroundMetres(const MapDocument& document, double x, double y) {
    // The terrain query works in units 100 times smaller than metres: the inputs are multiplied by
    // 100 and the result is divided by 100.
    return document.TerrainHeightAt(static_cast<float>(x * 100.0), static_cast<float>(y * 100.0)) / 100.0;
}

JsonValue AttributeFlagNames(std::uint8_t bits) {
    JsonValue names = JsonValue::MakeArray();
    if (bits & kAttributeBlock) names.Push(JsonValue::FromText("block"));
    if (bits & kAttributeWater) names.Push(JsonValue::FromText("water"));
    if (bits & kAttributeNoPvp) names.Push(JsonValue::FromText("nopvp"));
    return names;
}

}  // namespace qor::cli
