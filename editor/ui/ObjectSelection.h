#pragma once
// The selected map objects of the active tab.

#include <cstdint>
#include <unordered_set>

namespace qor {

using IdSet = std::unordered_set<std::int32_t>;

struct ObjectSelection {
    int primary = -1;
    IdSet selected;
    bool boxSelecting = false;
    int boxIndex = -1;
    float boxStartX = 0.0f, boxStartY = 0.0f, boxEndX = 0.0f, boxEndY = 0.0f;
};

}  // namespace qor
