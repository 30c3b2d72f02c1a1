#pragma once
// Which placed objects with a collision mesh can stand under a point of the map: a grid of
// cells over their bounding circles, so that the ground height of every frame looks at the few
// objects nearby however many the map holds. Rebuilt when the document's objects or the
// scene's models change.

#include <cstdint>
#include <vector>

namespace qor {

class MapDocument;
struct SceneModelCache;

class CollisionIndex {
public:
    void Invalidate() { valid_ = false; }
    // The height raised to the top of the collision meshes of the placed objects under (x, z).
    float RaiseHeight(const MapDocument& document, const SceneModelCache& models, float x, float z, float height);
    // The same by asking every placed object: the index's reference.
    static float RaiseHeightByEveryObject(const MapDocument& document, const SceneModelCache& models, float x,
                                          float z, float height);

private:
    void Rebuild(const MapDocument& document, const SceneModelCache& models);

    // An object's bounding circle on the ground, to pass over it without building its matrix.
    struct Entry {
        std::uint32_t index;
        float x, z;
        float reachSquared;
    };

    bool valid_ = false;
    std::uint64_t revision_ = 0;
    float originX_ = 0.0f, originZ_ = 0.0f, cellSize_ = 1.0f;
    int columns_ = 0, rows_ = 0;
    std::vector<std::uint32_t> cellStart_;  // columns_ x rows_ + 1 offsets into entries_
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> wide_;  // too large for the cells, or placed nowhere finite
};

}  // namespace qor
