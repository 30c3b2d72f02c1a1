// Placing, pasting, moving, turning, grounding and deleting objects. Every check that can
// refuse runs before the first change; the changes go through ApplyUndoStep.

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

#include "core/EditSupport.h"
#include "core/UndoStep.h"

namespace qor {

namespace {

// Sorting and removing duplicates lets each caller treat a repeated index once and read the
// largest index from back().
std::vector<std::uint32_t> SortedUnique(std::vector<std::uint32_t> indices) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

bool AllBelow(const std::vector<std::uint32_t>& sorted, std::size_t count) {
    return sorted.empty() || sorted.back() < count;
}

// The sector (sx, sy) an object at the point belongs to, when the point lies on the map
// and that sector has heights.
std::optional<IntPair> PlacementSector(const MapDocument& document, float x, float y) {
    // The sector index is clamped to MapSize minus one, so a point on the far edge, where x /
    // sectorSize equals the sector count, falls into the last sector.
    if (!document.ContainsPoint(x, y)) return std::nullopt;
    // Multiplied as float: a nonsense CellScale from a file must not overflow an int.
    const float sectorSize = static_cast<float>(document.settings.CellScale) * static_cast<float>(kSectorCells);
    const IntPair sector{std::min(document.settings.MapSize.x - 1, static_cast<int>(x / sectorSize)),
                         std::min(document.settings.MapSize.y - 1, static_cast<int>(y / sectorSize))};
    const Sector* found = document.SectorAt(sector.x, sector.y);
    // A sector without heights is refused because the save leaves such sectors' files unwritten.
    if (found == nullptr || !found->heightPresent) return std::nullopt;
    return sector;
}

// Gives the object the sector of its position; false when it may not stand there.
bool SettleObject(const MapDocument& document, MapObject& object) {
    const std::optional<IntPair> sector = PlacementSector(document, object.worldX, object.worldY);
    if (!sector) return false;
    object.currentSectorX = sector->x;
    object.currentSectorY = sector->y;
    return true;
}

bool HasFiniteTransform(const MapObject& object) {
    return edit::AllFinite({object.worldX, object.worldHeight, object.worldY, object.tiltX, object.tiltY,
                            object.heading, object.heightBias});
}

// Any field other than the first five, kFieldHeading included, gives the heading.
float& TransformField(MapObject& object, int field) {
    switch (field) {
        case kFieldWorldX:
            return object.worldX;
        case kFieldWorldHeight:
            return object.worldHeight;
        case kFieldWorldY:
            return object.worldY;
        case kFieldTiltX:
            return object.tiltX;
        case kFieldTiltY:
            return object.tiltY;
        default:
            return object.heading;
    }
}

// One change per listed live object, made by `change` on a copy; plays the step forwards.
template <typename Change>
UndoStep ChangeLiveObjects(MapDocument& document, const std::vector<std::uint32_t>& indices, Change change) {
    UndoStep step;
    const std::vector<std::uint32_t> sorted = SortedUnique(indices);
    // A single out-of-range index refuses the whole request: the step comes back empty and nothing
    // is applied.
    if (!AllBelow(sorted, document.placedObjects.size())) return step;
    for (std::uint32_t index : sorted) {
        const MapObject& object = document.placedObjects[index];
        // Deleted objects are skipped rather than refused, so a selection that includes them still
        // changes the rest.
        if (object.deleted) continue;
        ObjectChange& entry = step.objectChanges.emplace_back();
        entry.objectIndex = static_cast<std::int32_t>(index);
        entry.before = object;
        entry.after = object;
        change(entry.after);
    }
    document.ApplyUndoStep(step, true);
    return step;
}

}  // namespace

UndoStep MapDocument::PlaceObject(std::uint32_t propertyId, float x, float y, float heading) {
    // SettleObject runs before anything changes, so a point off the map or on a sector without
    // heights returns an empty step.
    UndoStep step;
    // A heading that is no number would be written into AreaData.txt as such.
    if (folderPath.empty() || propertyId == 0 || !std::isfinite(heading)) return step;
    MapObject object;
    object.propertyId = propertyId;
    object.worldX = x;
    object.worldY = y;
    object.heading = heading;
    if (!SettleObject(*this, object)) return step;
    object.worldHeight = TerrainHeightAt(x, y);
    object.isNew = true;
    step.objectsInserted = true;
    // The new object goes at the end of placedObjects, and insertIndex records that position for
    // ApplyUndoStep.
    step.insertIndex = static_cast<std::int32_t>(placedObjects.size());
    step.singleObject = object;
    ApplyUndoStep(step, true);
    return step;
}

UndoStep MapDocument::InsertObjectGroup(const std::vector<MapObject>& objects) {
    UndoStep step;
    if (folderPath.empty() || objects.empty()) return step;
    std::vector<MapObject> group;
    group.reserve(objects.size());
    for (const MapObject& source : objects) {
        MapObject object = source;
        // One bad object refuses the whole group, so a paste is never partly applied.
        if (object.propertyId == 0 || !HasFiniteTransform(object) || !SettleObject(*this, object)) return step;
        object.isNew = true;
        object.modified = false;
        object.deleted = false;
        // The block fields are reset, so the copy is tied to no place in any AreaData.txt file and
        // is treated as new.
        object.blockSectorX = -1;
        object.blockSectorY = -1;
        object.blockOffset = 0;
        object.blockLength = 0;
        group.push_back(std::move(object));
    }
    step.objectsInserted = true;
    step.insertIndex = static_cast<std::int32_t>(placedObjects.size());
    step.singleObject = group.front();
    step.objectGroup = std::move(group);
    ApplyUndoStep(step, true);
    return step;
}

UndoStep MapDocument::RemoveObjects(const std::vector<std::uint32_t>& indices) {
    return ChangeLiveObjects(*this, indices, [](MapObject& object) { object.deleted = true; });
}

UndoStep MapDocument::GroundObjects(const std::vector<std::uint32_t>& indices) {
    return ChangeLiveObjects(*this, indices, [this](MapObject& object) {
        object.worldHeight = TerrainHeightAt(object.worldX, object.worldY);
        object.modified = true;
    });
}

UndoStep MapDocument::RandomizeObjectRotation(const std::vector<std::uint32_t>& indices, std::uint32_t seed) {
    std::mt19937 generator(seed);
    return ChangeLiveObjects(*this, indices, [&generator](MapObject& object) {
        // generator() yields 0 to 2^32−1. Scaling by 2^-32 gives [0, 1) and then [0, 360). For
        // example, a draw of 2147483648 becomes 180 degrees.
        float heading = static_cast<float>(generator()) * (1.0f / 4294967296.0f) * 360.0f;
        // A draw that would leave the object as it was turns it round instead.
        if (std::fabs(heading - object.heading) <= 0.001f) heading = std::fmod(heading + 180.0f, 360.0f);
        object.heading = heading;
        object.modified = true;
    });
}

UndoStep MapDocument::MoveObjects(const std::vector<std::uint32_t>& indices, float targetX, float targetY) {
    UndoStep step;
    const std::vector<std::uint32_t> sorted = SortedUnique(indices);
    if (sorted.empty() || !AllBelow(sorted, placedObjects.size()) || !edit::AllFinite({targetX, targetY})) {
        return step;
    }
    float sumX = 0.0f, sumY = 0.0f;
    for (std::uint32_t index : sorted) {
        if (placedObjects[index].deleted) return step;
        sumX += placedObjects[index].worldX;
        sumY += placedObjects[index].worldY;
    }
    const float count = static_cast<float>(sorted.size());
    // The group's average position moves onto the target. For example, objects at x 10 and 30 with
    // a target of 50 have a mean of 20, so dx is 30 and they end at 40 and 60.
    const float dx = targetX - sumX / count;
    const float dy = targetY - sumY / count;
    for (std::uint32_t index : sorted) {
        const MapObject& object = placedObjects[index];
        MapObject moved = object;
        moved.worldX = object.worldX + dx;
        moved.worldY = object.worldY + dy;
        // A fresh empty step is returned, which drops the changes gathered so far; nothing has
        // been applied yet.
        if (!SettleObject(*this, moved)) return UndoStep{};
        // Keeps its height above the ground.
        const float clearance = object.worldHeight - TerrainHeightAt(object.worldX, object.worldY);
        moved.worldHeight = TerrainHeightAt(moved.worldX, moved.worldY) + clearance;
        moved.modified = true;
        step.objectChanges.push_back({static_cast<std::int32_t>(index), object, std::move(moved)});
    }
    ApplyUndoStep(step, true);
    return step;
}

UndoStep MapDocument::SetObjectsTransform(const std::vector<std::uint32_t>& indices, int field, float value) {
    UndoStep step;
    const std::vector<std::uint32_t> sorted = SortedUnique(indices);
    if (field < kFieldWorldX || field > kFieldHeading || !std::isfinite(value) || sorted.empty() ||
        !AllBelow(sorted, placedObjects.size())) {
        return step;
    }
    float sumX = 0.0f, sumHeight = 0.0f, sumY = 0.0f;
    for (std::uint32_t index : sorted) {
        const MapObject& object = placedObjects[index];
        if (object.deleted) return step;
        sumX += object.worldX;
        sumHeight += object.worldHeight;
        sumY += object.worldY;
    }
    const float count = static_cast<float>(sorted.size());
    const float centreX = sumX / count, centreHeight = sumHeight / count, centreY = sumY / count;
    // Positions are set by moving the group's centre. Angles take the first sorted object's value
    // as the current one, so every object turns by the same delta. For example, headings 10 and 50
    // with a value of 30 give a delta of 20, ending at 30 and 70.
    const float current = field == kFieldWorldX        ? centreX
                          : field == kFieldWorldHeight ? centreHeight
                          : field == kFieldWorldY      ? centreY
                                                       : TransformField(placedObjects[sorted.front()], field);
    const float delta = value - current;
    // A change below 0.0001 returns an empty step, so no undo entry is recorded for it.
    if (std::fabs(delta) < 0.0001f) return step;

    // The cosine and sine are used only when the field is an angle. For positions they are
    // computed but ignored.
    const double radians = static_cast<double>(delta) * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    for (std::uint32_t index : sorted) {
        const MapObject& object = placedObjects[index];
        MapObject changed = object;
        TransformField(changed, field) += delta;
        // The fields from kFieldTiltX on are the angles, and their delta also moves each object
        // around the group's centre.
        if (field >= kFieldTiltX) {
            // The group turns about its centre as each object turns about itself.
            const float ox = object.worldX - centreX;
            const float oh = object.worldHeight - centreHeight;
            const float oy = object.worldY - centreY;
            float nx = ox, nh = oh, ny = oy;
            if (field == kFieldTiltX) {
                nh = oh * c - oy * s;
                ny = oy * c + oh * s;
            } else if (field == kFieldTiltY) {
                nx = ox * c + oh * s;
                nh = oh * c - ox * s;
            } else {
                // For the heading, the offset turns in the X–Y plane. With a delta of 90 (c 0, s
                // 1), an offset of (1, 0) becomes (0, −1).
                nx = ox * c + oy * s;
                ny = oy * c - ox * s;
            }
            changed.worldX = centreX + nx;
            changed.worldHeight = centreHeight + nh;
            changed.worldY = centreY + ny;
        }
        // An angle or height that overflowed would be written into AreaData.txt as no number.
        if (!std::isfinite(changed.worldHeight) || !std::isfinite(TransformField(changed, field)) ||
            !SettleObject(*this, changed)) {
            // An overflowed value or an object leaving the map refuses the whole step, so the
            // group is never left half changed.
            return UndoStep{};
        }
        changed.modified = true;
        step.objectChanges.push_back({static_cast<std::int32_t>(index), object, std::move(changed)});
    }
    ApplyUndoStep(step, true);
    return step;
}

}  // namespace qor
