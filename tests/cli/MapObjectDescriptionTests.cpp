/*
 * Checks the compact JSON that DescribeMapObject gives for one placed object. Positions and
 * heights in centimetres become metres rounded to two decimals. The height above ground and the
 * tilts appear only when they count. A name comes from a library only once that library is marked
 * loaded.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/MapObjectDescription.h"
#include "tests/support/MapFixtures.h"

namespace qor::cli {
namespace {

// Flat ground at 1 m (raw 200 at HeightScale 0.5).
MapDocument GroundAtOneMetre() { return qor::test::MakeFlatDocument(1, 1, 200); }

// Positions and heights are given in centimetres: x 1234.6 is written as 12.35.
MapObject ObjectAt(std::uint32_t id, float x, float y, float height) {
    MapObject object;
    object.propertyId = id;
    object.worldX = x;
    object.worldY = y;
    object.worldHeight = height;
    return object;
}

std::string Described(const MapDocument& document, std::uint32_t index, const AssetCatalogue* library = nullptr) {
    return DescribeMapObject(document, index, library).ToText(false);
}

// The ground is at 1 m (100 cm). A lift of 4 cm is left out, but 5 cm either way shows as
// above_ground 0.05 or -0.05. Tilts appear only when non-zero and, like heading 12.346, are
// rounded to 0.01.
TEST(MapObjectDescription, LiftAndTiltsOnlyWhenTheyMatter) {
    MapDocument document = GroundAtOneMetre();
    const struct {
        float height;
        float tiltX;
        float tiltY;
        std::string expectedTail;
    } cases[] = {
        {100, 0, 0, ",\"z\":1,\"rot\":12.35}"},
        {104, 0, 0, ",\"z\":1.04,\"rot\":12.35}"},
        {105, 0, 0, ",\"z\":1.05,\"above_ground\":0.05,\"rot\":12.35}"},
        {95, 0, 0, ",\"z\":0.95,\"above_ground\":-0.05,\"rot\":12.35}"},
        {1100, 0, 3, ",\"z\":11,\"above_ground\":10,\"rot\":12.35,\"tilt_y\":3}"},
        {100, -1.234f, 0, ",\"z\":1,\"rot\":12.35,\"tilt_x\":-1.23}"},
    };
    for (const auto& c : cases) {
        MapObject object = ObjectAt(7, 1234.6f, 2000, c.height);
        object.heading = 12.346f;
        object.tiltX = c.tiltX;
        object.tiltY = c.tiltY;
        // assign replaces the whole list, so index 0 is always this case's object.
        document.placedObjects.assign({object});
        EXPECT_EQ(Described(document, 0), "{\"i\":0,\"id\":7,\"x\":12.35,\"y\":20" + c.expectedTail) << c.height;
    }
}

TEST(MapObjectDescription, NamesFromALoadedLibraryOnly) {
    MapDocument document = GroundAtOneMetre();
    // 4000000000 fits in a uint32 but is not in the library; (100, 100) cm is 1 m on each axis.
    document.placedObjects = {ObjectAt(7, 0, 0, 100), ObjectAt(4000000000u, 100, 100, 100)};
    AssetCatalogue library;
    AssetEntry oak;
    oak.id = 7;
    oak.name = L"Oak \u00C4";
    oak.type = L"tree";
    library.entries = {oak};
    library.SortAndIndex();

    // Not loaded: treated as no library at all.
    EXPECT_EQ(Described(document, 0, &library), "{\"i\":0,\"id\":7,\"x\":0,\"y\":0,\"z\":1,\"rot\":0}");
    library.loaded = true;
    // The name is written as UTF-8: U+00C4 becomes the two bytes C3 84.
    EXPECT_EQ(Described(document, 0, &library),
              "{\"i\":0,\"id\":7,\"name\":\"Oak \xC3\x84\",\"type\":\"tree\",\"x\":0,\"y\":0,\"z\":1,\"rot\":0}");
    // An id missing from a loaded library is flagged as unknown rather than left out.
    EXPECT_EQ(Described(document, 1, &library),
              "{\"i\":1,\"id\":4000000000,\"unknown\":true,\"x\":1,\"y\":1,\"z\":1,\"rot\":0}");
}

}  // namespace
}  // namespace qor::cli
