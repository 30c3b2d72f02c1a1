// The grid of collision objects behind EditorApp::GroundHeightAt.

#include "editor/view/CollisionIndex.h"

#include <algorithm>
#include <cmath>

#include "core/MapModel.h"
#include "editor/view/SceneModelCache.h"

namespace qor {

namespace {

constexpr float kCellSize = 1024.0f;
constexpr float kCellMargin = 0.02f;       // beyond the query's own reach of radius + 0.01
constexpr std::int64_t kMaxCellSpan = 32;  // cells a side; larger objects are asked always

std::int64_t CellOf(float value) { return static_cast<std::int64_t>(std::floor(value / kCellSize)); }

std::uint64_t CellKey(std::int64_t cx, std::int64_t cz) {
    return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cz) & 0xFFFFFFFFu);
}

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
    model->CollisionHeightAt(x, z, D3DXVECTOR3(object.worldX, object.worldHeight, object.worldY), object.tiltX,
                             object.tiltY, object.heading, height);
}

}  // namespace

float CollisionIndex::RaiseHeightByEveryObject(const MapDocument& document, const SceneModelCache& models, float x,
                                               float z, float height) {
    for (std::uint32_t i = 0; i < document.placedObjects.size(); ++i) RaiseByObject(document, models, i, x, z, height);
    return height;
}

void CollisionIndex::Rebuild(const MapDocument& document, const SceneModelCache& models) {
    cells_.clear();
    wide_.clear();
    for (std::uint32_t i = 0; i < document.placedObjects.size(); ++i) {
        const MapObject& object = document.placedObjects[i];
        const Gr2Model* model = CollisionModel(models, object);
        if (model == nullptr) continue;
        const AttributeMesh& mesh = model->attributeMesh;
        const D3DXMATRIX placement = PlacementMatrix(D3DXVECTOR3(object.worldX, object.worldHeight, object.worldY),
                                                     object.tiltX, object.tiltY, object.heading);
        D3DXVECTOR3 centre;
        D3DXVec3TransformCoord(&centre, &mesh.centre, &placement);
        const float reach = mesh.radius + kCellMargin;
        if (!std::isfinite(centre.x) || !std::isfinite(centre.z) || !std::isfinite(reach) ||
            reach > kCellSize * kMaxCellSpan) {
            wide_.push_back(i);
            continue;
        }
        const std::int64_t x0 = CellOf(centre.x - reach), x1 = CellOf(centre.x + reach);
        const std::int64_t z0 = CellOf(centre.z - reach), z1 = CellOf(centre.z + reach);
        for (std::int64_t cx = x0; cx <= x1; ++cx) {
            for (std::int64_t cz = z0; cz <= z1; ++cz) cells_[CellKey(cx, cz)].push_back(i);
        }
    }
    revision_ = document.objectsRevision;
    valid_ = true;
}

float CollisionIndex::RaiseHeight(const MapDocument& document, const SceneModelCache& models, float x, float z,
                                  float height) {
    if (!valid_ || revision_ != document.objectsRevision) Rebuild(document, models);
    if (!std::isfinite(x) || !std::isfinite(z)) return height;  // no mesh answers such a point
    static const std::vector<std::uint32_t> kNone;
    const auto found = cells_.find(CellKey(CellOf(x), CellOf(z)));
    const std::vector<std::uint32_t>& cell = found == cells_.end() ? kNone : found->second;
    // Both lists are in object order; walking them merged asks the objects in the same order
    // as asking every object would.
    std::size_t a = 0, b = 0;
    while (a < cell.size() || b < wide_.size()) {
        const bool fromCell = b >= wide_.size() || (a < cell.size() && cell[a] < wide_[b]);
        RaiseByObject(document, models, fromCell ? cell[a++] : wide_[b++], x, z, height);
    }
    return height;
}

}  // namespace qor
