// Which sectors hold device objects. The document stays whole in memory, but a sector's
// vertex buffer, masks, shadow and overlay are made only when the view needs them and the
// least recently used go once their bytes pass the budget, so that a map of any size fits.

#include <algorithm>

#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/view/FarSectors.h"
#include "editor/view/SectorMesh.h"

namespace qor {

namespace {

// What one level of a texture holds, for the formats the terrain uses; 4 bytes a texel
// for any other.
std::size_t LevelBytes(const D3DSURFACE_DESC& desc) {
    const std::size_t texels = static_cast<std::size_t>(desc.Width) * desc.Height;
    switch (desc.Format) {
        case D3DFMT_DXT1:
            return texels / 2;
        case D3DFMT_DXT2:
        case D3DFMT_DXT3:
        case D3DFMT_DXT4:
        case D3DFMT_DXT5:
        case D3DFMT_A8:
        case D3DFMT_L8:
            return texels;
        case D3DFMT_R5G6B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A4R4G4B4:
            return texels * 2;
        default:
            return texels * 4;
    }
}

std::size_t TextureBytes(IDirect3DTexture9* texture) {
    if (texture == nullptr) return 0;
    std::size_t bytes = 0;
    const DWORD levels = texture->GetLevelCount();
    for (DWORD level = 0; level < levels; ++level) {
        D3DSURFACE_DESC desc{};
        if (SUCCEEDED(texture->GetLevelDesc(level, &desc))) bytes += LevelBytes(desc);
    }
    return bytes;
}

// A sector as the benchmark and test maps build it: its vertex buffer, three masks and a
// raw shadow. Used to judge whether a whole map fits before any of it is built.
constexpr std::size_t kTypicalSectorBytes = kSectorVertexBytes + 3 * 256 * 256 * 4 + 256 * 256 * 2;
constexpr std::size_t kTypicalFarSectorBytes =
    kFarVertexCount * sizeof(TerrainVertex) + 4 * kFarTextureSide * kFarTextureSide * 4;

bool HoldsDeviceObjects(const SectorMesh& mesh) {
    return mesh.vertexBuffer != nullptr || mesh.farVertexBuffer != nullptr;
}

}  // namespace

std::size_t SectorDeviceBytes(const SectorMesh& mesh) {
    std::size_t bytes = mesh.vertexBuffer != nullptr ? kSectorVertexBytes : 0;
    for (const TerrainLayer& layer : mesh.layers) bytes += TextureBytes(layer.mask);
    if (mesh.farVertexBuffer != nullptr) bytes += kFarVertexCount * sizeof(TerrainVertex);
    for (const TerrainLayer& layer : mesh.farLayers) bytes += TextureBytes(layer.mask);
    return bytes + TextureBytes(mesh.shadowTexture) + TextureBytes(mesh.overlayTexture) + TextureBytes(mesh.farShadow);
}

void SectorWorldBox(const MapDocument& document, const Sector& sector, float low[3], float high[3]) {
    const float cell = static_cast<float>(document.settings.CellScale);
    const float heightScale = document.settings.HeightScale;
    low[0] = static_cast<float>(sector.sectorX * kSectorCells) * cell;
    low[2] = static_cast<float>(sector.sectorY * kSectorCells) * cell;
    high[0] = static_cast<float>(sector.sectorX * kSectorCells + kSectorCells) * cell;
    high[2] = static_cast<float>(sector.sectorY * kSectorCells + kSectorCells) * cell;
    low[1] = static_cast<float>(sector.minRawHeight) * heightScale;
    high[1] = static_cast<float>(sector.maxRawHeight) * heightScale;
}

// Sectors are built ahead of the view only while the map is small enough for all of them
// and the bytes kept leave room for one more: masks larger than the typical ones must not
// make every frame build and release sectors out of view.
bool EditorApp::WholeMapFitsSectorBudget() const {
    // Divided, not multiplied: a 64 x 64 map's product passes what 32 bits hold.
    return Document.sectorGrid.size() <= SectorResourceBudget / kTypicalSectorBytes &&
           SectorResourceBytes + kTypicalSectorBytes <= SectorResourceBudget;
}

void EditorApp::RecountSectorBytes(SectorMesh& mesh) {
    SectorResourceBytes -= std::min(SectorResourceBytes, mesh.deviceBytes);
    mesh.deviceBytes = SectorDeviceBytes(mesh);
    SectorResourceBytes += mesh.deviceBytes;
}

bool EditorApp::EnsureSectorResident(int sectorIndex) {
    const auto i = static_cast<std::size_t>(sectorIndex);
    if (sectorIndex < 0 || i >= SectorMeshes.size() || i >= Document.sectorGrid.size()) return false;
    const Sector& sector = Document.sectorGrid[i];
    if (!sector.heightPresent) return false;
    SectorMesh& mesh = SectorMeshes[i];
    mesh.lastUse = ++SectorUseClock;
    if (mesh.vertexBuffer != nullptr && !sector.meshRebuildNeeded && mesh.texturesBuilt) return true;

    const bool listed = HoldsDeviceObjects(mesh);
    // Room first, so that the budget holds while the new objects are made.
    EvictSectorsBeyond(SectorResourceBudget - std::min(SectorResourceBudget, kTypicalSectorBytes), sectorIndex);
    if (mesh.vertexBuffer == nullptr || sector.meshRebuildNeeded) {
        BuildSectorMesh(sectorIndex);
    } else {
        BuildSectorTextures(sectorIndex);
    }
    if (!listed && HoldsDeviceObjects(mesh)) ResidentSectors.push_back(sectorIndex);
    RecountSectorBytes(mesh);
    return mesh.vertexBuffer != nullptr;
}

bool EditorApp::EnsureFarSectorResident(int sectorIndex) {
    const auto i = static_cast<std::size_t>(sectorIndex);
    if (sectorIndex < 0 || i >= SectorMeshes.size() || i >= Document.sectorGrid.size() || Device == nullptr) {
        return false;
    }
    Sector& sector = Document.sectorGrid[i];
    if (!sector.heightPresent) return false;
    SectorMesh& mesh = SectorMeshes[i];
    mesh.lastUse = ++SectorUseClock;
    if (mesh.farVertexBuffer != nullptr) return true;

    const bool listed = HoldsDeviceObjects(mesh);
    EvictSectorsBeyond(SectorResourceBudget - std::min(SectorResourceBudget, kTypicalFarSectorBytes), sectorIndex);
    const bool built = BuildFarSector(sectorIndex);
    // Without a full mesh nothing else waits for the mark: a full mesh made later reads the
    // document as it is then.
    if (built && mesh.vertexBuffer == nullptr) sector.meshRebuildNeeded = false;
    if (!listed && HoldsDeviceObjects(mesh)) ResidentSectors.push_back(sectorIndex);
    RecountSectorBytes(mesh);
    return built;
}

void EditorApp::EvictSectorsBeyond(std::size_t bytes, int keep) {
    while (SectorResourceBytes > bytes && !ResidentSectors.empty()) {
        // The least recently used one; the sector about to be built stays.
        std::size_t oldest = ResidentSectors.size();
        for (std::size_t k = 0; k < ResidentSectors.size(); ++k) {
            if (ResidentSectors[k] == keep) continue;
            if (oldest == ResidentSectors.size() ||
                SectorMeshes[static_cast<std::size_t>(ResidentSectors[k])].lastUse <
                    SectorMeshes[static_cast<std::size_t>(ResidentSectors[oldest])].lastUse) {
                oldest = k;
            }
        }
        if (oldest == ResidentSectors.size()) return;
        const int sectorIndex = ResidentSectors[oldest];
        ResidentSectors[oldest] = ResidentSectors.back();
        ResidentSectors.pop_back();
        EvictSector(sectorIndex);
    }
}

void EditorApp::EvictSector(int sectorIndex) {
    SectorMesh& mesh = SectorMeshes[static_cast<std::size_t>(sectorIndex)];
    ReleaseSectorTextures(mesh);
    ReleaseFarSector(mesh);
    ReleaseInterface(mesh.overlayTexture);
    ReleaseInterface(mesh.vertexBuffer);
    WaterQuadCount -= static_cast<int>(mesh.waterVertices.size() / 6);
    std::vector<TerrainVertex>().swap(mesh.waterVertices);
    SectorResourceBytes -= std::min(SectorResourceBytes, mesh.deviceBytes);
    mesh.deviceBytes = 0;
    ++SectorEvictions;
    ForgetUnneededDecodedShadows(sectorIndex);
}

void EditorApp::ForgetUnneededDecodedShadows(int sectorIndex) {
    if (DecodedShadows.size() != Document.sectorGrid.size() || ShadowDecoded.size() != DecodedShadows.size()) return;
    const Sector& evicted = Document.sectorGrid[static_cast<std::size_t>(sectorIndex)];
    const auto indexOf = [this](const Sector* sector) {
        return static_cast<std::size_t>(sector - Document.sectorGrid.data());
    };
    // A decoded shadow serves the seamless shadows of its 3 x 3 neighbourhood; it goes when
    // no sector there still holds device objects, and is decoded again when one needs it.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const Sector* decoded = Document.SectorAt(evicted.sectorX + dx, evicted.sectorY + dy);
            if (decoded == nullptr || !ShadowDecoded[indexOf(decoded)]) continue;
            bool needed = false;
            for (int ny = -1; ny <= 1 && !needed; ++ny) {
                for (int nx = -1; nx <= 1 && !needed; ++nx) {
                    const Sector* user = Document.SectorAt(decoded->sectorX + nx, decoded->sectorY + ny);
                    needed = user != nullptr && SectorMeshes[indexOf(user)].vertexBuffer != nullptr;
                }
            }
            if (needed) continue;
            ShadowDecoded[indexOf(decoded)] = false;
            DecodedShadows[indexOf(decoded)] = DecodedShadow();
        }
    }
}

}  // namespace qor
