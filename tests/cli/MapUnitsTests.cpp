/*
 * Checks the unit helpers: object indices that skip deleted entries, map and sector sizes in
 * metres from CellScale, heights in metres from HeightScale, and rounding to a step.
 */
#include <gtest/gtest.h>

#include "cli/MapUnits.h"
#include "tests/support/MapFixtures.h"

namespace qor::cli {
namespace {

TEST(LiveObjectIndices, SkipsDeletedObjectsButKeepsTheirPlaces) {
    MapDocument document = qor::test::MakeFlatDocument(1, 1);
    document.placedObjects.resize(5);
    document.placedObjects[1].deleted = true;
    document.placedObjects[4].deleted = true;
    EXPECT_EQ(LiveObjectIndices(document), (std::vector<std::uint32_t>{0, 2, 3}));
}

TEST(MapUnits, MetresFromCellAndHeightScales) {
    MapDocument document = qor::test::MakeFlatDocument(3, 2);
    // At the flat document's default a sector edge is 256 m, so 3 x 2 sectors give 768 x 512 m.
    // CellScale 150 makes the edge 192 m, and raw 10000 at HeightScale 2 is 200 m.
    EXPECT_EQ(MapWidthMetres(document), 768.0);
    EXPECT_EQ(MapHeightMetres(document), 512.0);
    document.settings.CellScale = 150;
    document.settings.HeightScale = 2.0f;
    EXPECT_EQ(SectorEdgeMetres(document), 192.0);
    EXPECT_EQ(MapWidthMetres(document), 576.0);
    EXPECT_EQ(RawHeightToMetres(document, 10000), 200.0);
    // Far above the sizes a map file gives; the product must not wrap around.
    document.settings.CellScale = 2000000000;
    EXPECT_EQ(SectorEdgeMetres(document), 2560000000.0);
}

TEST(RoundToStep, HalvesAwayFromZero) {
    EXPECT_EQ(RoundToStep(2.5, 1), 3);
    EXPECT_EQ(RoundToStep(-2.5, 1), -3);
    EXPECT_EQ(RoundToStep(0.125, 0.25), 0.25);
    EXPECT_EQ(RoundToStep(-0.125, 0.25), -0.25);
    // 0.1 has no exact binary value, so this result is compared with a tolerance.
    EXPECT_NEAR(RoundToStep(72.65625, 0.1), 72.7, 1e-9);
}

}  // namespace
}  // namespace qor::cli
