// The grid of collision objects behind EditorApp::GroundHeightAt.

#include "editor/view/CollisionIndex.h"

#include <algorithm>
#include <cmath>

#include "core/MapModel.h"
#include "editor/view/SceneModelCache.h"

namespace qor {

namespace {

// Cells are at least this wide; with at most 512 cells a side, larger areas get larger cells.
constexpr float kMinCellSize = 1024.0f;
constexpr float kMaxCellsASide = 512.0f;  // larger areas get larger cells
constexpr float kReachMargin = 0.01f;     // the query's own reach is radius + 0.01
// An object whose reach exceeds 1024 x 32 goes to the wide list and is asked for every point.
constexpr float kMaxCellSpan = 32.0f;     // cells a side; larger objects are asked always

// Null for deleted objects and for models without a collision mesh; such objects never enter the
// index.
const Gr2Model* CollisionModel(const SceneModelCache& models, const MapObject& object) {
    if (object.deleted) return nullptr;
    const auto found = models.models.find(object.propertyId);
    if (found == models.models.end() || found->second->attributeMesh.Empty()) return nullptr;
    return found->second.get();
}

void RaiseByObject(const MapDocument& document, const SceneModelCache& models, std::uint32_t index, float x, float z,
                   float& height) {
    const MapObject& object = document.placedObjects[index];
    const Gr2Model* model = CollisionModel(models, object);
    if (model == nullptr) return;
    // The document's worldY is the depth, passed as the third coordinate.
    model->CollisionHeightAt(x, z, D3DXVECTOR3(object.worldX, object.worldHeight, object.worldY), object.tiltX,
                             object.tiltY, object.heading, height);
}

struct Circle {
    std::uint32_t index;
    float x, z, reach;
};

}  // namespace

float CollisionIndex::RaiseHeightByEveryObject(const MapDocument& document, const SceneModelCache& models, float x,
                                               float z, float height) {
    // Height is handed from object to object, so each sees what the earlier ones raised.
    for (std::uint32_t i = 0; i < document.placedObjects.size(); ++i) RaiseByObject(document, models, i, x, z, height);
    return height;
}

void CollisionIndex::Rebuild(const MapDocument& document, const SceneModelCache& models) {
    cellStart_.clear();
    entries_.clear();
    wide_.clear();
    columns_ = rows_ = 0;
    std::vector<Circle> circles;
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
    for (std::uint32_t i = 0; i < document.placedObjects.size(); ++i) {
        const MapObject& object = document.placedObjects[i];
        const Gr2Model* model = CollisionModel(models, object);
        if (model == nullptr) continue;
        const AttributeMesh& mesh = model->attributeMesh;
        const D3DXMATRIX placement = PlacementMatrix(D3DXVECTOR3(object.worldX, object.worldHeight, object.worldY),
                                                     object.tiltX, object.tiltY, object.heading);
        D3DXVECTOR3 centre;
        D3DXVec3TransformCoord(&centre, &mesh.centre, &placement);
        const float reach = mesh.radius + kReachMargin;
        // A non-finite centre or reach cannot be placed in a cell.
        if (!std::isfinite(centre.x) || !std::isfinite(centre.z) || !std::isfinite(reach) ||
            reach > kMinCellSize * kMaxCellSpan) {
            wide_.push_back(i);
            continue;
        }
        const bool first = circles.empty();
        minX = first ? centre.x - reach : std::min(minX, centre.x - reach);
        maxX = first ? centre.x + reach : std::max(maxX, centre.x + reach);
        minZ = first ? centre.z - reach : std::min(minZ, centre.z - reach);
        maxZ = first ? centre.z + reach : std::max(maxZ, centre.z + reach);
        circles.push_back({i, centre.x, centre.z, reach});
    }
    // Marked current before any early return, so an index with no circles is not rebuilt on every
    // query.
    revision_ = document.objectsRevision;
    valid_ = true;
    if (circles.empty()) return;
    // Finite bounds can still have a span that overflows.
    if (!std::isfinite(maxX - minX) || !std::isfinite(maxZ - minZ)) {
        // Spread too far for any grid: every object is asked.
        for (const Circle& c : circles) wide_.push_back(c.index);
        // Circles are appended after the wide objects already found, so the list is sorted back
        // into index order for the merged walk.
        std::sort(wide_.begin(), wide_.end());
        return;
    }

    originX_ = minX;
    originZ_ = minZ;
    // A span of 600000 by 10000 gives max(1024, 1171.875, 19.53) = 1171.875, hence 513 columns and
    // 9 rows.
    cellSize_ = std::max({kMinCellSize, (maxX - minX) / kMaxCellsASide, (maxZ - minZ) / kMaxCellsASide});
    columns_ = static_cast<int>((maxX - minX) / cellSize_) + 1;
    rows_ = static_cast<int>((maxZ - minZ) / cellSize_) + 1;
    const auto cellsOf = [&](const Circle& c, int& x0, int& x1, int& z0, int& z1) {
        // Cells under the circle's bounding square, clamped into the grid.
        x0 = std::clamp(static_cast<int>((c.x - c.reach - originX_) / cellSize_), 0, columns_ - 1);
        x1 = std::clamp(static_cast<int>((c.x + c.reach - originX_) / cellSize_), 0, columns_ - 1);
        z0 = std::clamp(static_cast<int>((c.z - c.reach - originZ_) / cellSize_), 0, rows_ - 1);
        z1 = std::clamp(static_cast<int>((c.z + c.reach - originZ_) / cellSize_), 0, rows_ - 1);
    };
    // Counted first, then filled in object order: each cell's entries stay sorted by index.
    cellStart_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + 1, 0);
    int x0, x1, z0, z1;
    for (const Circle& c : circles) {
        cellsOf(c, x0, x1, z0, z1);
        for (int cz = z0; cz <= z1; ++cz) {
            // Counted one slot ahead, so the running sum below turns each cell's slot into its
            // start offset and the last slot into the total.
            for (int cx = x0; cx <= x1; ++cx) ++cellStart_[static_cast<std::size_t>(cz) * columns_ + cx + 1];
        }
    }
    for (std::size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
    entries_.resize(cellStart_.back());
    // The next free slot of each cell, starting at its offset.
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (const Circle& c : circles) {
        cellsOf(c, x0, x1, z0, z1);
        for (int cz = z0; cz <= z1; ++cz) {
            for (int cx = x0; cx <= x1; ++cx) {
                // Reach is stored squared so the query compares without a square root.
                entries_[fill[static_cast<std::size_t>(cz) * columns_ + cx]++] = {c.index, c.x, c.z,
                                                                                  c.reach * c.reach};
            }
        }
    }
}

float CollisionIndex::RaiseHeight(const MapDocument& document, const SceneModelCache& models, float x, float z,
                                  float height) {
    // Rebuilt lazily when the document's object revision has moved or Invalidate was called.
    if (!valid_ || revision_ != document.objectsRevision) Rebuild(document, models);
    if (!std::isfinite(x) || !std::isfinite(z)) return height;  // no mesh answers such a point
    const Entry* first = nullptr;
    const Entry* last = nullptr;
    const float fx = (x - originX_) / cellSize_;
    const float fz = (z - originZ_) / cellSize_;
    // Points outside the grid, or with no grid at all, take no cell and are answered by the wide
    // list alone.
    if (columns_ > 0 && fx >= 0.0f && fz >= 0.0f && fx < static_cast<float>(columns_) &&
        fz < static_cast<float>(rows_)) {
        // A point lies in one cell and an object appears at most once per cell, so no object is
        // asked twice.
        const std::size_t cell = static_cast<std::size_t>(fz) * columns_ + static_cast<std::size_t>(fx);
        first = entries_.data() + cellStart_[cell];
        last = entries_.data() + cellStart_[cell + 1];
    }
    // Both lists are in object order; walking them merged asks the objects in the same order
    // as asking every object would.
    std::size_t b = 0;
    while (first != last || b < wide_.size()) {
        // An object is never in both lists, so the indices never tie.
        if (b >= wide_.size() || (first != last && first->index < wide_[b])) {
            const Entry& e = *first++;
            const float dx = x - e.x, dz = z - e.z;
            // The circle test passes over objects whose mesh cannot reach the point before their
            // placement matrix is built.
            if (dx * dx + dz * dz <= e.reachSquared) RaiseByObject(document, models, e.index, x, z, height);
        } else {
            RaiseByObject(document, models, wide_[b++], x, z, height);
        }
    }
    return height;
}

}  // namespace qor
