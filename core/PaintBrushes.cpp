// The brushes that paint cell values: texture numbers, attribute bits and water levels.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/EditSupport.h"
#include "core/FileIo.h"
#include "core/MapFolderFiles.h"
#include "core/UndoStep.h"

namespace qor {

namespace {

// Tiles are half-cells, so a sector spans twice its cell count in tile units; this places each
// sector's tile origin in the stroke's half-cell coordinates.
constexpr int kTilesPerSector = 2 * kSectorCells;

// attr.atr exists but could not be used: the sector keeps the file as it is.
bool HasUnusableAttributeFile(const Sector& sector) {
    // A loaded attribute grid can be painted. Otherwise anything at attr.atr's path, file or
    // folder, counts as unusable, and only a path with nothing there lets the brushes write
    // attributes.
    if (sector.attributesPresent) return false;
    const std::wstring path = JoinPath(sector.sectorFolder, L"attr.atr");
    return IsRegularFile(path) || IsDirectory(path);
}

// Each change is recorded with its old and new byte before it is made, and unchanged bytes are
// skipped, so the undo step holds only real edits and an untouched sector is never marked changed.
void WriteAttribute(UndoStep& step, std::uint32_t sectorIndex, Sector& sector, int cell, std::uint8_t value) {
    std::uint8_t& byte = sector.attributeGrid[static_cast<std::size_t>(cell)];
    if (byte == value) return;
    step.attributeEdits.push_back({sectorIndex, cell, byte, value});
    byte = value;
    edit::MarkAttributesChanged(sector);
}

// Erasing clears only the requested bits: old 0x07 erased with 0x03 gives 0x04. Painting No-PvP
// clears bits 0 and 1 and sets only No-PvP, ignoring any other requested bit; painting anything
// else clears bit 2 and adds the bits: 0x01 over 0x07 gives 0x03.
std::uint8_t PaintedAttribute(std::uint8_t old, std::uint8_t bits, bool erase) {
    if (erase) return static_cast<std::uint8_t>(old & ~bits);
    // No-PvP and block/water exclude each other.
    if (bits & kAttributeNoPvp) return static_cast<std::uint8_t>((old & 0xFC) | kAttributeNoPvp);
    return static_cast<std::uint8_t>(bits | (old & 0xFB));
}

// One sector's share of a water stroke, gathered so that every sector can be checked before any of
// them changes.
struct WaterCells {
    Sector* sector = nullptr;
    std::vector<int> cells;  // row * 128 + column
};

}  // namespace

// Position is in world units and radius in cells; both are turned into half-cell units. Example:
// with CellScale 100, x = 250 gives u = 5 and radius 1.5 gives r = 3, so columns 2 to 8 are tried.
// Slot 0 and slots past the loaded textures paint nothing.
UndoStep MapDocument::PaintTexture(float x, float y, float radius, std::uint8_t slot, bool square) {
    UndoStep step;
    // Finite numbers only: a NaN position or reach has no cells to paint.
    if (folderPath.empty() || slot == 0 || slot > textureSlots.size() || !(radius > 0.0f) ||
        !edit::AllFinite({x, y, radius})) {
        return step;
    }
    const float u = x / static_cast<float>(settings.CellScale) * 2.0f;
    const float t = y / static_cast<float>(settings.CellScale) * 2.0f;
    const float r = radius * 2.0f;
    const int uLo = edit::FloorToInt(u - r), uHi = edit::CeilToInt(u + r);
    const int tLo = edit::FloorToInt(t - r), tHi = edit::CeilToInt(t + r);

    edit::ForEachSectorWithHeights(*this, [&](int sx, int sy, Sector& sector) {
        const std::uint32_t sectorIndex = edit::SectorIndexOf(*this, sector);
        // Tile t of a sector covers half-cell t - 1: the border ring is painted too.
        const int originU = sx * kTilesPerSector - 1;
        const int originT = sy * kTilesPerSector - 1;
        // Clamped to the sector's tile grid; a sector outside the stroke gets lo > hi and an empty
        // loop.
        const int rowLo = std::max(0, tLo - originT), rowHi = std::min(kTileGridSide - 1, tHi - originT);
        const int colLo = std::max(0, uLo - originU), colHi = std::min(kTileGridSide - 1, uHi - originU);
        for (int row = rowLo; row <= rowHi; ++row) {
            const float dy = static_cast<float>(originT + row) - t;
            for (int col = colLo; col <= colHi; ++col) {
                const float dx = static_cast<float>(originU + col) - u;
                // Distance is taken from the tile's integer position, not a centre; the square
                // brush uses the larger axis distance, and the edge counts as inside.
                const bool inside =
                    square ? std::max(std::fabs(dx), std::fabs(dy)) <= r : std::sqrt(dx * dx + dy * dy) <= r;
                if (!inside) continue;
                const int cell = row * kTileGridSide + col;
                std::uint8_t& tile = sector.tileGrid[static_cast<std::size_t>(cell)];
                // An equal tile is skipped so the undo step and the changed mark stay limited to
                // real edits.
                if (tile == slot) continue;
                step.tileEdits.push_back({sectorIndex, cell, tile, slot});
                tile = slot;
                edit::MarkTilesChanged(sector);
            }
        }
    });
    return step;
}

UndoStep MapDocument::PaintAttributes(float x, float y, float radius, std::uint8_t bits, bool erase, bool square) {
    UndoStep step;
    // Bits other than block, water and No-PvP are dropped; a request with none of them paints
    // nothing.
    const std::uint8_t used = bits & (kAttributeBlock | kAttributeWater | kAttributeNoPvp);
    if (folderPath.empty() || used == 0 || !(radius > 0.0f) || !edit::AllFinite({x, y, radius})) return step;
    // Half the cell scale, so u and t are in the same half-cell units as the texture brush.
    const float cellSize = static_cast<float>(settings.CellScale) * 0.5f;
    const float u = x / cellSize;
    const float t = y / cellSize;
    const float r = radius * 2.0f;
    const int uLo = edit::FloorToInt(u - r), uHi = edit::CeilToInt(u + r);
    const int tLo = edit::FloorToInt(t - r), tHi = edit::CeilToInt(t + r);
    // Only sectors whose attribute grid the stroke's extent overlaps are visited.
    const int sxLo = edit::FloorToInt((u - r) / kAttributeGridSide);
    const int sxHi = edit::FloorToInt((u + r) / kAttributeGridSide);
    const int syLo = edit::FloorToInt((t - r) / kAttributeGridSide);
    const int syHi = edit::FloorToInt((t + r) / kAttributeGridSide);

    edit::ForEachSectorWithHeights(*this, sxLo, sxHi, syLo, syHi, [&](int sx, int sy, Sector& sector) {
        if (HasUnusableAttributeFile(sector)) return;
        const std::uint32_t sectorIndex = edit::SectorIndexOf(*this, sector);
        const int originU = sx * kAttributeGridSide;
        const int originT = sy * kAttributeGridSide;
        const int rowLo = std::max(0, tLo - originT), rowHi = std::min(kAttributeGridSide - 1, tHi - originT);
        const int colLo = std::max(0, uLo - originU), colHi = std::min(kAttributeGridSide - 1, uHi - originU);
        for (int row = rowLo; row <= rowHi; ++row) {
            // Attribute cells are measured from their centres, hence the 0.5.
            const float dy = static_cast<float>(originT + row) + 0.5f - t;
            for (int col = colLo; col <= colHi; ++col) {
                const float dx = static_cast<float>(originU + col) + 0.5f - u;
                const bool inside = square ? std::max(std::fabs(dx), std::fabs(dy)) <= r : dx * dx + dy * dy <= r * r;
                if (!inside) continue;
                const int cell = row * kAttributeGridSide + col;
                WriteAttribute(step, sectorIndex, sector, cell,
                               PaintedAttribute(sector.attributeGrid[static_cast<std::size_t>(cell)], used, erase));
            }
        }
    });
    return step;
}

// Only sectors with both heights and a loaded attribute grid are reset; each non-zero byte becomes
// an edit to zero, and the collected step is handed to ApplyUndoStep instead of writing bytes
// here.
UndoStep MapDocument::ResetAttributes() {
    UndoStep step;
    if (folderPath.empty()) return step;
    for (const Sector& sector : sectorGrid) {
        if (!sector.heightPresent || !sector.attributesPresent) continue;
        const std::uint32_t sectorIndex = edit::SectorIndexOf(*this, sector);
        for (std::size_t cell = 0; cell < sector.attributeGrid.size(); ++cell) {
            const std::uint8_t old = sector.attributeGrid[cell];
            if (old != 0) step.attributeEdits.push_back({sectorIndex, static_cast<std::int32_t>(cell), old, 0});
        }
    }
    ApplyUndoStep(step, true);
    return step;
}

UndoStep MapDocument::PaintWater(float x, float y, float radius, std::uint32_t level, bool erase, bool square,
                                 std::wstring& message) {
    UndoStep step;
    message.clear();
    // Radius is in cells, from 1 to 64; levels above 65535 are refused.
    if (folderPath.empty() || !edit::AllFinite({x, y, radius}) || radius < 1.0f || radius > 64.0f || level > 65535) {
        return step;
    }
    const float reach = static_cast<float>(settings.CellScale) * radius;
    // A centre more than one brush reach beyond the world's edges touches no cell.
    if (x < -reach || x > WorldSizeX() + reach || y < -reach || y > WorldSizeY() + reach) return step;
    // Cell units here, not half-cells: a water cell is a whole cell.
    const float cx = x / static_cast<float>(settings.CellScale);
    const float cy = y / static_cast<float>(settings.CellScale);

    // First pass: collect and check every sector before anything changes.
    std::vector<WaterCells> collected;
    edit::ForEachSectorWithHeights(*this, [&](int sx, int sy, Sector& sector) {
        const float left = static_cast<float>(sx * kSectorCells);
        const float top = static_cast<float>(sy * kSectorCells);
        // Overlap test against the sector's cell range, open on its right and bottom edges.
        if (left > cx + radius || cx - radius >= left + kSectorCells) return;
        if (top > cy + radius || cy - radius >= top + kSectorCells) return;
        WaterCells cells{&sector, {}};
        // Cells whose centre is in reach; a round brush takes only those strictly inside.
        for (int row = std::max(0, edit::FloorToInt(cy - radius) - sy * kSectorCells);
             row < kWaterGridSide && top + static_cast<float>(row) + 0.5f <= cy + radius; ++row) {
            const float dy = top + static_cast<float>(row) + 0.5f - cy;
            for (int col = std::max(0, edit::FloorToInt(cx - radius) - sx * kSectorCells);
                 col < kWaterGridSide && left + static_cast<float>(col) + 0.5f <= cx + radius; ++col) {
                const float dx = left + static_cast<float>(col) + 0.5f - cx;
                if (square || radius * radius > dx * dx + dy * dy) cells.cells.push_back(row * kWaterGridSide + col);
            }
        }
        if (!cells.cells.empty()) collected.push_back(std::move(cells));
    });

    // Reused across sectors; only its water levels are filled in, as the trial write needs.
    std::unique_ptr<Sector> trial;  // a sector is too large for the stack
    for (const WaterCells& cells : collected) {
        // One unusable water file cancels the whole stroke before any sector changes.
        if (!cells.sector->waterFileUsable) {
            message = L"Invalid water.wtr; painting cancelled. Original file preserved.";
            return step;
        }
        // Erasing adds no level, so it cannot exceed the count a water file may hold.
        if (erase) continue;
        if (!trial) trial = std::make_unique<Sector>();
        trial->waterLevels = cells.sector->waterLevels;
        for (int cell : cells.cells)
            trial->waterLevels[static_cast<std::size_t>(cell)] = static_cast<std::int32_t>(level);
        // The bytes are thrown away; only whether the sector could be written matters.
        std::string bytes;
        if (!WriteWaterFile(*trial, bytes)) {
            message = L"Too many water levels in one sector (maximum 255).";
            return step;
        }
    }

    // Erasing stores -1 in each covered cell.
    const std::int32_t target = erase ? -1 : static_cast<std::int32_t>(level);
    for (const WaterCells& cells : collected) {
        Sector& sector = *cells.sector;
        const std::uint32_t sectorIndex = edit::SectorIndexOf(*this, sector);
        // Like the attribute brush, leave an attr.atr that could not be read as it is.
        const bool paintAttributes = !HasUnusableAttributeFile(sector);
        for (int cell : cells.cells) {
            std::int32_t& levelAt = sector.waterLevels[static_cast<std::size_t>(cell)];
            if (levelAt != target) {
                step.waterEdits.push_back({sectorIndex, cell, levelAt, target});
                levelAt = target;
                edit::MarkWaterChanged(sector);
            }
            if (!paintAttributes) continue;
            // Each water cell covers a 2 by 2 block of attribute cells: row 1, column 2 maps to
            // attribute rows 2 to 3 and columns 4 to 5. The water bit is set or cleared there even
            // when the level itself was already equal.
            const int row = cell / kWaterGridSide;
            const int col = cell % kWaterGridSide;
            for (int ay = 2 * row; ay <= 2 * row + 1; ++ay) {
                for (int ax = 2 * col; ax <= 2 * col + 1; ++ax) {
                    const int attributeCell = ay * kAttributeGridSide + ax;
                    const std::uint8_t old = sector.attributeGrid[static_cast<std::size_t>(attributeCell)];
                    WriteAttribute(step, sectorIndex, sector, attributeCell,
                                   erase ? static_cast<std::uint8_t>(old & ~kAttributeWater)
                                         : static_cast<std::uint8_t>(old | kAttributeWater));
                }
            }
        }
    }
    return step;
}

}  // namespace qor
