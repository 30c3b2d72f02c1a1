#pragma once
// The light, material, fog, screen filter, skybox and water texture with which the map view
// draws the active map; built-in defaults until an environment file is read.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3d9.h>
// clang-format on

#include <array>
#include <cstdint>
#include <string>

namespace qor {

using ColourFloats = std::array<float, 4>;  // red, green, blue, alpha

struct MapEnvironment {
    bool HasText = false;
    bool FogEnable = false;
    bool BackgroundLightEnable = true;
    bool CharacterLightEnable = true;
    bool SkyboxTextureMode = true;
    bool FilterEnable = false;
    ColourFloats FilterColor{0.5f, 0.3f, 0.3f, 0.0f};
    std::int32_t FilterAlphaSrc = 1;
    std::int32_t FilterAlphaDest = 2;
    std::array<float, 3> SkyboxScale{3500.0f, 3500.0f, 3500.0f};
    std::string SourceText;
    std::array<std::wstring, 6> SkyboxFaceNames;
    std::wstring DisplayName;
    std::array<float, 3> LightDirection{-0.35f, -0.85f, 0.3f};
    ColourFloats BackgroundDiffuse{1.0f, 0.97f, 0.9f, 1.0f};
    ColourFloats BackgroundAmbient{0.12f, 0.12f, 0.12f, 1.0f};
    ColourFloats CharacterDiffuse{1.0f, 1.0f, 1.0f, 1.0f};
    ColourFloats CharacterAmbient{0.15f, 0.15f, 0.15f, 1.0f};
    ColourFloats FogColor{0.69f, 0.74f, 0.84f, 1.0f};
    float FogNear = 5000.0f;
    float FogFar = 20000.0f;
    D3DMATERIAL9 Material{};
    std::array<IDirect3DTexture9*, 6> SkyboxTextures{};
    IDirect3DTexture9* WaterTexture = nullptr;
    // Each face's quoted text as the file holds it, and its resolved name right after the
    // load: a face whose name is still the loaded one is written back with its own text.
    std::array<std::string, 6> SkyboxFaceSourceTexts;
    std::array<std::wstring, 6> SkyboxFaceLoadedNames;
};

// One colour channel as a byte: 255 from 1 up, 0 from 0 down, else rounded.
inline DWORD PackColourChannel(float c) {
    if (c >= 1.0f) return 255;
    if (c <= 0.0f) return 0;
    return static_cast<DWORD>(c * 255.0f + 0.5f);
}

// Alpha, red, green, blue from the high byte down.
inline D3DCOLOR PackColour(const ColourFloats& c) {
    return PackColourChannel(c[3]) << 24 | PackColourChannel(c[0]) << 16 | PackColourChannel(c[1]) << 8 |
           PackColourChannel(c[2]);
}

}  // namespace qor
