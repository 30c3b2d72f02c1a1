// Decoded shadow maps and the shared tile-corner grid of the seamless view, and the
// arithmetic of water, brush ring and attribute overlay; all without a device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MapFolderFiles.h"
#include "editor/view/DecodedShadow.h"
#include "editor/view/WaterAndOverlays.h"

namespace qor {
namespace {

DecodedShadow Filled(int width, int height, std::uint32_t pixel) {
    DecodedShadow shadow;
    shadow.width = width;
    shadow.height = height;
    shadow.pixels.assign(static_cast<std::size_t>(width) * height, pixel);
    return shadow;
}

std::string DdsHead(std::uint32_t width, std::uint32_t height, const char* magic = "DDS ") {
    std::string head(28, '\0');
    head.replace(0, 4, magic);
    for (int i = 0; i < 4; ++i) {
        head[12 + i] = static_cast<char>((height >> (8 * i)) & 0xFF);
        head[16 + i] = static_cast<char>((width >> (8 * i)) & 0xFF);
    }
    return head;
}

TEST(DecodedShadow, BitReplicationKeepsBlackAndWhite) {
    struct Case {
        std::uint16_t pixel;
        std::uint32_t argb;
    };
    const Case cases[] = {
        {0x0000, 0xFF000000u}, {0xFFFF, 0xFFFFFFFFu}, {0xF800, 0xFFFF0000u}, {0x07E0, 0xFF00FF00u},
        {0x001F, 0xFF0000FFu}, {0x0821, 0xFF080408u},  // lowest step of each channel
        {0x8410, 0xFF848284u},                          // middle grey: r5 16, g6 32, b5 16
    };
    for (const Case& c : cases) EXPECT_EQ(WidenShadowPixel(c.pixel), c.argb) << std::hex << c.pixel;
}

TEST(DecodedShadow, RawFilesOfAnyOtherSizeAreRefused) {
    for (std::size_t size : {std::size_t{0}, kShadowRawSize - 1, kShadowRawSize + 1, kShadowRawSize * 2}) {
        DecodedShadow shadow;
        EXPECT_FALSE(DecodeRawShadow(std::string(size, '\x10'), shadow)) << size;
        EXPECT_FALSE(shadow.IsValid()) << size;
    }
    std::string bytes(kShadowRawSize, '\0');
    bytes[2 * (255 * 256 + 3)] = '\x1F';  // row 255, column 3: full blue, little-endian
    DecodedShadow shadow;
    ASSERT_TRUE(DecodeRawShadow(bytes, shadow));
    EXPECT_EQ(shadow.width, 256);
    EXPECT_EQ(shadow.height, 256);
    EXPECT_EQ(shadow.pixels[255 * 256 + 3], 0xFF0000FFu);
    EXPECT_EQ(shadow.pixels[0], 0xFF000000u);
}

TEST(DecodedShadow, DdsHeadGivesTheLargerEdgeUpTo2048) {
    struct Case {
        std::string head;
        int edge;
    };
    const Case cases[] = {
        {DdsHead(512, 512), 512},
        {DdsHead(256, 1024), 1024},
        {DdsHead(2048, 16), 2048},
        {DdsHead(2049, 16), 0},
        {DdsHead(16, 4096), 0},
        {DdsHead(0, 512), 0},
        {DdsHead(512, 0), 0},
        {DdsHead(512, 512, "DDX "), 0},
        {DdsHead(512, 512).substr(0, 27), 0},  // short file
    };
    for (const Case& c : cases) EXPECT_EQ(DdsShadowEdge(c.head), c.edge);
}

TEST(DecodedShadow, BilinearSamplesStretchThePictureOverTheTiles) {
    // 2 x 1: black, white; read over 4 tiles in x.
    DecodedShadow shadow = Filled(2, 1, 0xFF000000u);
    shadow.pixels[1] = 0xFFFFFFFFu;
    struct Case {
        int x, y, n;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0, 0, 4, 0xFF000000u},   // clamped to the first pixel
        {1, 0, 4, 0xFF404040u},   // fx = 0.25: 63.75 rounds to 64
        {2, 0, 4, 0xFFBFBFBFu},   // fx = 0.75: 191.25 rounds to 191
        {3, 0, 4, 0xFFFFFFFFu},   // clamped to the last pixel
        {-5, 0, 4, 0xFF000000u},  // far outside: clamped
        {9, 3, 4, 0xFFFFFFFFu},
        {0, 0, 2, 0xFF000000u},   // one tile per pixel
        {1, 0, 2, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shadow.SampleBilinear(c.x, c.y, c.n), c.expected) << c.x << "," << c.y << " over " << c.n;
    }
    // Channels are filtered apart and alpha is always 255.
    DecodedShadow colours = Filled(2, 2, 0x00102030u);
    colours.pixels[3] = 0x00302010u;
    EXPECT_EQ(colours.SampleBilinear(0, 0, 1), 0xFF182028u);  // the middle: the mean of all four
    EXPECT_EQ(DecodedShadow().SampleBilinear(0, 0, 4), 0xFFFFFFFFu);  // invalid: white
    DecodedShadow broken = Filled(4, 4, 0xFF000000u);
    broken.pixels.pop_back();
    EXPECT_EQ(broken.SampleBilinear(0, 0, 4), 0xFFFFFFFFu);
}

TEST(SharedShadowGrid, NeighboursShadeTheirSharedEdgeAlike) {
    const int n = 8;
    const DecodedShadow west = Filled(16, 16, 0xFF202020u);
    const DecodedShadow east = Filled(4, 4, 0xFFA0A0A0u);  // another size: resampled to N
    ShadowNeighbourhood ofWest{}, ofEast{};
    ofWest[4] = &west;
    ofWest[5] = &east;  // (dx 1, dy 0)
    ofEast[3] = &west;  // (dx -1, dy 0)
    ofEast[4] = &east;
    const std::vector<std::uint32_t> a = BuildSharedShadowGrid(n, ofWest);
    const std::vector<std::uint32_t> b = BuildSharedShadowGrid(n, ofEast);
    ASSERT_EQ(a.size(), static_cast<std::size_t>((n + 1) * (n + 1)));
    for (int r = 0; r <= n; ++r) {
        EXPECT_EQ(a[r * (n + 1) + n], b[r * (n + 1)]) << "row " << r;
        EXPECT_EQ(a[r * (n + 1) + n], 0xFF606060u);  // half of each side
        EXPECT_EQ(a[r * (n + 1) + n / 2], 0xFF202020u);
        EXPECT_EQ(b[r * (n + 1) + n / 2], 0xFFA0A0A0u);
    }
}

TEST(SharedShadowGrid, EmptySlotsFallBackToEdgeNeighboursThenToTheSector) {
    const int n = 4;
    const DecodedShadow self = Filled(4, 4, 0xFF404040u);
    const DecodedShadow north = Filled(4, 4, 0xFF808080u);
    ShadowNeighbourhood slots{};
    slots[4] = &self;
    slots[1] = &north;  // (0, -1); the corner slots stay empty
    const std::vector<std::uint32_t> grid = BuildSharedShadowGrid(n, slots);
    // Top-left corner: the north-west tile falls back to the north slot, the west tile to the
    // sector itself: (north + north + self + self) / 4.
    EXPECT_EQ(grid[0], 0xFF606060u);
    EXPECT_EQ(grid[n * (n + 1) + n], 0xFF404040u);  // bottom-right: all the sector's own

    // Nothing at all: white corners.
    const std::vector<std::uint32_t> white = BuildSharedShadowGrid(n, ShadowNeighbourhood{});
    for (std::uint32_t value : white) ASSERT_EQ(value, 0xFFFFFFFFu);
    EXPECT_TRUE(BuildSharedShadowGrid(0, slots).empty());
}

TEST(WaterQuads, DepthAlphaAndTheDryCells) {
    struct Case {
        std::int32_t level;
        std::uint16_t terrain;
        DWORD alpha;
    };
    const Case cases[] = {
        {1080, 1000, 51},    // 80 raw units deep
        {1000, 1000, 0},     // level with the terrain
        {900, 1000, 0},      // below it
        {1320, 1000, 204},   // 0.8 exactly
        {90000, 0, 204},     // deeper stays at 0.8
        {1, 0, 0},           // 0.0025 x 255 truncates to 0
    };
    for (const Case& c : cases) EXPECT_EQ(WaterCornerAlpha(c.level, c.terrain), c.alpha) << c.level << " " << c.terrain;

    Sector sector;
    sector.sectorX = 1;
    sector.sectorY = 2;
    sector.heightGrid.fill(1000);
    sector.waterLevels[0] = 1000;              // at the terrain: no quad
    sector.waterLevels[5 * 128 + 7] = 1080;    // a quad
    sector.heightGrid[Sector::HeightIndex(8, 6)] = 1200;  // corner 3 of that cell is dry
    std::vector<TerrainVertex> vertices;
    ASSERT_EQ(AppendWaterQuads(sector, 200.0f, 0.5f, vertices), 1);
    ASSERT_EQ(vertices.size(), 6u);
    // Corners 0, 2, 1, 1, 2, 3: (7, 5), (7, 6), (8, 5), (8, 5), (7, 6), (8, 6) of the sector.
    const int corner[6] = {0, 2, 1, 1, 2, 3};
    for (int v = 0; v < 6; ++v) {
        const int k = corner[v];
        EXPECT_FLOAT_EQ(vertices[v].x, (128.0f + 7 + (k & 1)) * 200.0f);
        EXPECT_FLOAT_EQ(vertices[v].z, (256.0f + 5 + (k >> 1)) * 200.0f);
        EXPECT_FLOAT_EQ(vertices[v].y, 540.0f);
        EXPECT_FLOAT_EQ(vertices[v].u0, vertices[v].x / 1600.0f);
        EXPECT_EQ(vertices[v].ny, 1.0f);
        EXPECT_EQ(vertices[v].diffuse, (k == 3 ? 0u : 51u << 24) | 0xB4D2DCu);
    }
}

TEST(BrushRing, SquareCornersAndTheClosedCircle) {
    struct Case {
        int i;
        float u, v;
    };
    const Case square[] = {{0, -1, -1}, {16, 0, -1}, {32, 1, -1}, {48, 1, 0},  {64, 1, 1},
                           {80, 0, 1},  {96, -1, 1}, {112, -1, 0}, {128, -1, -1}};
    for (const Case& c : square) {
        const auto [u, v] = BrushRingOffset(c.i, true);
        EXPECT_FLOAT_EQ(u, c.u) << c.i;
        EXPECT_FLOAT_EQ(v, c.v) << c.i;
    }
    const Case circle[] = {{0, 1, 0}, {32, 0, 1}, {64, -1, 0}, {96, 0, -1}, {128, 1, 0}};
    for (const Case& c : circle) {
        const auto [u, v] = BrushRingOffset(c.i, false);
        EXPECT_NEAR(u, c.u, 1e-6f) << c.i;
        EXPECT_NEAR(v, c.v, 1e-6f) << c.i;
    }
}

TEST(AttributeOverlay, TheColourFollowsTheCellsOwnBits) {
    struct Case {
        std::uint8_t attribute;
        unsigned shown;
        DWORD texel;
    };
    const Case cases[] = {
        {0, 7, 0},
        {1, 7, 0x64FF4646u},  // block: red
        {2, 7, 0x6441A0FFu},  // water: blue
        {3, 7, 0x64A073A2u},  // block and water: violet
        {4, 7, 0x64FFDC46u},  // no-PvP: yellow
        {5, 1, 0x64FFDC46u},  // block and no-PvP shown as block: still yellow
        {2, 1, 0},            // water only, block shown: transparent
        {6, 2, 0x64FFDC46u},
        {8, 7, 0},            // bits above no-PvP show nothing
        {1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverlayTexel(c.attribute, c.shown), c.texel) << int(c.attribute) << " shown " << c.shown;
    }
}

}  // namespace
}  // namespace qor
