#pragma once
// What the studio scenarios compare of the live map before and after: they must not touch it.

#include <string>
#include <vector>

#include "core/MapModel.h"

namespace qor {

struct MapSnapshot {
    std::wstring folder;
    int unsavedChanges = 0;
    int objects = 0;
    std::vector<Sector> sectors;
};

MapSnapshot SnapshotOf(const MapDocument& map);

// Same folder, change count and object count, and byte-equal data sector by sector.
bool MapUnchanged(const MapSnapshot& saved, const MapDocument& map);

}  // namespace qor
