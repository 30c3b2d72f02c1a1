// Drawing an effect with the fixed-function pipeline: its mesh elements (animated MDE frames,
// optionally as billboards), then its particles as camera-facing quads, and the upkeep of
// the matrix history of an effect that records its motion.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "editor/effects/MseEffect.h"
#include "editor/view/FlatColourStates.h"

namespace qor {

namespace {

// Samples are trimmed from the front only while the second one is older than t - kHistorySeconds
// or while there are more than kMostHistorySamples. The first sample may therefore be older than
// 61 s, so any time in the last 61 s still has a sample at or before it.
constexpr float kPi = 3.1415927f;
constexpr float kDegreesToRadians = 0.0174533f;
constexpr float kHistorySeconds = 61.0f;
constexpr std::size_t kMostHistorySamples = 8192;
// While overriding, the alpha test passes only pixels with alpha above 8 of 255, so nearly clear
// texels add nothing to a picking or highlight silhouette.
constexpr DWORD kOverrideAlphaReference = 8;

// Null means no call is made for a batch.
ParticleBatchHook g_particleBatchHook = nullptr;

// Whole steps of `delay` in `elapsed`, in 64 bits so that a clock running for days cannot
// overflow them before they are reduced.
std::uint64_t WholeSteps(float elapsed, float delay) {
    const double steps = static_cast<double>(elapsed) / static_cast<double>(delay);
    // The negated test also turns a NaN ratio (zero elapsed over zero delay) and negative time
    // into 0.
    if (!(steps > 0.0)) return 0;
    // 1.8e19 lies just under 2^64, so the cast below stays in range; the infinity from a zero
    // delay also ends here.
    if (steps >= 1.8e19) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(steps);
}

std::size_t LoopedIndex(std::uint64_t steps, std::size_t count, bool loop) {
    // Looping wraps the step count and a non-looping run holds the last entry: with 4 entries and
    // 9 steps, looping gives 1 and non-looping gives 3.
    if (count == 0) return 0;
    const std::uint64_t n = count;
    return static_cast<std::size_t>(loop ? steps % n : std::min<std::uint64_t>(steps, n - 1));
}

// D3DX uses row vectors, so rows 0, 1 and 2 of an inverse view matrix are the camera's right, up
// and forward in world space.
D3DXVECTOR3 Row(const D3DXMATRIX& m, int row) { return D3DXVECTOR3(m.m[row][0], m.m[row][1], m.m[row][2]); }

// Stage 0 multiplies texture by vertex diffuse in both colour and alpha, and stages 1 and 2 are
// off. SetElementStates later replaces only the stage 0 colour operation.
void SetCommonStates(IDirect3DDevice9* device, const D3DXMATRIX& world) {
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetFVF(kEffectVertexFvf);
}

// The element's own blend states, then the silhouette states over them when overriding.
void SetElementStates(IDirect3DDevice9* device, int colourOperation, bool blending, int blendSource,
                      int blendDestination, D3DCOLOR overrideColour, bool overlay) {
    // The script's number is passed straight through as a D3DTOP value; the default 4 is
    // D3DTOP_MODULATE.
    device->SetTextureStageState(0, D3DTSS_COLOROP, static_cast<DWORD>(colourOperation));
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, blending ? TRUE : FALSE);
    // A blended element writes no depth, so blended surfaces drawn after it are not hidden behind
    // it.
    device->SetRenderState(D3DRS_ZWRITEENABLE, blending ? FALSE : TRUE);
    ApplyBlendTypes(device, blendSource, blendDestination);
    // A zero override colour means normal drawing; otherwise the silhouette states go on top of
    // the element's own.
    if (overrideColour == 0) return;
    ApplyFlatColourOverlay(device, overrideColour, overlay);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, kOverrideAlphaReference);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
}

void DrawTriangles(IDirect3DDevice9* device, const std::vector<EffectVertex>& vertices) {
    // With fewer than three vertices nothing is drawn, and the integer division drops any trailing
    // partial triangle.
    if (vertices.size() < 3) return;
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3), vertices.data(),
                            sizeof(EffectVertex));
}

// The element's matrix for billboard types 1 to 3: turned to the camera, upright, or upright
// along its motion; W's own rotation and scale do not reach the mesh.
D3DXMATRIX BillboardMatrix(const MseMeshElement& e, const D3DXMATRIX& world, const D3DXMATRIX& inverseView,
                           const std::array<float, 3>& s, const float p[3], float tau) {
    // The script position is scaled per script axis, then turned Y-up as (x, z, -y): s = (2, 1, 1)
    // and p = (1, 2, 3) give (2, 3, -2).
    const D3DXVECTOR3 local(s[0] * p[0], s[2] * p[2], -s[1] * p[1]);
    D3DXVECTOR3 centre;
    D3DXVec3TransformCoord(&centre, &local, &world);
    // Type 1 takes the full camera orientation; the translation is cleared so only the rotation
    // remains.
    D3DXMATRIX turn = inverseView;
    turn._41 = turn._42 = turn._43 = 0.0f;
    if (e.billboardType == 2) {
        // Type 2 keeps only the camera's yaw, taken from the x and z of its forward row.
        D3DXMatrixRotationY(&turn, std::atan2(inverseView._31, inverseView._33));
    } else if (e.billboardType == 3) {
        float q[3];
        // Type 3 compares with the position 1/60 s earlier, clamped at time 0. When the motion is
        // near zero, `turn` keeps the camera orientation set above.
        PositionEventAt(e.positionEvents, std::max(tau - 1.0f / 60.0f, 0.0f), q);
        const D3DXVECTOR3 motion(p[0] - q[0], p[2] - q[2], q[1] - p[1]);
        D3DXVECTOR3 d;
        D3DXVec3TransformNormal(&d, &motion, &world);
        if (D3DXVec3LengthSq(&d) > 0.000001f) D3DXMatrixRotationY(&turn, std::atan2(d.x, d.z));
    }
    D3DXMATRIX lying, translation;
    // The mesh is first tipped a quarter turn about X, then turned, then moved to the centre;
    // row-vector products apply from left to right.
    D3DXMatrixRotationX(&lying, kPi / 2.0f);
    D3DXMatrixTranslation(&translation, centre.x, centre.y, centre.z);
    return lying * turn * translation;
}

// The quad's two axes for the particle's billboard type, before rotation.
void ParticleAxes(int billboardType, const D3DXMATRIX& inverseView, D3DXVECTOR3& right, D3DXVECTOR3& up) {
    if (billboardType == 3) {  // flat on the ground
        // Type 3 uses the world X and Z axes whatever the camera does.
        right = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        up = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    } else if (billboardType == 2 || billboardType >= 4) {  // upright
        // Types 2, 4 and 5 use the camera's right flattened onto the ground. If that flattened
        // right has no length, as when the camera is rolled a quarter turn, world X is used.
        right = D3DXVECTOR3(inverseView._11, 0.0f, inverseView._13);
        if (D3DXVec3LengthSq(&right) < 0.000001f) {
            right = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        } else {
            D3DXVec3Normalize(&right, &right);
        }
        up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    } else {  // facing the camera
        // Types 0 and 1 face the camera.
        right = Row(inverseView, 0);
        up = Row(inverseView, 1);
    }
}

// Stretched along the travel of one 1/60 s, longer the faster it goes.
void StretchAxes(const ParticleInstance& particle, const D3DXMATRIX& inverseView, D3DXVECTOR3& right,
                 D3DXVECTOR3& up) {
    const D3DXVECTOR3 travel(particle.velocityX / 60.0f, particle.velocityY / 60.0f, particle.velocityZ / 60.0f);
    const float length = D3DXVec3Length(&travel);
    up = length > 0.00001f ? travel / length : D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    // The length grows with speed: at 60 units per second, travel is 1 and the factor is 1 + ln 2,
    // about 1.69.
    up *= 1.0f + std::log(1.0f + length);
    D3DXVECTOR3 forward = Row(inverseView, 2);
    if (D3DXVec3LengthSq(&forward) > 0.000001f) {
        D3DXVec3Normalize(&forward, &forward);
    } else {
        forward = Row(inverseView, 0);
    }
    // `right` is perpendicular to the travel and the view direction. Its length is |up| times the
    // sine of their angle, so the quad narrows as the travel points at the camera.
    D3DXVec3Cross(&right, &up, &forward);
}

void AppendQuad(std::vector<EffectVertex>& batch, const ParticleInstance& particle, const D3DXVECTOR3& a,
                const D3DXVECTOR3& b) {
    // Corners run from -1 to 1, so sizeX and sizeY are half extents. v is 0 at the top corners,
    // and the two triangles are 0-1-2 and 0-2-3.
    static constexpr float kCorners[4][4] = {
        {-1.0f, -1.0f, 0.0f, 1.0f}, {1.0f, -1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f, 0.0f}};
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    const D3DXVECTOR3 centre(particle.x, particle.y, particle.z);
    for (const int corner : kOrder) {
        const float* c = kCorners[corner];
        const D3DXVECTOR3 at = centre + a * (c[0] * particle.sizeX) + b * (c[1] * particle.sizeY);
        batch.push_back(EffectVertex{at.x, at.y, at.z, particle.color, c[2], c[3]});
    }
}

}  // namespace

void ApplyFlatColourOverlay(IDirect3DDevice9* device, D3DCOLOR colour, bool overlay) {
    // The override states come from SetFlatColourStates unchanged.
    SetFlatColourStates(device, colour, overlay);
}

void SetParticleBatchHook(ParticleBatchHook hook) { g_particleBatchHook = hook; }

void MseEffect::DrawAt(IDirect3DDevice9* device, const D3DXMATRIX& view, const D3DXVECTOR3& position, float pitch,
                       float roll, float yaw, float t, D3DCOLOR overrideColour, bool overlay) {
    D3DXMATRIX rotation, translation;
    // The angles arrive in degrees and roll is negated. In row-vector order the effect turns about
    // its own origin and is then moved to `position`.
    D3DXMatrixRotationYawPitchRoll(&rotation, yaw * kPi / 180.0f, pitch * kPi / 180.0f, -roll * kPi / 180.0f);
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    Draw(device, view, rotation * translation, t, overrideColour, overlay);
}

void MseEffect::Draw(IDirect3DDevice9* device, const D3DXMATRIX& view, const D3DXMATRIX& world, float t,
                     D3DCOLOR overrideColour, bool overlay) {
    // A null device or non-finite time draws nothing and leaves the history as it was.
    if (device == nullptr || !std::isfinite(t)) return;
    if (recordsMotion) {
        // A time earlier than the last sample, as after seeking backwards, drops the whole
        // history. A repeated time replaces the last sample, so several draws at one time add one
        // sample.
        if (!matrixHistory.empty() && matrixHistory.back().time > t) matrixHistory.clear();
        if (!matrixHistory.empty() && matrixHistory.back().time == t) {
            matrixHistory.back().world = world;
        } else {
            matrixHistory.push_back(MatrixSample{t, world});
        }
        // At least two samples always remain.
        while (matrixHistory.size() > 2 &&
               (matrixHistory[1].time < t - kHistorySeconds || matrixHistory.size() > kMostHistorySamples)) {
            matrixHistory.pop_front();
        }
    }

    SetCommonStates(device, world);
    D3DXMATRIX inverseView;
    // When the view cannot be inverted, the identity is used, so billboards and particle quads
    // line up with the world axes.
    if (D3DXMatrixInverse(&inverseView, nullptr, &view) == nullptr) D3DXMatrixIdentity(&inverseView);
    // Mesh vertices are scaled here; particles take the adjustment through
    // adjustedParticleElements.
    const std::array<float, 3> s = adjustment.AxisScales();

    std::vector<EffectVertex> vertices;
    for (const MseMeshElement& e : meshElements) {
        const float tau = t - e.startTime;
        if (tau < 0.0f) continue;
        const std::size_t n = e.frames.size();
        if (n == 0) continue;
        const float delay = e.meshFrameDelay;
        // Only animated meshes end. With 10 frames at 0.02 s the cycle is 0.2 s: a non-looping
        // mesh hides from 0.2 s, and one with a loop count of 3 hides from 0.6 s.
        if (n > 1) {
            const float cycle = static_cast<float>(n) * delay;
            if (!e.meshLoopEnabled && tau >= cycle) continue;
            if (e.meshLoopCount > 0 && tau >= static_cast<float>(e.meshLoopCount) * cycle) continue;
        }
        const MdeFrame& frame = e.frames[LoopedIndex(WholeSteps(tau, delay), n, e.meshLoopEnabled)];
        if (frame.vertices.empty() || !(frame.visibility > 0.0f)) continue;

        // Alpha combines the alpha events (1 without any), the frame's visibility and the colour
        // factor. The colour override replaces red, green and blue only.
        const float alpha = TimeEventValueAt(e.alphaEvents, tau, 1.0f) * frame.visibility * e.colorFactor[3];
        const bool recolour = adjustment.colorOverride;
        const D3DCOLOR diffuse = PackEffectColor(recolour ? adjustment.red : e.colorFactor[0],
                                                 recolour ? adjustment.green : e.colorFactor[1],
                                                 recolour ? adjustment.blue : e.colorFactor[2], alpha);
        float p[3] = {e.position[0], e.position[1], e.position[2]};
        if (!e.positionEvents.empty()) PositionEventAt(e.positionEvents, tau, p);

        const bool billboard = e.billboardType != 0;
        const D3DXMATRIX elementWorld = billboard ? BillboardMatrix(e, world, inverseView, s, p, tau) : world;
        // A billboard's matrix already carries its position, so its offset is zero. Other meshes
        // add the position to each vertex as (x, z, -y).
        const float offset[3] = {billboard ? 0.0f : p[0], billboard ? 0.0f : p[2], billboard ? 0.0f : -p[1]};
        // The frame is copied for each element, so the loaded frames stay unscaled.
        vertices.assign(frame.vertices.begin(), frame.vertices.end());
        for (EffectVertex& v : vertices) {
            v.x = (v.x + offset[0]) * s[0];
            // Y-up y is script z and Y-up z is script y: s = (2, 3, 4) turns vertex (1, 1, 1) into
            // (2, 4, 3).
            v.y = (v.y + offset[1]) * s[2];
            v.z = (v.z + offset[2]) * s[1];
            v.diffuse = diffuse;
        }

        IDirect3DTexture9* texture = nullptr;
        if (!e.textures.empty()) {
            // The texture frame has its own delay and loop flag, apart from the mesh frame.
            texture = e.textures[LoopedIndex(WholeSteps(tau, e.textureFrameDelay), e.textures.size(),
                                             e.textureLoopEnabled)];
        }
        device->SetTexture(0, texture);
        device->SetTransform(D3DTS_WORLD, &elementWorld);
        SetElementStates(device, e.colorOperation, e.blendingEnabled, e.blendSource, e.blendDestination,
                         overrideColour, overlay);
        DrawTriangles(device, vertices);
    }

    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Particle quads are built around the instance positions directly, so the device world is
    // reset to identity.
    device->SetTransform(D3DTS_WORLD, &identity);
    // The adjusted copies are used when there are any; the identity adjustment leaves them empty.
    // The reference is non-const because BuildParticleInstances advances each element's emission
    // state.
    std::vector<MseParticleElement>& drawn =
        adjustedParticleElements.empty() ? particleElements : adjustedParticleElements;
    std::vector<std::vector<EffectVertex>> batches;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        MseParticleElement& e = drawn[i];
        const std::vector<ParticleInstance> particles = BuildParticleInstances(e, static_cast<int>(i), t, world);
        // There is one batch per texture and one draw call per non-empty batch. A particle whose
        // texture frame is past the list, as for an element with no textures, is skipped.
        batches.assign(e.textures.size(), {});
        for (const ParticleInstance& particle : particles) {
            // Particles with a zero colour, or a size that is zero, negative or NaN, are not
            // drawn.
            if (particle.color == 0 || !(particle.sizeX > 0.0f) || !(particle.sizeY > 0.0f)) continue;
            if (particle.textureFrame >= batches.size()) continue;
            D3DXVECTOR3 right, up;
            if (e.stretchEnabled) {
                StretchAxes(particle, inverseView, right, up);
            } else {
                ParticleAxes(e.billboardType, inverseView, right, up);
            }
            const float theta = particle.rotation * kPi / 180.0f;
            const D3DXVECTOR3 a = std::cos(theta) * right + std::sin(theta) * up;
            // The rotation turns both axes in their own plane: at 90 degrees, a becomes up and b
            // becomes minus right.
            const D3DXVECTOR3 b = std::cos(theta) * up - std::sin(theta) * right;

            static constexpr float kOne[1] = {0.0f};
            static constexpr float kTwo[2] = {-30.0f, 30.0f};
            static constexpr float kThree[3] = {0.0f, -60.0f, 60.0f};
            // Type 4 draws two copies crossed at ±30 degrees about world Y, and type 5 draws
            // three, at 0 and ±60 degrees. The zero angle needs no matrix.
            const float* angles = e.billboardType == 4 ? kTwo : (e.billboardType == 5 ? kThree : kOne);
            const int copies = e.billboardType == 4 ? 2 : (e.billboardType == 5 ? 3 : 1);
            std::vector<EffectVertex>& batch = batches[particle.textureFrame];
            for (int k = 0; k < copies; ++k) {
                if (angles[k] == 0.0f) {
                    AppendQuad(batch, particle, a, b);
                    continue;
                }
                D3DXMATRIX turn;
                D3DXMatrixRotationY(&turn, angles[k] * kDegreesToRadians);
                D3DXVECTOR3 ta, tb;
                D3DXVec3TransformNormal(&ta, &a, &turn);
                D3DXVec3TransformNormal(&tb, &b, &turn);
                AppendQuad(batch, particle, ta, tb);
            }
        }
        // Particles are always drawn blended, whatever the element's own flag, so they never write
        // depth.
        SetElementStates(device, e.colorOperation, true, e.blendSource, e.blendDestination, overrideColour, overlay);
        for (std::size_t k = 0; k < batches.size(); ++k) {
            if (batches[k].empty()) continue;
            device->SetTexture(0, e.textures[k]);
            // The count is six vertices per quad, times the number of copies.
            if (g_particleBatchHook != nullptr) g_particleBatchHook(batches[k].size());
            DrawTriangles(device, batches[k]);
        }
    }

    // Depth writes and blending are put back to on and off for whatever draws next.
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

}  // namespace qor
