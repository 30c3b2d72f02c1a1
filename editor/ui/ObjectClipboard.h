#pragma once
// The copied map objects. The clipboard belongs to the editor, not to a map tab, so a group
// copied in one tab can be pasted into the other.

#include <vector>

#include "core/MapModel.h"

namespace qor {

struct ObjectClipboard {
    std::vector<MapObject> objects;  // in ascending index order of the copied selection
    // Terrain height under the group's mean x, y when it was copied: a paste keeps the
    // group's height above the ground.
    float groundReference = 0.0f;
};

}  // namespace qor
