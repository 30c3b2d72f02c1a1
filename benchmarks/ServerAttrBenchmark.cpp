// The server attribute file of a 16 x 16-sector map (4,096 blocks at CellScale 200) against
// compressing the same 4,096 block grids with LZO alone: the export should cost little more
// than its compression. Run by hand; prints the medians and their ratio.

#include <lzo/lzo1x.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkMaps.h"
#include "benchmarks/BenchmarkTiming.h"
#include "core/ByteView.h"
#include "core/MapModel.h"
#include "core/ServerAttr.h"

namespace {

using qor::bench::Clock;
using qor::bench::Median;
using qor::bench::MsSince;

constexpr int kSectors = 16;
constexpr int kRounds = 15;
constexpr std::size_t kGridBytes = 128 * 128 * 4;

// Attribute bits as a map has them: blocked strips along the sector edges, a round lake in
// every sector with a water rim, no-PvP in a quarter of the map, and scattered blocked cells.
std::uint8_t AttributeBits(int sx, int sy, int lx, int ly) {
    std::uint8_t bits = 0;
    if (lx < 4 || ly < 4) bits |= qor::kAttributeBlock;
    const int dx = lx - 96 - sx * 3;
    const int dy = ly - 160 + sy * 2;
    const int distance = dx * dx + dy * dy;
    if (distance < 40 * 40) bits |= qor::kAttributeWater;
    if (distance < 30 * 30) bits |= qor::kAttributeBlock;
    if (sx < kSectors / 2 && sy < kSectors / 2) bits |= qor::kAttributeNoPvp;
    if ((lx * 37 + ly * 91 + sx * 13 + sy * 7) % 211 == 0) bits |= qor::kAttributeBlock;
    return bits;
}

qor::MapDocument MakeMap() {
    return qor::bench::MakeBenchmarkMap(kSectors, [](qor::MapDocument&, qor::Sector& sector) {
        sector.attributesPresent = true;
        for (int ly = 0; ly < qor::kAttributeGridSide; ++ly) {
            for (int lx = 0; lx < qor::kAttributeGridSide; ++lx) {
                sector.attributeGrid[ly * qor::kAttributeGridSide + lx] =
                    AttributeBits(sector.sectorX, sector.sectorY, lx, ly);
            }
        }
    });
}

// The block grids of an exported file, one after the other, decompressed once.
std::string BlockGrids(const std::string& file) {
    const qor::ByteView view(file);
    std::string grids;
    std::size_t offset = 8;
    std::uint32_t packedSize = 0;
    while (view.U32(offset, packedSize) && view.Has(offset + 4, packedSize)) {
        const std::size_t start = grids.size();
        grids.resize(start + kGridBytes);
        lzo_uint size = kGridBytes;
        lzo1x_decompress_safe(reinterpret_cast<const unsigned char*>(file.data() + offset + 4), packedSize,
                              reinterpret_cast<unsigned char*>(&grids[start]), &size, nullptr);
        offset += 4 + packedSize;
    }
    return grids;
}

// What the export does besides sampling: one compression per block, appended to the result.
std::string CompressAlone(const std::string& grids) {
    std::vector<unsigned char> packed(kGridBytes + kGridBytes / 16 + 64 + 3);
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    std::string bytes;
    for (std::size_t start = 0; start < grids.size(); start += kGridBytes) {
        lzo_uint packedSize = packed.size();
        lzo1x_1_compress(reinterpret_cast<const unsigned char*>(grids.data() + start), kGridBytes, packed.data(),
                         &packedSize, work.data());
        qor::AppendLittleEndian<std::uint32_t>(bytes, static_cast<std::uint32_t>(packedSize));
        bytes.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    }
    return bytes;
}

}  // namespace

int wmain() {
    if (lzo_init() != LZO_E_OK) return 1;
    const qor::MapDocument document = MakeMap();
    std::wstring message;
    const std::string file = qor::ExportServerAttr(document, message);
    if (file.empty()) {
        std::fwprintf(stderr, L"export failed: %ls\n", message.c_str());
        return 1;
    }
    const std::string grids = BlockGrids(file);
    const std::size_t blocks = grids.size() / kGridBytes;

    std::vector<double> exportTimes, lzoTimes;
    std::size_t lzoBytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        const std::string exported = qor::ExportServerAttr(document, message);
        exportTimes.push_back(MsSince(start));
        start = Clock::now();
        lzoBytes = CompressAlone(grids).size();
        lzoTimes.push_back(MsSince(start));
        if (exported != file) return 1;
    }
    const double exportMs = Median(exportTimes);
    const double lzoMs = Median(lzoTimes);
    std::printf("%d x %d sectors, %zu blocks, median of %d rounds\n", kSectors, kSectors, blocks, kRounds);
    std::printf("ExportServerAttr   %9.1f ms   %zu bytes\n", exportMs, file.size());
    std::printf("LZO alone          %9.1f ms   %zu bytes\n", lzoMs, lzoBytes + 8);
    std::printf("ratio              %9.2f (target at most 1.50)\n", exportMs / lzoMs);
    return 0;
}
