// The UI checks of text drawing on the real device (cached textures, grey anti-aliasing,
// texel-exact straight-alpha drawing over a hostile scene state) and of a model's bounding
// sphere test.

#include <d3dx9.h>

#include <array>
#include <cstdint>
#include <vector>

#include "core/Translation.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/UiChecks.h"

namespace qor {

namespace {

// Passed through Translate before the texture lookups below, while DrawUiText is given this
// untranslated form, so the texture read back is the one that gets drawn.
constexpr wchar_t kSampleText[] = L"Karten \u00B7 Plateau \u00B7 Gr\u00F6\u00DFe / St\u00E4rke";
// The target holds both boxes: they span x 13 to 333 and y 7 to 99, which fits inside 384 by 104.
constexpr int kTargetWidth = 384;
constexpr int kTargetHeight = 104;
constexpr int kBoxWidth = 320;
constexpr int kBoxHeight = 38;
// Cleared into the target before drawing, and used per channel as the blend reference in
// PixelMatches.
constexpr D3DCOLOR kBackground = 0xFF171D26;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
// DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER: the flags DrawUiText looks 0x24 up with.
constexpr UINT kDrawFlags = DT_SINGLELINE | DT_VCENTER;
// Adds DT_NOPREFIX to the draw flags so the direct GetTextTexture lookups use the same key as
// DrawUiText's own lookup.
constexpr UINT kCachedFlags = kDrawFlags | DT_NOPREFIX;
// A read-back channel may differ from the expected blend by at most 2 either way.
constexpr int kChannelTolerance = 2;
// At least 101 texels with alpha from 1 to 254, counted over both boxes, are needed to report grey
// anti-aliasing.
constexpr int kPartialAlphaNeeded = 101;
// Looked up through Catalogue.FindById; when no entry has this id, the bounds flag is written as
// 0.
constexpr std::uint32_t kDungeonBlockId = 2474110517u;

// Each box is 320 by 38 (333 - 13 and 45 - 7 or 99 - 61), matching kBoxWidth and kBoxHeight; both
// BoxesMatch and the alpha copies index by those sizes.
constexpr std::array<RECT, 2> kBoxes = {RECT{13, 7, 333, 45}, RECT{13, 61, 333, 99}};

using AlphaCopy = std::vector<std::uint8_t>;

// Nulls the pointer after releasing it, so the cleanup can call this on objects that were never
// created.
template <typename T>
void ReleaseIf(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

// White text of coverage `alpha` blended over one background channel.
int BlendedChannel(int alpha, int background) { return alpha + (background * (255 - alpha) + 127) / 255; }

// Only blue, green and red are compared; the alpha byte of the read-back pixel is ignored.
bool PixelMatches(D3DCOLOR pixel, int alpha) {
    // Blue, green, red, the order the channels are tested in.
    const int channels[3] = {static_cast<int>(pixel & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                             static_cast<int>((pixel >> 16) & 0xFF)};
    const int backgrounds[3] = {static_cast<int>(kBackground & 0xFF), static_cast<int>((kBackground >> 8) & 0xFF),
                                static_cast<int>((kBackground >> 16) & 0xFF)};
    for (int i = 0; i < 3; ++i) {
        // Expected value for white over the background, e.g. alpha 128 over 100 gives 128 +
        // (100*127 + 127)/255 = 128 + 50 = 178; alpha 0 gives the background and 255 gives 255.
        const int difference = channels[i] - BlendedChannel(alpha, backgrounds[i]);
        if (difference > kChannelTolerance || difference < -kChannelTolerance) return false;
    }
    return true;
}

// Every pixel of both boxes in the locked read-back against its texel's alpha.
bool BoxesMatch(const D3DLOCKED_RECT& locked, const std::array<AlphaCopy, 2>& alphas) {
    for (std::size_t box = 0; box < kBoxes.size(); ++box) {
        for (int r = 0; r < kBoxHeight; ++r) {
            // Rows are stepped by Pitch bytes rather than by width, since locked rows may be
            // padded; the box's top and left offset into the target, while the alpha copy is
            // box-local.
            const auto* row = reinterpret_cast<const D3DCOLOR*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                                (kBoxes[box].top + r) * locked.Pitch);
            for (int c = 0; c < kBoxWidth; ++c) {
                if (!PixelMatches(row[kBoxes[box].left + c],
                                  alphas[box][static_cast<std::size_t>(r * kBoxWidth + c)])) {
                    // The first pixel out of tolerance fails the whole comparison.
                    return false;
                }
            }
        }
    }
    return true;
}

// What UI drawing expects from its caller (blending, no depth, lighting or fog) plus scene
// leftovers it must override itself: point filtering, wrap addressing, a strict alpha test.
void SetHostileSceneState(IDirect3DDevice9* device, IDirect3DSurface9* target) {
    // Only the offscreen target is bound, without depth, and the viewport covers all of it.
    device->SetDepthStencilSurface(nullptr);
    device->SetRenderTarget(0, target);
    const D3DVIEWPORT9 viewport{0, 0, kTargetWidth, kTargetHeight, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The alpha test discards every texel with alpha of 220 or less, which would cut anti-aliased
    // edges, so the text drawing has to turn it off itself for the boxes to match.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device->SetRenderState(D3DRS_ALPHAREF, 220);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // The clear follows the target switch, so the boxes are drawn over exactly the colour
    // PixelMatches blends against.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
}

}  // namespace

// Reads each box's cached text texture, draws the same text into an offscreen target under hostile
// state, and compares the pixels against the texture's alpha.
void EditorApp::RunUiTextRenderingChecks(UiCheckRun& run) {
    IDirect3DDevice9* device = Device;
    IDirect3DSurface9* savedTarget = nullptr;
    IDirect3DSurface9* savedDepth = nullptr;
    IDirect3DStateBlock9* state = nullptr;
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* readBack = nullptr;
    bool ok = false;
    if (device != nullptr) {
        // Both calls add a reference; the bindings are restored and released at the end.
        device->GetRenderTarget(0, &savedTarget);
        device->GetDepthStencilSurface(&savedDepth);
        // Short-circuits: a later creation is skipped once an earlier one fails, and ok stays
        // false. The D3DSBT_ALL block is applied at the end to undo SetHostileSceneState.
        ok = SUCCEEDED(device->CreateStateBlock(D3DSBT_ALL, &state)) &&
             SUCCEEDED(device->CreateRenderTarget(kTargetWidth, kTargetHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                                  FALSE, &target, nullptr)) &&
             SUCCEEDED(device->CreateOffscreenPlainSurface(kTargetWidth, kTargetHeight, D3DFMT_A8R8G8B8,
                                                           D3DPOOL_SYSTEMMEM, &readBack, nullptr));
    }
    // Set false when a lookup returns null or a second identical lookup returns another object.
    bool cached = true;
    int partialAlpha = 0;

    // DrawUiText draws the text translated into the interface language: the texture read here
    // must be the one it draws.
    const std::wstring shown = Translate(kSampleText);
    std::array<AlphaCopy, 2> alphas;
    bool measured = ok;
    for (std::size_t box = 0; measured && box < kBoxes.size(); ++box) {
        const bool small = box == 0;
        // The first box uses the small variant; the second lookup with identical arguments must
        // return the same pointer.
        const TextTexture* text = GetTextTexture(shown, kBoxes[box], kWhite, kCachedFlags, small, false);
        if (cached && text != nullptr) {
            cached = GetTextTexture(shown, kBoxes[box], kWhite, kCachedFlags, small, false) == text;
        } else {
            cached = false;
        }
        D3DLOCKED_RECT locked{};
        if (text == nullptr || text->texture == nullptr ||
            FAILED(text->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
            measured = false;
            break;
        }
        // Texels past the edge of a texture smaller than the box count as uncovered.
        D3DSURFACE_DESC description{};
        text->texture->GetLevelDesc(0, &description);
        // Zero-filled first, so texels beyond a smaller texture stay uncovered.
        alphas[box].assign(static_cast<std::size_t>(kBoxWidth * kBoxHeight), 0);
        for (int r = 0; r < kBoxHeight && r < static_cast<int>(description.Height); ++r) {
            const auto* row =
                reinterpret_cast<const D3DCOLOR*>(static_cast<const std::uint8_t*>(locked.pBits) + r * locked.Pitch);
            for (int c = 0; c < kBoxWidth && c < static_cast<int>(description.Width); ++c) {
                // In A8R8G8B8 the alpha is the top byte.
                const std::uint8_t alpha = static_cast<std::uint8_t>(row[c] >> 24);
                alphas[box][static_cast<std::size_t>(r * kBoxWidth + c)] = alpha;
                if (alpha >= 1 && alpha <= 254) ++partialAlpha;
            }
        }
        text->texture->UnlockRect(0);
    }
    // When measuring failed, nothing is drawn and no text capture line is written.
    ok = measured;

    if (measured) {
        SetHostileSceneState(device, target);
        if (SUCCEEDED(device->BeginScene())) {
            for (std::size_t box = 0; box < kBoxes.size(); ++box) {
                DrawUiText(kSampleText, kBoxes[box], kWhite, kDrawFlags, box == 0, false);
            }
            device->EndScene();
            D3DLOCKED_RECT locked{};
            // The render target is copied to the system-memory surface, because only that copy is
            // locked for reading here.
            if (SUCCEEDED(device->GetRenderTargetData(target, readBack)) &&
                SUCCEEDED(readBack->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
                ok = BoxesMatch(locked, alphas);
                readBack->UnlockRect();
            } else {
                ok = false;
            }
        } else {
            ok = false;
        }
        WriteFlagLine{run.report}("text_sample_capture",
                                  SUCCEEDED(D3DXSaveSurfaceToFileW((run.base + L".text.png").c_str(), D3DXIFF_PNG,
                                                                   target, nullptr, nullptr)));
    }

    // The saved target is only set back when one was obtained; the depth surface is set even when
    // null.
    if (device != nullptr) {
        if (savedTarget != nullptr) device->SetRenderTarget(0, savedTarget);
        device->SetDepthStencilSurface(savedDepth);
    }
    if (state != nullptr) state->Apply();
    ReleaseIf(state);
    ReleaseIf(savedTarget);
    ReleaseIf(savedDepth);
    ReleaseIf(target);
    ReleaseIf(readBack);

    // Three report lines follow; text_pixel_aligned_despite_scene_state is 0 on any creation,
    // lock, scene or comparison failure.
    run.report << "text_pixel_aligned_despite_scene_state=" << (ok ? 1 : 0)
               << "\ntext_grayscale_antialias=" << (partialAlpha >= kPartialAlphaNeeded ? 1 : 0)
               << "\ntext_texture_cached=" << (cached ? 1 : 0) << '\n';
}

void EditorApp::RunUiModelBoundsChecks(UiCheckRun& run) {
    bool visible = false;
    const AssetEntry* entry = Catalogue.FindById(kDungeonBlockId);
    Gr2Model model;
    std::wstring error;
    // The flag stays false when the entry is missing or the model fails to load.
    if (entry != nullptr && model.Load(Device, entry->modelPath, error)) {
        const float radius = model.boundingRadius;
        const D3DXVECTOR3 centre = model.boundingCentre;
        // Camera 1.2 radii in front of the centre and 0.2 radii above it; for radius 10 the eye is
        // at centre + (0, 2, -12) and the far plane lies at 100.
        const D3DXVECTOR3 eye{centre.x, centre.y + 0.2f * radius, centre.z - 1.2f * radius};
        const D3DXVECTOR3 up{0.0f, 1.0f, 0.0f};
        D3DXMATRIX view;
        D3DXMATRIX projection;
        D3DXMatrixLookAtLH(&view, &eye, &centre, &up);
        D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4.0f, 1.0f, 1.0f, 10.0f * radius);
        // Passes only when the model is inside this frustum at a zero offset and outside it when
        // moved 200 radii along x.
        visible = model.IsInFrustum(view, projection, D3DXVECTOR3{0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f) &&
                  !model.IsInFrustum(view, projection, D3DXVECTOR3{200.0f * radius, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f);
    }
    WriteFlagLine{run.report}("dungeon_block_gr2_bounds_visibility", visible);
}

}  // namespace qor
