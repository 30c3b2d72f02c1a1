// The two demo maps, each made as a new map and then edited through the document's own edit
// operations, as a user would shape it in the editor, and saved. Positions and radii below are
// in height cells (2 m each), counted from the map's top left corner.

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/FileIo.h"
#include "core/MapCreation.h"
#include "core/MapSaving.h"
#include "core/UndoStep.h"
#include "demo/DemoAssetRoot.h"
#include "demo/DemoRootParts.h"

namespace qor {

namespace {

// Texture slots of the demo texture set.
enum : std::uint8_t { kGrass = 1, kDirt = 2, kRock = 3, kSand = 4, kMeadow = 5 };

struct Spot {
    float x;
    float y;
};

struct Placement {
    std::uint32_t id;
    Spot at;
    float heading;  // degrees
};

// The edit operations in cell units. The steps they return are not kept: nothing is undone.
class MapSketch {
public:
    explicit MapSketch(MapDocument& document)
        : document_(document), cell_(static_cast<float>(document.settings.CellScale)) {}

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

// 512 x 512 m: wooded hills around a village, a lake, and a watchtower on the eastern hill.
void ShapeValley(MapSketch& map) {
    const Spot village{96, 112};
    const Spot lake{150, 152};
    const Spot towerHill{206, 58};
    const Spot hills[] = {{42, 44}, towerHill, {44, 210}, {214, 214}, {128, 16}};
    const float hillRadius[] = {46, 38, 40, 34, 28};
    const float hillHeight[] = {3600, 3000, 2600, 2200, 1800};
    for (int i = 0; i < 5; ++i) {
        map.Raise(hills[i], hillRadius[i], hillHeight[i]);
        map.Roughen(hills[i], hillRadius[i] * 0.5f, 160, 12);
        map.Smooth(hills[i], hillRadius[i] * 0.6f, 40);
        map.Paint(kRock, hills[i], hillRadius[i] * 0.3f);
    }
    map.Lower(lake, 28, 1600);
    map.Paint(kSand, lake, 26);
    map.Paint(kMeadow, {70, 160}, 18);
    map.Paint(kMeadow, {172, 92}, 14);
    map.Paint(kMeadow, {60, 118}, 10);
    map.Paint(kDirt, village, 9);
    map.PaintPath(kDirt, village, {132, 136}, 2);
    map.PaintPath(kDirt, village, {150, 96}, 2);
    map.PaintPath(kDirt, {150, 96}, {198, 64}, 2);
    map.FloodBelow(9800);
    map.Mark(kAttributeNoPvp, village, 22, false);
    map.Mark(kAttributeBlock, towerHill, 3, true);

    const Placement objects[] = {
        {kDemoCampfireId, village, 0},   {kDemoHouseId, {86, 100}, 15},   {kDemoHouseId, {108, 98}, 340},
        {kDemoHouseId, {94, 126}, 190},  {kDemoTowerId, towerHill, 0},    {kDemoRockId, {60, 40}, 30},
        {kDemoRockId, {196, 74}, 110},   {kDemoRockId, {124, 24}, 250},   {kDemoPineId, {30, 56}, 0},
        {kDemoPineId, {38, 30}, 70},     {kDemoPineId, {54, 30}, 140},    {kDemoPineId, {24, 38}, 210},
        {kDemoPineId, {34, 198}, 20},    {kDemoPineId, {52, 222}, 100},   {kDemoPineId, {220, 200}, 180},
        {kDemoPineId, {222, 42}, 260},   {kDemoBirchId, {124, 150}, 0},   {kDemoBirchId, {150, 122}, 90},
        {kDemoBirchId, {176, 160}, 180}, {kDemoBirchId, {146, 182}, 270}, {kDemoBushId, {116, 108}, 0},
        {kDemoBushId, {80, 118}, 120},   {kDemoBushId, {132, 130}, 240},  {kDemoBushId, {172, 138}, 60},
    };
    for (const Placement& object : objects) map.Place(object);
}

// 256 x 256 m of sea with a wooded island and a tower on its eastern knoll.
void ShapeIsland(MapSketch& map) {
    const Spot centre{64, 64};
    const Spot knoll{80, 52};
    for (Spot deep : {Spot{0, 0}, Spot{128, 0}, Spot{0, 128}, Spot{128, 128}, Spot{64, 0}, Spot{0, 64}}) {
        map.Lower(deep, 40, 1200);
    }
    map.Raise(centre, 42, 3200);
    map.Raise(knoll, 16, 1400);
    map.Smooth(centre, 44, 30);
    map.Paint(kSand, centre, 100);
    map.Paint(kGrass, centre, 30);
    map.Paint(kMeadow, {56, 72}, 10);
    map.Paint(kRock, knoll, 6);
    map.PaintPath(kDirt, {56, 70}, {76, 56}, 2);
    map.FloodBelow(10300);
    map.Mark(kAttributeBlock, knoll, 3, true);

    const Placement objects[] = {
        {kDemoTowerId, knoll, 0},     {kDemoHouseId, {54, 68}, 200}, {kDemoCampfireId, {60, 64}, 0},
        {kDemoPineId, {50, 52}, 0},   {kDemoPineId, {58, 46}, 90},   {kDemoPineId, {70, 78}, 180},
        {kDemoPineId, {46, 62}, 270}, {kDemoBushId, {66, 60}, 0},    {kDemoBushId, {44, 74}, 45},
        {kDemoBushId, {72, 68}, 135}, {kDemoRockId, {40, 56}, 300},
    };
    for (const Placement& object : objects) map.Place(object);
}

bool WriteMap(DemoRootWriter& writer, const wchar_t* name, int sectors, void (*shape)(MapSketch&)) {
    if (writer.Failed()) return false;
    const std::wstring folder = JoinPath(writer.Root(), name);
    MapDocument document;
    std::wstring message;
    if (!CreateMap(document, folder, sectors, sectors, message)) return writer.Fail(message + L" (" + folder + L")");
    document.LoadTextureSet(writer.Root());
    MapSketch sketch(document);
    shape(sketch);
    if (!SaveMap(document, message)) return writer.Fail(message + L" (" + folder + L")");
    // The save kept the flat files of the new map in a time-stamped backup folder; they are
    // of no use, and the stamp would make every demo root differ.
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(folder) / L"_revizer_backup", error);
    if (error) return writer.Fail(L"Could not remove the backup folder of " + folder);
    return true;
}

}  // namespace

bool WriteDemoMaps(DemoRootWriter& writer) {
    return WriteMap(writer, kDemoValleyMap, kDemoValleySectors, ShapeValley) &&
           WriteMap(writer, kDemoIslandMap, kDemoIslandSectors, ShapeIsland);
}

}  // namespace qor
