// Splat masks, legacy and seamless. Both extend each slot by one tile under every
// higher-numbered slot next to it: the higher slots are drawn later, over it.

#include "editor/view/SplatMasks.h"

#include <algorithm>

namespace qor {

namespace {

constexpr int kTileSide = kTileGridSide;  // 258

// 255 where the slot lies, or where a higher slot borders it; 0 elsewhere.
template <typename Sample>
std::uint8_t Cover(int slot, int x, int y, const Sample& sample) {
    const int value = sample(x, y);
    if (value == slot) return 255;
    if (value < slot) return 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (sample(x + dx, y + dy) == slot) return 255;
        }
    }
    return 0;
}

bool UsableSector(const Sector* sector) { return sector != nullptr && sector->heightPresent && sector->tilesPresent; }

}  // namespace

SlotFlags UsedSlotsOfSector(const Sector& sector) {
    SlotFlags used{};
    for (const std::uint8_t value : sector.tileGrid) used[value] = true;
    return used;
}

std::vector<std::uint8_t> BuildLegacyMask(const Sector& sector, int slot) {
    const auto tile = [&sector](int col, int row) {
        return static_cast<int>(sector.tileGrid[std::clamp(row, 0, kTileSide - 1) * kTileSide +
                                                std::clamp(col, 0, kTileSide - 1)]);
    };
    std::vector<std::uint8_t> cover(static_cast<std::size_t>(kTileSide) * kTileSide);
    for (int row = 0; row < kTileSide; ++row) {
        for (int col = 0; col < kTileSide; ++col) cover[row * kTileSide + col] = Cover(slot, col, row, tile);
    }
    // The 1-2-1 blur in two passes: rows first, then columns; the sum is the same.
    std::vector<int> rows(static_cast<std::size_t>(kTileSide) * kLegacyMaskSide);
    for (int row = 0; row < kTileSide; ++row) {
        const std::uint8_t* c = &cover[static_cast<std::size_t>(row) * kTileSide];
        for (int x = 0; x < kLegacyMaskSide; ++x) rows[row * kLegacyMaskSide + x] = c[x] + 2 * c[x + 1] + c[x + 2];
    }
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(kLegacyMaskSide) * kLegacyMaskSide);
    for (int t = 0; t < kLegacyMaskSide; ++t) {
        const int* above = &rows[static_cast<std::size_t>(t) * kLegacyMaskSide];
        const int* middle = above + kLegacyMaskSide;
        const int* below = middle + kLegacyMaskSide;
        for (int x = 0; x < kLegacyMaskSide; ++x) {
            mask[t * kLegacyMaskSide + x] = static_cast<std::uint8_t>((above[x] + 2 * middle[x] + below[x]) / 16);
        }
    }
    return mask;
}

PaddedTileMap::PaddedTileMap(const MapDocument& document, const Sector& sector)
    : tiles_(static_cast<std::size_t>(kSide) * kSide) {
    const int sx = sector.sectorX;
    const int sy = sector.sectorY;
    const bool selfUsable = UsableSector(&sector);
    for (int y = -kBorder; y < kSide - kBorder; ++y) {
        const int by = y < 0 ? -1 : (y >= 256 ? 1 : 0);
        for (int x = -kBorder; x < kSide - kBorder; ++x) {
            const int bx = x < 0 ? -1 : (x >= 256 ? 1 : 0);
            // The diagonal neighbour first, then the one in y, then in x, then the sector itself.
            const Sector* source = document.SectorAt(sx + bx, sy + by);
            int sbx = bx;
            int sby = by;
            if (!UsableSector(source)) {
                source = document.SectorAt(sx, sy + by);
                sbx = 0;
                sby = by;
            }
            if (!UsableSector(source)) {
                source = document.SectorAt(sx + bx, sy);
                sbx = bx;
                sby = 0;
            }
            if (!UsableSector(source)) {
                source = selfUsable ? &sector : nullptr;
                sbx = 0;
                sby = 0;
            }
            std::uint8_t value = 0;
            if (source != nullptr) {
                const int lx = std::clamp(x - sbx * 256, 0, 255);
                const int ly = std::clamp(y - sby * 256, 0, 255);
                value = source->tileGrid[(ly + 1) * kTileSide + (lx + 1)];
            } else {
                value = sector.tileGrid[(std::clamp(y, 0, 255) + 1) * kTileSide + (std::clamp(x, 0, 255) + 1)];
            }
            tiles_[(y + kBorder) * kSide + (x + kBorder)] = value;
            used_[value] = true;
        }
    }
}

std::vector<std::uint8_t> PaddedTileMap::BuildSeamlessMask(int slot) const {
    // Cover for cells -2..257, blur for -1..256; both stored from their first cell.
    constexpr int kCoverSide = 260;
    constexpr int kBlurSide = 258;
    const auto padded = [this](int x, int y) { return static_cast<int>(At(x, y)); };
    std::vector<int> cover(static_cast<std::size_t>(kCoverSide) * kCoverSide);
    for (int y = -2; y <= 257; ++y) {
        for (int x = -2; x <= 257; ++x) cover[(y + 2) * kCoverSide + (x + 2)] = Cover(slot, x, y, padded);
    }
    const auto c = [&cover](int x, int y) { return cover[(y + 2) * kCoverSide + (x + 2)]; };
    std::vector<int> blur(static_cast<std::size_t>(kBlurSide) * kBlurSide);
    for (int y = -1; y <= 256; ++y) {
        for (int x = -1; x <= 256; ++x) {
            int sum = 8 * c(x, y);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx != 0 || dy != 0) sum += c(x + dx, y + dy);
                }
            }
            blur[(y + 1) * kBlurSide + (x + 1)] = sum / 16;
        }
    }
    const auto b = [&blur](int x, int y) { return blur[(y + 1) * kBlurSide + (x + 1)]; };
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(kSeamlessMaskSide) * kSeamlessMaskSide);
    for (int i = 0; i < kSeamlessMaskSide; ++i) {
        for (int j = 0; j < kSeamlessMaskSide; ++j) {
            mask[i * kSeamlessMaskSide + j] =
                static_cast<std::uint8_t>((b(j - 1, i - 1) + b(j, i - 1) + b(j - 1, i) + b(j, i)) / 4);
        }
    }
    return mask;
}

}  // namespace qor
