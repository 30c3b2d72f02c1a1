/*
 * Tests the grid command, which samples one layer of a map at the centres of square cells and
 * prints the rows as JSON. GridFixture saves a two-sector map with chosen values under known
 * sample points, then removes the second sector's heights so that sector reads as missing.
 * BigMapFixture writes only a setting file for a four-by-four map with no sectors, which is enough
 * to test the grid's shape and the option checks. Header rebuilds the fixed front of each answer,
 * so each test compares the data after it or just the shape members.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/MapQueryFixtures.h"

namespace qor::cli {
namespace {

using test::MapQueryFixture;

// "g": two sectors, the second without heights, sampled with a step of 64 m at x = 32, 96 ...
// and y = 32, 96 ...; the first row's cells carry distinct values.
struct GridFixture : MapQueryFixture {
    GridFixture() {
        SaveMap(L"g", 2, 1, [](MapDocument& document) {
            Sector& sector = test::Changed(*document.SectorAt(0, 0));
            // Every other present sample reads the flat 50, while the first cell shows 50.6 from
            // this raw value.
            sector.heightGrid[Sector::HeightIndex(16, 16)] = 10123;  // under (32, 32)
            document.UpdateSectorHeightRange(sector);
            // These four values give P, X, B and W in the first attribute row: a cell holding
            // no-pvp shows P even with block and water set.
            const std::uint8_t firstRow[] = {kAttributeBlock | kAttributeWater | kAttributeNoPvp,
                                             kAttributeBlock | kAttributeWater, kAttributeBlock, kAttributeWater};
            for (int column = 0; column < 4; ++column) {
                // Row 32 and columns 32, 96, 160 and 224 are the positions of the first row's four
                // sample centres.
                sector.attributeGrid[32 * kAttributeGridSide + 32 + column * 64] = firstRow[column];
            }
            // The tile grid carries a one-entry border, so the point (96, 32) is column 97, row
            // 33; this gives the 4 in the textures row 1,4,1,1.
            sector.tileGrid[33 * kTileGridSide + 97] = 4;                           // under (96, 32)
            // Gives the only ~ in the water layer.
            sector.waterLevels[16 * kWaterGridSide + 16] = 10400;                   // under (32, 32)
            // No 64 m sample lands on this cell; only AreaReachingPastTheEdge, whose last row
            // samples the bottom edge, shows it as B.
            sector.attributeGrid[255 * kAttributeGridSide + 20] = kAttributeBlock;  // on the bottom edge at x = 20
            // Twelve objects in cell (0, 0) print as + (more than nine); the three at (70..72, 70)
            // print as 3.
            for (int k = 0; k < 12; ++k) test::Place(document, 1, 5 + k * 4, 10);   // cell (0, 0)
            for (int k = 0; k < 3; ++k) test::Place(document, 1, 70 + k, 70);       // cell (1, 1)
            // x = 300 lies in the second sector, and the objects layer still prints # there.
            test::Place(document, 1, 300, 32);                                      // in the sector without heights
        });
        // Afterwards columns 4 to 7, over the second sector, show null or #.
        RemoveSectorHeights(L"g", 1, 0);
    }
};

// step and originY are passed as text, so the exact number format the command prints, such as
// 40.25, is compared.
std::string Header(const std::string& layer, const std::string& step, const std::string& originY, int columns, int rows,
                   const std::string& legend) {
    return "{\"ok\":true,\"map\":\"g\",\"layer\":\"" + layer + "\",\"step_m\":" + step +
           ",\"origin_m\":{\"x\":0,\"y\":" + originY + "},\"columns\":" + std::to_string(columns) +
           ",\"rows\":" + std::to_string(rows) +
           ",\"sample\":\"data[row][column] is taken at x = origin.x + (column + 0.5) * step, y = origin.y + (row + "
           "0.5) * step\",\"legend\":\"" +
           legend + "\",\"data\":";
}

TEST(GridCommand, SamplesEachLayer) {
    GridFixture fixture;
    // The four columns over the missing sector.
    const std::string nulls = "null,null,null,null]";
    const std::string textRows = "\"....####\",\"....####\",\"....####\"]}\n";
    // Layer words are typed in mixed case (Height, WATER), while the answer echoes the lower-case
    // name, so the option is matched regardless of case.
    const struct {
        const wchar_t* word;
        std::string layer;
        std::string legend;
        std::string data;
    } cases[] = {
        {L"Height", "height", "ground height in metres, null = missing sector",
         "[[50.6,50,50,50," + nulls + ",[50,50,50,50," + nulls + ",[50,50,50,50," + nulls + ",[50,50,50,50," + nulls +
             "]}\n"},
        {L"textures", "textures", "texture number n from 'info', null = missing sector",
         "[[1,4,1,1," + nulls + ",[1,1,1,1," + nulls + ",[1,1,1,1," + nulls + ",[1,1,1,1," + nulls + "]}\n"},
        {L"WATER", "water", "~ water, . dry, # missing sector", "[\"~...####\"," + textRows},
        {L"attributes", "attributes", ". free, B block, W water, X block+water, P no-pvp, # missing sector",
         "[\"PXBW####\"," + textRows},
        // The object in the missing sector shows as "#" all the same.
        {L"objects", "objects", "objects per cell: 0-9, + more than 9",
         "[\"+000####\",\"0300####\",\"0000####\",\"0000####\"]}\n"},
    };
    for (const auto& c : cases) {
        // Step 64 over the 512 by 256 m map gives 8 columns and 4 rows.
        const auto run = fixture.Run({L"grid", L"g", L"--layer", c.word, L"--step", L"64"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, Header(c.layer, "64", "0", 8, 4, c.legend) + c.data);
    }
}

// A last row whose centre lies past the bottom edge samples the edge.
TEST(GridCommand, AreaReachingPastTheEdge) {
    GridFixture fixture;
    // The area is cut to the map's 256 m height, leaving 56 m, which makes two rows of 40.25 m.
    // The second row's centre, y = 260.375, lies past the edge and is read on the last row, where
    // x = 20.125 finds the block at column 20.
    const auto run =
        fixture.Run({L"grid", L"g", L"--layer", L"attributes", L"--area", L"0,200,64,99", L"--step", L"40.25"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, Header("attributes", "40.25", "200", 2, 2,
                                 ". free, B block, W water, X block+water, P no-pvp, # missing sector") +
                              "[\"..\",\"B.\"]}\n");
}

// "big": four by four sectors of 256 m, none of them present.
struct BigMapFixture : MapQueryFixture {
    // CellScale 200 and 256 m sectors make the map 1024 m square.
    BigMapFixture() { test::WriteSettingFile(root + L"\\big", "MapSize 4 4\r\nCellScale 200\r\n"); }
};

TEST(GridCommand, ShapeOfTheGrid) {
    BigMapFixture fixture;
    // Without --step, the step follows the area: 16 for 1024 m (64 by 64), 5 for 300 by 100 (60 by
    // 20), 1 for the strip cut to 1000..1024 (24 rows); with --step 100, 1024 m needs 11 columns.
    const struct {
        std::vector<std::wstring> options;
        std::string step;
        std::string origin;
        std::string columns;
        std::string rows;
    } cases[] = {
        {{}, "16", "{\"x\":0,\"y\":0}", "64", "64"},
        {{L"--step", L"100"}, "100", "{\"x\":0,\"y\":0}", "11", "11"},
        {{L"--step", L"2000"}, "2000", "{\"x\":0,\"y\":0}", "1", "1"},
        // Limited to the map and to at least 1 m.
        {{L"--area", L"-50,1000,0.2,5000"}, "1", "{\"x\":0,\"y\":1000}", "1", "24"},
        {{L"--area", L"100.123,0,300,100"}, "5", "{\"x\":100.12,\"y\":0}", "60", "20"},
    };
    for (const auto& c : cases) {
        // options are passed apart from the command words; the run uses both.
        const auto run = fixture.Run({L"grid", L"big"}, c.options);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string shape = "\"step_m\":" + c.step + ",\"origin_m\":" + c.origin + ",\"columns\":" + c.columns +
                                  ",\"rows\":" + c.rows + ",";
        // Only the shape members are compared; on failure, just the first 200 characters are
        // shown.
        EXPECT_NE(run.output.find(shape), std::string::npos) << run.output.substr(0, 200);
    }
}

TEST(GridCommand, Failures) {
    BigMapFixture fixture;
    // Usage errors exit 1 and an unknown map exits 2. A step of 0.5 is accepted by the range check
    // but yields 2048 per side, which is too large; even a 1024 by 64 area at that step is refused
    // as 2048x128. An area starting at the map's far edge counts as outside.
    test::ExpectFailures(
        fixture, {
                     {{L"grid"}, 1, "missing <map> (see DivozeCli help)"},
                     {{L"grid", L"big", L"--id", L"3"}, 1, "unknown option --id for this command (see DivozeCli help)"},
                     {{L"grid", L"nowhere"},
                      2,
                      "map not found: nowhere (give the map folder or a name listed by 'DivozeCli maps')"},
                     {{L"grid", L"big", L"--layer", L"heights"},
                      1,
                      "--layer must be height, attributes, textures, water or objects"},
                     {{L"grid", L"big", L"--step", L"0.4"}, 1, "--step must be at least 0.5 m"},
                     {{L"grid", L"big", L"--step", L"-3"}, 1, "--step must be at least 0.5 m"},
                     {{L"grid", L"big", L"--step", L"fine"}, 1, "--step: 'fine' is not a number"},
                     {{L"grid", L"big", L"--step", L"0.5"},
                      1,
                      "grid too large (2048x2048); use a bigger --step or a smaller --area"},
                     {{L"grid", L"big", L"--step", L"0.5", L"--area", L"0,0,1024,64"},
                      1,
                      "grid too large (2048x128); use a bigger --step or a smaller --area"},
                     {{L"grid", L"big", L"--area", L"1024,0,10,10"}, 1, "--area is outside the map"},
                     {{L"grid", L"big", L"--area", L"0,2000,10,10"}, 1, "--area is outside the map"},
                     {{L"grid", L"big", L"--area", L"1,2,3"},
                      1,
                      "--area X,Y,W,H needs 4 comma separated numbers, for example 0,0,256,256"},
                 });
}

}  // namespace
}  // namespace qor::cli
