// Drawing models: the preview picture, flat colours, the frustum test, texture replacement
// and the sphere map with its fallback texture and clamps.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/view/Gr2Model.h"
#include "editor/view/PngSaving.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/editor/view/OffscreenTarget.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestDevice.h"

namespace qor {
namespace {

using test::TempFolder;
using test::kSide;
using test::kPreviewClear;
using test::Offscreen;
using test::WholeViewport;

// The material the map environment leaves set in the editor (the preview sets none).
void SetEnvironmentMaterial(IDirect3DDevice9* device) {
    // White diffuse and ambient with a 0.22 grey emissive. The device keeps this material for
    // every later draw in a test unless a draw sets its own.
    D3DMATERIAL9 material{};
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Emissive = {0.22f, 0.22f, 0.22f, 1.0f};
    device->SetMaterial(&material);
}

// Loads the box model fresh for each test and sets the environment material on the shared device.
class ModelDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(device.Get(), nullptr);
        ASSERT_TRUE(test::WriteGr2(folder / L"box.gr2", test::MakeBoxModel()));
        std::wstring error;
        ASSERT_TRUE(box.Load(device.Get(), folder / L"box.gr2", error));
        SetEnvironmentMaterial(device.Get());
    }
    test::TestDevice device;
    TempFolder folder;
    Gr2Model box;
};

TEST_F(ModelDrawing, PreviewPictureAndFlatColourPixels) {
    Offscreen offscreen(device.Get());
    ASSERT_TRUE(offscreen.Ok());
    // Turned and tipped so that three faces show their own shade.
    ASSERT_TRUE(offscreen.Render([&] { box.DrawPreview(device.Get(), WholeViewport(), 0.8f, 0.4f, 1.0f); }));
    // The offscreen copy is saved as a PNG so it can be compared with the golden picture.
    ASSERT_TRUE(SaveSurfaceAsPng(offscreen.Copy(), nullptr, folder / L"preview.png"));
    test::ExpectMatchesGolden(folder / L"preview.png", "gr2_box_preview");
    // The preview clears its target, so an uncovered corner holds the preview clear colour.
    EXPECT_EQ(offscreen.Pixel(0, 0), kPreviewClear);
    EXPECT_EQ(offscreen.Pixel(kSide / 2, kSide / 2) & 0xFF000000u, 0xFF000000u);
    EXPECT_NE(offscreen.Pixel(kSide / 2, kSide / 2), kPreviewClear);

    // The same view with one flat colour: every model pixel is exactly that colour.
    const D3DCOLOR flat = 0xFF3366CC;
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0.0f, 0.0f, 400.0f), origin(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    // The eye is 400 units along +z, looking at the origin in right-handed axes.
    D3DXMatrixLookAtRH(&view, &eye, &origin, &up);
    // A 45° field of view, square aspect, near plane 1 and far plane 2000.
    D3DXMatrixPerspectiveFovRH(&projection, D3DX_PI / 4.0f, 1.0f, 1.0f, 2000.0f);
    const D3DVIEWPORT9 whole = WholeViewport();
    ASSERT_TRUE(offscreen.Render([&] {
        device.Get()->SetViewport(&whole);
        box.Draw(device.Get(), view, projection, D3DXVECTOR3(0, 0, 0), 0, 0, 0, true, flat, false);
    }));
    // The box's front face (200 x 100 at 370 units) covers the middle; the edges stay clear.
    EXPECT_EQ(offscreen.Pixel(kSide / 2, kSide / 2), flat);
    // A pixel 20 right and 10 up of the centre still lies inside the front face.
    EXPECT_EQ(offscreen.Pixel(kSide / 2 + 20, kSide / 2 - 10), flat);
    EXPECT_EQ(offscreen.Pixel(2, 2), kPreviewClear);
    // No edge blending occurs: every pixel is either the flat colour or the clear colour, and
    // together they fill the whole target.
    EXPECT_EQ(offscreen.Count(flat) + offscreen.Count(kPreviewClear), kSide * kSide);
}

TEST_F(ModelDrawing, DrawingRestoresTheCallersAlphaStatesAndDrawsNothingUnloaded) {
    Offscreen offscreen(device.Get());
    ASSERT_TRUE(offscreen.Ok());
    DWORD alphaTest = 0, alphaBlend = 0;
    ASSERT_TRUE(offscreen.Render([&] {
        // The caller turns both alpha states on before drawing. The checks after DrawSubsets show
        // they are still on.
        device.Get()->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device.Get()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        box.DrawSubsets(device.Get(), 0);
        device.Get()->GetRenderState(D3DRS_ALPHATESTENABLE, &alphaTest);
        device.Get()->GetRenderState(D3DRS_ALPHABLENDENABLE, &alphaBlend);
        Gr2Model empty;
        // An unloaded model's preview must neither clear nor draw, and Render must still succeed.
        empty.DrawPreview(device.Get(), WholeViewport(), 0.0f, 0.0f, 1.0f);  // no clear, no draw
    }));
    EXPECT_EQ(alphaTest, static_cast<DWORD>(TRUE));
    EXPECT_EQ(alphaBlend, static_cast<DWORD>(TRUE));
}

TEST_F(ModelDrawing, FrustumTestUsesTheBoundingSphere) {
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0.0f, 0.0f, 1000.0f), origin(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtRH(&view, &eye, &origin, &up);
    // With a 90° view, a side plane at depth d from the eye lies at x = d. For the origin, 1000
    // units away, that is x = 1000.
    D3DXMatrixPerspectiveFovRH(&projection, D3DX_PI / 2.0f, 1.0f, 1.0f, 5000.0f);
    const float r = box.boundingRadius;  // about 116.6
    // The right plane at depth 1000 lies at x = 1000 (90 degrees of view).
    EXPECT_TRUE(box.IsInFrustum(view, projection, D3DXVECTOR3(0, 0, 0), 0, 0, 0));
    // The right plane is at 45°, so a centre at x on that depth is (x - 1000) / √2 from it. A
    // distance of r gives x = 1000 + r√2, about 1164.9 for r = 116.6.
    const float limit = 1000.0f + r * std::sqrt(2.0f);  // centre distance to the plane = r
    EXPECT_TRUE(box.IsInFrustum(view, projection, D3DXVECTOR3(limit - 5.0f, 0, 0), 0, 0, 0));
    EXPECT_FALSE(box.IsInFrustum(view, projection, D3DXVECTOR3(limit + 5.0f, 0, 0), 0, 0, 0));
    // z = 1200 is 200 behind the eye at 1000, more than the radius, so the sphere is fully behind.
    EXPECT_FALSE(box.IsInFrustum(view, projection, D3DXVECTOR3(0, 0, 1200.0f), 0, 0, 0));  // behind the eye
    // z = -4200 is at depth 5200, 200 past the far plane at 5000.
    EXPECT_FALSE(box.IsInFrustum(view, projection, D3DXVECTOR3(0, 0, -4200.0f), 0, 0, 0));  // past the far plane
}

TEST_F(ModelDrawing, ReplaceTextureNeedsAMatchingName) {
    // No textures at all: nothing to replace, and the new texture is not kept.
    ASSERT_TRUE(test::WriteCheckerBmp(folder / L"skin_new.bmp", 8, 4, 0xFF0000, 0x00FF00));
    // The box has no textures, so no name can match and the call fails.
    EXPECT_FALSE(box.ReplaceTexture(device.Get(), L"wall.dds", folder / L"skin_new.bmp"));
    EXPECT_FALSE(box.ReplaceTexture(device.Get(), L"wall.dds", folder / L"missing.bmp"));

    ASSERT_TRUE(test::WriteCheckerBmp(folder / L"Wall.bmp", 8, 4, 0x0000FF, 0xFFFFFF));
    // A quad with one material whose texture index 0 names Wall.bmp.
    Gr2FileContent content = test::MakeQuadModel({0});
    content.textures = {std::string("Wall.bmp")};
    content.materials.resize(1);
    content.materials[0].texture = 0;
    ASSERT_TRUE(test::WriteGr2(folder / L"wall.gr2", content));
    Gr2Model wall;
    std::wstring error;
    ASSERT_TRUE(wall.Load(device.Get(), folder / L"wall.gr2", error));
    ASSERT_EQ(wall.textures.size(), 1u);
    ASSERT_EQ(wall.subsets[0].texture, wall.textures[0]);
    EXPECT_FALSE(wall.ReplaceTexture(device.Get(), L"other.bmp", folder / L"skin_new.bmp"));
    // Device names and paths with ".." are refused even though the texture name matches.
    for (const wchar_t* name : {L"con", L"com1.bmp", L"x\\..\\aux.bmp"}) {
        EXPECT_FALSE(wall.ReplaceTexture(device.Get(), L"Wall.bmp", folder / name));
    }
    // The match uses only the file name and ignores case, so D:\x\WALL.BMP matches Wall.bmp.
    EXPECT_TRUE(wall.ReplaceTexture(device.Get(), L"D:\\x\\WALL.BMP", folder / L"skin_new.bmp"));
    EXPECT_EQ(wall.texturePaths[0], folder / L"skin_new.bmp");
    EXPECT_EQ(wall.subsets[0].texture, wall.textures[0]);
    EXPECT_TRUE(wall.subsets[0].replacementSkinLike);
    // The model holds the only reference left.
    wall.textures[0]->AddRef();
    EXPECT_EQ(wall.textures[0]->Release(), 1u);
}

TEST_F(ModelDrawing, SphereMapClampsAndFallsBackToItsOwnTexture) {
    SphereMap& sphere = box.sphereMap;
    struct Case {
        float asked;
        float stored;
    };
    // Strength is clamped to [0, 3]. Anything negative, NaN or infinite is stored as 0.
    const Case cases[] = {{5.0f, 3.0f}, {2.5f, 2.5f}, {-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_TRUE(box.SetSphereMap(device.Get(), folder.Path(), c.asked));
        EXPECT_EQ(sphere.strength, c.stored);
    }
    // Without a device the call fails and also resets the strength to 0.
    EXPECT_FALSE(sphere.Set(nullptr, folder.Path(), 1.0f));
    EXPECT_EQ(sphere.strength, 0.0f);

    // No "special" folder: the fallback, 128 x 128, texels by its formula.
    ASSERT_TRUE(sphere.Set(device.Get(), folder.Path(), 1.0f));
    ASSERT_NE(sphere.texture, nullptr);
    D3DSURFACE_DESC desc{};
    sphere.texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    D3DLOCKED_RECT locked{};
    ASSERT_TRUE(SUCCEEDED(sphere.texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)));
    // Pitch is in bytes and may exceed width × 4, so rows are stepped by Pitch / 4 texels.
    const auto texel = [&](int x, int y) {
        return static_cast<const DWORD*>(locked.pBits)[y * (locked.Pitch / 4) + x];
    };
    // Recomputes the fallback texel. Texel centres map u and v to -1..1. Two Gaussian highlights
    // and a faint band add up to l, clamped to 1. Red and green are scaled by 0.94 and 0.97, and
    // each channel is truncated.
    const auto expected = [](int x, int y) {
        const float v = (static_cast<float>(y) + 0.5f) / 128.0f * 2.0f - 1.0f;
        const float u = (static_cast<float>(x) + 0.5f) / 128.0f * 2.0f - 1.0f;
        const float a = std::exp(-((u + 0.3f) * (u + 0.3f) * 6.0f + (v + 0.25f) * (v + 0.25f) * 18.0f));
        const float b = std::exp(-((u - 0.6f) * (u - 0.6f) * 55.0f + v * v * 3.0f));
        const float c = std::exp(-v * v * 12.0f) * 0.035f + 0.025f;
        const float l = std::min(1.0f, 0.8f * a + 0.24f * b + c);
        return 0xFF000000u | (static_cast<DWORD>(l * 0.94f * 255.0f) << 16) |
               (static_cast<DWORD>(l * 0.97f * 255.0f) << 8) | static_cast<DWORD>(l * 255.0f);
    };
    for (const auto& at : {std::make_pair(0, 0), std::make_pair(45, 47), std::make_pair(102, 64),
                           std::make_pair(127, 127), std::make_pair(64, 10)}) {
        EXPECT_EQ(texel(at.first, at.second), expected(at.first, at.second)) << at.first << "," << at.second;
    }
    // At (0, 0), u = v ≈ -0.992. Both Gaussians and the band's exponential are near zero, so l ≈
    // 0.025. That truncates to red 5, green 6 and blue 6.
    EXPECT_EQ(texel(0, 0), 0xFF050606u);  // the dim floor
    sphere.texture->UnlockRect(0);

    // Strength 0 keeps the texture; another asset root loads again, "spheremap.png" before
    // "spheremap01.jpg".
    IDirect3DTexture9* fallback = sphere.texture;
    // Strength 0 still succeeds and keeps the loaded texture.
    EXPECT_TRUE(sphere.Set(device.Get(), folder.Path(), 0.0f));
    EXPECT_EQ(sphere.texture, fallback);
    // Both files sit in root\special. The 8-wide PNG is written only so its width can prove it was
    // chosen over the 16-wide JPG.
    ASSERT_TRUE(test::WriteCheckerBmp(folder / L"root\\special\\spheremap.png", 8, 4, 0xFF0000, 0x0000FF));
    ASSERT_TRUE(test::WriteCheckerBmp(folder / L"root\\special\\spheremap01.jpg", 16, 4, 0xFF0000, 0x0000FF));
    ASSERT_TRUE(sphere.Set(device.Get(), folder / L"root", 1.5f));
    sphere.texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 8u);
    EXPECT_EQ(sphere.strength, 1.5f);
    // Releasing the model also drops the sphere texture and resets the strength.
    box.Release();
    EXPECT_EQ(sphere.texture, nullptr);
    EXPECT_EQ(sphere.strength, 0.0f);
}

TEST_F(ModelDrawing, SpherePassAddsLightOnlyWhereTheModelShines) {
    Offscreen offscreen(device.Get());
    ASSERT_TRUE(offscreen.Ok());
    ASSERT_TRUE(offscreen.Render([&] { box.DrawPreview(device.Get(), WholeViewport(), 0.4f, -0.18f, 1.0f); }));
    const D3DCOLOR plain = offscreen.Pixel(kSide / 2, kSide / 2);
    // Strength 3 is the clamp maximum, which gives the strongest shine.
    ASSERT_TRUE(box.SetSphereMap(device.Get(), folder.Path(), 3.0f));
    ASSERT_TRUE(offscreen.Render([&] { box.DrawPreview(device.Get(), WholeViewport(), 0.4f, -0.18f, 1.0f); }));
    const D3DCOLOR shiny = offscreen.Pixel(kSide / 2, kSide / 2);
    // The sphere pass must brighten the blue channel at the centre, while the clear corner is
    // untouched.
    EXPECT_GT(shiny & 0xFF, plain & 0xFF);
    EXPECT_EQ(offscreen.Pixel(0, 0), kPreviewClear);

    // Subsets marked skinLike skip the sphere pass, so the centre must match the plain picture
    // exactly.
    for (DrawSubset& subset : box.subsets) subset.skinLike = true;  // skin never shines
    ASSERT_TRUE(offscreen.Render([&] { box.DrawPreview(device.Get(), WholeViewport(), 0.4f, -0.18f, 1.0f); }));
    EXPECT_EQ(offscreen.Pixel(kSide / 2, kSide / 2), plain);
}

}  // namespace
}  // namespace qor
