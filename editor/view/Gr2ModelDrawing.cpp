// Drawing a loaded model with the fixed-function pipeline: placed in the map, on a bone of an
// animated base model, or alone in a preview; the frustum test and texture replacement.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <filesystem>

#include "core/DevicePaths.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/view/FlatColourStates.h"
#include "editor/view/Gr2Model.h"

namespace qor {

namespace {

// With D3DCMP_GREATER, only texels whose alpha is above 24 of 255 are drawn when alpha testing.
constexpr DWORD kAlphaReference = 24;
constexpr float kDegrees = D3DX_PI / 180.0f;

// No culling draws both faces. Lighting takes its diffuse material from the vertex colour. The
// reference and function are set even with the test off, so DrawSubsets can enable it per subset.
void SetModelStates(IDirect3DDevice9* device, bool alphaTest) {
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, alphaTest ? TRUE : FALSE);
    device->SetRenderState(D3DRS_ALPHAREF, kAlphaReference);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
}

// Only the file name, lowercased, so "Skins\Body.DDS" and "body.dds" compare equal whatever their
// folders.
std::wstring LowerFileName(const std::wstring& path) {
    std::wstring name = std::filesystem::path(path).filename().native();
    for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
    return name;
}

}  // namespace

D3DXMATRIX PlacementMatrix(const D3DXVECTOR3& position, float rotationX, float rotationY, float rotationZ) {
    D3DXMATRIX rotation, translation;
    D3DXMatrixRotationYawPitchRoll(&rotation, rotationZ * kDegrees, rotationX * kDegrees, -rotationY * kDegrees);
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    // Row vectors: the model is rotated about its own origin first, then moved.
    return rotation * translation;
}

void Gr2Model::Draw(IDirect3DDevice9* device, const D3DXMATRIX& view, const D3DXMATRIX& projection,
                    const D3DXVECTOR3& position, float rotationX, float rotationY, float rotationZ, bool alphaTest,
                    D3DCOLOR flatColour, bool blended) const {
    if (device == nullptr || !IsLoaded()) return;
    const D3DXMATRIX world = PlacementMatrix(position, rotationX, rotationY, rotationZ);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    SetModelStates(device, alphaTest);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    // A non-zero colour replaces the textures with that flat colour; 0 draws textured.
    if (flatColour != 0) SetFlatColourStates(device, flatColour, blended);
    DrawSubsets(device, flatColour);
    // Draw always ends with alpha testing off, so the next draw does not inherit it.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}

void Gr2Model::DrawSubsets(IDirect3DDevice9* device, D3DCOLOR flatColour) const {
    if (device == nullptr || !IsLoaded()) return;
    // The model shines when it has no subsets or at least one subset that is neither skin-like nor
    // given a skin-like replacement. Two skin-like subsets, for example, get no sphere pass.
    bool shines = subsets.empty();
    for (const DrawSubset& subset : subsets) shines = shines || (!subset.skinLike && !subset.replacementSkinLike);
    const bool spherePass =
        flatColour == 0 && sphereMap.texture != nullptr && sphereMap.strength > 0.0f && shines;

    // Both states are restored at the end. Alpha testing at entry, set by the caller, also gates
    // each subset's own test.
    DWORD alphaTestAtEntry = FALSE, alphaBlendAtEntry = FALSE;
    device->GetRenderState(D3DRS_ALPHATESTENABLE, &alphaTestAtEntry);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &alphaBlendAtEntry);
    // Blending is only forced off for textured drawing; a flat colour keeps the blending its
    // caller set.
    if (flatColour == 0) device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Only stage 0 combines colours, using the vertex's own texture coordinates untransformed.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetFVF(kModelVertexFormat);
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(ModelVertex));
    device->SetIndices(indexBuffer);

    // A flat colour comes from the texture factor; otherwise from the vertex colour.
    const DWORD plainColour = flatColour != 0 ? D3DTA_TFACTOR : D3DTA_DIFFUSE;
    // Without subsets the whole buffer is drawn once untextured, e.g. 300 indices give 100
    // triangles.
    if (subsets.empty()) {
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device->SetTexture(0, nullptr);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, plainColour);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(vertexCount), 0,
                                     static_cast<UINT>(indexCount / 3));
    }
    for (const DrawSubset& subset : subsets) {
        const bool textured = subset.texture != nullptr;
        // Alpha testing needs all three: enabled at entry, wanted by the subset, and a texture to
        // test.
        device->SetRenderState(D3DRS_ALPHATESTENABLE, alphaTestAtEntry && subset.alphaTest && textured);
        device->SetTexture(0, subset.texture);
        if (flatColour != 0 || !textured) {
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            device->SetTextureStageState(0, D3DTSS_COLORARG1, plainColour);
        } else {
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
            device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        }
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        // Alpha comes from the texture only where the subset alpha-tests; otherwise from the
        // vertex colour.
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, subset.alphaTest && textured ? D3DTA_TEXTURE : D3DTA_DIFFUSE);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(vertexCount),
                                     static_cast<UINT>(subset.firstIndex), static_cast<UINT>(subset.indexCount / 3));
    }
    device->SetRenderState(D3DRS_ALPHATESTENABLE, alphaTestAtEntry);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, alphaBlendAtEntry);
    // Runs after the states are restored, over the same buffers still bound.
    if (spherePass) sphereMap.Apply(device, *this);
}

bool Gr2Model::DrawOnBone(IDirect3DDevice9* device, const Gr2Model& base, const char* boneName,
                          const D3DXMATRIX& view, const D3DXMATRIX& projection, const D3DXVECTOR3& basePosition,
                          float baseYawDegrees, float heightOffset, bool alphaTest) const {
    // The base must have run SetupAnimation with a first animation, or its world pose was never
    // built.
    if (device == nullptr || !IsLoaded() || base.skeleton == nullptr || base.worldPose == nullptr ||
        base.animations[0] == nullptr) {
        return false;
    }
    const int bone = FindBoneIndex(base.skeleton, boneName);
    if (bone < 0) return false;
    const float* world = GrannyGetWorldPose4x4(base.worldPose, bone);
    if (world == nullptr) return false;
    D3DXMATRIX lift, yaw, move;
    D3DXMatrixTranslation(&lift, 0.0f, heightOffset, 0.0f);
    D3DXMatrixRotationY(&yaw, baseYawDegrees * kDegrees);
    D3DXMatrixTranslation(&move, basePosition.x, basePosition.y, basePosition.z);
    // Applied left to right: the bone's matrix in editor axes, a lift of heightOffset along Y, the
    // base's yaw about Y, then the base's position. A lift of 2 raises the model 2 units before it
    // turns.
    const D3DXMATRIX placed = EditorAxesMatrix(world) * lift * yaw * move;
    device->SetTransform(D3DTS_WORLD, &placed);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    SetModelStates(device, alphaTest);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Always textured: no flat colour on a bone.
    DrawSubsets(device, 0);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    return true;
}

void Gr2Model::DrawPreview(IDirect3DDevice9* device, const D3DVIEWPORT9& viewport, float yaw, float pitch,
                           float zoom) const {
    if (device == nullptr || !IsLoaded()) return;
    const float r = boundingRadius;
    device->SetViewport(&viewport);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 17, 24, 32), 1.0f, 0);

    D3DXMATRIX centre, turnX, turnY, view, projection;
    // Moves the bounding centre to the origin, then pitches and yaws the model around it.
    D3DXMatrixTranslation(&centre, -boundingCentre.x, -boundingCentre.y, -boundingCentre.z);
    D3DXMatrixRotationX(&turnX, pitch);
    D3DXMatrixRotationY(&turnY, yaw);
    const D3DXMATRIX world = centre * turnX * turnY;
    // The camera distance scales with the radius: r = 2 and zoom = 1 put the eye at (0, 1.1, 5.6).
    const D3DXVECTOR3 eye(0.0f, 0.55f * r * zoom, 2.8f * r * zoom);
    const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtRH(&view, &eye, &origin, &up);
    // A zero height is counted as 1, so the aspect never divides by zero.
    const float aspect = static_cast<float>(viewport.Width) / static_cast<float>(std::max<DWORD>(viewport.Height, 1));
    // Near plane at 1% of the radius but at least 0.1, far plane at 30 radii; r = 2 gives 0.1 and
    // 60.
    D3DXMatrixPerspectiveFovRH(&projection, D3DX_PI / 4.0f, aspect, std::max(0.01f * r, 0.1f), 30.0f * r);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);

    // Alpha testing is on at entry, so subsets that ask for it get it in the preview.
    SetModelStates(device, true);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_ARGB(255, 45, 54, 64));
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 0.96f, 0.9f, 1.0f};
    light.Ambient = {0.14f, 0.17f, 0.2f, 1.0f};
    light.Direction = {-0.4f, -0.75f, 0.4f};
    device->SetLight(0, &light);
    // Light 0 stays set and enabled after the preview.
    device->LightEnable(0, TRUE);
    DrawSubsets(device, 0);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}

bool SphereInFrustum(const D3DXMATRIX& view, const D3DXMATRIX& projection, const D3DXVECTOR3& centre, float radius) {
    // Planes come from the columns of view × projection in the row-vector convention: left, right,
    // bottom, top, near (c3, for depth from 0 to 1) and far.
    const D3DXMATRIX m = view * projection;
    const D3DXVECTOR4 c1(m._11, m._21, m._31, m._41);
    const D3DXVECTOR4 c2(m._12, m._22, m._32, m._42);
    const D3DXVECTOR4 c3(m._13, m._23, m._33, m._43);
    const D3DXVECTOR4 c4(m._14, m._24, m._34, m._44);
    const D3DXVECTOR4 planes[6] = {c4 + c1, c4 - c1, c4 + c2, c4 - c2, c3, c4 - c3};
    for (const D3DXVECTOR4& p : planes) {
        D3DXPLANE plane(p.x, p.y, p.z, p.w);
        // Normalising makes each distance a world-space length, comparable to the radius.
        D3DXPlaneNormalize(&plane, &plane);
        // By hand: this header's D3DXPlaneDotCoord takes a 4-vector.
        const float distance = plane.a * centre.x + plane.b * centre.y + plane.c * centre.z + plane.d;
        // The sphere is rejected only when it lies wholly behind one plane. A sphere near a
        // frustum corner may pass though it is outside.
        if (distance < -radius) return false;
    }
    return true;
}

bool Gr2Model::IsInFrustum(const D3DXMATRIX& view, const D3DXMATRIX& projection, const D3DXVECTOR3& position,
                           float rotationX, float rotationY, float rotationZ) const {
    const D3DXMATRIX placement = PlacementMatrix(position, rotationX, rotationY, rotationZ);
    D3DXVECTOR3 centre;
    // Only the centre is placed: the placement has no scale, so the radius needs none.
    D3DXVec3TransformCoord(&centre, &boundingCentre, &placement);
    return SphereInFrustum(view, projection, centre, boundingRadius);
}

bool Gr2Model::ReplaceTexture(IDirect3DDevice9* device, const std::wstring& textureName,
                              const std::wstring& newPath) {
    IDirect3DTexture9* created = nullptr;
    // A skin named by a preset or race data is opened here directly; a device is no skin.
    if (device == nullptr || NamesNoFile(newPath) ||
        FAILED(D3DXCreateTextureFromFileW(device, newPath.c_str(), &created)) || created == nullptr) {
        return false;
    }
    bool replaced = false;
    // Matches by lowercased file name across all slots, so several slots can be replaced at once.
    const std::wstring wanted = LowerFileName(textureName);
    const bool newSkinLike = IsSkinLikeName(std::filesystem::path(newPath).filename().native());
    for (std::size_t i = 0; i < textures.size(); ++i) {
        if (LowerFileName(texturePaths[i]) != wanted) continue;
        IDirect3DTexture9* old = textures[i];
        // Subsets are redirected before the old texture is released, so none is left pointing at
        // it.
        for (DrawSubset& subset : subsets) {
            if (subset.texture != old) continue;
            subset.texture = created;
            subset.replacementSkinLike = newSkinLike;
        }
        // Each replaced slot holds its own reference to the new texture.
        created->AddRef();
        textures[i] = created;
        texturePaths[i] = newPath;
        old->Release();
        replaced = true;
    }
    // Drops the creation reference: the new texture lives as long as the slots hold it, and is
    // freed here when no slot matched.
    created->Release();
    return replaced;
}

}  // namespace qor
