#pragma once
// The models of the open map, one per property id however many objects place it. The map
// view draws and picks the placed objects through it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "editor/effects/MseEffect.h"
#include "editor/view/CollisionIndex.h"
#include "editor/view/Gr2Model.h"
#include "editor/view/TreeModel.h"

namespace qor {

// FNV-1a (32 bits) over the id's four bytes.
struct PropertyIdHash {
    std::size_t operator()(std::uint32_t id) const {
        std::uint32_t hash = 2166136261u;
        for (int i = 0; i < 4; ++i) hash = (hash ^ ((id >> (8 * i)) & 0xFFu)) * 16777619u;
        return hash;
    }
};

struct SceneModelCache {
    std::unordered_map<std::uint32_t, std::unique_ptr<Gr2Model>, PropertyIdHash> models;
    // Ids without a usable model; not retried until the cache is emptied.
    std::unordered_set<std::uint32_t, PropertyIdHash> failedIds;
    // The load error of the first GR2 file that failed because Granny cannot be given its path
    // (it names the file), for the status line; empty when there was none.
    std::wstring pathError;
    std::unordered_map<std::uint32_t, std::unique_ptr<TreeModel>, PropertyIdHash> trees;
    std::unordered_map<std::uint32_t, std::unique_ptr<MseEffect>, PropertyIdHash> effects;
    int placedTrees = 0;
    int placedEffects = 0;
    // Model loads started by the fills since the program began: a work count for tests and
    // benchmarks.
    std::uint64_t modelLoads = 0;
    // The placed objects with collision meshes; the ground height query fills it on demand.
    mutable CollisionIndex collision;

    // Loaded entries of all three kinds.
    std::size_t LoadedCount() const { return models.size() + trees.size() + effects.size(); }
};

}  // namespace qor
