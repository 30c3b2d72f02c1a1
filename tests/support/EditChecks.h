#pragma once
// Checks shared by the tests of edit operations: a copy of everything an edit may change
// and the undo / redo round trip that every edit must survive byte for byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/MapModel.h"
#include "core/UndoStep.h"

namespace qor::test {

// Every field of the object, floats as bit patterns so that -0 and 0 differ.
inline std::string DescribeObjectExactly(const MapObject& object) {
    std::ostringstream out;
    const auto bits = [&out](float value) {
        std::uint32_t raw = 0;
        std::memcpy(&raw, &value, sizeof raw);
        out << std::hex << raw << std::dec << ' ';
    };
    out << object.propertyId << ' ';
    for (float value : {object.worldX, object.worldHeight, object.worldY, object.tiltX, object.tiltY, object.heading,
                        object.heightBias}) {
        bits(value);
    }
    out << object.currentSectorX << ' ' << object.currentSectorY << ' ' << object.isNew << object.modified
        << object.deleted << ' ' << object.blockSectorX << ' ' << object.blockSectorY << ' ' << object.blockOffset
        << ' ' << object.blockLength << ' ' << object.blockText;
    return out.str();
}

// The grids, objects, object counters and texture slots of a document.
struct DocumentSnapshot {
    std::vector<Sector::HeightGrid> heights;
    std::vector<Sector::TileGrid> tiles;
    std::vector<Sector::AttributeGrid> attributes;
    std::vector<Sector::WaterGrid> water;
    std::vector<std::int32_t> objectCounts;
    std::vector<std::string> objects;
    std::vector<std::wstring> slots;

    explicit DocumentSnapshot(const MapDocument& document) {
        for (const Sector& sector : document.sectorGrid) {
            heights.push_back(sector.heightGrid);
            tiles.push_back(sector.tileGrid);
            attributes.push_back(sector.attributeGrid);
            water.push_back(sector.waterLevels);
            objectCounts.push_back(sector.objectCount);
        }
        for (const MapObject& object : document.placedObjects) objects.push_back(DescribeObjectExactly(object));
        for (const TextureSlot& slot : document.textureSlots) {
            std::wostringstream text;
            text << slot.texturePath.Shown();
            for (float value : slot.floatParams) text << L' ' << value;
            for (std::int32_t value : slot.intParams) text << L' ' << value;
            slots.push_back(text.str());
        }
    }

    bool operator==(const DocumentSnapshot& other) const {
        return heights == other.heights && tiles == other.tiles && attributes == other.attributes &&
               water == other.water && objectCounts == other.objectCounts && objects == other.objects &&
               slots == other.slots;
    }
};

// Undo must give back `before` exactly, redo the state the edit left, and each again.
inline void ExpectUndoRedoRestores(MapDocument& document, const UndoStep& step, const DocumentSnapshot& before) {
    const DocumentSnapshot after(document);
    document.ApplyUndoStep(step, false);
    EXPECT_TRUE(DocumentSnapshot(document) == before) << "undo did not restore the document";
    document.ApplyUndoStep(step, true);
    EXPECT_TRUE(DocumentSnapshot(document) == after) << "redo did not restore the edit";
    document.ApplyUndoStep(step, false);
    EXPECT_TRUE(DocumentSnapshot(document) == before) << "second undo did not restore the document";
    document.ApplyUndoStep(step, true);
}

// A refused edit returns an empty step and leaves the document exactly as it was.
inline void ExpectRefused(MapDocument& document, const UndoStep& step, const DocumentSnapshot& before) {
    EXPECT_TRUE(step.IsEmpty());
    EXPECT_TRUE(DocumentSnapshot(document) == before);
    EXPECT_EQ(document.UnsavedChangeCount(), 0);
    document.ApplyUndoStep(step, false);
    document.ApplyUndoStep(step, true);
    EXPECT_TRUE(DocumentSnapshot(document) == before);
}

}  // namespace qor::test
