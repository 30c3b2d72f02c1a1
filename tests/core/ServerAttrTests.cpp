// The server attribute file, read back with LZO's own decompressor and compared cell by cell
// with the attribute grids of the map it was built from.

#include <gtest/gtest.h>
#include <lzo/lzo1x.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/ByteView.h"
#include "core/ServerAttr.h"
#include "tests/support/MapFixtures.h"

namespace qor {
namespace {

constexpr int kCells = 128;
constexpr int kBlockUnits = 6400;

struct ServerFile {
    std::int32_t blocksX = 0;
    std::int32_t blocksY = 0;
    std::vector<std::vector<std::uint32_t>> blocks;  // block rows outer
};

// Every block must decompress to exactly 65,536 bytes and the file must end after the last.
ServerFile Decode(const std::string& bytes) {
    ServerFile file;
    const ByteView view(bytes);
    EXPECT_TRUE(view.I32(0, file.blocksX) && view.I32(4, file.blocksY));
    std::size_t offset = 8;
    for (std::int32_t n = 0; n < file.blocksX * file.blocksY; ++n) {
        std::uint32_t packedSize = 0;
        if (!view.U32(offset, packedSize) || !view.Has(offset + 4, packedSize)) {
            ADD_FAILURE() << "block " << n << " runs past the end";
            return file;
        }
        std::vector<std::uint32_t> grid(kCells * kCells);
        lzo_uint size = grid.size() * sizeof(std::uint32_t);
        const auto* packed = reinterpret_cast<const unsigned char*>(bytes.data() + offset + 4);
        EXPECT_EQ(
            lzo1x_decompress_safe(packed, packedSize, reinterpret_cast<unsigned char*>(grid.data()), &size, nullptr),
            LZO_E_OK);
        EXPECT_EQ(size, 65536u);
        file.blocks.push_back(std::move(grid));
        offset += 4 + packedSize;
    }
    EXPECT_EQ(offset, bytes.size());
    return file;
}

// A pattern that differs along x and y, in every sector, with high bits set now and then.
std::uint8_t PatternBits(int sx, int sy, int lx, int ly) {
    const int low = (lx * 3 + ly * 5 + sx * 7 + sy * 11) % 8;
    return static_cast<std::uint8_t>(low | (lx % 17 == 0 ? 0x80 : 0) | (ly % 23 == 0 ? 0x40 : 0));
}

MapDocument MakeMap(int sizeX, int sizeY, int cellScale) {
    MapDocument document = test::MakeFlatDocument(sizeX, sizeY);
    document.settings.CellScale = cellScale;
    for (Sector& sector : document.sectorGrid) {
        sector.attributesPresent = true;
        for (int ly = 0; ly < kAttributeGridSide; ++ly) {
            for (int lx = 0; lx < kAttributeGridSide; ++lx) {
                sector.attributeGrid[ly * kAttributeGridSide + lx] =
                    PatternBits(sector.sectorX, sector.sectorY, lx, ly);
            }
        }
    }
    return document;
}

// In whole numbers: an attribute cell is CellScale / 2 units, so the cell under a centre at
// x units is 2x / CellScale.
std::uint32_t ExpectedCell(const MapDocument& document, int blockX, int blockY, int c, int r) {
    const int twiceX = (25 + 50 * c + kBlockUnits * blockX) * 2;
    const int twiceY = (25 + 50 * r + kBlockUnits * blockY) * 2;
    const int ax = twiceX / document.settings.CellScale;
    const int ay = twiceY / document.settings.CellScale;
    const Sector* sector = document.SectorAt(ax / kAttributeGridSide, ay / kAttributeGridSide);
    if (sector == nullptr) return 1;
    return sector->attributeGrid[(ay % kAttributeGridSide) * kAttributeGridSide + ax % kAttributeGridSide];
}

TEST(ServerAttr, EveryCellHoldsTheAttributeUnderItsCentre) {
    struct Case {
        int sizeX, sizeY, cellScale;
        std::int32_t blocksX, blocksY;
    };
    const Case cases[] = {
        {1, 1, 200, 4, 4},  // 25,600 units: whole blocks
        {1, 1, 210, 5, 5},  // 26,880 units: the fifth block reaches past the map
        {2, 1, 210, 9, 5},  // not square: block rows must be outer
        {1, 2, 137, 3, 6},  // a sector row changes inside a block, attribute cells of 68.5 units
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sizeX << "x" << c.sizeY << " at " << c.cellScale);
        const MapDocument document = MakeMap(c.sizeX, c.sizeY, c.cellScale);
        std::wstring message = L"old";
        const ServerFile file = Decode(ExportServerAttr(document, message));
        EXPECT_EQ(message, L"");
        EXPECT_EQ(file.blocksX, c.blocksX);
        EXPECT_EQ(file.blocksY, c.blocksY);
        ASSERT_EQ(file.blocks.size(), static_cast<std::size_t>(c.blocksX * c.blocksY));
        int mismatches = 0;
        for (int j = 0; j < c.blocksY; ++j) {
            for (int i = 0; i < c.blocksX; ++i) {
                const std::vector<std::uint32_t>& grid = file.blocks[j * c.blocksX + i];
                for (int r = 0; r < kCells; ++r) {
                    for (int col = 0; col < kCells; ++col) {
                        if (grid[r * kCells + col] != ExpectedCell(document, i, j, col, r) && ++mismatches <= 5) {
                            ADD_FAILURE() << "block " << i << "," << j << " cell " << col << "," << r;
                        }
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(ServerAttr, SamplesAsTheGameServerExpects) {
    MapDocument document = MakeMap(1, 1, 200);
    std::uint8_t* attributes = document.sectorGrid[0].attributeGrid.data();
    attributes[0] = 0x80;  // a bit above no-PvP is kept, not masked
    attributes[1] = kAttributeWater | kAttributeNoPvp;
    std::wstring message;
    ServerFile file = Decode(ExportServerAttr(document, message));
    ASSERT_EQ(file.blocks.size(), 16u);
    // At CellScale 200 one attribute cell covers 2 x 2 server cells.
    const std::vector<std::uint32_t>& first = file.blocks[0];
    for (const int index : {0, 1, kCells, kCells + 1}) EXPECT_EQ(first[index], 0x80u) << index;
    EXPECT_EQ(first[2], 6u);
    EXPECT_EQ(first[kCells + 3], 6u);

    // At 210 the fifth block column ends at 26,880 units: column 25's centre (26,875) is on
    // the map's last attribute column, column 26's (26,925) is off the map and blocked.
    document = MakeMap(1, 1, 210);
    for (int ly = 0; ly < kAttributeGridSide; ++ly) document.sectorGrid[0].attributeGrid[ly * 256 + 255] = 0x80;
    file = Decode(ExportServerAttr(document, message));
    ASSERT_EQ(file.blocks.size(), 25u);
    const std::vector<std::uint32_t>& edge = file.blocks[4];
    EXPECT_EQ(edge[25], 0x80u);
    EXPECT_EQ(edge[26], 1u);
    EXPECT_EQ(edge[127], 1u);
    // The last block row and column is all blocked beyond the map, corner included.
    EXPECT_EQ(file.blocks[24][127 * kCells + 127], 1u);
}

TEST(ServerAttr, RefusesAMapItCannotExportCompletely) {
    MapDocument notLoaded = MakeMap(1, 1, 200);
    notLoaded.folderPath.clear();
    MapDocument missingSector = MakeMap(2, 2, 200);
    missingSector.sectorGrid[1].heightPresent = false;  // its attr.atr is there all the same
    MapDocument missingAttributes = MakeMap(2, 2, 200);
    missingAttributes.sectorGrid[2].attributesPresent = false;
    missingAttributes.sectorGrid[3].attributesPresent = false;

    const struct {
        const MapDocument* document;
        std::wstring message;
    } cases[] = {
        {&notLoaded, L"Keine Map geladen."},
        {&missingSector, L"ServerAttr: fehlende Sektoren. Export abgebrochen."},
        // The first such sector in grid order is named.
        {&missingAttributes, L"ServerAttr: attr.atr fehlt oder ist ungültig: C:\\maps\\t\\001000"},
    };
    for (const auto& c : cases) {
        std::wstring message;
        EXPECT_EQ(ExportServerAttr(*c.document, message), "");
        EXPECT_EQ(message, c.message);
    }
}

}  // namespace
}  // namespace qor
