// The keyboard walk of the map-view character once per pass of the loop: the frame time,
// the scene clock, and the camera target moved with W A S D or the arrow keys.

#include <algorithm>
#include <chrono>
#include <cmath>

#include "editor/app/EditorApp.h"

namespace qor {

namespace {

constexpr float kMaxFrameSeconds = 0.05f;
constexpr float kWalkSpeed = 900.0f;  // units per second
constexpr float kRunSpeed = 2500.0f;  // with Shift
constexpr float kTurnRate = 12.0f;

}  // namespace

// A set KeyHeldSeam answers instead of the keyboard; otherwise keys count only while the main
// window is in front, and bit 0x8000 of GetAsyncKeyState means the key is down now.
bool EditorApp::IsKeyHeld(int virtualKey) const {
    if (KeyHeldSeam) return KeyHeldSeam(virtualKey);
    return GetForegroundWindow() == MainWindow && MainWindow != nullptr && (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

std::int64_t EditorApp::SteadyNanoseconds() const {
    // A set ClockSeam replaces the steady clock, which never goes back.
    if (ClockSeam) return ClockSeam();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void EditorApp::UpdateCharacterWalk() {
    const std::int64_t now = SteadyNanoseconds();
    // Clamped to 0..0.05 s, so a long stall moves the walk at most 45 units (125 running) and a
    // clock that goes back gives 0.
    const float dt = std::clamp(static_cast<float>(now - Camera.LastFrameTime) / 1e9f, 0.0f, kMaxFrameSeconds);
    Camera.LastFrameTime = now;
    Camera.SceneTime += dt;

    const bool mapShown = IsMapLoaded() && ViewportShowsMap();
    const bool gfxAllowsWalk = !GfxMode || (GfxCharacterControls && !GfxPaused && GfxCharacter != nullptr && !GfxCharacter->ActionRunning);
    bool moving = false;
    // Walking stops while Ctrl is held or an inspector field is being typed into.
    if (mapShown && gfxAllowsWalk && TypedInspectorField < 0 && !IsKeyHeld(VK_CONTROL)) {
        const float forward = (IsKeyHeld('W') || IsKeyHeld(VK_UP) ? 1.0f : 0.0f) -
                              (IsKeyHeld('S') || IsKeyHeld(VK_DOWN) ? 1.0f : 0.0f);
        const float right = (IsKeyHeld('D') || IsKeyHeld(VK_RIGHT) ? 1.0f : 0.0f) -
                            (IsKeyHeld('A') || IsKeyHeld(VK_LEFT) ? 1.0f : 0.0f);
        // At yaw 0, forward walks along -z and right along +x.
        float mx = std::sin(Camera.Yaw) * forward + std::cos(Camera.Yaw) * right;
        float mz = std::sin(Camera.Yaw) * right - std::cos(Camera.Yaw) * forward;
        const float lengthSquared = mx * mx + mz * mz;
        if (lengthSquared > 0.0f) {
            // Normalised, so a diagonal is no faster than a straight walk.
            const float length = std::sqrt(lengthSquared);
            mx /= length;
            mz /= length;
            const float speed = IsKeyHeld(VK_SHIFT) ? kRunSpeed : kWalkSpeed;
            const float factor = GfxMode ? Gfx.AnimationSpeed : 1.0f;
            Camera.Target.x += mx * speed * dt * factor;
            Camera.Target.z += mz * speed * dt * factor;
            Camera.TopView = false;
            const float aim = std::atan2(mx, mz) * 180.0f / D3DX_PI;
            // The remainder to -180..180 takes the shorter way round: heading 170 and aim -170
            // give 20, not -340.
            const float turn = std::remainder(aim - Camera.CharacterHeading, 360.0f);
            // Turns that share of the gap per frame, capped at all of it; at dt 0.05 that is 60
            // percent.
            Camera.CharacterHeading += turn * std::min(dt * kTurnRate, 1.0f);
            moving = true;
        }
    }
    if (mapShown) ClampCameraTarget();
    CharacterBody.Animate(Camera.SceneTime, moving);
    if (CharacterLoaded) CharacterHair.Animate(Camera.SceneTime, moving);
    UpdateGfxCharacterControls(dt, moving);
}

}  // namespace qor
