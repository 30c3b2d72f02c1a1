// The splat layers of one sector: a mask texture per used and loaded texture slot, built in
// the mode the view wants (legacy or seamless), then the shadow texture and the water. After
// painting, only the texels that the painted tiles reach are computed and uploaded again.

#include <algorithm>
#include <optional>

#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/view/SectorMesh.h"
#include "editor/view/SplatMasks.h"

namespace qor {

namespace {

// Writes the texels `texels` of a mask texture locked at their first texel from `values`,
// which hold the mask cells `cells` row by row; texels past the cells (a power-of-two
// texture) repeat the last row or column.
void WriteMaskTexels(const D3DLOCKED_RECT& locked, const CellRect& texels, const std::uint8_t* values,
                     const CellRect& cells) {
    const int width = cells.Width();
    for (int t = texels.top; t <= texels.bottom; ++t) {
        auto* row = reinterpret_cast<DWORD*>(static_cast<std::uint8_t*>(locked.pBits) +
                                             static_cast<std::ptrdiff_t>(t - texels.top) * locked.Pitch);
        const std::uint8_t* source = values + static_cast<std::size_t>(std::min(t, cells.bottom) - cells.top) * width;
        for (int c = texels.left; c <= texels.right; ++c) {
            row[c - texels.left] = static_cast<DWORD>(source[std::min(c, cells.right) - cells.left]) << 24 | 0xFFFFFF;
        }
    }
}

// The texels of a texture of side `size` that show the mask cells `cells` of a mask of side
// `maskSide`: the last row and column also fill the texels past the mask.
CellRect TexelsShowing(const CellRect& cells, int maskSide, int size) {
    CellRect texels = cells;
    if (texels.right == maskSide - 1) texels.right = size - 1;
    if (texels.bottom == maskSide - 1) texels.bottom = size - 1;
    return texels;
}

// A new mask texture of side `size` from the whole mask (side `maskSide`). Null when the
// texture cannot be made or locked.
IDirect3DTexture9* MakeMaskTexture(IDirect3DDevice9* device, int size, const std::vector<std::uint8_t>& mask,
                                   int maskSide) {
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(static_cast<UINT>(size), static_cast<UINT>(size), 1, 0, D3DFMT_A8R8G8B8,
                                     D3DPOOL_MANAGED, &texture, nullptr))) {
        return nullptr;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        texture->Release();
        return nullptr;
    }
    WriteMaskTexels(locked, {0, 0, size - 1, size - 1}, mask.data(), {0, 0, maskSide - 1, maskSide - 1});
    texture->UnlockRect(0);
    return texture;
}

// Rewrites the cells `cells` of an existing mask texture; only that rectangle is locked, so
// only it goes to the device again. False when the lock fails (the texture is unchanged).
bool PatchMaskTexture(IDirect3DTexture9* texture, int size, const std::vector<std::uint8_t>& values,
                      const CellRect& cells, int maskSide) {
    const CellRect texels = TexelsShowing(cells, maskSide, size);
    RECT area{texels.left, texels.top, texels.right + 1, texels.bottom + 1};
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, &area, 0))) return false;
    WriteMaskTexels(locked, texels, values.data(), cells);
    texture->UnlockRect(0);
    return true;
}

}  // namespace

bool EditorApp::MasksNeedPowerOfTwo() const {
    D3DCAPS9 caps{};
    if (Device == nullptr || FAILED(Device->GetDeviceCaps(&caps))) return false;
    return (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0 &&
           (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) == 0;
}

void EditorApp::BuildSectorTextures(int sectorIndex) {
    if (sectorIndex < 0 || static_cast<std::size_t>(sectorIndex) >= SectorMeshes.size() ||
        static_cast<std::size_t>(sectorIndex) >= Document.sectorGrid.size() || Device == nullptr) {
        return;
    }
    const Sector& sector = Document.sectorGrid[static_cast<std::size_t>(sectorIndex)];
    if (!sector.heightPresent) return;
    SectorMesh& mesh = SectorMeshes[static_cast<std::size_t>(sectorIndex)];
    if (!mesh.texturesBuilt) {
        mesh.texturesBuilt = true;
        ++SectorTextureBuilds;
        const bool seamless = TerrainSeamPreview && !MapImageMode;
        mesh.builtSeamless = seamless;
        mesh.maskSize = seamless ? (MasksNeedPowerOfTwo() ? 512 : kSeamlessMaskSide) : kLegacyMaskSide;
        BuildSectorMasks(sectorIndex);
        BuildSectorShadowTexture(sectorIndex);
    } else if (!mesh.staleTiles.Empty()) {
        // Painted tiles change masks, never the shadow.
        ++SectorMaskUpdates;
        BuildSectorMasks(sectorIndex);
    }
    BuildSectorWaterVertices(sectorIndex);
}

void EditorApp::BuildSectorMasks(int sectorIndex) {
    const Sector& sector = Document.sectorGrid[static_cast<std::size_t>(sectorIndex)];
    SectorMesh& mesh = SectorMeshes[static_cast<std::size_t>(sectorIndex)];
    const bool seamless = mesh.builtSeamless;
    const int maskSide = seamless ? kSeamlessMaskSide : kLegacyMaskSide;

    // The padded map is made once per sector and shared by all its masks.
    std::optional<PaddedTileMap> padded;
    SlotFlags used{};
    if (seamless) {
        padded.emplace(Document, sector);
        used = padded->Used();
        // Every sector with a loaded texture gets at least the lowest one as its base.
        for (std::size_t n = 1; n < TerrainTextures.size() && n <= 255; ++n) {
            if (TerrainTextures[n] != nullptr) {
                used[n] = true;
                break;
            }
        }
    } else {
        used = UsedSlotsOfSector(sector);
    }
    const auto fill = [&](int slot, const CellRect& cells, std::vector<std::uint8_t>& values) {
        values.resize(static_cast<std::size_t>(cells.Width()) * cells.Height());
        if (seamless) {
            padded->FillSeamlessMask(slot, cells, values.data());
        } else {
            FillLegacyMask(sector, slot, cells, values.data());
        }
    };

    // Layers kept from before are patched where the painted tiles reach; a neighbour that
    // began or stopped lending tiles moves whole borders of the padded map, so then every
    // mask is made again.
    const std::uint16_t neighbours = seamless ? UsableNeighbourhood(Document, sector) : 0;
    if (neighbours != mesh.maskNeighbours) {
        for (TerrainLayer& layer : mesh.layers) ReleaseInterface(layer.mask);
        mesh.layers.clear();
    }
    const CellRect reach = seamless ? SeamlessCornersReachedBy(mesh.staleTiles) : LegacyTexelsReachedBy(mesh.staleTiles);
    const CellRect whole{0, 0, maskSide - 1, maskSide - 1};
    mesh.maskNeighbours = neighbours;
    mesh.staleTiles = CellRect();

    std::vector<TerrainLayer> layers;
    std::vector<std::uint8_t> values;
    std::size_t old = 0;
    for (std::size_t n = 1; n <= 255 && n < TerrainTextures.size(); ++n) {
        const int slot = static_cast<int>(n);
        // Layers are in ascending slot order; one whose slot is no longer used goes.
        for (; old < mesh.layers.size() && mesh.layers[old].slot < slot; ++old) ReleaseInterface(mesh.layers[old].mask);
        IDirect3DTexture9* texture = nullptr;
        if (old < mesh.layers.size() && mesh.layers[old].slot == slot) texture = mesh.layers[old++].mask;
        if (!used[n] || TerrainTextures[n] == nullptr) {
            ReleaseInterface(texture);
            continue;
        }
        if (texture != nullptr && !reach.Empty()) {
            fill(slot, reach, values);
            if (!PatchMaskTexture(texture, mesh.maskSize, values, reach, maskSide)) ReleaseInterface(texture);
        }
        if (texture == nullptr) {
            fill(slot, whole, values);
            texture = MakeMaskTexture(Device, mesh.maskSize, values, maskSide);
        }
        if (texture != nullptr) layers.push_back({slot, texture});
    }
    for (; old < mesh.layers.size(); ++old) ReleaseInterface(mesh.layers[old].mask);
    mesh.layers = std::move(layers);
}

}  // namespace qor
