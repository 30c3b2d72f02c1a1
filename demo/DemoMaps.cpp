// The two demo maps. Positions and radii below are in height cells (2 m each), counted from
// the map's top left corner.

#include "demo/DemoAssetRoot.h"
#include "demo/DemoMapSketch.h"
#include "demo/DemoRootParts.h"

namespace qor {

namespace {

using Spot = MapSketch::Spot;
using Placement = MapSketch::Placement;

// 512 x 512 m: wooded hills around a village, a lake, and a watchtower on the eastern hill.
void ShapeValley(MapSketch& map) {
    // Cells of 2 m: the village at {96, 112} lies 192 m east and 224 m south of the top left
    // corner.
    const Spot village{96, 112};
    const Spot lake{150, 152};
    const Spot towerHill{206, 58};
    // Parallel arrays of five hills; towerHill is the second, so it gets radius 38 and height
    // 3000.
    const Spot hills[] = {{42, 44}, towerHill, {44, 210}, {214, 214}, {128, 16}};
    const float hillRadius[] = {46, 38, 40, 34, 28};
    const float hillHeight[] = {3600, 3000, 2600, 2200, 1800};
    // Per hill: raise, dent the top half of the radius with 12 dents of depth 160, smooth over 0.6
    // of the radius to soften them, then paint rock on the crown.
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
    // Dab count is ceil(length / radius) + 1: to {132, 136} the length is about 43.3 cells, so 22
    // + 1 = 23 dabs, 2 cells apart at most.
    map.PaintPath(kDirt, village, {132, 136}, 2);
    map.PaintPath(kDirt, village, {150, 96}, 2);
    map.PaintPath(kDirt, {150, 96}, {198, 64}, 2);
    // Comes after every height edit, since it reads the final heights to decide which blocks get
    // water.
    map.FloodBelow(9800);
    // A round no-PvP area over the village and a square block at the tower's foot.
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
    // Objects are placed last, on the finished ground.
    for (const Placement& object : objects) map.Place(object);
}

// 256 x 256 m of sea with a wooded island and a tower on its eastern knoll.
void ShapeIsland(MapSketch& map) {
    const Spot centre{64, 64};
    const Spot knoll{80, 52};
    // Six spots on the edges of the 128-cell map are lowered first, so the raised centre stands
    // above the sea.
    for (Spot deep : {Spot{0, 0}, Spot{128, 0}, Spot{0, 128}, Spot{128, 128}, Spot{64, 0}, Spot{0, 64}}) {
        map.Lower(deep, 40, 1200);
    }
    map.Raise(centre, 42, 3200);
    map.Raise(knoll, 16, 1400);
    map.Smooth(centre, 44, 30);
    // Later paint covers earlier paint: the wide sand is overlaid by grass of radius 30, which
    // leaves a beach ring around it.
    map.Paint(kSand, centre, 100);
    map.Paint(kGrass, centre, 30);
    map.Paint(kMeadow, {56, 72}, 10);
    map.Paint(kRock, knoll, 6);
    map.PaintPath(kDirt, {56, 70}, {76, 56}, 2);
    // Water level for the island, set above the valley's 9800.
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

}  // namespace

// The island is made only when the valley succeeded, since && stops at the first false.
bool WriteDemoMaps(DemoRootWriter& writer) {
    return WriteSketchedMap(writer, kDemoValleyMap, kDemoValleySectors, ShapeValley) &&
           WriteSketchedMap(writer, kDemoIslandMap, kDemoIslandSectors, ShapeIsland);
}

}  // namespace qor
