#pragma once
// The GFX studio's character set-up and its assembled figures. Not built yet: a figure
// holds nothing.

#include <string>

namespace qor {

struct GfxState {
    int race = 0;
    bool male = true;
    std::wstring paths[8];
    std::wstring weaponPath;
    std::wstring weaponBone = L"equip_right";
    float specularStrength = 1.0f;
    float animationSpeed = 1.0f;
    std::wstring wingBone = L"Bip01";
    std::wstring armourShineBone = L"Bip01";
    float wingOffset = 0.0f;
};

class GfxActor {
public:
    GfxActor() = default;
    ~GfxActor();
    GfxActor(const GfxActor&) = delete;
    GfxActor& operator=(const GfxActor&) = delete;
};

}  // namespace qor
