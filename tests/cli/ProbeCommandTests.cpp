/*
 * Tests the probe command, which reports each point in the given order. For a point on the map it
 * gives the ground height, any water level and depth, the attribute flags, the tile texture, the
 * sector name and how many objects lie within 10 m; off the map it gives only "inside":false.
 * Points come as single X,Y arguments or as two arguments in turn. The helpers turn a point into
 * the grid indices the fixture writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/MapQueryFixtures.h"

namespace qor::cli {
namespace {

using test::MapQueryFixture;

int AttributeIndex(int ax, int ay) { return ay * kAttributeGridSide + ax; }
// Tile cells are shifted by one in both directions, so point (0, 0) is stored at (1, 1).
int TileIndex(int ax, int ay) { return (ay + 1) * kTileGridSide + (ax + 1); }
// Water cells span two metres each way, so (10, 20) falls in cell (5, 10), the same pair the
// raised height vertex uses below.
int WaterIndex(int ax, int ay) { return (ay / 2) * kWaterGridSide + ax / 2; }

// "p": two sectors, the second without heights. At (10, 20) a raised vertex, block and
// no-PvP, tile 3 and water at 52 m, with two objects within 10 m; at (200.5, 100) water below
// the ground.
struct ProbeFixture : MapQueryFixture {
    ProbeFixture() {
        SaveMap(L"p", 2, 1, [](MapDocument& document) {
            Sector& sector = test::Changed(*document.SectorAt(0, 0));
            sector.heightGrid[Sector::HeightIndex(5, 10)] = 10102;
            sector.attributeGrid[AttributeIndex(10, 20)] = kAttributeBlock | kAttributeNoPvp;
            sector.tileGrid[TileIndex(10, 20)] = 3;
            sector.waterLevels[WaterIndex(10, 20)] = 10400;
            sector.attributeGrid[AttributeIndex(200, 100)] = kAttributeWater;
            sector.waterLevels[WaterIndex(200, 100)] = 9000;
            document.UpdateSectorHeightRange(sector);
            test::Place(document, 1, 10, 30);  // exactly 10 m away
            test::Place(document, 1, 15, 20);
            test::Place(document, 1, 10, 30.5);  // just too far
        });
        RemoveSectorHeights(L"p", 1, 0);
    }
};

TEST(ProbeCommand, ReportsEachPointInOrder) {
    ProbeFixture fixture;
    // Heights and water levels read as 1/200 m: 10102 gives ground 50.51 and 10400 gives water 52,
    // for a depth of 1.49. At (200.5, 100) the water at 45 lies below the ground at 50, so the
    // depth is 0. (300, 10) lies in the sector without heights, and x 512, y 256 and x -0.5 are
    // past the edges; all four are reported as outside.
    const auto run = fixture.Run(
        {L"probe", L"p", L"10,20", L"30", L"40", L"200.5,100", L"300,10", L"512", L"0", L"-0.5,5", L"0,256"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
              "{\"ok\":true,\"map\":\"p\",\"points\":["
              "{\"x\":10,\"y\":20,\"ground\":50.51,\"water\":52,\"water_depth\":1.49,"
              "\"attributes\":[\"block\",\"nopvp\"],\"texture\":3,\"sector\":\"000000\",\"objects_within_10m\":2},"
              "{\"x\":30,\"y\":40,\"ground\":50,\"attributes\":[],\"texture\":1,\"sector\":\"000000\","
              "\"objects_within_10m\":0},"
              "{\"x\":200.5,\"y\":100,\"ground\":50,\"water\":45,\"water_depth\":0,\"attributes\":[\"water\"],"
              "\"texture\":1,\"sector\":\"000000\",\"objects_within_10m\":0},"
              "{\"x\":300,\"y\":10,\"inside\":false},"
              "{\"x\":512,\"y\":0,\"inside\":false},"
              "{\"x\":-0.5,\"y\":5,\"inside\":false},"
              "{\"x\":0,\"y\":256,\"inside\":false}]}\n");
}

TEST(ProbeCommand, Failures) {
    ProbeFixture fixture;
    test::ExpectFailures(
        fixture,
        {
            {{L"probe"}, 1, "missing <map> (see DivozeCli help)"},
            {{L"probe", L"p"}, 1, "probe needs at least one point X,Y"},
            {{L"probe", L"p", L"10,20", L"30"}, 1, "probe needs points as X,Y"},
            {{L"probe", L"p", L"1,2,3"}, 1, "probe point X,Y needs 2 comma separated numbers, for example 512,480"},
            {{L"probe", L"p", L"a", L"5"}, 1, "probe x: 'a' is not a number"},
            {{L"probe", L"p", L"5", L"5,6"}, 1, "probe y: '5,6' is not a number"},
            {{L"probe", L"p", L"1,2", L"--layer", L"water"},
             1,
             "unknown option --layer for this command (see DivozeCli help)"},
            {{L"probe", L"nowhere", L"1,2"},
             2,
             "map not found: nowhere (give the map folder or a name listed by 'DivozeCli maps')"},
        });
}

}  // namespace
}  // namespace qor::cli
