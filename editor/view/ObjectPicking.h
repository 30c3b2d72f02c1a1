#pragma once
// Picking placed objects on the graphics card: each candidate is drawn with a flat colour
// that encodes its index into an offscreen buffer over the terrain's depth, and the colours
// in the picked area are read back.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3d9.h>
#include <d3dx9math.h>
// clang-format on

#include <cstdint>

namespace qor {

class MseEffect;

// The offscreen surfaces of the last pick: the target and depth of the pick space (the whole
// pixels of the view) kept while the view keeps its size, the area's target and copy while the
// picked area keeps its size. The system-memory copy holds that pick's colours: low 24 bits =
// object index + 1, 0 = none.
struct PickBuffer {
    IDirect3DSurface9* target = nullptr;  // A8R8G8B8 render target, the pick space
    IDirect3DSurface9* depth = nullptr;   // D24S8, the pick space
    IDirect3DSurface9* copy = nullptr;    // A8R8G8B8, system memory, the area
    int width = 0;                        // of the area
    int height = 0;
    IDirect3DSurface9* area = nullptr;  // A8R8G8B8 render target, the area
    int spaceWidth = 0;
    int spaceHeight = 0;
};

// The colour that stands for object `index` in a pick buffer.
inline D3DCOLOR PickColour(std::int32_t index) {
    return (static_cast<D3DCOLOR>(index) + 1u) | 0xFF000000u;
}

// The centre of an effect's bounding sphere relative to its placement, under the effect's
// adjustment (editor axes, unrotated).
D3DXVECTOR3 EffectCentreOffset(const MseEffect& effect);

// Whether the sphere around `centreOffset`, turned and moved like a placed object, reaches
// into the view volume of view × projection.
bool IsSphereInFrustum(const D3DXVECTOR3& centreOffset, float radius, const D3DXMATRIX& view,
                       const D3DXMATRIX& projection, const D3DXVECTOR3& position, float tiltX, float tiltY,
                       float heading);

}  // namespace qor
