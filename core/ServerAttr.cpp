#include "core/ServerAttr.h"

#include <lzo/lzo1x.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/ByteView.h"

namespace qor {

namespace {

constexpr int kBlockCells = 128;      // server cells per block side
constexpr int kServerCellUnits = 50;  // world units per server cell
constexpr int kBlockUnits = kBlockCells * kServerCellUnits;
constexpr std::size_t kBlockGridBytes = kBlockCells * kBlockCells * sizeof(std::uint32_t);
// LZO's worst case for the block grid.
constexpr std::size_t kPackedCapacity = kBlockGridBytes + kBlockGridBytes / 16 + 64 + 3;
constexpr std::uint32_t kOutsideMap = kAttributeBlock;

// The attribute cell index along one axis under the centre of server cell `cell` of a block
// starting at `origin`. Kept in single precision: centres near a cell border must land in the
// same cell as in the files the game server already has.
int AttributeCellIndex(int cell, float origin, float attributeCellSize) {
    const float centre = (static_cast<float>(cell) + 0.5f) * static_cast<float>(kServerCellUnits) + origin;
    const float index = centre / attributeCellSize;
    return static_cast<int>(index);
}

int BlockCount(float worldSize) {
    const float blocks = std::ceil(worldSize / static_cast<float>(kBlockUnits));
    return static_cast<int>(blocks);
}

// A stretch of columns of one block that all fall into the same sector column.
struct ColumnRun {
    int first = 0;
    int end = 0;
    int sectorX = 0;
};

// Where each server column of one block column samples: its sector column and its attribute
// column inside that sector. Looked up once per block column instead of once per cell.
struct BlockColumns {
    std::array<int, kBlockCells> localX{};
    std::vector<ColumnRun> runs;

    BlockColumns(float origin, float attributeCellSize) {
        for (int c = 0; c < kBlockCells; ++c) {
            const int ax = AttributeCellIndex(c, origin, attributeCellSize);
            const int sectorX = ax / kAttributeGridSide;
            localX[c] = ax % kAttributeGridSide;
            if (runs.empty() || runs.back().sectorX != sectorX) runs.push_back({c, c, sectorX});
            runs.back().end = c + 1;
        }
    }
};

void SampleBlock(const MapDocument& document, const BlockColumns& columns, float originY, float attributeCellSize,
                 std::uint32_t* grid) {
    int previousAy = -1;
    for (int r = 0; r < kBlockCells; ++r) {
        const int ay = AttributeCellIndex(r, originY, attributeCellSize);
        std::uint32_t* row = grid + static_cast<std::size_t>(r) * kBlockCells;
        // Rows over the same attribute row are equal (two of each at CellScale 200).
        if (ay == previousAy) {
            std::memcpy(row, row - kBlockCells, kBlockCells * sizeof(std::uint32_t));
            continue;
        }
        previousAy = ay;
        const int sectorY = ay / kAttributeGridSide;
        const int localY = ay % kAttributeGridSide;
        for (const ColumnRun& run : columns.runs) {
            const Sector* sector = document.SectorAt(run.sectorX, sectorY);
            if (sector == nullptr) {
                for (int c = run.first; c < run.end; ++c) row[c] = kOutsideMap;
                continue;
            }
            const std::uint8_t* attributes = sector->attributeGrid.data() + localY * kAttributeGridSide;
            for (int c = run.first; c < run.end; ++c) row[c] = attributes[columns.localX[c]];
        }
    }
}

}  // namespace

std::string ExportServerAttr(const MapDocument& document, std::wstring& message) {
    message.clear();
    if (document.folderPath.empty()) {
        message = L"Keine Map geladen.";
        return {};
    }
    const IntPair size = document.settings.MapSize;
    if (document.PresentSectorCount() != static_cast<std::int64_t>(size.x) * size.y) {
        message = L"ServerAttr: fehlende Sektoren. Export abgebrochen.";
        return {};
    }
    for (const Sector& sector : document.sectorGrid) {
        if (!sector.attributesPresent) {
            message = L"ServerAttr: attr.atr fehlt oder ist ungültig: " + sector.sectorFolder;
            return {};
        }
    }
    if (lzo_init() != LZO_E_OK) {
        message = L"LZO-Initialisierung fehlgeschlagen.";
        return {};
    }

    const int blockCountX = BlockCount(document.WorldSizeX());
    const int blockCountY = BlockCount(document.WorldSizeY());
    std::string bytes;
    AppendLittleEndian<std::int32_t>(bytes, blockCountX);
    AppendLittleEndian<std::int32_t>(bytes, blockCountY);

    const float attributeCellSize = static_cast<float>(document.settings.CellScale) * 0.5f;
    std::vector<std::uint32_t> grid(kBlockCells * kBlockCells);
    std::vector<unsigned char> packed(kPackedCapacity);
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    std::vector<BlockColumns> columns;
    columns.reserve(blockCountX > 0 ? static_cast<std::size_t>(blockCountX) : 0);
    for (int i = 0; i < blockCountX; ++i) {
        columns.emplace_back(static_cast<float>(i * kBlockUnits), attributeCellSize);
    }
    for (int j = 0; j < blockCountY; ++j) {
        for (int i = 0; i < blockCountX; ++i) {
            SampleBlock(document, columns[i], static_cast<float>(j * kBlockUnits), attributeCellSize, grid.data());
            lzo_uint packedSize = packed.size();
            if (lzo1x_1_compress(reinterpret_cast<const unsigned char*>(grid.data()), kBlockGridBytes, packed.data(),
                                 &packedSize, work.data()) != LZO_E_OK) {
                message = L"ServerAttr konnte nicht komprimiert werden.";
                return {};
            }
            AppendLittleEndian<std::uint32_t>(bytes, static_cast<std::uint32_t>(packedSize));
            bytes.append(reinterpret_cast<const char*>(packed.data()), packedSize);
        }
    }
    return bytes;
}

}  // namespace qor
