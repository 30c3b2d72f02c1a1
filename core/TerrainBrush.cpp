/*
 * Applies one terrain brush stroke to the map's vertex heights and records every changed height in
 * an UndoStep. TerrainBrush turns the world position into vertex units and clips a box of vertices
 * to the map. It then walks each sector that has heights and overlaps the box. For each vertex
 * inside the radius, it weighs the brush by a cosine falloff, asks BrushedHeight for the new
 * height and rounds it with RoundToRawHeight; the height is stored only when it differs. The noise
 * mode first places several smaller stamps through StampRadius and NoiseStampCentres, and sector
 * height ranges are refreshed only after every sector has been written.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/EditSupport.h"
#include "core/UndoStep.h"

namespace qor {

namespace {

constexpr float kPi = 3.14159265f;

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// The noise stamps' radius: smaller the more stamps share the brush.
float StampRadius(float radius, int holes) {
    const float q = std::sqrt(static_cast<float>(holes));
    // Never larger than the brush and not below 0.85 unless the brush is smaller. Example: radius
    // 10 with 4 holes gives q 2 and 10 * 0.55 / 2 = 2.75.
    return std::min(radius, std::max(0.85f, radius * 0.55f / q));
}

// Centres of the noise stamps in cell units: a grid for a square brush, a sunflower
// pattern for a round one, turned by a phase that follows the brush position.
std::vector<Point> NoiseStampCentres(float cx, float cy, float radius, float stampRadius, int holes, bool square) {
    std::vector<Point> centres;
    // A single stamp sits on the brush centre with no spread.
    if (holes == 1) {
        centres.push_back({cx, cy});
        return centres;
    }
    const int n = holes;
    // Centres stay within radius minus stampRadius of the middle, so a round brush's stamps do not
    // reach past its edge.
    const float spread = std::max(0.0f, radius - stampRadius);
    const float q = std::sqrt(static_cast<float>(n));
    // The phase lies in [0, 2π) and changes with the position, so dabs at different spots do not
    // repeat one pattern.
    const float phase =
        static_cast<float>(std::fmod(static_cast<double>(std::fabs(cy * 0.23f + cx * 0.17f)), 6.2831855));
    const int perRow = static_cast<int>(std::ceil(q));
    // Example: 5 holes give perRow 3 and rows 2; the second row's inRow is min(3, 5 - 3) = 2, and
    // those two are spread over the full width.
    const int rows = (n + perRow - 1) / perRow;
    for (int i = 0; i < n; ++i) {
        if (square) {
            const int row = i / perRow;
            const int col = i % perRow;
            const int inRow = std::min(perRow, n - row * perRow);
            // Maps the row index to cell midpoints in [-1, 1], then scales by spread; with 2 rows,
            // row 0 lands at -0.5 * spread.
            const float y = ((static_cast<float>(row) + 0.5f) / static_cast<float>(rows) * 2.0f - 1.0f) * spread + cy;
            const float x = ((static_cast<float>(col) + 0.5f) / static_cast<float>(inRow) * 2.0f - 1.0f) * spread + cx;
            centres.push_back({x, y});
        } else {
            // The square root of the fraction keeps stamps evenly dense over the disc's area, and
            // each stamp turns by a fixed angle from the last.
            const float t = std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(n)) * spread;
            const float a = static_cast<float>(i) * 2.3999631f + phase;
            centres.push_back({std::cos(a) * t + cx, std::sin(a) * t + cy});
        }
    }
    return centres;
}

// 1 at the centre, 0.5 at half the radius (cos(π/2) = 0) and 0 at the radius, so the brush edge
// meets the untouched ground smoothly.
float Falloff(float distance, float radius) { return std::cos(kPi * distance / radius) * 0.5f + 0.5f; }

struct Brush {
    int mode = kBrushSmooth;
    float amount = 0.0f;
    float target = 0.0f;
    // stamps and stampRadius are filled only for the noise mode; the other modes ignore them.
    std::vector<Point> stamps;  // noise only
    float stampRadius = 1.0f;
};

// The unrounded new raw height of vertex (gx, gy) now at h, under falloff w.
float BrushedHeight(const MapDocument& document, const Brush& brush, int gx, int gy, float w, std::uint16_t h) {
    const float hf = static_cast<float>(h);
    switch (brush.mode) {
        case kBrushRaise:
            return hf + brush.amount * w;
        case kBrushLower:
            return hf - brush.amount * w;
        case kBrushFlatten:
            // The fraction is clamped to [0, 1], so the height never overshoots the target.
            // Example: amount 50 at the centre (w 1) moves half the way; amount 100 or more
            // reaches it.
            return hf + (brush.target - hf) * std::clamp(brush.amount * 0.01f * w, 0.0f, 1.0f);
        case kBrushNoise: {
            float deepest = 0.0f;
            for (const Point& stamp : brush.stamps) {
                const float dx = static_cast<float>(gx) - stamp.x;
                const float dy = static_cast<float>(gy) - stamp.y;
                const float e = std::sqrt(dx * dx + dy * dy) / brush.stampRadius;
                // Only the deepest stamp counts, not their sum, so overlapping stamps do not dig
                // deeper than amount.
                if (e < 1.0f) deepest = std::max(deepest, Falloff(e, 1.0f));
            }
            return hf - brush.amount * deepest;
        }
        // Reached by smoothing, since every unknown mode has been turned into kBrushSmooth. The
        // vertex moves towards the mean of its 3×3 neighbourhood.
        default: {
            // Reads the heights as this call has left them so far.
            int sum = 0;
            for (int oy = -1; oy <= 1; ++oy) {
                for (int ox = -1; ox <= 1; ++ox) sum += document.RawHeightAtVertex(gx + ox, gy + oy);
            }
            const float mean = static_cast<float>(sum) / 9.0f;
            return hf + (mean - hf) * std::clamp(brush.amount * 0.015f * w, 0.0f, 1.0f);
        }
    }
}

std::uint16_t RoundToRawHeight(float value) {
    const float rounded = std::round(value);
    // Negative values and NaN both fail this test and become 0, and anything from 65535 up is
    // clamped.
    if (!(rounded > 0.0f)) return 0;
    if (rounded >= 65535.0f) return 65535;
    return static_cast<std::uint16_t>(rounded);
}

}  // namespace

UndoStep MapDocument::TerrainBrush(float x, float y, float radius, float amount, int mode, float target, bool square,
                                   int holes) {
    UndoStep step;
    // An empty step means nothing happened. That is the result with no loaded map, a non-finite
    // input or a radius that is not positive.
    if (folderPath.empty() || !edit::AllFinite({x, y, radius, amount}) || !(radius > 0.0f)) return step;
    // A flatten towards no number would write garbage heights.
    if (mode == kBrushFlatten && !std::isfinite(target)) return step;
    if (mode != kBrushRaise && mode != kBrushLower && mode != kBrushFlatten && mode != kBrushNoise) {
        mode = kBrushSmooth;
    }

    // Vertex units. Example: CellScale 200 and x 1000 give cx 5.
    const float cx = x / static_cast<float>(settings.CellScale);
    const float cy = y / static_cast<float>(settings.CellScale);
    // The last vertex index is inclusive: sectors share their edge vertices, so a row of MapSize.x
    // sectors ends at MapSize.x * kSectorCells.
    const int lastVx = settings.MapSize.x * kSectorCells;
    const int lastVy = settings.MapSize.y * kSectorCells;
    const int colLo = std::max(0, edit::FloorToInt(cx - radius));
    const int colHi = std::min(lastVx, edit::CeilToInt(cx + radius));
    const int rowLo = std::max(0, edit::FloorToInt(cy - radius));
    const int rowHi = std::min(lastVy, edit::CeilToInt(cy + radius));
    // The brush lies wholly outside the map.
    if (colLo > colHi || rowLo > rowHi) return step;

    Brush brush;
    brush.mode = mode;
    brush.amount = amount;
    brush.target = target;
    if (mode == kBrushNoise) {
        // The stamp count is clamped to 1..32, and only the noise mode uses it.
        holes = std::clamp(holes, 1, 32);
        brush.stampRadius = StampRadius(radius, holes);
        brush.stamps = NoiseStampCentres(cx, cy, radius, brush.stampRadius, holes, square);
    }

    // Each sector vertex is visited once per call, so each copy of a shared edge vertex
    // changes at most once, by its own sector.
    std::vector<Sector*> touched;
    edit::ForEachSectorWithHeights(*this, [&](int sx, int sy, Sector& sector) {
        const int sectorVx = sx * kSectorCells;
        const int sectorVy = sy * kSectorCells;
        // The sector's vertex span includes both of its edges, so a sector that only touches the
        // box at a shared edge is still visited.
        if (sectorVx > colHi || sectorVx + kSectorCells < colLo) return;
        if (sectorVy > rowHi || sectorVy + kSectorCells < rowLo) return;
        const std::uint32_t sectorIndex = edit::SectorIndexOf(*this, sector);
        bool changed = false;
        for (int gy = std::max(rowLo, sectorVy); gy <= std::min(rowHi, sectorVy + kSectorCells); ++gy) {
            for (int gx = std::max(colLo, sectorVx); gx <= std::min(colHi, sectorVx + kSectorCells); ++gx) {
                const float dx = static_cast<float>(gx) - cx;
                const float dy = static_cast<float>(gy) - cy;
                // A square brush uses the larger axis distance, so the box's corners fall inside
                // it.
                const float d = square ? std::max(std::fabs(dx), std::fabs(dy)) : std::sqrt(dx * dx + dy * dy);
                if (d > radius) continue;
                const float w = Falloff(d, radius);
                const int cell = Sector::HeightIndex(gx - sectorVx, gy - sectorVy);
                const std::uint16_t h = sector.heightGrid[static_cast<std::size_t>(cell)];
                const std::uint16_t written = RoundToRawHeight(BrushedHeight(*this, brush, gx, gy, w, h));
                // Unchanged vertices are neither written nor recorded, so a stroke that changes
                // nothing returns an empty step.
                if (written == h) continue;
                sector.heightGrid[static_cast<std::size_t>(cell)] = written;
                // The old and new heights are both kept, so the step can be undone and redone.
                step.heightEdits.push_back({sectorIndex, cell, h, written});
                changed = true;
            }
        }
        if (changed) {
            edit::MarkHeightsChanged(sector);
            touched.push_back(&sector);
        }
    });
    // Each touched sector's height range is recomputed once, after all its vertices are final.
    for (Sector* sector : touched) UpdateSectorHeightRange(*sector);
    return step;
}

}  // namespace qor
