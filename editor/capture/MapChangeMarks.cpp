/*
 * Copies each sector's seven change flags, plus the document's texture-slot and environment flags,
 * into a MapChangeMarks, and later writes them back in sector-grid order. Taking and putting are
 * meant to pair around an edit whose marks must not outlive it.
 */
#include "editor/capture/MapChangeMarks.h"

namespace qor {

MapChangeMarks TakeChangeMarks(const MapDocument& document) {
    MapChangeMarks marks;
    for (const Sector& sector : document.sectorGrid) {
        marks.sectors.push_back({sector.unsaved, sector.heightsChanged, sector.tilesChanged, sector.attributesChanged,
                                 sector.objectsChanged, sector.waterChanged, sector.shadowChanged});
    }
    marks.textureSlotsChanged = document.textureSlotsChanged;
    marks.environmentChanged = document.environmentChanged;
    return marks;
}

void PutChangeMarks(MapDocument& document, const MapChangeMarks& marks) {
    for (std::size_t i = 0; i < document.sectorGrid.size(); ++i) {
        Sector& sector = document.sectorGrid[i];
        // Marks are matched by position only. A grid that grew since the take gets all-false marks
        // for its extra sectors, and recorded marks past the grid's end are ignored.
        const SectorMarks mark = i < marks.sectors.size() ? marks.sectors[i] : SectorMarks{};
        sector.unsaved = mark.unsaved;
        sector.heightsChanged = mark.heightsChanged;
        sector.tilesChanged = mark.tilesChanged;
        sector.attributesChanged = mark.attributesChanged;
        sector.objectsChanged = mark.objectsChanged;
        sector.waterChanged = mark.waterChanged;
        sector.shadowChanged = mark.shadowChanged;
    }
    document.textureSlotsChanged = marks.textureSlotsChanged;
    document.environmentChanged = marks.environmentChanged;
}

}  // namespace qor
