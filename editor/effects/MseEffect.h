#pragma once
// A loaded effect script with its meshes, particles and textures. Not built yet: an effect
// loads nothing and draws nothing.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3d9.h>
#include <d3dx9math.h>
// clang-format on

#include <memory>
#include <string>

namespace qor {

struct EffectAdjustment {
    float size = 1.0f;
    float width = 1.0f;
    float length = 1.0f;
    int longAxis = 2;  // 0 X, 1 Z, 2 Y
    bool hasColor = false;
    float color[3] = {1.0f, 1.0f, 1.0f};
};

class MseEffect {
public:
    MseEffect() = default;
    ~MseEffect();
    MseEffect(const MseEffect&) = delete;
    MseEffect& operator=(const MseEffect&) = delete;

    // On false the caller frees the effect.
    bool Load(IDirect3DDevice9* device, const std::wstring& msePath, const std::wstring& assetRoot);
    void DrawAt(IDirect3DDevice9* device, const D3DXMATRIX& view, const D3DXVECTOR3& position, float tiltX, float tiltY,
                float heading, float timeSeconds, D3DCOLOR flatColor, bool highlight);
    float DisplayRadius() const;
    void SetAdjustment(const EffectAdjustment& adjustment);

    EffectAdjustment adjustment;
    D3DXVECTOR3 boundsCentre{0.0f, 0.0f, 0.0f};
    float baseDisplayRadius = 100.0f;
};

std::unique_ptr<MseEffect> MakeMseEffect();

}  // namespace qor
