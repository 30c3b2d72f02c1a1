#pragma once
// The unsaved and changed marks of a map, taken before checks edit it and put back after they
// took their edits back: the user's unsaved work stays unsaved, and nothing of the checks
// counts as a change.

#include <vector>

#include "core/MapModel.h"

namespace qor {

struct SectorMarks {
    bool unsaved, heightsChanged, tilesChanged, attributesChanged, objectsChanged, waterChanged, shadowChanged;
};

struct MapChangeMarks {
    std::vector<SectorMarks> sectors;
    bool textureSlotsChanged = false;
    bool environmentChanged = false;
};

MapChangeMarks TakeChangeMarks(const MapDocument& document);
// Sectors beyond the recorded ones count as saved.
void PutChangeMarks(MapDocument& document, const MapChangeMarks& marks);

}  // namespace qor
