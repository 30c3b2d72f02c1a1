// Effects drawn into an offscreen target and read back: the override silhouette, mesh frame
// choice at the loop boundaries and on a long-running clock, the states a draw leaves, the
// quads per particle of each billboard type, the matrix history; then the visibility probe.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "editor/effects/MseEffect.h"
#include "tests/editor/view/OffscreenTarget.h"
#include "tests/support/TestDevice.h"

namespace qor {
namespace {

// The clear colour without its alpha byte, because the comparisons below mask read-back pixels to
// their RGB.
constexpr DWORD kClearRgb = test::kPreviewClear & 0xFFFFFFu;

// A 1 x 1 texture of one colour, owned by the effect.
IDirect3DTexture9* AddTexture(IDirect3DDevice9* device, MseEffect& effect, D3DCOLOR colour = 0xFFFFFFFF) {
    IDirect3DTexture9* texture = nullptr;
    // On failure nothing is added to the effect, and the null pointer is passed on to the caller's
    // element.
    if (FAILED(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr))) return nullptr;
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    *static_cast<D3DCOLOR*>(locked.pBits) = colour;
    texture->UnlockRect(0);
    effect.textures.emplace_back(texture);
    return texture;
}

// Two triangles covering x0..x1, y0..y1 at depth 0.
void AddQuad(std::vector<EffectVertex>& out, float x0, float y0, float x1, float y1) {
    // Each corner is opaque white, with texture coordinates at the matching corner of the 0..1
    // square, so the quad shows the whole 1 x 1 texture.
    const EffectVertex a{x0, y0, 0, 0xFFFFFFFF, 0, 0}, b{x1, y0, 0, 0xFFFFFFFF, 1, 0};
    const EffectVertex c{x1, y1, 0, 0xFFFFFFFF, 1, 1}, d{x0, y1, 0, 0xFFFFFFFF, 0, 1};
    out.insert(out.end(), {a, b, c, a, c, d});
}

// A mesh element of `frames` frames, frame k a band at x = -120 + 60k .. -70 + 60k.
MseMeshElement BandedMesh(IDirect3DTexture9* texture, int frames) {
    // At 0.1 s per frame, the cases below show frame k drawn from 0.1k to just before 0.1(k + 1),
    // so four frames make a 0.4 s pass.
    std::vector<MdeFrame> list(static_cast<std::size_t>(frames));
    for (int k = 0; k < frames; ++k) {
        list[static_cast<std::size_t>(k)].visibility = 1.0f;
        AddQuad(list[static_cast<std::size_t>(k)].vertices, -120.0f + 60.0f * k, -50.0f, -70.0f + 60.0f * k, 50.0f);
    }
    MseMeshElement e;
    e.frames = MdeFrames(std::move(list));
    e.textures = {texture};
    e.meshFrameDelay = 0.1f;
    return e;
}

// The pixel column at the middle of band k (2 world units per pixel, -128 at column 0).
int BandColumn(int k) { return 16 + 30 * k; }

class EffectDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(device.Get(), nullptr);
        ASSERT_TRUE(target.Ok());
        D3DXMatrixIdentity(&view);
        // The identity view and the 256-unit-square orthographic projection map x and y from
        // -128..128 onto the target. The depth range of -1000..1000 keeps quads at depth 0 inside
        // it.
        D3DXMatrixOrthoLH(&projection, 256.0f, 256.0f, -1000.0f, 1000.0f);
    }
    // Every draw uses an identity world, 0 as the override colour and no overlay, unless a test
    // passes them.
    void Draw(MseEffect& effect, float t, D3DCOLOR overrideColour = 0, bool overlay = false) {
        ASSERT_TRUE(target.Render([&] {
            device.Get()->SetTransform(D3DTS_VIEW, &view);
            device.Get()->SetTransform(D3DTS_PROJECTION, &projection);
            D3DXMATRIX world;
            D3DXMatrixIdentity(&world);
            effect.Draw(device.Get(), view, world, t, overrideColour, overlay);
        }));
    }
    // The bands (0..3) that hold a drawn pixel in the middle row.
    std::vector<int> DrawnBands(int count) {
        // The middle of band k is at x = -95 + 60k. At 2 units per pixel from -128 that is column
        // 16.5 + 30k, which is read at column 16 + 30k on row 64.
        std::vector<int> drawn;
        for (int k = 0; k < count; ++k) {
            if ((target.Pixel(BandColumn(k), 64) & 0xFFFFFFu) != kClearRgb) drawn.push_back(k);
        }
        return drawn;
    }

    test::TestDevice device;
    test::Offscreen target{device.Get()};
    D3DXMATRIX view, projection;
};

TEST_F(EffectDrawing, OverrideDrawsAnOpaqueSilhouetteInItsColour) {
    MseEffect effect;
    IDirect3DTexture9* texture = AddTexture(device.Get(), effect, 0xFF804020);
    MseMeshElement e = BandedMesh(texture, 1);
    // The colour factor, the blending and the texture colour would each change the element's own
    // look. The expected pixels show that the override ignores all three.
    e.colorFactor[0] = 0.3f;
    e.blendingEnabled = true;
    e.blendSource = 2;  // one: the element's own drawing would add to the clear colour
    e.blendDestination = 2;
    effect.meshElements.push_back(e);

    Draw(effect, 0.0f, 0xFF3366CC, false);
    EXPECT_EQ(target.Pixel(BandColumn(0), 64) & 0xFFFFFFu, 0x3366CCu);
    EXPECT_EQ(target.Count(0xFF3366CC) + target.Count(test::kPreviewClear), test::kSide * test::kSide)
        << "every pixel is either the clear colour or exactly the override colour";
    // The override draw leaves depth writes on.
    DWORD zwrite = 0;
    device.Get()->GetRenderState(D3DRS_ZWRITEENABLE, &zwrite);
    EXPECT_EQ(zwrite, TRUE);

    // With the overlay the colour is blended at 0x70 of 255 over what is below.
    Draw(effect, 0.0f, 0xFF3366CC, true);
    // Read at the middle of the band, the pixel must differ from both the pure override colour and
    // the clear colour, which shows that the two were mixed.
    const D3DCOLOR blended = target.Pixel(BandColumn(0), 64);
    EXPECT_NE(blended & 0xFFFFFFu, 0x3366CCu);
    EXPECT_NE(blended & 0xFFFFFFu, kClearRgb);
}

TEST_F(EffectDrawing, MeshFramesAtTheLoopBoundaries) {
    struct Case {
        int frames;
        bool loop;
        int loopCount;
        float tau;
        std::vector<int> bands;
    };
    // At 0.1 s per frame, 0.39 s is frame 3 of the single pass, and 0.8 s ends two looped passes.
    // Without a limit, 0.45 s is 4.5 delays, which gives frame 4 mod 4 = 0. The last row runs at
    // 0.001 s per frame and counts 9,999,999,525 delays, and that number mod 4 gives band 1.
    const Case cases[] = {
        {4, false, 0, 0.39f, {3}},        // the last frame, just before the end
        {4, false, 0, 0.4f, {}},          // past the only pass
        {4, true, 2, 0.79f, {3}},         // the second pass's last frame
        {4, true, 2, 0.8f, {}},           // past the second pass
        {4, true, 0, 0.45f, {0}},         // looping without limit
        {1, false, 0, 100.0f, {0}},       // one frame: always drawn
        {4, true, 0, 10000000.0f, {1}},  // 9,999,999,525 whole delays: needs 64 bits
    };
    for (const Case& c : cases) {
        // Each case uses a new effect, so its texture belongs to that effect and no element from
        // an earlier case is drawn.
        MseEffect effect;
        MseMeshElement e = BandedMesh(AddTexture(device.Get(), effect), c.frames);
        e.meshLoopEnabled = c.loop;
        e.meshLoopCount = c.loopCount;
        // Only the long-clock case shortens the delay, which pushes the count of delays past what
        // 32 bits hold.
        if (c.tau > 1000.0f) e.meshFrameDelay = 0.001f;
        effect.meshElements.push_back(e);
        Draw(effect, c.tau);
        EXPECT_EQ(DrawnBands(c.frames), c.bands) << c.frames << " frames, loop " << c.loop << " x " << c.loopCount
                                                 << ", tau " << c.tau;
    }
}

TEST_F(EffectDrawing, ADrawLeavesItsStates) {
    MseEffect effect;
    MseMeshElement e = BandedMesh(AddTexture(device.Get(), effect), 1);
    e.blendingEnabled = true;
    effect.meshElements.push_back(e);
    IDirect3DDevice9* d = device.Get();
    // Lighting and clockwise culling are set beforehand, so the expected off and none values can
    // only come from the draw itself.
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    Draw(effect, 0.0f, 0xFF010203, false);

    // The draw leaves these states instead of restoring the caller's. The texture factor holds the
    // override colour that was passed in, and the blend factor repeats the overlay's 0x70 in each
    // byte.
    const std::pair<D3DRENDERSTATETYPE, DWORD> expected[] = {
        {D3DRS_ZWRITEENABLE, TRUE},     {D3DRS_ALPHABLENDENABLE, FALSE},   {D3DRS_LIGHTING, FALSE},
        {D3DRS_CULLMODE, D3DCULL_NONE}, {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},   {D3DRS_TEXTUREFACTOR, 0xFF010203},
        {D3DRS_ALPHATESTENABLE, TRUE},  {D3DRS_ALPHAREF, 8},               {D3DRS_ALPHAFUNC, D3DCMP_GREATER},
        {D3DRS_FOGENABLE, FALSE},       {D3DRS_BLENDFACTOR, 0x70707070},   {D3DRS_SPECULARENABLE, FALSE},
    };
    for (const auto& [state, value] : expected) {
        DWORD actual = 0;
        d->GetRenderState(state, &actual);
        EXPECT_EQ(actual, value) << "render state " << state;
    }
    // The vertex format and the texture stages are also part of what the draw leaves: stage 0
    // selects its first argument and stage 1 is disabled.
    DWORD fvf = 0, stage0 = 0, stage1 = 0;
    d->GetFVF(&fvf);
    d->GetTextureStageState(0, D3DTSS_COLOROP, &stage0);
    d->GetTextureStageState(1, D3DTSS_COLOROP, &stage1);
    EXPECT_EQ(fvf, 0x142u);
    EXPECT_EQ(stage0, static_cast<DWORD>(D3DTOP_SELECTARG1));
    EXPECT_EQ(stage1, static_cast<DWORD>(D3DTOP_DISABLE));
}

// The hook takes a plain function, so the count is kept in a global that each case resets before
// its draw.
std::size_t g_vertices = 0;
void CountVertices(std::size_t count) { g_vertices += count; }

TEST_F(EffectDrawing, VerticesPerParticleByBillboardType) {
    // Vertices per particle by billboard type: six (one quad) for types 0 to 3 and 6, twelve for
    // type 4 and eighteen for type 5.
    const std::pair<int, std::size_t> cases[] = {{0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 12}, {5, 18}, {6, 6}};
    SetParticleBatchHook(CountVertices);
    for (const auto& [type, perParticle] : cases) {
        MseEffect effect;
        MseParticleElement e;
        e.textures = {AddTexture(device.Get(), effect)};
        e.billboardType = type;
        e.lifetime = 10.0f;
        e.stretchEnabled = type == 6;  // stretch changes the axes, not the count
        // The expected particle count is built at time 1 on a copy, so nothing that building
        // changes reaches the element that is drawn.
        MseParticleElement copy = e;
        const std::size_t particles = effect.BuildParticleInstances(copy, 0, 1.0f, view).size();
        ASSERT_GT(particles, 0u);
        effect.particleElements.push_back(e);
        g_vertices = 0;
        Draw(effect, 1.0f);
        EXPECT_EQ(g_vertices, perParticle * particles) << "billboard type " << type;
    }
    // The hook is removed so that later draws are not counted.
    SetParticleBatchHook(nullptr);
    // The target still holds the last case's drawing, which shows that the particles reach the
    // target and are not only counted.
    EXPECT_GT(test::kSide * test::kSide - target.Count(test::kPreviewClear), 0) << "particles reach the target";
}

TEST_F(EffectDrawing, TheMatrixHistoryKeepsSixtyOneSecondsAndRestartsWhenTimeRunsBack) {
    MseEffect effect;
    effect.recordsMotion = true;
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    // One draw per second from 0 to 100 leaves 63 samples, covering times 38 to 100.
    for (int second = 0; second <= 100; ++second) {
        effect.Draw(device.Get(), view, world, static_cast<float>(second), 0, false);
    }
    ASSERT_EQ(effect.matrixHistory.size(), 63u);
    EXPECT_FLOAT_EQ(effect.matrixHistory.front().time, 38.0f);
    // Drawing again at time 100 replaces the newest sample. An earlier time, 95, restarts the
    // history with that single sample, and with recording off a later draw adds no sample.
    effect.Draw(device.Get(), view, world, 100.0f, 0, false);
    EXPECT_EQ(effect.matrixHistory.size(), 63u) << "the same time replaces the newest sample";
    effect.Draw(device.Get(), view, world, 95.0f, 0, false);
    ASSERT_EQ(effect.matrixHistory.size(), 1u);
    EXPECT_FLOAT_EQ(effect.matrixHistory.front().time, 95.0f);
    effect.recordsMotion = false;
    effect.Draw(device.Get(), view, world, 96.0f, 0, false);
    EXPECT_EQ(effect.matrixHistory.size(), 1u);
}

// ---- The visibility probe ----

TEST(ProbeSampleTimes, PickerTable) {
    std::vector<float> twenty;
    // Twenty distinct times, 19 down to 0, plus a repeated 4. The picker sorts them, counts 4 once
    // and keeps these twelve, including the ends 0 and 19.
    for (int i = 19; i >= 0; --i) twenty.push_back(static_cast<float>(i));
    twenty.push_back(4.0f);  // repeated values count once
    const std::vector<float> expected = {0, 1, 3, 5, 6, 8, 10, 12, 13, 15, 17, 19};
    EXPECT_EQ(PickProbeSampleTimes(twenty), expected);
    // Three values with a repeat come back sorted and without the repeat. Twelve distinct times
    // come back whole.
    EXPECT_EQ(PickProbeSampleTimes({3.0f, 1.0f, 3.0f}), (std::vector<float>{1.0f, 3.0f}));
    std::vector<float> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back(static_cast<float>(i));
    EXPECT_EQ(PickProbeSampleTimes(twelve), twelve);

    // For an element that starts at 2 s and lives 1 s, the picked times reach 2.5 and 3.0, the
    // middle and the end of its life.
    MseEffect late;
    MseParticleElement e;
    e.startTime = 2.0f;
    e.lifetime = 1.0f;
    late.particleElements.push_back(e);
    EXPECT_EQ(PickProbeSampleTimes(late.ProbeCandidateTimes()),
              (std::vector<float>{0.0f, 0.35f, 0.8f, 1.3f, 2.5f, 3.0f}));
}

class VisibilityProbe : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(device.Get(), nullptr); }
    // A quad in front of the probe's camera in the colour factor `rgba`.
    void AddMesh(MseEffect& effect, const float rgba[4]) {
        std::vector<MdeFrame> frames(1);
        frames[0].visibility = 1.0f;
        // The quad spans x -200..200 and y 0..300 at depth 0.
        AddQuad(frames[0].vertices, -200.0f, 0.0f, 200.0f, 300.0f);
        MseMeshElement e;
        e.frames = MdeFrames(std::move(frames));
        e.textures = {AddTexture(device.Get(), effect)};
        std::copy(rgba, rgba + 4, e.colorFactor);
        effect.meshElements.push_back(e);
    }
    test::TestDevice device;
};

TEST_F(VisibilityProbe, VisibleTransparentAndBackgroundColouredEffects) {
    const float white[4] = {1, 1, 1, 1};
    const float clear[4] = {1, 1, 1, 0};
    // The channels are 14, 20 and 28 out of 255. As the message below says, an effect drawn only
    // in the probe's clear colour does not count as visible.
    const float background[4] = {14.0f / 255.0f, 20.0f / 255.0f, 28.0f / 255.0f, 1.0f};
    MseEffect visible, transparent, camouflaged;
    AddMesh(visible, white);
    AddMesh(transparent, clear);
    AddMesh(camouflaged, background);
    EXPECT_TRUE(visible.ProbeVisibility(device.Get()));
    // Zero alpha leaves no drawable content, so the probe finds nothing, and the same holds for an
    // effect with no elements.
    EXPECT_FALSE(transparent.HasDrawableContent());
    EXPECT_FALSE(transparent.ProbeVisibility(device.Get()));
    EXPECT_TRUE(camouflaged.HasDrawableContent());
    EXPECT_FALSE(camouflaged.ProbeVisibility(device.Get())) << "only pixels of the clear colour";
    MseEffect empty;
    EXPECT_FALSE(empty.ProbeVisibility(device.Get()));
}

// The probe runs inside the caller's own render, with a custom viewport and clockwise culling.
// Afterwards the render target, all six viewport fields and the cull mode must be as the caller
// set them.
TEST_F(VisibilityProbe, TheCallersTargetViewportAndStatesStay) {
    IDirect3DDevice9* d = device.Get();
    test::Offscreen own(d);
    ASSERT_TRUE(own.Ok());
    IDirect3DSurface9* before = nullptr;
    ASSERT_TRUE(own.Render([&] {
        const D3DVIEWPORT9 viewport{3, 5, 60, 40, 0.25f, 0.75f};
        d->SetViewport(&viewport);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        // GetRenderTarget adds a reference to the surface, which is released at the end once both
        // targets have been compared.
        d->GetRenderTarget(0, &before);
        MseEffect effect;
        const float white[4] = {1, 1, 1, 1};
        AddMesh(effect, white);
        EXPECT_TRUE(effect.ProbeVisibility(d));
    }));
    IDirect3DSurface9* after = nullptr;
    d->GetRenderTarget(0, &after);
    // The surfaces are compared by pointer, so the probe must restore the caller's own target.
    EXPECT_EQ(after, before);
    D3DVIEWPORT9 viewport{};
    d->GetViewport(&viewport);
    EXPECT_EQ(viewport.X, 3u);
    EXPECT_EQ(viewport.Y, 5u);
    EXPECT_EQ(viewport.Width, 60u);
    EXPECT_EQ(viewport.Height, 40u);
    EXPECT_FLOAT_EQ(viewport.MinZ, 0.25f);
    EXPECT_FLOAT_EQ(viewport.MaxZ, 0.75f);
    DWORD cull = 0;
    d->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CW));
    if (before != nullptr) before->Release();
    if (after != nullptr) after->Release();
}

}  // namespace
}  // namespace qor
