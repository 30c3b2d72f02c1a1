#pragma once
// Maps of the generated roots, made as new maps and then edited through the document's own
// edit operations, as a user would shape them in the editor, and saved. Positions and radii
// are in height cells (2 m each), counted from the map's top left corner.

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "core/MapFolderFiles.h"
#include "core/MapModel.h"
#include "core/UndoStep.h"
#include "demo/DemoRootWriter.h"

namespace qor {

// Texture slots of the demo texture set.
enum DemoTextureSlot : std::uint8_t { kGrass = 1, kDirt = 2, kRock = 3, kSand = 4, kMeadow = 5 };

// The edit operations in cell units. The steps they return are not kept: nothing is undone.
class MapSketch {
public:
    struct Spot {
        float x;
        float y;
    };
    struct Placement {
        std::uint32_t id;
        Spot at;
        float heading;  // degrees
    };

    explicit MapSketch(MapDocument& document)
        : document_(document), cell_(static_cast<float>(document.settings.CellScale)) {}

    MapDocument& Document() { return document_; }

    void Raise(Spot at, float radius, float amount) { Terrain(at, radius, amount, kBrushRaise, 1); }
    void Lower(Spot at, float radius, float amount) { Terrain(at, radius, amount, kBrushLower, 1); }
    void Smooth(Spot at, float radius, float amount) { Terrain(at, radius, amount, kBrushSmooth, 1); }
    // Small dents spread over the area, for rough hilltops.
    void Roughen(Spot at, float radius, float depth, int dents) { Terrain(at, radius, depth, kBrushNoise, dents); }

    void Paint(std::uint8_t slot, Spot at, float radius) {
        document_.PaintTexture(at.x * cell_, at.y * cell_, radius, slot, false);
    }
    // Dabs along a straight line, close enough to join.
    void PaintPath(std::uint8_t slot, Spot from, Spot to, float radius) {
        const int dabs = static_cast<int>(std::ceil(std::hypot(to.x - from.x, to.y - from.y) / radius)) + 1;
        for (int i = 0; i < dabs; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(dabs - 1);
            Paint(slot, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, radius);
        }
    }
    void Mark(std::uint8_t bits, Spot at, float radius, bool square) {
        document_.PaintAttributes(at.x * cell_, at.y * cell_, radius, bits, false, square);
    }
    void Place(const Placement& placement) {
        document_.PlaceObject(placement.id, placement.at.x * cell_, placement.at.y * cell_, placement.heading);
    }

    // Water at `level` over every 4 x 4 block of cells whose ground dips below it anywhere,
    // painted in squares as large as fit: every stroke re-encodes the sectors it reaches.
    void FloodBelow(std::uint16_t level) {
        const int cellsX = document_.settings.MapSize.x * kSectorCells;
        const int cellsY = document_.settings.MapSize.y * kSectorCells;
        for (int y = 0; y < cellsY; y += kLargestFlood) {
            for (int x = 0; x < cellsX; x += kLargestFlood) FloodSquare(x, y, kLargestFlood, level);
        }
    }

private:
    void Terrain(Spot at, float radius, float amount, int mode, int dents) {
        document_.TerrainBrush(at.x * cell_, at.y * cell_, radius, amount, mode, 0.0f, false, dents);
    }

    static constexpr int kFloodBlock = 4;
    static constexpr int kLargestFlood = 64;

    void FloodSquare(int x, int y, int size, std::uint16_t level) {
        if (EveryBlockDips(x, y, size, level)) {
            const float half = size / 2.0f;
            std::wstring message;
            document_.PaintWater((x + half) * cell_, (y + half) * cell_, half, level, false, true, message);
            return;
        }
        if (size == kFloodBlock) return;
        const int half = size / 2;
        for (int dy : {0, half}) {
            for (int dx : {0, half}) FloodSquare(x + dx, y + dy, half, level);
        }
    }

    bool EveryBlockDips(int x, int y, int size, std::uint16_t level) const {
        for (int by = y; by < y + size; by += kFloodBlock) {
            for (int bx = x; bx < x + size; bx += kFloodBlock) {
                if (!BlockDips(bx, by, level)) return false;
            }
        }
        return true;
    }

    bool BlockDips(int bx, int by, std::uint16_t level) const {
        for (int vy = by; vy <= by + kFloodBlock; ++vy) {
            for (int vx = bx; vx <= bx + kFloodBlock; ++vx) {
                if (document_.RawHeightAtVertex(vx, vy) < level) return true;
            }
        }
        return false;
    }

    MapDocument& document_;
    float cell_;
};

// Makes the map `name` under the writer's root with the root's texture set, lets `shape` edit
// it and saves it; false, with the writer's message, when any step fails.
bool WriteSketchedMap(DemoRootWriter& writer, const wchar_t* name, int sectors,
                      const std::function<void(MapSketch&)>& shape);

}  // namespace qor
