// Splat masks, legacy and seamless. Both extend each slot by one tile under every
// higher-numbered slot next to it: the higher slots are drawn later, over it.

#include "editor/view/SplatMasks.h"

#include <algorithm>

namespace qor {

namespace {

constexpr int kTileSide = kTileGridSide;  // 258
constexpr int kSectorTiles = 256;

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

// Where the padded map of `sector` takes the cells of its border part (bx, by) from: the
// diagonal neighbour first, then the one in y, then in x, then the sector itself (also when
// even it is not usable). offsetX/Y: the source's place relative to the sector.
struct PaddedSource {
    const Sector* sector = nullptr;
    int offsetX = 0;
    int offsetY = 0;
};

PaddedSource SourceOfBorder(const MapDocument& document, const Sector& sector, int bx, int by) {
    const int sx = sector.sectorX;
    const int sy = sector.sectorY;
    const PaddedSource candidates[] = {{document.SectorAt(sx + bx, sy + by), bx, by},
                                       {document.SectorAt(sx, sy + by), 0, by},
                                       {document.SectorAt(sx + bx, sy), bx, 0}};
    for (const PaddedSource& candidate : candidates) {
        if (UsableSector(candidate.sector)) return candidate;
    }
    return {&sector, 0, 0};
}

// First and last padded coordinate of a border part.
int PartFirst(int part) { return part < 0 ? -PaddedTileMap::kBorder : (part == 0 ? 0 : kSectorTiles); }
int PartLast(int part) { return part < 0 ? -1 : (part == 0 ? kSectorTiles - 1 : kSectorTiles + 2); }

// The padded coordinates of one border part that show source tiles first..last of a source
// at `offset`: the mapping clamps to 0..255, so an edge tile also fills the cells past it.
bool PaddedSpan(int first, int last, int offset, int part, int& lo, int& hi) {
    lo = first == 0 ? PartFirst(part) : first + offset * kSectorTiles;
    hi = last == kSectorTiles - 1 ? PartLast(part) : last + offset * kSectorTiles;
    lo = std::max(lo, PartFirst(part));
    hi = std::min(hi, PartLast(part));
    return lo <= hi;
}

}  // namespace

void CellRect::Include(const CellRect& other) {
    if (other.Empty()) return;
    if (Empty()) {
        *this = other;
        return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

CellRect CellRect::Clamped(int lo, int hi) const {
    return {std::max(left, lo), std::max(top, lo), std::min(right, hi), std::min(bottom, hi)};
}

bool CellRect::operator==(const CellRect& other) const {
    return (Empty() && other.Empty()) ||
           (left == other.left && top == other.top && right == other.right && bottom == other.bottom);
}

SlotFlags UsedSlotsOfSector(const Sector& sector) {
    SlotFlags used{};
    for (const std::uint8_t value : sector.tileGrid) used[value] = true;
    return used;
}

std::vector<std::uint8_t> BuildLegacyMask(const Sector& sector, int slot) {
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(kLegacyMaskSide) * kLegacyMaskSide);
    FillLegacyMask(sector, slot, {0, 0, kLegacyMaskSide - 1, kLegacyMaskSide - 1}, mask.data());
    return mask;
}

void FillLegacyMask(const Sector& sector, int slot, const CellRect& texels, std::uint8_t* out) {
    if (texels.Empty()) return;
    const auto tile = [&sector](int col, int row) {
        return static_cast<int>(sector.tileGrid[std::clamp(row, 0, kTileSide - 1) * kTileSide +
                                                std::clamp(col, 0, kTileSide - 1)]);
    };
    // Texel (t, c) blurs the cover of tiles t..t + 2 and c..c + 2 of the grid.
    const int width = texels.Width();
    const int height = texels.Height();
    const int coverWidth = width + 2;
    const int coverHeight = height + 2;
    std::vector<std::uint8_t> cover(static_cast<std::size_t>(coverWidth) * coverHeight);
    for (int row = 0; row < coverHeight; ++row) {
        for (int col = 0; col < coverWidth; ++col) {
            cover[static_cast<std::size_t>(row) * coverWidth + col] =
                Cover(slot, texels.left + col, texels.top + row, tile);
        }
    }
    // The 1-2-1 blur in two passes: rows first, then columns; the sum is the same.
    std::vector<int> rows(static_cast<std::size_t>(coverHeight) * width);
    for (int row = 0; row < coverHeight; ++row) {
        const std::uint8_t* c = &cover[static_cast<std::size_t>(row) * coverWidth];
        int* sums = &rows[static_cast<std::size_t>(row) * width];
        for (int x = 0; x < width; ++x) sums[x] = c[x] + 2 * c[x + 1] + c[x + 2];
    }
    for (int t = 0; t < height; ++t) {
        const int* above = &rows[static_cast<std::size_t>(t) * width];
        const int* middle = above + width;
        const int* below = middle + width;
        std::uint8_t* line = out + static_cast<std::size_t>(t) * width;
        for (int x = 0; x < width; ++x) line[x] = static_cast<std::uint8_t>((above[x] + 2 * middle[x] + below[x]) / 16);
    }
}

PaddedTileMap::PaddedTileMap(const MapDocument& document, const Sector& sector)
    : tiles_(static_cast<std::size_t>(kSide) * kSide) {
    for (int by = -1; by <= 1; ++by) {
        for (int bx = -1; bx <= 1; ++bx) {
            const PaddedSource source = SourceOfBorder(document, sector, bx, by);
            for (int y = PartFirst(by); y <= PartLast(by); ++y) {
                const int ly = std::clamp(y - source.offsetY * kSectorTiles, 0, kSectorTiles - 1);
                const std::uint8_t* row = &source.sector->tileGrid[static_cast<std::size_t>(ly + 1) * kTileSide + 1];
                for (int x = PartFirst(bx); x <= PartLast(bx); ++x) {
                    const std::uint8_t value = row[std::clamp(x - source.offsetX * kSectorTiles, 0, kSectorTiles - 1)];
                    tiles_[static_cast<std::size_t>(y + kBorder) * kSide + (x + kBorder)] = value;
                    used_[value] = true;
                }
            }
        }
    }
}

std::vector<std::uint8_t> PaddedTileMap::BuildSeamlessMask(int slot) const {
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(kSeamlessMaskSide) * kSeamlessMaskSide);
    FillSeamlessMask(slot, {0, 0, kSeamlessMaskSide - 1, kSeamlessMaskSide - 1}, mask.data());
    return mask;
}

void PaddedTileMap::FillSeamlessMask(int slot, const CellRect& corners, std::uint8_t* out) const {
    if (corners.Empty()) return;
    // Corner (j, i) averages the blur of cells j - 1..j, i - 1..i; the blur of a cell reads
    // the cover one cell around it, and the cover one padded tile around that.
    const int width = corners.Width();
    const int height = corners.Height();
    const int coverLeft = corners.left - 2;
    const int coverTop = corners.top - 2;
    const int coverWidth = width + 3;
    const int coverHeight = height + 3;
    const auto padded = [this](int x, int y) { return static_cast<int>(At(x, y)); };
    std::vector<int> cover(static_cast<std::size_t>(coverWidth) * coverHeight);
    for (int row = 0; row < coverHeight; ++row) {
        for (int col = 0; col < coverWidth; ++col) {
            cover[static_cast<std::size_t>(row) * coverWidth + col] = Cover(slot, coverLeft + col, coverTop + row, padded);
        }
    }
    // Blur = (8 x the cell + its eight neighbours) / 16 = (7 x the cell + the 3 x 3 box) / 16.
    const int blurWidth = width + 1;
    const int blurHeight = height + 1;
    std::vector<int> rowSums(static_cast<std::size_t>(coverHeight) * blurWidth);
    for (int row = 0; row < coverHeight; ++row) {
        const int* c = &cover[static_cast<std::size_t>(row) * coverWidth];
        int* sums = &rowSums[static_cast<std::size_t>(row) * blurWidth];
        for (int x = 0; x < blurWidth; ++x) sums[x] = c[x] + c[x + 1] + c[x + 2];
    }
    std::vector<int> blur(static_cast<std::size_t>(blurWidth) * blurHeight);
    for (int y = 0; y < blurHeight; ++y) {
        const int* above = &rowSums[static_cast<std::size_t>(y) * blurWidth];
        const int* middle = above + blurWidth;
        const int* below = middle + blurWidth;
        const int* centre = &cover[static_cast<std::size_t>(y + 1) * coverWidth + 1];
        int* line = &blur[static_cast<std::size_t>(y) * blurWidth];
        for (int x = 0; x < blurWidth; ++x) line[x] = (7 * centre[x] + above[x] + middle[x] + below[x]) / 16;
    }
    for (int i = 0; i < height; ++i) {
        const int* up = &blur[static_cast<std::size_t>(i) * blurWidth];
        const int* down = up + blurWidth;
        std::uint8_t* line = out + static_cast<std::size_t>(i) * width;
        for (int j = 0; j < width; ++j) line[j] = static_cast<std::uint8_t>((up[j] + up[j + 1] + down[j] + down[j + 1]) / 4);
    }
}

std::uint16_t UsableNeighbourhood(const MapDocument& document, const Sector& sector) {
    std::uint16_t bits = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (UsableSector(document.SectorAt(sector.sectorX + dx, sector.sectorY + dy))) {
                bits = static_cast<std::uint16_t>(bits | 1u << ((dy + 1) * 3 + (dx + 1)));
            }
        }
    }
    return bits;
}

std::vector<CellRect> StaleMaskTiles(const MapDocument& document, const std::vector<ByteCellEdit>& tileEdits,
                                     bool seamless) {
    const std::size_t count = document.sectorGrid.size();
    std::vector<CellRect> changed(count);
    for (const ByteCellEdit& edit : tileEdits) {
        if (edit.sectorIndex >= count || edit.cellIndex < 0 || edit.cellIndex >= kTileSide * kTileSide) continue;
        const int col = edit.cellIndex % kTileSide - 1;
        const int row = edit.cellIndex / kTileSide - 1;
        changed[edit.sectorIndex].Include({col, row, col, row});
    }
    if (!seamless) return changed;

    std::vector<CellRect> stale(count);
    for (std::size_t s = 0; s < count; ++s) {
        // The padded maps read tiles 0..255 only, never the border ring.
        const CellRect own = changed[s].Clamped(0, kSectorTiles - 1);
        if (own.Empty()) continue;
        const Sector& source = document.sectorGrid[s];
        for (int vy = source.sectorY - 1; vy <= source.sectorY + 1; ++vy) {
            for (int vx = source.sectorX - 1; vx <= source.sectorX + 1; ++vx) {
                const Sector* viewer = document.SectorAt(vx, vy);
                if (viewer == nullptr) continue;
                CellRect& into = stale[static_cast<std::size_t>(viewer - document.sectorGrid.data())];
                for (int by = -1; by <= 1; ++by) {
                    for (int bx = -1; bx <= 1; ++bx) {
                        const PaddedSource from = SourceOfBorder(document, *viewer, bx, by);
                        if (from.sector != &source) continue;
                        CellRect cells;
                        if (PaddedSpan(own.left, own.right, from.offsetX, bx, cells.left, cells.right) &&
                            PaddedSpan(own.top, own.bottom, from.offsetY, by, cells.top, cells.bottom)) {
                            into.Include(cells);
                        }
                    }
                }
            }
        }
    }
    return stale;
}

CellRect LegacyTexelsReachedBy(const CellRect& staleTiles) {
    if (staleTiles.Empty()) return {};
    // Tile x is grid column x + 1; texel c blurs the cover of columns c..c + 2, and a cover
    // looks one tile further.
    return CellRect{staleTiles.left - 2, staleTiles.top - 2, staleTiles.right + 2, staleTiles.bottom + 2}.Clamped(
        0, kLegacyMaskSide - 1);
}

CellRect SeamlessCornersReachedBy(const CellRect& staleTiles) {
    if (staleTiles.Empty()) return {};
    // Corner j reads padded tiles j - 3..j + 2.
    return CellRect{staleTiles.left - 2, staleTiles.top - 2, staleTiles.right + 3, staleTiles.bottom + 3}.Clamped(
        0, kSeamlessMaskSide - 1);
}

}  // namespace qor
