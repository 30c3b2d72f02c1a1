#pragma once
// The terrain of one sector as the device draws it: a vertex buffer of 129 x 129 vertices,
// the splat layers with their masks, the shadow and overlay textures and the water vertices.
// The index buffer is one for all sectors (the layout never differs) and lives with the list.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3d9.h>
// clang-format on

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/MapModel.h"
#include "editor/view/SplatMasks.h"

namespace qor {

constexpr int kSectorVertexSide = kSectorCells + 1;                       // 129
constexpr int kSectorVertexCount = kSectorVertexSide * kSectorVertexSide;  // 16,641
constexpr int kSectorIndexCount = kSectorCells * kSectorCells * 6;         // 98,304
constexpr DWORD kTerrainVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2;
constexpr DWORD kTexturedTerrainColour = 0xFFEBEBEB;

// Flexible vertex format XYZ | NORMAL | DIFFUSE | TEX2, 44 bytes.
struct TerrainVertex {
    float x, y, z;
    float nx, ny, nz;
    DWORD diffuse;
    float u0, v0;
    float u1, v1;
};
static_assert(sizeof(TerrainVertex) == 44, "the terrain stride is 44 bytes");

// A float render state (depth bias, point size) as the DWORD that carries its bits.
inline DWORD FloatBits(float value) {
    DWORD bits = 0;
    static_assert(sizeof(bits) == sizeof(value), "render states take floats as their bits");
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

struct TerrainLayer {
    int slot = 0;
    IDirect3DTexture9* mask = nullptr;
};

struct SectorMesh {
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    int indexCount = kSectorIndexCount;
    std::vector<TerrainLayer> layers;
    IDirect3DTexture9* shadowTexture = nullptr;
    IDirect3DTexture9* overlayTexture = nullptr;
    std::uint8_t overlayBits = 0;
    bool overlayEmpty = true;
    std::vector<TerrainVertex> waterVertices;
    bool texturesBuilt = false;
    bool builtSeamless = false;
    int maskSize = 256;
    bool sharedEdgeShadow = false;
    int shadowTextureSize = 0;
    // Tiles painted since the masks were built, in the sector's own tile coordinates, and
    // which neighbours lent tiles to the seamless masks then (UsableNeighbourhood).
    CellRect staleTiles;
    std::uint16_t maskNeighbours = 0;
    // The small form for sectors drawn a few pixels wide (FarSectors.h); null until made.
    IDirect3DVertexBuffer9* farVertexBuffer = nullptr;
    std::vector<TerrainLayer> farLayers;
    IDirect3DTexture9* farShadow = nullptr;
    // Residency: when the view last used the device objects, and what they hold in bytes.
    std::uint64_t lastUse = 0;
    std::size_t deviceBytes = 0;
};

// What one draw of a sector's terrain uses, from its full or its small form.
struct TerrainDrawForm {
    IDirect3DVertexBuffer9* vertexBuffer;
    IDirect3DIndexBuffer9* indexBuffer;
    UINT vertices;
    UINT triangles;
    const std::vector<TerrainLayer>* layers;
    bool seamless;
    int maskSize;
    IDirect3DTexture9* shadow;
    bool sharedEdgeShadow;
    int shadowSize;
};

// The bytes of device memory one sector's vertex buffer takes.
constexpr std::size_t kSectorVertexBytes = kSectorVertexCount * sizeof(TerrainVertex);

// The device objects of the sectors are kept within this many bytes by default: about 160
// sectors with three masks, whatever the size of the map.
constexpr std::size_t kDefaultSectorResourceBudget = std::size_t{256} << 20;

// What the device objects of `mesh` hold: vertex buffer, masks, shadow and overlay, every
// level counted.
std::size_t SectorDeviceBytes(const SectorMesh& mesh);

// The world box of a sector's terrain, from the document alone: the same box its vertices
// span, so that a sector can be culled before anything of it is built.
void SectorWorldBox(const MapDocument& document, const Sector& sector, float low[3], float high[3]);

// The 16,641 vertices of `sector` row by row. `textured`: the map has a texture slot, so
// the vertices carry the plain light colour instead of the height ramp.
void FillSectorVertices(const MapDocument& document, const Sector& sector, bool textured, TerrainVertex* out);

// The colour of the height ramp at t (0 lowest, 1 the map's highest point).
DWORD HeightRampColour(float t);

// The 98,304 indices shared by every sector: two triangles per cell, row by row.
void FillSectorIndices(std::uint16_t* out);

}  // namespace qor
