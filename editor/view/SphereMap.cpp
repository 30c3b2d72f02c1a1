// The sphere map: an additive specular pass over the non-skin parts of a model, with its
// texture from the asset root's "special" folder or a procedural fallback.

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/FileIo.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/view/Gr2Model.h"

namespace qor {

namespace {

// Set clamps strength to this value. Apply draws one additive pass for each started unit of
// strength, so 3.0 gives at most three passes.
constexpr float kMaxStrength = 3.0f;
constexpr int kFallbackSide = 128;

// Restores every device state on the way out, an exception included.
class StateBlockGuard {
public:
    // The guard owns one reference to the block. Its destructor re-applies the captured state and
    // then releases the block. Copying is deleted so this happens exactly once.
    explicit StateBlockGuard(IDirect3DStateBlock9* block) : block_(block) {}
    ~StateBlockGuard() {
        block_->Apply();
        block_->Release();
    }
    StateBlockGuard(const StateBlockGuard&) = delete;
    StateBlockGuard& operator=(const StateBlockGuard&) = delete;

private:
    IDirect3DStateBlock9* block_;
};

}  // namespace

// After Clear, the next Set with a nonzero strength rebuilds the texture from scratch.
void SphereMap::Clear() {
    ReleaseInterface(texture);
    device = nullptr;
    assetRoot.clear();
    strength = 0.0f;
}

// Strength is forced into 0..kMaxStrength, and NaN or infinity becomes 0. A zero strength returns
// true and leaves any built texture in place, so a later nonzero call on the same device and root
// reuses it.
bool SphereMap::Set(IDirect3DDevice9* newDevice, const std::wstring& newAssetRoot, float newStrength) {
    newStrength = std::isfinite(newStrength) ? std::clamp(newStrength, 0.0f, kMaxStrength) : 0.0f;
    if (newStrength == 0.0f) {
        strength = 0.0f;
        return true;
    }
    if (newDevice == nullptr) {
        strength = 0.0f;
        return false;
    }
    // A texture built for another device or asset root is dropped. The roots are compared as
    // filesystem paths, not as raw strings.
    if (texture != nullptr &&
        (newDevice != device || std::filesystem::path(newAssetRoot) != std::filesystem::path(assetRoot))) {
        Clear();
    }
    if (texture != nullptr) {
        strength = newStrength;
        return true;
    }
    // Apply uses stages 0 and 1 and binds the sphere map on stage 1, so two blend stages and two
    // textures are required.
    D3DCAPS9 caps{};
    if (FAILED(newDevice->GetDeviceCaps(&caps)) || caps.MaxTextureBlendStages < 2 || caps.MaxSimultaneousTextures < 2) {
        strength = 0.0f;
        return false;
    }
    // The names are tried in this order, and the first file that exists and loads is used.
    static const wchar_t* const kNames[] = {L"spheremap.dds", L"spheremap.jpg", L"spheremap.png", L"spheremap01.dds",
                                            L"spheremap01.jpg"};
    for (const wchar_t* name : kNames) {
        const std::wstring path = JoinPath(JoinPath(newAssetRoot, L"special"), name);
        if (!IsRegularFile(path)) continue;
        if (SUCCEEDED(D3DXCreateTextureFromFileExW(newDevice, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                                   0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                                                   D3DX_FILTER_LINEAR, 0, nullptr, nullptr, &texture))) {
            break;
        }
        // Reset after a failed load so that the checks below see no texture.
        texture = nullptr;
    }
    // The procedural texture is made only when no file loaded.
    if (texture == nullptr && !CreateFallbackTexture(newDevice)) {
        strength = 0.0f;
        return false;
    }
    // The device and root are recorded only on success. They are what the reuse check at the top
    // compares against.
    device = newDevice;
    assetRoot = newAssetRoot;
    strength = newStrength;
    return true;
}

bool SphereMap::CreateFallbackTexture(IDirect3DDevice9* onDevice) {
    IDirect3DTexture9* made = nullptr;
    if (onDevice == nullptr || FAILED(onDevice->CreateTexture(kFallbackSide, kFallbackSide, 1, 0, D3DFMT_A8R8G8B8,
                                                              D3DPOOL_MANAGED, &made, nullptr))) {
        return false;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(made->LockRect(0, &locked, nullptr, 0))) {
        made->Release();
        return false;
    }
    for (int y = 0; y < kFallbackSide; ++y) {
        // Rows are stepped by Pitch bytes rather than kFallbackSide * 4, because a locked row may
        // be longer.
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch);
        // Texel centres map onto -1..1. For example, y = 0 gives (0.5 / 128) * 2 - 1 = -0.992, and
        // y = 127 gives 0.992.
        const float v = (static_cast<float>(y) + 0.5f) / kFallbackSide * 2.0f - 1.0f;
        for (int x = 0; x < kFallbackSide; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kFallbackSide * 2.0f - 1.0f;
            // There are three terms: a broad elliptical highlight around (-0.3, -0.25), a narrow
            // streak at u = 0.6, and a faint horizontal band over a 0.025 floor. Their sum is
            // capped at 1.
            const float a = std::exp(-((u + 0.3f) * (u + 0.3f) * 6.0f + (v + 0.25f) * (v + 0.25f) * 18.0f));
            const float b = std::exp(-((u - 0.6f) * (u - 0.6f) * 55.0f + v * v * 3.0f));
            const float c = std::exp(-v * v * 12.0f) * 0.035f + 0.025f;
            const float l = std::min(1.0f, 0.8f * a + 0.24f * b + c);
            // The colour is slightly bluish. With l = 1 the texel is red 239, green 247, blue 255.
            const DWORD red = static_cast<DWORD>(l * 0.94f * 255.0f);
            const DWORD green = static_cast<DWORD>(l * 0.97f * 255.0f);
            const DWORD blue = static_cast<DWORD>(l * 255.0f);
            row[x] = 0xFF000000u | (red << 16) | (green << 8) | blue;
        }
    }
    made->UnlockRect(0);
    // The old texture is released only once the new one is filled, so every failure above leaves
    // it untouched.
    ReleaseInterface(texture);
    texture = made;
    return true;
}

void SphereMap::Apply(IDirect3DDevice9* onDevice, const Gr2Model& model) const {
    // The `!(strength > 0)` test also rejects NaN.
    if (onDevice == nullptr || texture == nullptr || !(strength > 0.0f)) return;
    IDirect3DStateBlock9* block = nullptr;
    // All device state is captured here, and the guard restores it on every return path.
    if (FAILED(onDevice->CreateStateBlock(D3DSBT_ALL, &block)) || block == nullptr) return;
    StateBlockGuard restore(block);
    block->Capture();

    DWORD colourWrites = 0;
    // The current write mask is read first so that alpha writes can be turned off while the other
    // channels keep their setting.
    onDevice->GetRenderState(D3DRS_COLORWRITEENABLE, &colourWrites);
    onDevice->SetVertexShader(nullptr);
    onDevice->SetPixelShader(nullptr);
    onDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    onDevice->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    onDevice->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    onDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    onDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    onDevice->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
    onDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    onDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    onDevice->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    onDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // With depth writes off and an EQUAL test, the pass only adds light where the depth buffer
    // already holds this surface's depth. The model must therefore have been drawn with the same
    // transforms beforehand.
    onDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_EQUAL);
    onDevice->SetRenderState(D3DRS_COLORWRITEENABLE, colourWrites & ~static_cast<DWORD>(D3DCOLORWRITEENABLE_ALPHA));
    // In this additive blend, fogging towards black makes distant fragments add less.
    onDevice->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);

    onDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    onDevice->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    // Stage 0 colour is the per-pass grey factor. Its alpha comes from ALPHAARG1, which is set per
    // subset below. Blending with SRCALPHA and ONE then adds colour times alpha to the target.
    onDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    onDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    onDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    onDevice->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_CURRENT);

    onDevice->SetTexture(1, texture);
    // Stage 1 scales the sphere map by that grey and passes alpha through unchanged.
    onDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    onDevice->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    onDevice->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    onDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    onDevice->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    onDevice->SetTextureStageState(1, D3DTSS_RESULTARG, D3DTA_CURRENT);
    // The camera-space normal becomes the texture coordinate. The matrix maps x and y from -1..1
    // to 0..1; for example, normal (1, 0, 0) gives (1, 0.5).
    onDevice->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    onDevice->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    D3DXMATRIX normalToUv(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1);
    onDevice->SetTransform(D3DTS_TEXTURE1, &normalToUv);
    onDevice->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    onDevice->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    onDevice->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    onDevice->SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    onDevice->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    onDevice->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    onDevice->SetSamplerState(1, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);

    // Strength 2.5 gives passes with grey 255, 255 and 127, where 0.5 * 255 = 127.5 is truncated.
    // The 0.0001 threshold keeps float remainders from adding an extra pass.
    for (float remaining = strength; remaining > 0.0001f; remaining -= 1.0f) {
        const DWORD grey = static_cast<DWORD>(std::min(remaining, 1.0f) * 255.0f);
        onDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF000000u | (grey << 16) | (grey << 8) | grey);
        // A model without subsets is drawn whole, once per pass, with alpha taken from the
        // factor's 255.
        if (model.subsets.empty()) {
            onDevice->SetTexture(0, nullptr);
            onDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
            onDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(model.vertexCount), 0,
                                           static_cast<UINT>(model.indexCount / 3));
            continue;
        }
        for (const DrawSubset& subset : model.subsets) {
            // Subsets marked skin, or with a skin replacement, get no sphere map.
            if (subset.skinLike || subset.replacementSkinLike) continue;
            onDevice->SetTexture(0, subset.texture);
            onDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, subset.texture != nullptr ? D3DTA_TEXTURE : D3DTA_TFACTOR);
            // Each subset draws its own index range from firstIndex. The triangle count is its
            // index count divided by 3.
            onDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(model.vertexCount),
                                           static_cast<UINT>(subset.firstIndex),
                                           static_cast<UINT>(subset.indexCount / 3));
        }
    }
}

}  // namespace qor
