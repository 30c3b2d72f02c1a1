// Whether an effect draws anything: first from its loaded data, then by rendering it off
// screen at a few chosen times and looking for a pixel off the clear colour. A probe that
// cannot run says "visible", so that a failure never hides an effect.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "editor/app/ReleaseInterface.h"
#include "editor/effects/MseEffect.h"
#include "editor/view/SavedDeviceOutput.h"

namespace qor {

namespace {

constexpr UINT kProbeWidth = 128;
constexpr UINT kProbeHeight = 112;
// This caps the number of off-screen renders per probe.
constexpr std::size_t kMostSamples = 12;
constexpr D3DCOLOR kProbeClear = 0xFF0E141C;

// The element's constant setting stands in when the curve has no events.
float LargestValue(const std::vector<MseTimeEvent>& events, float fallback) {
    if (events.empty()) return fallback;
    float largest = events.front().value;
    for (const MseTimeEvent& event : events) largest = std::max(largest, event.value);
    return largest;
}

// Empty, or with at least one value above 0.
bool EmptyOrSomePositive(const std::vector<MseTimeEvent>& events) {
    return events.empty() ||
           std::any_of(events.begin(), events.end(), [](const MseTimeEvent& e) { return e.value > 0.0f; });
}

// Writing !(alpha > 0) also rejects a NaN alpha. A frame counts only if it is visible and has
// vertices.
bool MeshCounts(const MseMeshElement& e) {
    if (e.textures.empty() || !(e.colorFactor[3] > 0.0f) || !EmptyOrSomePositive(e.alphaEvents)) return false;
    return std::any_of(e.frames.begin(), e.frames.end(),
                       [](const MdeFrame& f) { return f.visibility > 0.0f && !f.vertices.empty(); });
}

// Each of these factors must be able to exceed zero for a particle to show. Passing them does not
// prove anything is drawn, which the render then decides.
bool ParticleCounts(const MseParticleElement& e) {
    return !e.textures.empty() && e.maxEmissionCount > 0 && LargestValue(e.emissionRateEvents, e.emissionRate) > 0.0f &&
           LargestValue(e.lifetimeEvents, e.lifetime) > 0.0f && LargestValue(e.sizeXEvents, e.sizeX) > 0.0f &&
           LargestValue(e.sizeYEvents, e.sizeY) > 0.0f && EmptyOrSomePositive(e.alphaEvents) &&
           EmptyOrSomePositive(e.scaleXEvents) && EmptyOrSomePositive(e.scaleYEvents);
}

// Any pixel of the read-back copy whose colour (alpha aside) is not the clear colour.
bool AnyPixelOffClear(const D3DLOCKED_RECT& locked) {
    const auto* rows = static_cast<const unsigned char*>(locked.pBits);
    for (UINT y = 0; y < kProbeHeight; ++y) {
        // Rows are stepped by the locked pitch, which can exceed the width times four bytes.
        const auto* row = reinterpret_cast<const std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * locked.Pitch);
        for (UINT x = 0; x < kProbeWidth; ++x) {
            // The mask drops the alpha byte, so only a change of colour counts as drawn.
            if ((row[x] & 0xFFFFFFu) != (kProbeClear & 0xFFFFFFu)) return true;
        }
    }
    return false;
}

}  // namespace

bool MseEffect::HasDrawableContent() const {
    return std::any_of(meshElements.begin(), meshElements.end(), MeshCounts) ||
           std::any_of(particleElements.begin(), particleElements.end(), ParticleCounts);
}

std::vector<float> MseEffect::ProbeCandidateTimes() const {
    std::vector<float> times = {0.0f, 0.35f, 0.8f, 1.3f, 3.0f};
    for (const MseMeshElement& e : meshElements) {
        times.push_back(e.startTime + 0.5f * e.meshFrameDelay);
        if (e.frames.size() >= 2) {
            times.push_back(e.startTime + (static_cast<float>(e.frames.size()) - 0.5f) * e.meshFrameDelay);
        }
    }
    for (const MseParticleElement& e : particleElements) times.push_back(e.startTime + 0.5f * e.lifetime);
    return times;
}

std::vector<float> PickProbeSampleTimes(std::vector<float> candidates) {
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    const std::size_t c = candidates.size();
    // With more than the cap, the picks spread evenly and include the first and last times. For 23
    // times, k * 22 / 11 = 2k picks the indices 0, 2, ..., 22.
    if (c <= kMostSamples) return candidates;
    std::vector<float> picked;
    for (std::size_t k = 0; k < kMostSamples; ++k) picked.push_back(candidates[k * (c - 1) / (kMostSamples - 1)]);
    return picked;
}

bool MseEffect::ProbeVisibility(IDirect3DDevice9* device) {
    // Data that can show nothing answers false without rendering, and a missing device answers
    // true.
    if (!HasDrawableContent()) return false;
    if (device == nullptr) return true;
    SavedDeviceOutput saved(device);
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    IDirect3DSurface9* copy = nullptr;
    // Any failed step here leaves ready false, and result then says visible.
    const bool ready =
        saved.HasStates() &&
        SUCCEEDED(device->CreateRenderTarget(kProbeWidth, kProbeHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                             &target, nullptr)) &&
        SUCCEEDED(device->CreateDepthStencilSurface(kProbeWidth, kProbeHeight, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0,
                                                    TRUE, &depth, nullptr)) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(kProbeWidth, kProbeHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                      &copy, nullptr));
    bool result = !ready;
    if (ready) {
        device->SetRenderTarget(0, target);
        device->SetDepthStencilSurface(depth);
        const D3DVIEWPORT9 viewport{0, 0, kProbeWidth, kProbeHeight, 0.0f, 1.0f};
        device->SetViewport(&viewport);
        const float yaw = 0.4f;
        const float pitch = -0.18f;
        const D3DXVECTOR3 lookAt(0.0f, 150.0f, 0.0f);
        // The eye sits 900 units from a point 150 above the origin, turned by the yaw and tilted
        // by the pitch.
        const D3DXVECTOR3 eye = lookAt + 900.0f * D3DXVECTOR3(-std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                                                              std::cos(yaw) * std::cos(pitch));
        const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
        D3DXMATRIX view, projection, world;
        D3DXMatrixLookAtRH(&view, &eye, &lookAt, &up);
        D3DXMatrixPerspectiveFovRH(&projection, D3DX_PI / 4.0f,
                                   static_cast<float>(kProbeWidth) / static_cast<float>(kProbeHeight), 1.0f, 200000.0f);
        D3DXMatrixIdentity(&world);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);

        for (const float time : PickProbeSampleTimes(ProbeCandidateTimes())) {
            // Times from non-finite or negative element settings are skipped.
            if (!std::isfinite(time) || time < 0.0f) continue;
            // Colour and depth are cleared before each sample, so one time's drawing never counts
            // for another.
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kProbeClear, 1.0f, 0);
            if (FAILED(device->BeginScene())) {
                result = true;
                break;
            }
            Draw(device, view, world, time, 0, false);
            device->EndScene();
            D3DLOCKED_RECT locked{};
            // The render target was made non-lockable, so its pixels are copied into the
            // system-memory surface to be read.
            if (FAILED(device->GetRenderTargetData(target, copy)) ||
                FAILED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
                result = true;
                break;
            }
            // The first sample with a coloured pixel ends the loop. When none has one, the last
            // sample's false stands.
            result = AnyPixelOffClear(locked);
            copy->UnlockRect();
            if (result) break;
        }
    }
    // The device's outputs are restored before the probe surfaces are released, on every path
    // including failures.
    saved.Restore();
    ReleaseInterface(copy);
    ReleaseInterface(depth);
    ReleaseInterface(target);
    return result;
}

}  // namespace qor
