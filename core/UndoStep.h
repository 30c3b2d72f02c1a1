#pragma once
// The record of one edit of a MapDocument: every changed cell with its old and new value,
// the objects it inserted or changed and the texture slot lists around it. Edits return
// a step that is already applied; MapDocument::ApplyUndoStep plays it back or forth.

#include <cstdint>
#include <vector>

#include "core/MapModel.h"

namespace qor {

// One changed cell of a sector grid. sectorIndex is the position in sectorGrid; cellIndex
// addresses the grid the list belongs to (height, tile, attribute or water).
template <typename Value>
struct CellEdit {
    std::uint32_t sectorIndex = 0;
    std::int32_t cellIndex = 0;
    Value oldValue{};
    Value newValue{};
};

using HeightCellEdit = CellEdit<std::uint16_t>;
using ByteCellEdit = CellEdit<std::uint8_t>;   // tile numbers and attribute bytes
using WaterCellEdit = CellEdit<std::int32_t>;  // raw levels, -1 = no water

// One object whose fields changed; deletion is a change whose after-copy is deleted.
struct ObjectChange {
    std::int32_t objectIndex = 0;
    MapObject before;
    MapObject after;
};

struct UndoStep {
    std::vector<HeightCellEdit> heightEdits;
    std::vector<ByteCellEdit> tileEdits;
    std::vector<ByteCellEdit> attributeEdits;
    std::vector<WaterCellEdit> waterEdits;
    bool objectsInserted = false;
    std::int32_t insertIndex = 0;
    MapObject singleObject;              // the inserted object when only one was inserted
    std::vector<MapObject> objectGroup;  // the inserted objects of a group, else empty
    std::vector<ObjectChange> objectChanges;
    bool slotsChanged = false;
    std::vector<TextureSlot> slotsBefore;
    std::vector<TextureSlot> slotsAfter;

    // A step with no entry and no flag: what a refused edit returns; callers don't record it.
    bool IsEmpty() const {
        return heightEdits.empty() && tileEdits.empty() && attributeEdits.empty() && waterEdits.empty() &&
               !objectsInserted && objectChanges.empty() && !slotsChanged;
    }
};

// Argument values of the edit operations.
enum TerrainBrushMode : int {
    kBrushRaise = 0,
    kBrushLower = 1,
    kBrushSmooth = 2,  // also every unknown mode
    kBrushFlatten = 3,
    kBrushNoise = 4,
};

enum ObjectTransformField : int {
    kFieldWorldX = 0,
    kFieldWorldHeight = 1,
    kFieldWorldY = 2,
    kFieldTiltX = 3,
    kFieldTiltY = 4,
    kFieldHeading = 5,
};

}  // namespace qor
