#pragma once
// The alpha masks that say where each texture slot lies on a sector, in the legacy form
// (256 x 256, the sector's own tiles as the game lays them out) and the seamless form
// (257 x 257 tile corners, computed across sector borders so neighbours meet without a seam).

#include <array>
#include <cstdint>
#include <vector>

#include "core/MapModel.h"

namespace qor {

constexpr int kLegacyMaskSide = 256;
constexpr int kSeamlessMaskSide = 257;

using SlotFlags = std::array<bool, 256>;

// Every slot number that occurs in the sector's 258 x 258 tile grid, border included.
SlotFlags UsedSlotsOfSector(const Sector& sector);

// 256 x 256 alpha bytes, row-major: a 1-2-1 blur of the slot's cover over the tile grid.
std::vector<std::uint8_t> BuildLegacyMask(const Sector& sector, int slot);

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

private:
    std::vector<std::uint8_t> tiles_;
    SlotFlags used_{};
};

}  // namespace qor
