#pragma once
// The alpha masks that say where each texture slot lies on a sector, in the legacy form
// (256 x 256, the sector's own tiles as the game lays them out) and the seamless form
// (257 x 257 tile corners, computed across sector borders so neighbours meet without a seam).
// Both can be computed for a rectangle alone, so that a few painted tiles cost what they
// reach and not the whole mask.

#include <array>
#include <cstdint>
#include <vector>

#include "core/MapModel.h"
#include "core/UndoStep.h"

namespace qor {

constexpr int kLegacyMaskSide = 256;
constexpr int kSeamlessMaskSide = 257;

using SlotFlags = std::array<bool, 256>;

// Cells left..right by top..bottom, bounds included; empty when right < left or bottom < top.
struct CellRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    bool Empty() const { return right < left || bottom < top; }
    void Include(const CellRect& other);
    // The part inside lo..hi on both axes.
    CellRect Clamped(int lo, int hi) const;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    bool operator==(const CellRect& other) const;
};

// Every slot number that occurs in the sector's 258 x 258 tile grid, border included.
SlotFlags UsedSlotsOfSector(const Sector& sector);

// 256 x 256 alpha bytes, row-major: a 1-2-1 blur of the slot's cover over the tile grid.
std::vector<std::uint8_t> BuildLegacyMask(const Sector& sector, int slot);

// The texels of `texels` (within 0..255) of the legacy mask, row-major into `out` of
// texels.Width() x texels.Height() bytes.
void FillLegacyMask(const Sector& sector, int slot, const CellRect& texels, std::uint8_t* out);

// The sector's tiles with a three-tile border taken from its neighbours (cells -3..258).
class PaddedTileMap {
public:
    static constexpr int kSide = 262;
    static constexpr int kBorder = 3;

    PaddedTileMap(const MapDocument& document, const Sector& sector);

    std::uint8_t At(int x, int y) const { return tiles_[(y + kBorder) * kSide + (x + kBorder)]; }
    const SlotFlags& Used() const { return used_; }

    // 257 x 257 alpha bytes, row-major, one per tile corner.
    std::vector<std::uint8_t> BuildSeamlessMask(int slot) const;
    // The corners of `corners` (within 0..256) alone, row-major into `out` of
    // corners.Width() x corners.Height() bytes.
    void FillSeamlessMask(int slot, const CellRect& corners, std::uint8_t* out) const;

private:
    std::vector<std::uint8_t> tiles_;
    SlotFlags used_{};
};

// Which of the sector and its eight neighbours can lend tiles to its padded map, one bit
// each: when this changes, every border of the padded map may come from elsewhere.
std::uint16_t UsableNeighbourhood(const MapDocument& document, const Sector& sector);

// Per sector, in sector order: the tiles, in that sector's own tile coordinates, whose
// masks `tileEdits` may have changed. Legacy: the sector's own changed tiles, border ring
// included (-1..256). Seamless: every cell of its padded map (-3..258) that shows a
// changed tile of itself or a neighbour.
std::vector<CellRect> StaleMaskTiles(const MapDocument& document, const std::vector<ByteCellEdit>& tileEdits,
                                     bool seamless);

// The mask texels (legacy, 0..255) or tile corners (seamless, 0..256) that stale tiles reach.
CellRect LegacyTexelsReachedBy(const CellRect& staleTiles);
CellRect SeamlessCornersReachedBy(const CellRect& staleTiles);

}  // namespace qor
