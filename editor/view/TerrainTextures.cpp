// The open map's texture set as Direct3D textures, indexed by the slot numbers of tile.raw.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3dx9tex.h>
// clang-format on

#include "core/FileIo.h"
#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::LoadTerrainTextures() {
    ReleaseTerrainTextures();
    // Entry 0 stands for "no texture".
    TerrainTextures.push_back(nullptr);
    TerrainTextureScales.push_back({1.0f, 1.0f, 0.0f, 0.0f});
    if (Device == nullptr || !IsMapLoaded()) return;
    Document.LoadTextureSet(MapRoot);
    for (const TextureSlot& slot : Document.textureSlots) {
        TerrainTextureScales.push_back(slot.floatParams);
        IDirect3DTexture9* texture = nullptr;
        // A missing or unreadable file leaves the slot without a texture, not the map; a slot
        // that names no file is never opened.
        const std::wstring& file = slot.texturePath.Openable();
        if (IsRegularFile(file) &&
            FAILED(D3DXCreateTextureFromFileExW(Device, file.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_FILTER_BOX, 0,
                                                nullptr, nullptr, &texture))) {
            texture = nullptr;
        }
        TerrainTextures.push_back(texture);
    }
}

void EditorApp::ReleaseTerrainTextures() {
    for (IDirect3DTexture9*& texture : TerrainTextures) {
        if (texture != nullptr) texture->Release();
        texture = nullptr;
    }
    TerrainTextures.clear();
    TerrainTextureScales.clear();
}

}  // namespace qor
