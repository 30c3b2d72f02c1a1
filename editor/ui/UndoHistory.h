#pragma once
// The bookkeeping of the stroke in progress: where each cell already sits in the pending
// edit, so a cell painted again keeps its first old value, and the world point of the last
// brush application. The pending edit and the undo and redo lists are the application's
// members beside it.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3dx9math.h>
// clang-format on

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace qor {

// Steps the undo list keeps; undo and redo together never hold more.
constexpr std::size_t kUndoLimit = 64;

// Kind tags OR-ed into the sector index of a cell key; they keep the four cell lists apart.
constexpr std::uint32_t kHeightCellTag = 0;
constexpr std::uint32_t kWaterCellTag = 0x20000000u;
constexpr std::uint32_t kAttributeCellTag = 0x40000000u;
constexpr std::uint32_t kTileCellTag = 0x80000000u;

// (sector index OR kind tag, cell index) in one 64-bit key.
inline std::uint64_t CellEditKey(std::uint32_t taggedSector, std::int32_t cell) {
    return static_cast<std::uint64_t>(taggedSector) << 32 | static_cast<std::uint32_t>(cell);
}

struct UndoHistory {
    // Position of a cell's entry in the pending edit's list of its kind.
    std::unordered_map<std::uint64_t, std::int32_t> CellEditIndex;
    D3DXVECTOR3 LastStrokePoint{0.0f, 0.0f, 0.0f};  // x, height, depth
};

// Narrows the running ray interval [nearT, farT] to the slab min..max along one axis, for a
// ray with origin o and direction d on that axis. False when the interval becomes empty or
// a parallel ray lies outside the slab.
bool ClipRayToSlab(float o, float d, float min, float max, float& nearT, float& farT);

}  // namespace qor
