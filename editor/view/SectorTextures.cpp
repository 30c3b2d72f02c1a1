// The splat layers of one sector: a mask texture per used and loaded texture slot, built in
// the mode the view wants (legacy or seamless), then the shadow texture and the water.

#include <algorithm>
#include <optional>

#include "editor/app/EditorApp.h"
#include "editor/view/SectorMesh.h"
#include "editor/view/SplatMasks.h"

namespace qor {

namespace {

// Fills a new mask texture of side `size` from `mask` (side `maskSide`); texels past the
// mask repeat its last row or column. Null when the texture cannot be made or locked.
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
    for (int t = 0; t < size; ++t) {
        auto* row = reinterpret_cast<DWORD*>(static_cast<std::uint8_t*>(locked.pBits) + t * locked.Pitch);
        const std::uint8_t* source = &mask[static_cast<std::size_t>(std::min(t, maskSide - 1)) * maskSide];
        for (int c = 0; c < size; ++c) row[c] = static_cast<DWORD>(source[std::min(c, maskSide - 1)]) << 24 | 0xFFFFFF;
    }
    texture->UnlockRect(0);
    return texture;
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

        for (std::size_t n = 1; n <= 255 && n < TerrainTextures.size(); ++n) {
            if (!used[n] || TerrainTextures[n] == nullptr) continue;
            const int slot = static_cast<int>(n);
            IDirect3DTexture9* texture =
                seamless ? MakeMaskTexture(Device, mesh.maskSize, padded->BuildSeamlessMask(slot), kSeamlessMaskSide)
                         : MakeMaskTexture(Device, mesh.maskSize, BuildLegacyMask(sector, slot), kLegacyMaskSide);
            if (texture != nullptr) mesh.layers.push_back({slot, texture});
        }
        BuildSectorShadowTexture(sectorIndex);
    }
    BuildSectorWaterVertices(sectorIndex);
}

}  // namespace qor
