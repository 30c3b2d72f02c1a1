#pragma once
// The map view's camera with the brush hover state.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3dx9math.h>
// clang-format on

#include <chrono>
#include <cstdint>

namespace qor {

struct ViewCamera {
    bool TopView = false;
    float TopViewZoom = 1.0f;
    float TopViewCentreX = 0.0f;
    float TopViewCentreY = 0.0f;
    float CharacterHeading = 180.0f;  // degrees
    float SceneTime = 0.0f;           // seconds
    // Nanoseconds of the steady clock at the last frame.
    std::int64_t LastFrameTime = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count();
    float Yaw = 0.78f;
    float Pitch = 0.68f;
    float Distance = 65000.0f;
    D3DXVECTOR3 Target{0.0f, 0.0f, 0.0f};
    D3DXMATRIX View{};
    D3DXMATRIX Projection{};
    bool BrushHover = false;
    D3DXVECTOR3 BrushHoverPoint{0.0f, 0.0f, 0.0f};
};

}  // namespace qor
