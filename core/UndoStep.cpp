/*
 * Plays a recorded UndoStep back (undo) or forth (redo) on a MapDocument, choosing old or new
 * values by the redo flag. Cell edit lists go through PlayCellEdits, which skips entries that
 * don't fit and marks touched sectors. Recorded objects are then inserted or erased, and changed
 * objects are swapped between their copies while sector object counts move. Last, each sector
 * whose heights were written gets a new height range.
 */
#include "core/UndoStep.h"

#include <algorithm>

#include "core/EditSupport.h"

namespace qor {

namespace {

// Writes the old (undo) or new (redo) value of each entry that fits the document; undo runs
// backwards so that a list holding a cell twice (merged strokes) ends at its first old value.
template <typename Value, typename Write>
void PlayCellEdits(std::vector<Sector>& sectors, const std::vector<CellEdit<Value>>& edits, bool redo,
                   std::int32_t gridSize, Write write) {
    const auto play = [&](const CellEdit<Value>& edit) {
        // Entries outside sectorGrid or outside the grid size are skipped rather than clamped.
        if (edit.sectorIndex >= sectors.size() || edit.cellIndex < 0 || edit.cellIndex >= gridSize) return;
        write(sectors[edit.sectorIndex], static_cast<std::size_t>(edit.cellIndex),
              redo ? edit.newValue : edit.oldValue);
    };
    if (redo) {
        std::for_each(edits.begin(), edits.end(), play);
    } else {
        // Example: cell 5 is recorded twice, first 10 to 20 and then 20 to 30. Undo plays the
        // second entry first and ends at 10, while redo in order ends at 30.
        std::for_each(edits.rbegin(), edits.rend(), play);
    }
}

}  // namespace

void MapDocument::ApplyUndoStep(const UndoStep& step, bool redo) {
    if (step.objectsInserted || !step.objectChanges.empty()) objectsRevision = NewObjectsRevision();
    if (step.slotsChanged) {
        textureSlots = redo ? step.slotsAfter : step.slotsBefore;
        textureSlotsChanged = true;
        // Every sector is flagged because textureSlots belongs to the whole document, not to one
        // sector.
        for (Sector& sector : sectorGrid) sector.meshRebuildNeeded = true;
    }

    PlayCellEdits(sectorGrid, step.tileEdits, redo, kTileGridSide * kTileGridSide,
                  [](Sector& sector, std::size_t cell, std::uint8_t value) {
                      sector.tileGrid[cell] = value;
                      edit::MarkTilesChanged(sector);
                  });
    PlayCellEdits(sectorGrid, step.attributeEdits, redo, kAttributeGridSide * kAttributeGridSide,
                  [](Sector& sector, std::size_t cell, std::uint8_t value) {
                      sector.attributeGrid[cell] = value;
                      edit::MarkAttributesChanged(sector);
                  });
    PlayCellEdits(sectorGrid, step.waterEdits, redo, kWaterGridSide * kWaterGridSide,
                  [](Sector& sector, std::size_t cell, std::int32_t value) {
                      sector.waterLevels[cell] = value;
                      edit::MarkWaterChanged(sector);
                  });

    if (step.objectsInserted && step.insertIndex >= 0) {
        const std::size_t at = static_cast<std::size_t>(step.insertIndex);
        // An empty objectGroup means that only singleObject was inserted, so it counts as one.
        const std::size_t count = step.objectGroup.empty() ? 1 : step.objectGroup.size();
        bool played = false;
        // Undo erases only while the list still holds the whole range, and redo inserts only where
        // insertIndex is within the list; otherwise nothing is played. Example: insertIndex 4 with
        // a group of 3 needs at least 7 objects to undo.
        if (!redo && placedObjects.size() >= at + count) {
            const auto first = placedObjects.begin() + static_cast<std::ptrdiff_t>(at);
            placedObjects.erase(first, first + static_cast<std::ptrdiff_t>(count));
            played = true;
        } else if (redo && placedObjects.size() >= at) {
            const auto where = placedObjects.begin() + static_cast<std::ptrdiff_t>(at);
            if (step.objectGroup.empty()) {
                placedObjects.insert(where, step.singleObject);
            } else {
                placedObjects.insert(where, step.objectGroup.begin(), step.objectGroup.end());
            }
            played = true;
        }
        // Counting objects that were not inserted or erased would leave the counters wrong.
        if (played) {
            const auto count = [&](const MapObject& object) {
                if (Sector* sector = SectorAt(object.currentSectorX, object.currentSectorY)) {
                    // Each inserted object adds to, and each erased one takes from, the count of
                    // the sector its current position lies in; an object outside every sector
                    // moves no count.
                    sector->objectCount += redo ? 1 : -1;
                    edit::MarkObjectsChanged(*sector);
                }
            };
            if (step.objectGroup.empty()) {
                count(step.singleObject);
            } else {
                std::for_each(step.objectGroup.begin(), step.objectGroup.end(), count);
            }
        }
    }

    // The source copy's sector loses a count and the target's gains one, except for deleted
    // copies. So undoing a deletion counts the object again, and a move between sectors shifts its
    // count.
    for (const ObjectChange& change : step.objectChanges) {
        if (change.objectIndex < 0 || static_cast<std::size_t>(change.objectIndex) >= placedObjects.size()) continue;
        const MapObject& source = redo ? change.before : change.after;
        const MapObject& target = redo ? change.after : change.before;
        if (Sector* sector = SectorAt(source.currentSectorX, source.currentSectorY)) {
            edit::MarkObjectsChanged(*sector);
            if (!source.deleted) --sector->objectCount;
        }
        if (Sector* sector = SectorAt(target.currentSectorX, target.currentSectorY)) {
            edit::MarkObjectsChanged(*sector);
            if (!target.deleted) ++sector->objectCount;
        }
        placedObjects[static_cast<std::size_t>(change.objectIndex)] = target;
    }

    // Only sectors whose heights this call wrote need a new height range; every other
    // sector's range is still that of its grid.
    std::vector<std::uint32_t> heightSectors;
    PlayCellEdits(sectorGrid, step.heightEdits, redo, kHeightGridSide * kHeightGridSide,
                  [&](Sector& sector, std::size_t cell, std::uint16_t value) {
                      sector.heightGrid[cell] = value;
                      edit::MarkHeightsChanged(sector);
                      const std::uint32_t index = edit::SectorIndexOf(*this, sector);
                      // Comparing with the last pushed index drops only repeats that follow each
                      // other; the sort and unique below remove the rest.
                      if (heightSectors.empty() || heightSectors.back() != index) heightSectors.push_back(index);
                  });
    std::sort(heightSectors.begin(), heightSectors.end());
    heightSectors.erase(std::unique(heightSectors.begin(), heightSectors.end()), heightSectors.end());
    // Ranges are refreshed after all heights are written, once per sector, so each sees its final
    // grid.
    for (std::uint32_t index : heightSectors) UpdateSectorHeightRange(sectorGrid[index]);
}

}  // namespace qor
