/*
 * Captures the map's folder, unsaved-change count, object count and a full copy of the sector
 * grid, then compares a later map against that capture.
 */
#include "editor/capture/MapSnapshot.h"

#include "core/FileIo.h"

namespace qor {

namespace {

// Only these grids, the area text and the shadow bytes are compared. Change flags and any other
// sector fields are left out, so marks alone never count as a difference.
bool SameSectorData(const Sector& a, const Sector& b) {
    return a.heightGrid == b.heightGrid && a.tileGrid == b.tileGrid && a.attributeGrid == b.attributeGrid &&
           a.areaDataText == b.areaDataText && a.shadowDdsBytes == b.shadowDdsBytes &&
           a.shadowRawBytes == b.shadowRawBytes;
}

}  // namespace

MapSnapshot SnapshotOf(const MapDocument& map) {
    return MapSnapshot{map.folderPath, map.UnsavedChangeCount(), map.TotalObjectCount(), map.sectorGrid};
}

bool MapUnchanged(const MapSnapshot& saved, const MapDocument& map) {
    if (!NamesSameFile(saved.folder, map.folderPath) || saved.unsavedChanges != map.UnsavedChangeCount() ||
        saved.objects != map.TotalObjectCount() || saved.sectors.size() != map.sectorGrid.size()) {
        return false;
    }
    for (std::size_t i = 0; i < saved.sectors.size(); ++i) {
        if (!SameSectorData(saved.sectors[i], map.sectorGrid[i])) return false;
    }
    return true;
}

}  // namespace qor
