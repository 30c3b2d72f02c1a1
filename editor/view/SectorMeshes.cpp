// Building, refilling and releasing the sector meshes of the open map.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/view/SectorMesh.h"

namespace qor {

namespace {

// One stop of the height colour ramp: a position `t` on the 0 to 1 height scale and the colour at
// that position, with each channel from 0 to 255.
struct RampStop {
    float t;
    int red, green, blue;
};

// Stops must stay in ascending `t` from 0 to 1, because HeightRampColour takes the first stop at
// or above `t` and blends it with the one before.
constexpr RampStop kRamp[] = {
    {0.0f, 31, 78, 63}, {0.28f, 55, 112, 77}, {0.53f, 128, 126, 82}, {0.76f, 113, 104, 96}, {1.0f, 218, 224, 226},
};

}  // namespace

DWORD HeightRampColour(float t) {
    for (std::size_t i = 1; i < std::size(kRamp); ++i) {
        if (t <= kRamp[i].t) {
            const RampStop& a = kRamp[i - 1];
            const RampStop& b = kRamp[i];
            const float w = (t - a.t) / (b.t - a.t);
            const auto channel = [w](int from, int to) {
                return static_cast<DWORD>(static_cast<int>(w * static_cast<float>(to - from) + static_cast<float>(from)));
            };
            // Packed as ARGB with full alpha.
            return 0xFF000000u | channel(a.red, b.red) << 16 | channel(a.green, b.green) << 8 |
                   channel(a.blue, b.blue);
        }
    }
    // Reached only when `t` passes the last stop (above 1, or NaN): the last stop's colour,
    // opaque.
    return 0xFFDAE0E2;
}

// Writes kSectorCells + 1 vertices on each side, row by row from row 0, so `out` must have room
// for that many squared. Vertex (c, r) lands at index r * (kSectorCells + 1) + c, which is the
// layout FillSectorIndices assumes.
void FillSectorVertices(const MapDocument& document, const Sector& sector, bool textured, TerrainVertex* out) {
    const float cell = static_cast<float>(document.settings.CellScale);
    const float heightScale = document.settings.HeightScale;
    // Clamped to at least 1, so the ramp divisor is never zero or tiny on a flat or empty map.
    const float highest = std::max(document.HighestTerrainHeight(), 1.0f);
    // Heights are read only inside this sector, and the indices are clamped so the normal's
    // neighbours at c - 1 or c + 1 never leave the grid.
    const auto h = [&sector](int c, int r) {
        c = std::clamp(c, 0, kSectorCells);
        r = std::clamp(r, 0, kSectorCells);
        return static_cast<float>(sector.heightGrid[Sector::HeightIndex(c, r)]);
    };
    for (int r = 0; r <= kSectorCells; ++r) {
        for (int c = 0; c <= kSectorCells; ++c) {
            TerrainVertex& v = *out++;
            // World x and z come from the sector's place in the grid plus the cell within it. The
            // sector's Y index maps to world z.
            v.x = static_cast<float>(sector.sectorX * kSectorCells + c) * cell;
            v.y = h(c, r) * heightScale;
            v.z = static_cast<float>(sector.sectorY * kSectorCells + r) * cell;
            // Neighbours are clamped to the sector: at its edge the difference is one-sided.
            float nx = (h(c - 1, r) - h(c + 1, r)) * heightScale;
            float ny = 2.0f * cell;
            float nz = (h(c, r - 1) - h(c, r + 1)) * heightScale;
            // The guard only matters when CellScale is 0 and the heights are flat. Otherwise ny is
            // positive and the length is too.
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (length > 0.0f) {
                nx /= length;
                ny /= length;
                nz /= length;
            }
            v.nx = nx;
            v.ny = ny;
            v.nz = nz;
            // Textured maps get one fixed colour. Untextured ones colour each vertex by its height
            // as a fraction of the map's highest point.
            v.diffuse = textured ? kTexturedTerrainColour : HeightRampColour(std::clamp(v.y / highest, 0.0f, 1.0f));
            // The first texture coordinates follow world position and repeat every 16 cells. The
            // second count cells within the sector, at 1/128 per cell.
            v.u0 = v.x / (16.0f * cell);
            v.v0 = v.z / (16.0f * cell);
            v.u1 = static_cast<float>(c) / 128.0f;
            v.v1 = static_cast<float>(r) / 128.0f;
        }
    }
}

// Two triangles per cell, six indices each, for kSectorCells * kSectorCells cells, in the same
// order as the vertices. The 16-bit indices hold only while the sector has at most 65536 vertices.
void FillSectorIndices(std::uint16_t* out) {
    for (int r = 0; r < kSectorCells; ++r) {
        for (int c = 0; c < kSectorCells; ++c) {
            // `b` is the cell's corner vertex at (c, r). For the first cell the triangles are (0,
            // side, 1) and (1, side, side + 1), where side is kSectorVertexSide.
            const auto b = static_cast<std::uint16_t>(r * kSectorVertexSide + c);
            const std::uint16_t cell[6] = {b,
                                           static_cast<std::uint16_t>(b + kSectorVertexSide),
                                           static_cast<std::uint16_t>(b + 1),
                                           static_cast<std::uint16_t>(b + 1),
                                           static_cast<std::uint16_t>(b + kSectorVertexSide),
                                           static_cast<std::uint16_t>(b + kSectorVertexSide + 1)};
            // std::copy returns the advanced pointer, so the next cell continues where this one
            // ended.
            out = std::copy(std::begin(cell), std::end(cell), out);
        }
    }
}

// False on a bad index, a missing device or a failed create or lock. True without any work for a
// sector that has no heights. The vertex buffer is made once and refilled on every call after
// that.
bool EditorApp::BuildSectorMesh(int sectorIndex) {
    if (sectorIndex < 0 || static_cast<std::size_t>(sectorIndex) >= Document.sectorGrid.size() ||
        static_cast<std::size_t>(sectorIndex) >= SectorMeshes.size() || Device == nullptr) {
        return false;
    }
    Sector& sector = Document.sectorGrid[static_cast<std::size_t>(sectorIndex)];
    if (!sector.heightPresent) return true;  // stays marked until it has heights
    SectorMesh& mesh = SectorMeshes[static_cast<std::size_t>(sectorIndex)];

    if (mesh.vertexBuffer == nullptr &&
        FAILED(Device->CreateVertexBuffer(kSectorVertexCount * sizeof(TerrainVertex), D3DUSAGE_WRITEONLY,
                                          kTerrainVertexFormat, D3DPOOL_MANAGED, &mesh.vertexBuffer, nullptr))) {
        // Left null so a later call tries to create it again.
        mesh.vertexBuffer = nullptr;
        return false;
    }
    void* vertices = nullptr;
    // A failed lock returns before the mark is cleared, so the sector is tried again later.
    if (FAILED(mesh.vertexBuffer->Lock(0, 0, &vertices, 0))) return false;
    // Textured shading is chosen when at least two terrain texture entries exist.
    FillSectorVertices(Document, sector, TerrainTextures.size() >= 2, static_cast<TerrainVertex*>(vertices));
    mesh.vertexBuffer->Unlock();

    // One index buffer serves every sector: the layout is the same for all of them.
    if (TerrainIndexBuffer == nullptr) {
        // Made and filled on the first build only; every later sector reuses it.
        if (FAILED(Device->CreateIndexBuffer(kSectorIndexCount * sizeof(std::uint16_t), D3DUSAGE_WRITEONLY,
                                             D3DFMT_INDEX16, D3DPOOL_MANAGED, &TerrainIndexBuffer, nullptr))) {
            TerrainIndexBuffer = nullptr;
            return false;
        }
        void* indices = nullptr;
        if (FAILED(TerrainIndexBuffer->Lock(0, 0, &indices, 0))) {
            // Released rather than kept unfilled, so no sector draws from an index buffer that was
            // never written.
            ReleaseInterface(TerrainIndexBuffer);
            return false;
        }
        FillSectorIndices(static_cast<std::uint16_t*>(indices));
        TerrainIndexBuffer->Unlock();
    }
    mesh.indexCount = kSectorIndexCount;

    // The mark is cleared only after the vertices, indices and textures have all been made.
    BuildSectorTextures(sectorIndex);
    sector.meshRebuildNeeded = false;
    return true;
}

bool EditorApp::BuildTerrainMeshes() {
    if (Device == nullptr || !IsMapLoaded()) return false;
    const std::size_t count = Document.sectorGrid.size();
    // Surplus records go from the end; their device objects went with ReleaseSectorMeshes.
    SectorMeshes.resize(count);
    // A map larger than the budget is built sector by sector as the view reaches it.
    if (!WholeMapFitsSectorBudget()) return true;
    bool all = true;
    // Progress runs from 0.5 towards 0.6 of the loading bar; the divisor is at least 1.
    const float d = count < 2 ? 1.0f : static_cast<float>(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (Loading.window != nullptr) {
            ShowLoadingProgress(Document.mapName, L"Building terrain...", 0.5f + 0.1f * static_cast<float>(i) / d);
        }
        // Sectors without heights are skipped. `all` reports whether every sector with heights got
        // its vertex buffer.
        if (Document.sectorGrid[i].heightPresent && !EnsureSectorResident(static_cast<int>(i))) all = false;
    }
    return all;
}

void EditorApp::RebuildDirtySectorMeshes() {
    // A grid whose size changed makes the per-sector records meaningless, so everything is
    // released and built again.
    if (SectorMeshes.size() != Document.sectorGrid.size()) {
        ReleaseSectorMeshes();
        BuildTerrainMeshes();
        return;
    }
    // Sectors without device objects wait for the view, unless the whole map fits.
    for (std::size_t i = 0; i < Document.sectorGrid.size(); ++i) {
        const Sector& sector = Document.sectorGrid[i];
        // A marked sector's far mesh was made from old heights, so it goes, and its bytes are
        // counted out.
        if (sector.meshRebuildNeeded && SectorMeshes[i].farVertexBuffer != nullptr) {
            ReleaseFarSector(SectorMeshes[i]);
            RecountSectorBytes(SectorMeshes[i]);
        }
        const bool resident = SectorMeshes[i].vertexBuffer != nullptr;
        // A resident sector is rebuilt when marked or when its textures are missing. A
        // non-resident one is built only when the whole map fits the budget.
        if (sector.heightPresent &&
            (resident ? sector.meshRebuildNeeded || !SectorMeshes[i].texturesBuilt : WholeMapFitsSectorBudget())) {
            EnsureSectorResident(static_cast<int>(i));
        }
    }
}

void EditorApp::ReleaseSectorTextures(SectorMesh& mesh) {
    for (TerrainLayer& layer : mesh.layers) ReleaseInterface(layer.mask);
    mesh.layers.clear();
    // Counted down before the release, while the pointer still shows that a shadow existed.
    if (mesh.shadowTexture != nullptr) --ShadowSectorCount;
    ReleaseInterface(mesh.shadowTexture);
    mesh.texturesBuilt = false;
    // The stale rectangle is cleared because the next build remakes every mask in full.
    mesh.staleTiles = CellRect();
    RecountSectorBytes(mesh);
}

void EditorApp::ResetTerrainRenderCaches(bool reloadTextures) {
    // Decoded shadows go too, so that a bake's staged bytes are picked up.
    std::vector<DecodedShadow>().swap(DecodedShadows);
    ShadowDecoded.clear();
    SharedShadowSize = 0;
    if (reloadTextures) LoadTerrainTextures();
    // Only masks and shadows are released; vertex buffers stay, and the mark set below makes the
    // next rebuild refill them.
    for (SectorMesh& mesh : SectorMeshes) ReleaseSectorTextures(mesh);
    ShadowSectorCount = 0;
    for (Sector& sector : Document.sectorGrid) sector.meshRebuildNeeded = true;
}

// Releases every device object, including the index buffers shared by all sectors, and zeroes the
// byte, water and shadow counts that described them.
void EditorApp::ReleaseSectorMeshes() {
    for (SectorMesh& mesh : SectorMeshes) {
        for (TerrainLayer& layer : mesh.layers) ReleaseInterface(layer.mask);
        ReleaseInterface(mesh.shadowTexture);
        ReleaseInterface(mesh.overlayTexture);
        ReleaseInterface(mesh.vertexBuffer);
        ReleaseFarSector(mesh);
    }
    ReleaseInterface(TerrainIndexBuffer);
    ReleaseInterface(FarIndexBuffer);
    // Emptied, so the size check in RebuildDirtySectorMeshes triggers a full rebuild.
    std::vector<SectorMesh>().swap(SectorMeshes);
    ResidentSectors.clear();
    SectorResourceBytes = 0;
    std::vector<DecodedShadow>().swap(DecodedShadows);
    ShadowDecoded.clear();
    SharedShadowSize = 0;
    WaterQuadCount = 0;
    ShadowSectorCount = 0;
}

}  // namespace qor
