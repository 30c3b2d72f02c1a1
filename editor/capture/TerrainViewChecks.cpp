// The terrain view checks: the layer blend and depth states on a 64 x 64 off-screen fixture
// with exact colours, then the inspector's Terrain display toggle on the live editor.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>

#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/TranslatedText.h"
#include "editor/capture/UserSettingsKeeper.h"
#include "editor/view/SavedDeviceOutput.h"

namespace qor {

namespace {

// Side in pixels of the square render target, depth surface and read-back surface; the quad and
// the viewport use it too.
constexpr int kFixtureSide = 64;
constexpr D3DCOLOR kFloorBlue = 0xFF0000FF;
constexpr DWORD kFixtureFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2;

// A pre-transformed vertex matching kFixtureFormat: screen position with rhw, one diffuse colour,
// then one texture coordinate pair for stage 0 and one for stage 1.
struct FixtureVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u0, v0, u1, v1;
};
// Nine 4-byte members; DrawPrimitiveUP is given sizeof(FixtureVertex) as its stride, so padding
// would break the vertex layout.
static_assert(sizeof(FixtureVertex) == 36, "the fixture quad's stride is 36 bytes");

// The first seven values index both kTextureWords and Fixture::textures; kNone has no texture and
// marks a case without a second layer, which RunBlendCase then skips.
enum FixtureTexture { kTransparentRed, kOpaqueRed, kOpaqueGreen, kHalfRed, kFullMask, kHalfMask, kZeroMask, kNone };
constexpr std::array<D3DCOLOR, 7> kTextureWords = {0x00FF0000, 0xFFFF0000, 0xFF00FF00, 0x80FF0000,
                                                   0xFFFFFFFF, 0x80FFFFFF, 0x00FFFFFF};

struct BlendCase {
    const char* key;
    FixtureTexture layer1, mask1, layer2, mask2;
    // Compared with the read pixel once its alpha byte is masked off, so the layout is 0xRRGGBB.
    std::uint32_t expected;  // RGB
    int tolerance;
};

// Where only the rounding of a half weight decides a channel, a step of one is allowed.
constexpr BlendCase kBlendCases[] = {
    {"transparent_dds_does_not_hide_floor_or_write_depth", kTransparentRed, kFullMask, kNone, kNone, 0x0000FF, 0},
    {"opaque_dds_keeps_depth_occlusion", kOpaqueRed, kFullMask, kNone, kNone, 0xFF0000, 0},
    {"base_coat_ignores_zero_splat_mask_as_before", kOpaqueRed, kZeroMask, kNone, kNone, 0xFF0000, 0},
    {"opaque_layers_keep_smooth_splat_blend", kOpaqueRed, kFullMask, kOpaqueGreen, kHalfMask, 0x7F8000, 1},
    {"zero_overlay_mask_keeps_base", kOpaqueRed, kFullMask, kOpaqueGreen, kZeroMask, 0xFF0000, 0},
    {"transparent_overlay_keeps_base", kOpaqueRed, kFullMask, kTransparentRed, kFullMask, 0xFF0000, 0},
    {"opaque_overlay_fills_base_hole_and_writes_depth", kTransparentRed, kFullMask, kOpaqueGreen, kFullMask, 0x00FF00,
     0},
    {"partial_dds_alpha_blends", kHalfRed, kFullMask, kNone, kNone, 0x80007F, 1},
    {"dds_alpha_multiplies_splat_alpha", kOpaqueGreen, kFullMask, kHalfRed, kHalfMask, 0x40BF00, 1},
};

// The quad that covers the 64 x 64 target exactly, texel centres on pixel centres.
bool DrawFixtureQuad(IDirect3DDevice9* device, float z, D3DCOLOR diffuse) {
    // With pre-transformed vertices Direct3D 9 puts pixel centres on whole numbers, so edges at
    // -0.5 and 63.5 cover pixels 0 to 63 exactly, and texture coordinates 0 and 1 land on the
    // texel's edges.
    const float lo = -0.5f, hi = static_cast<float>(kFixtureSide) - 0.5f;
    // The vertices run top-left, top-right, bottom-left, bottom-right, the order a two-triangle
    // strip needs to cover the rectangle.
    const FixtureVertex quad[4] = {{lo, lo, z, 1.0f, diffuse, 0.0f, 0.0f, 0.0f, 0.0f},
                                   {hi, lo, z, 1.0f, diffuse, 1.0f, 0.0f, 1.0f, 0.0f},
                                   {lo, hi, z, 1.0f, diffuse, 0.0f, 1.0f, 0.0f, 1.0f},
                                   {hi, hi, z, 1.0f, diffuse, 1.0f, 1.0f, 1.0f, 1.0f}};
    return SUCCEEDED(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(FixtureVertex)));
}

// Returns a 1 x 1, single-level managed texture holding one colour word, or nullptr; the caller
// owns the returned reference.
IDirect3DTexture9* MakeTexelTexture(IDirect3DDevice9* device, D3DCOLOR word) {
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr))) return nullptr;
    D3DLOCKED_RECT locked{};
    // A failed lock releases the new texture, so a null result never leaks a reference.
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        texture->Release();
        return nullptr;
    }
    *static_cast<D3DCOLOR*>(locked.pBits) = word;
    texture->UnlockRect(0);
    return texture;
}

// Owns every surface and texture of the fixture; copying is deleted so the destructor releases
// each reference only once.
struct Fixture {
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    IDirect3DSurface9* readBack = nullptr;
    std::array<IDirect3DTexture9*, 7> textures{};

    Fixture() = default;
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;
    ~Fixture() {
        for (IDirect3DTexture9*& texture : textures) ReleaseInterface(texture);
        ReleaseInterface(target);
        ReleaseInterface(depth);
        ReleaseInterface(readBack);
    }
};

// Draws one layer quad: stage 0 outputs the layer texture's colour and stage 1 passes that colour
// on, so the mask texture's colour is never used.
bool DrawLayer(EditorApp& app, const Fixture& fixture, FixtureTexture layer, FixtureTexture mask, bool first) {
    IDirect3DDevice9* device = app.Device;
    device->SetTexture(0, fixture.textures[layer]);
    device->SetTexture(1, fixture.textures[mask]);
    for (DWORD stage = 0; stage < 2; ++stage) {
        // Transforms are off and stage n reads coordinate set n, so each stage samples straight
        // from its own u/v pair.
        device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage);
    }
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    // The terrain pass's own alpha, test, blend and depth states for a first or a later layer.
    app.SetTerrainLayerBlend(true, !first);
    // Depth 0.25 puts every layer in front of the floor quad drawn at 0.75.
    return DrawFixtureQuad(device, 0.25f, 0xFFFFFFFF);
}

// Draws one case and reads the pixel at (32, 32) without its alpha; 0 when the read failed.
bool RunBlendCase(EditorApp& app, const Fixture& fixture, const BlendCase& blend, std::uint32_t& pixel) {
    IDirect3DDevice9* device = app.Device;
    pixel = 0;
    // Each case starts from a blue target and depth 1.0, so nothing from the previous case
    // remains.
    bool ok = SUCCEEDED(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kFloorBlue, 1.0f, 0)) &&
              SUCCEEDED(device->BeginScene());
    // An early failure returns before BeginScene succeeds, so EndScene is not called without a
    // scene.
    if (!ok) return false;
    ok = DrawLayer(app, fixture, blend.layer1, blend.mask1, true);
    // DrawLayer stands before && ok so the second layer is still drawn after the first failed.
    if (blend.layer2 != kNone) ok = DrawLayer(app, fixture, blend.layer2, blend.mask2, false) && ok;
    // The floor shows only where no layer texel passed the alpha test: depth there is still 1.
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    // Resets the stages and turns off alpha test and blend; otherwise the last layer's states
    // would also act on the floor quad.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    ok = DrawFixtureQuad(device, 0.75f, kFloorBlue) && ok;
    ok = SUCCEEDED(device->EndScene()) && ok;

    D3DLOCKED_RECT locked{};
    // The target was created non-lockable, so its pixels are copied into the system-memory
    // surface, which can be locked.
    if (SUCCEEDED(device->GetRenderTargetData(fixture.target, fixture.readBack)) &&
        SUCCEEDED(fixture.readBack->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        // Rows are stepped by Pitch rather than 64 * 4 because the driver may pad each row.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(locked.pBits) +
                                                                 static_cast<std::ptrdiff_t>(32) * locked.Pitch);
        // Pixel (32, 32) is read as 0xAARRGGBB; the mask drops alpha and leaves the same RGB
        // layout as BlendCase::expected.
        pixel = row[32] & 0x00FFFFFFu;
        fixture.readBack->UnlockRect();
    }
    return ok;
}

// Shifts 0, 8 and 16 check blue, green and red; with 0x7E8000 against 0x7F8000 and tolerance 1,
// red differs by one and passes, while 0x7D8000 differs by two and fails.
bool WithinTolerance(std::uint32_t pixel, std::uint32_t expected, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int got = static_cast<int>((pixel >> shift) & 0xFF);
        const int want = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(got - want) > tolerance) return false;
    }
    return true;
}

void RunGpuFixture(EditorApp& app, const WriteFlagLine& flag) {
    IDirect3DDevice9* device = app.Device;
    // Without a device only the creation flag is written, as failed.
    if (device == nullptr) {
        flag("gpu_fixture_created", false);
        return;
    }
    SavedDeviceOutput saved(device);
    Fixture fixture;
    // Short-circuit order: once one creation fails the later ones are skipped, and the Fixture
    // destructor releases whatever was already made.
    const bool created =
        saved.HasStates() &&
        SUCCEEDED(device->CreateRenderTarget(kFixtureSide, kFixtureSide, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                             FALSE, &fixture.target, nullptr)) &&
        SUCCEEDED(device->CreateDepthStencilSurface(kFixtureSide, kFixtureSide, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0,
                                                    TRUE, &fixture.depth, nullptr)) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(kFixtureSide, kFixtureSide, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                      &fixture.readBack, nullptr));
    flag("gpu_fixture_created", created);
    if (created) {
        device->SetDepthStencilSurface(nullptr);
        device->SetRenderTarget(0, fixture.target);
        device->SetDepthStencilSurface(fixture.depth);
        // Viewport over the whole 64 x 64 target, with depth range 0 to 1 for the 0.25 and 0.75
        // quads.
        const D3DVIEWPORT9 viewport{0, 0, kFixtureSide, kFixtureSide, 0.0f, 1.0f};
        device->SetViewport(&viewport);
        // Null shaders select the fixed-function pipeline, which the stage states and the
        // pre-transformed vertices rely on.
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
        device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        // Disabling stage 2 ends the texture cascade after the two stages that DrawLayer sets.
        device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetFVF(kFixtureFormat);

        bool textures = true;
        // The loop runs on after a failure, so every slot holds either a texture or nullptr for
        // the destructor.
        for (std::size_t t = 0; t < fixture.textures.size(); ++t) {
            fixture.textures[t] = MakeTexelTexture(device, kTextureWords[t]);
            textures = textures && fixture.textures[t] != nullptr;
        }
        flag("gpu_fixture_textures", textures);
        if (textures) {
            for (const BlendCase& blend : kBlendCases) {
                std::uint32_t pixel = 0;
                const bool drawn = RunBlendCase(app, fixture, blend, pixel);
                // No case expects 0x000000, so a pixel left at 0 by a failed read never passes.
                flag(blend.key, drawn && WithinTolerance(pixel, blend.expected, blend.tolerance));
            }
        }
    }
    // The fixture's small depth surface goes before the old, larger target comes back.
    device->SetDepthStencilSurface(nullptr);
    saved.Restore();
}

// A press in the toggle's rectangle as the user makes it: 40 pixels in, half way down.
void PressTerrainToggle(EditorApp& app) {
    // Index 3 is the Terrain toggle's rectangle; with fewer rectangles nothing is pressed and the
    // toggle flags that follow fail.
    if (app.OutputToggleRects.size() < 4) return;
    const UiRect& rect = app.OutputToggleRects[3];
    WPARAM keys = 0;
    // A negative GetKeyState means the key is down, so the press carries the modifiers actually
    // held on the keyboard.
    if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    // For a rectangle spanning top 100 to bottom 124, the press lands at y = 112.
    app.OnLeftButtonDown(static_cast<int>(rect.left + 40.0f), static_cast<int>((rect.top + rect.bottom) / 2.0f), keys,
                         false);
}

}  // namespace

void EditorApp::RunTerrainViewChecks(std::ostream& report) {
    const WriteFlagLine flag{report};
    // The path, the change count and the object count are kept so that the map-dirty flag and the
    // final restore can compare against them.
    const std::wstring capturePath = CapturePath;
    const int changes = Document.UnsavedChangeCount();
    const int objects = Document.TotalObjectCount();

    // The off-screen fixture runs before any display state is changed and restores the device's
    // output itself.
    RunGpuFixture(*this, flag);

    // Display state is saved first; terrain_default_on reports the value as found, before it is
    // forced on.
    const bool terrainShown = ShowTerrain;
    const bool gridShown = ShowGrid;
    const float scroll = InspectorScroll;
    const std::wstring language = CurrentLanguageCode();
    CapturePath.clear();
    // The capture helper keeps its own copy of the path, and each call adds a file suffix to it.
    const PlainBackBufferPng capture{this, capturePath};

    // The Terrain display toggle is pressed in the inspector; the user's panel comes back
    // when the checks end.
    UserSettingsKeeper userSettings(*this);
    userSettings.OpenPanels(false, true);
    flag("terrain_default_on", terrainShown);
    ShowTerrain = true;
    flag("dungeon_terrain_on_capture", capture(L".terrain-on.png"));
    PressTerrainToggle(*this);
    flag("terrain_button_toggles_off", !ShowTerrain);
    // With the terrain hidden the grid goes too, even when it is switched on.
    ShowGrid = true;
    flag("dungeon_terrain_off_capture", capture(L".terrain-off.png"));
    // The grid goes back to its saved value once the terrain-off capture is taken.
    ShowGrid = gridShown;
    PressTerrainToggle(*this);
    flag("terrain_button_toggles_on", ShowTerrain);
    // Pressing a view toggle must leave both the unsaved-change count and the object count as they
    // were before the checks.
    flag("view_toggle_does_not_dirty_map",
         Document.UnsavedChangeCount() == changes && Document.TotalObjectCount() == objects);
    // The export capture is taken in map image mode with terrain hidden; afterwards terrain gets
    // its saved value and map image mode is switched off.
    ShowTerrain = false;
    MapImageMode = true;
    flag("terrain_export_capture_while_hidden", capture(L".terrain-export.png"));
    ShowTerrain = terrainShown;
    MapImageMode = false;

    // Every language must give both labels a non-empty translation that differs from its source,
    // except English.
    for (const wchar_t* code : LanguageCodes) {
        SetLanguage(code);
        flag("terrain_on_label_localized", TextLocalized(code, L"Terrain display ON"));
        flag("terrain_off_label_localized", TextLocalized(code, L"Terrain display OFF"));
    }
    SetLanguage(language);

    // Scrolls to the end of the range; LayoutUi recomputes the rectangles so the reachability
    // check sees the scrolled layout.
    InspectorScroll = InspectorScrollRange();
    LayoutUi();
    flag("terrain_and_character_reachable_when_scrolled",
         OutputToggleRects.size() >= 4 && OutputToggleRects[3].top >= InspectorContentRect().top &&
             RightPanelRect.bottom >= ShowCharacterRect.bottom);
    // Scroll and capture path are restored before PutBack, which the existing note below depends
    // on.
    InspectorScroll = scroll;
    CapturePath = capturePath;
    // With the capture path back: a save without it would write the language too.
    userSettings.PutBack();
}

}  // namespace qor
