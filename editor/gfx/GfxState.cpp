/*
 * Maps a race number to its class folder name and clamps the specular strength and animation
 * speed, giving fixed values for non-finite input.
 */
#include "editor/gfx/GfxState.h"

#include <cmath>

namespace qor {

const wchar_t* GfxClassName(int race) {
    static const wchar_t* const kNames[kGfxRaceCount] = {L"warrior", L"sura", L"assassin", L"shaman"};
    // Race -1 gives "warrior" and race 7 gives "shaman".
    return kNames[race < 0 ? 0 : (race >= kGfxRaceCount ? kGfxRaceCount - 1 : race)];
}

float ClampSpecularStrength(float strength) {
    if (!std::isfinite(strength)) return 0.0f;
    return strength < 0.0f ? 0.0f : (strength > 3.0f ? 3.0f : strength);
}

float ClampAnimationSpeed(float speed) {
    if (!std::isfinite(speed)) return 1.0f;
    return speed < 0.1f ? 0.1f : (speed > 2.0f ? 2.0f : speed);
}

}  // namespace qor
