// Shadows, water, markers, the brush ring and the attribute overlay in pictures of the map
// view, drawn by the job's render step in the test process.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/MapFolderFiles.h"
#include "core/MapModel.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/editor/view/MapViewJobFixture.h"

namespace qor {
namespace {

using test::MapViewJob;
using test::Picture;
using test::ReadPng;
using test::ViewMapSpec;
using test::WriteFileBytes;

constexpr char kWholeMapTop[] = "|128|128|top|12800|12800|0|0|0\n";
constexpr char kWholeMapTopWithAttributes[] = "|128|128|top|12800|12800|0|0|1\n";

void Append32(std::string& out, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A whole 32-bit DDS of one colour.
std::string ArgbDds(std::uint32_t width, std::uint32_t height, std::uint32_t pixel) {
    std::string out(128, '\0');
    out.replace(0, 4, "DDS ");
    Append32(out, 4, 124);
    Append32(out, 8, 0x100F);  // caps, height, width, pitch, pixel format
    Append32(out, 12, height);
    Append32(out, 16, width);
    Append32(out, 20, width * 4);
    Append32(out, 76, 32);
    Append32(out, 80, 0x41);  // RGB with alpha
    Append32(out, 88, 32);
    Append32(out, 92, 0x00FF0000);
    Append32(out, 96, 0x0000FF00);
    Append32(out, 100, 0x000000FF);
    Append32(out, 104, 0xFF000000);
    Append32(out, 108, 0x1000);
    for (std::uint32_t i = 0; i < width * height; ++i) {
        out.append({static_cast<char>(pixel & 0xFF), static_cast<char>((pixel >> 8) & 0xFF),
                    static_cast<char>((pixel >> 16) & 0xFF), static_cast<char>(pixel >> 24)});
    }
    return out;
}

// shadowmap.raw with the R5G6B5 value of each pixel (x east, y south).
std::string RawShadow(const std::function<std::uint16_t(int x, int y)>& pixel, std::size_t size = kShadowRawSize) {
    std::string out(size, '\0');
    for (std::size_t i = 0; 2 * i + 1 < size; ++i) {
        const std::uint16_t value = pixel(static_cast<int>(i % 256), static_cast<int>(i / 256));
        out[2 * i] = static_cast<char>(value & 0xFF);
        out[2 * i + 1] = static_cast<char>(value >> 8);
    }
    return out;
}

void WriteSectorFile(const std::wstring& map, int sx, int sy, const wchar_t* name, const std::string& bytes) {
    ASSERT_TRUE(WriteFileBytes(map + L"\\" + SectorFolderName(sx, sy) + L"\\" + name, bytes));
}

// A new map's sectors start with a white shadowmap.raw; these tests choose their own.
void RemoveRawShadow(const std::wstring& map, int sx, int sy) {
    DeleteFileW((map + L"\\" + SectorFolderName(sx, sy) + L"\\shadowmap.raw").c_str());
}

std::uint32_t Red(std::uint32_t pixel) { return (pixel >> 16) & 0xFF; }

class ShadowAndOverlayJob : public MapViewJob {
protected:
    // A flat map with one plain light texture, so that the terrain pass draws its layers
    // and with them the shadow.
    ViewMapSpec Textured(int sectorsX = 1) {
        app_->MapRoot = folder_.Path();
        const std::wstring texture = folder_ / L"textures\\plain.bmp";
        EXPECT_TRUE(test::WriteCheckerBmp(texture, 16, 8, 0xC8C8C8, 0xC8C8C8));
        ViewMapSpec spec;
        spec.sectorsX = sectorsX;
        spec.tile = [](int, int) { return std::uint8_t{1}; };
        spec.texturePaths = {texture};
        return spec;
    }

    Picture Render(const wchar_t* name) {
        std::wstring error;
        EXPECT_TRUE(app_->RenderJobImage(folder_ / name, 128, 128, false, error));
        Picture picture;
        EXPECT_TRUE(ReadPng(folder_ / name, picture));
        return picture;
    }
};

TEST_F(ShadowAndOverlayJob, DamagedShadowFilesAreIgnored) {
    const std::string dds = ArgbDds(64, 64, 0xFF404040);
    std::string garbage = dds;
    garbage.replace(0, 4, "XXXX");
    std::string huge = dds;  // says 4096 x 4096 but holds 64 x 64
    Append32(huge, 12, 4096);
    Append32(huge, 16, 4096);
    struct Case {
        const char* name;
        std::string dds;  // empty: no file
        std::size_t rawSize;  // 0: no file
        int textures;
        int decodedWidth;  // 0: nothing decoded
    };
    const Case cases[] = {
        {"raw of the exact size", "", kShadowRawSize, 1, 256},
        {"raw one byte short", "", kShadowRawSize - 1, 0, 0},
        {"raw one byte long", "", kShadowRawSize + 1, 0, 0},
        {"dds with trailing bytes", dds + std::string(5000, '\x7F'), 0, 1, 64},
        {"dds with a garbage header", garbage, 0, 0, 0},
        {"dds with a garbage header beside a raw", garbage, kShadowRawSize, 1, 256},
        {"dds cut in its header", dds.substr(0, 60), 0, 0, 0},
        {"dds cut in its pixels", dds.substr(0, 128 + 1000), 0, 0, 0},
        {"dds larger than its pixels", huge, 0, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring map = test::WriteViewMap(folder_.Path(), L"damaged" + std::to_wstring(n++), Textured());
        RemoveRawShadow(map, 0, 0);
        if (!c.dds.empty()) WriteSectorFile(map, 0, 0, L"shadowmap.dds", c.dds);
        if (c.rawSize != 0) WriteSectorFile(map, 0, 0, L"shadowmap.raw", RawShadow([](int, int) { return 0x4208; }, c.rawSize));
        Run(map, "");
        EXPECT_EQ(app_->ShadowSectorCount, c.textures);
        EXPECT_EQ(app_->SectorMeshes[0].shadowTexture != nullptr, c.textures == 1);
        EXPECT_EQ(app_->DecodeSectorShadow(0), c.decodedWidth != 0);
        EXPECT_EQ(app_->DecodedShadows[0].width, c.decodedWidth);
    }
}

TEST_F(ShadowAndOverlayJob, HalfDarkShadowMapInBothModes) {
    const std::wstring map = test::WriteViewMap(folder_.Path(), L"shadow", Textured());
    // West half in shadow (r 8, g 16, b 8 of 31, 63, 31), east half lit.
    WriteSectorFile(map, 0, 0, L"shadowmap.raw", RawShadow([](int x, int) { return x < 128 ? 0x4208 : 0xFFFF; }));
    Run(map, "render=" + Png(L"legacy.png") + kWholeMapTop);
    EXPECT_EQ(app_->ShadowSectorCount, 1);
    EXPECT_FALSE(app_->SectorMeshes[0].sharedEdgeShadow);
    test::ExpectMatchesGolden(folder_ / L"legacy.png", "shadow_half_dark");
    Picture legacy;
    ASSERT_TRUE(ReadPng(folder_ / L"legacy.png", legacy));
    const std::uint32_t west = legacy.At(34, 64), east = legacy.At(94, 64);
    EXPECT_LT(Red(west) * 3, Red(east)) << std::hex << west << " " << east;  // about 66 / 255 of it

    app_->ShowShadows = false;
    const Picture unshaded = Render(L"unshaded.png");
    EXPECT_EQ(unshaded.At(34, 64), unshaded.At(94, 64));
    EXPECT_EQ(unshaded.At(94, 64), east);

    app_->ShowShadows = true;
    app_->TerrainSeamPreview = true;
    Run(map, "render=" + Png(L"seamless.png") + kWholeMapTop);
    EXPECT_EQ(app_->SharedShadowSize, 256);
    EXPECT_TRUE(app_->SectorMeshes[0].sharedEdgeShadow);
    EXPECT_EQ(app_->SectorMeshes[0].shadowTextureSize, 257);
    Picture seamless;
    ASSERT_TRUE(ReadPng(folder_ / L"seamless.png", seamless));
    for (int x : {20, 34, 94, 110}) EXPECT_NEAR(Red(seamless.At(x, 64)), Red(legacy.At(x, 64)), 2) << x;
}

TEST_F(ShadowAndOverlayJob, StagedShadowBytesShowBeforeTheyAreSaved) {
    const std::wstring map = test::WriteViewMap(folder_.Path(), L"staged", Textured());
    RemoveRawShadow(map, 0, 0);
    Run(map, "render=" + Png(L"before.png") + kWholeMapTop);
    EXPECT_EQ(app_->ShadowSectorCount, 0);
    Picture before;
    ASSERT_TRUE(ReadPng(folder_ / L"before.png", before));

    // What a bake leaves in the sector: staged bytes, caches reset.
    app_->Document.sectorGrid[0].shadowDdsBytes = ArgbDds(64, 64, 0xFF404040);
    for (bool seamless : {false, true}) {
        SCOPED_TRACE(seamless ? "seamless" : "legacy");
        app_->TerrainSeamPreview = seamless;
        app_->ResetTerrainRenderCaches(false);
        const Picture after = Render(L"after.png");
        EXPECT_EQ(app_->ShadowSectorCount, 1);
        EXPECT_EQ(app_->SectorMeshes[0].sharedEdgeShadow, seamless);
        EXPECT_NEAR(Red(after.At(64, 64)), Red(before.At(64, 64)) * 0x40 / 255, 3);
    }
}

TEST_F(ShadowAndOverlayJob, SeamlessShadowsTakeTheLargestDdsSize) {
    ViewMapSpec spec = Textured(2);
    const std::wstring map = test::WriteViewMap(folder_.Path(), L"sizes", spec);
    WriteSectorFile(map, 0, 0, L"shadowmap.dds", ArgbDds(512, 512, 0xFF808080));
    std::string huge = ArgbDds(4, 4, 0xFF000000);  // a header too large to count
    Append32(huge, 16, 4096);
    WriteSectorFile(map, 1, 0, L"shadowmap.dds", huge);
    RemoveRawShadow(map, 0, 0);
    RemoveRawShadow(map, 1, 0);
    Run(map, "");
    EXPECT_EQ(app_->ShadowSectorCount, 1);  // legacy: only the sector's own picture
    EXPECT_EQ(app_->SharedShadowSize, 0);

    app_->TerrainSeamPreview = true;
    Run(map, "");
    EXPECT_EQ(app_->SharedShadowSize, 512);
    EXPECT_EQ(app_->ShadowSectorCount, 2);  // the neighbour's border lends the second one a grid
    const int edge = app_->MasksNeedPowerOfTwo() ? 1024 : 513;
    for (const SectorMesh& mesh : app_->SectorMeshes) {
        EXPECT_TRUE(mesh.sharedEdgeShadow);
        EXPECT_EQ(mesh.shadowTextureSize, edge);
    }
    EXPECT_EQ(app_->DecodedShadows[0].width, 512);
    EXPECT_FALSE(app_->DecodedShadows[1].IsValid());
}

TEST_F(ShadowAndOverlayJob, WaterDepthsFromTheTop) {
    ViewMapSpec spec;
    spec.height = [](int, int) { return std::uint16_t{1000}; };
    spec.water = [](int x, int y) {
        if (y < 32 || y >= 96) return -1;
        if (x >= 16 && x < 48) return 1080;   // shallow: alpha 51
        if (x >= 64 && x < 96) return 1400;   // deep: alpha 204
        if (x >= 100 && x < 120) return 1000; // at the terrain: no quad
        return -1;
    };
    const std::wstring map = test::WriteViewMap(folder_.Path(), L"water", spec);
    Run(map, "render=" + Png(L"water.png") + kWholeMapTop);
    EXPECT_EQ(app_->WaterQuadCount, 2 * 32 * 64);
    ASSERT_FALSE(app_->SectorMeshes[0].waterVertices.empty());
    EXPECT_EQ(app_->SectorMeshes[0].waterVertices[0].diffuse, 0x33B4D2DCu);
    test::ExpectMatchesGolden(folder_ / L"water.png", "water_depths");
    Picture picture;
    ASSERT_TRUE(ReadPng(folder_ / L"water.png", picture));
    const std::uint32_t dry = picture.At(115, 64), shallow = picture.At(34, 64), deep = picture.At(84, 64);
    EXPECT_EQ(picture.At(110, 64), dry);  // water level with the terrain draws nothing
    // Deeper water covers more: each step is nearer the water's colour (red 0xB4) than the
    // lit ground beside it.
    const auto redDistance = [](std::uint32_t pixel) { return std::abs(static_cast<int>((pixel >> 16) & 0xFF) - 0xB4); };
    EXPECT_LT(redDistance(shallow), redDistance(dry));
    EXPECT_LT(redDistance(deep), redDistance(shallow));

    app_->ShowWater = false;
    EXPECT_EQ(Render(L"dry.png").At(84, 64), dry);
}

// Attribute stripes 32 cells wide from west to east: 0, 1, 2, 3, 4, 5, 0, 6.
std::uint8_t StripeAttribute(int x, int) {
    static const std::uint8_t kStripes[] = {0, 1, 2, 3, 4, 5, 0, 6};
    return kStripes[(x / 32) % 8];
}

// World units per pixel of the whole-map top view of a 1 x 1 map, 128 pixels wide.
constexpr double kUnitsPerPixel = 25600.0 * 1.08 / 128.0;

// The pixel column (or row) of a world x (or z) in that view.
int PixelOf(double world) { return static_cast<int>(64.0 + (world - 12800.0) / kUnitsPerPixel); }

// The picture column at the middle of stripe k.
int StripeColumn(int k) { return PixelOf((32.0 * k + 16.0) * 100.0); }

// Source over destination with alpha 100 (0x64), rounded per channel.
std::uint32_t Blend(std::uint32_t overlay, std::uint32_t under) {
    std::uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        const std::uint32_t s = (overlay >> shift) & 0xFF, d = (under >> shift) & 0xFF;
        out |= ((s * 100 + d * 155 + 127) / 255) << shift;
    }
    return out;
}

// The blend of the device may round the other way: one step per channel.
bool NearlyBlended(std::uint32_t got, std::uint32_t overlay, std::uint32_t under) {
    const std::uint32_t want = Blend(overlay, under);
    for (int shift : {0, 8, 16, 24}) {
        const int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
        if (d < -1 || d > 1) return false;
    }
    return true;
}

// Texel (column, row) of a sector's overlay texture as uploaded.
std::uint32_t OverlayTexelOf(const SectorMesh& mesh, int column, int row) {
    D3DLOCKED_RECT locked{};
    if (mesh.overlayTexture == nullptr || FAILED(mesh.overlayTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
        return 0xDEADBEEFu;
    }
    const std::uint32_t texel =
        reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(locked.pBits) + row * locked.Pitch)[column];
    mesh.overlayTexture->UnlockRect(0);
    return texel;
}

TEST_F(ShadowAndOverlayJob, AttributeOverlayColoursAndUploads) {
    ViewMapSpec spec;
    spec.attribute = StripeAttribute;
    const std::wstring map = test::WriteViewMap(folder_.Path(), L"attributes", spec);
    Run(map, "render=" + Png(L"plain.png") + kWholeMapTop);
    EXPECT_EQ(app_->OverlayUploadCount, 0u);
    Run(map, "render=" + Png(L"overlay.png") + kWholeMapTopWithAttributes);
    EXPECT_EQ(app_->OverlayUploadCount, 1u);
    test::ExpectMatchesGolden(folder_ / L"overlay.png", "attribute_overlay");
    Picture plain, overlay;
    ASSERT_TRUE(ReadPng(folder_ / L"plain.png", plain));
    ASSERT_TRUE(ReadPng(folder_ / L"overlay.png", overlay));
    const std::uint32_t colours[] = {0, 0xFF4646, 0x41A0FF, 0xA073A2, 0xFFDC46, 0xFFDC46, 0, 0xFFDC46};
    for (int k = 0; k < 8; ++k) {
        const int x = StripeColumn(k);
        const std::uint32_t under = plain.At(x, 64);
        EXPECT_EQ(OverlayTexelOf(app_->SectorMeshes[0], 32 * k + 16, 100), colours[k] == 0 ? 0 : colours[k] | 0x64000000u)
            << "stripe " << k;
        if (colours[k] == 0) {
            EXPECT_EQ(overlay.At(x, 64), under) << "stripe " << k;
        } else {
            EXPECT_TRUE(NearlyBlended(overlay.At(x, 64), colours[k], under))
                << "stripe " << k << std::hex << ": " << overlay.At(x, 64) << " over " << under;
        }
    }

    // A frame with nothing changed uploads nothing.
    Render(L"again.png");
    EXPECT_EQ(app_->OverlayUploadCount, 1u);
    // Block only: the block-and-no-PvP stripe stays yellow, water alone disappears.
    app_->AttributeOverlayBits = 1;
    const Picture block = Render(L"block.png");
    EXPECT_EQ(app_->OverlayUploadCount, 2u);
    EXPECT_EQ(OverlayTexelOf(app_->SectorMeshes[0], 32 * 5 + 16, 100), 0x64FFDC46u);
    EXPECT_EQ(OverlayTexelOf(app_->SectorMeshes[0], 32 * 2 + 16, 100), 0u);
    EXPECT_TRUE(NearlyBlended(block.At(StripeColumn(5), 64), 0xFFDC46, plain.At(StripeColumn(5), 64)));
    EXPECT_EQ(block.At(StripeColumn(2), 64), plain.At(StripeColumn(2), 64));
    EXPECT_TRUE(NearlyBlended(block.At(StripeColumn(1), 64), 0xFF4646, plain.At(StripeColumn(1), 64)));
    // No bits: nothing drawn although the overlay is on.
    app_->AttributeOverlayBits = 0;
    EXPECT_EQ(Render(L"none.png").pixels, plain.pixels);
    EXPECT_EQ(app_->OverlayUploadCount, 2u);
}

TEST_F(ShadowAndOverlayJob, AnAttributeEditReuploadsOnlyTheSectorsItTouched) {
    ViewMapSpec spec;
    spec.sectorsX = 2;
    spec.sectorsY = 2;
    const std::wstring map = test::WriteViewMap(folder_.Path(), L"edit", spec);
    // Close up on sector (0, 0): the other three are off screen and never uploaded.
    Run(map, "render=" + Png(L"close.png") + "|128|128|top|6400|6400|6000|0|1\n");
    EXPECT_EQ(app_->OverlayUploadCount, 1u);

    Run(map, "render=" + Png(L"whole.png") + "|128|128|top|25600|25600|0|0|1\n");
    EXPECT_EQ(app_->OverlayUploadCount, 5u);
    Render(L"unchanged.png");
    EXPECT_EQ(app_->OverlayUploadCount, 5u);
    // A small block stroke on the edge between sectors (0, 0) and (1, 0).
    const UndoStep step = app_->Document.PaintAttributes(25600.0f, 12800.0f, 2.0f, kAttributeBlock, false, false);
    EXPECT_FALSE(step.attributeEdits.empty());
    Render(L"edited.png");
    EXPECT_EQ(app_->OverlayUploadCount, 7u);
    Render(L"after.png");
    EXPECT_EQ(app_->OverlayUploadCount, 7u);
}

int CountColour(const Picture& picture, std::uint32_t colour) {
    int count = 0;
    for (std::uint32_t pixel : picture.pixels) count += pixel == colour ? 1 : 0;
    return count;
}

TEST_F(ShadowAndOverlayJob, ObjectMarkersAndTheSquareBrushRing) {
    const std::wstring map = test::WriteViewMap(folder_.Path(), L"markers", ViewMapSpec());
    app_->ShowEnvironment = false;
    Run(map, "render=" + Png(L"empty.png") + kWholeMapTop);
    ASSERT_TRUE(app_->Document.PlaceObject(101, 6400.0f, 6400.0f, 0.0f).objectsInserted);
    app_->Document.PlaceObject(102, 19200.0f, 19200.0f, 0.0f);
    // Opening the map loaded the (empty) library of the test's root; without one, ids it does
    // not know still get markers.
    app_->Catalogue.loaded = false;
    app_->Selection.selected.insert(1);
    app_->ShowObjectMarkers = true;
    app_->Camera.BrushHover = true;
    app_->Camera.BrushHoverPoint = D3DXVECTOR3(12800.0f, 0.0f, 12800.0f);
    app_->Brush.Radius = 20.0f;  // 4000 units
    app_->Brush.Shape = 1;
    const Picture picture = Render(L"markers.png");
    // Without a model every object has a marker: the selected one in amber.
    EXPECT_GT(CountColour(picture, 0xFF1FCF9Du), 0);
    EXPECT_GT(CountColour(picture, 0xFFF1B748u), 0);
    EXPECT_EQ(picture.At(PixelOf(6400.0), PixelOf(6400.0)), 0xFF1FCF9Du);
    EXPECT_EQ(picture.At(PixelOf(19200.0), PixelOf(19200.0)), 0xFFF1B748u);
    // The ring: a square of +-4000 units around the hover point, corners included.
    int left = 128, right = -1, top = 128, bottom = -1;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            if (picture.At(x, y) != 0xFF50FFBEu) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    const double half = 4000.0 / kUnitsPerPixel;  // 18.5 pixels
    EXPECT_NEAR(right - left, 2 * half, 1.5);
    EXPECT_NEAR(bottom - top, 2 * half, 1.5);
    EXPECT_NEAR((left + right) / 2.0, 64, 1.0);
    // Each corner of that box is drawn, give or take the pixel rules of line ends.
    for (int x : {left, right}) {
        for (int y : {top, bottom}) {
            int drawn = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) drawn += picture.At(x + dx, y + dy) == 0xFF50FFBEu ? 1 : 0;
            }
            EXPECT_GE(drawn, 2) << x << "," << y;
        }
    }

    // A loaded library that does not know the ids: no markers at all.
    app_->Catalogue.loaded = true;
    const Picture unknown = Render(L"unknown.png");
    EXPECT_EQ(CountColour(unknown, 0xFF1FCF9Du) + CountColour(unknown, 0xFFF1B748u), 0);
}

}  // namespace
}  // namespace qor
