// Sectors hold device objects only while the view needs them: a view of more sectors than the
// budget holds draws the same picture, a map larger than the budget is built as the view
// reaches it, and the least recently used sector goes first.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/MapFolderFiles.h"
#include "editor/app/EditorApp.h"
#include "editor/view/FarSectors.h"
#include "editor/view/PictureSectorBudget.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::Picture;
using test::TempFolder;
using test::ViewMapSpec;

constexpr int kSectors = 3;

// Hills, two textures in diagonal bands, a lake in the middle sector, and a shadow map per
// sector that darkens towards its own corner, so that masks, shadows (seamless ones borrow
// from the neighbours) and water all show in the picture.
ViewMapSpec BandedMap(const std::wstring& folder, int sectors = kSectors) {
    ViewMapSpec spec;
    spec.sectorsX = spec.sectorsY = sectors;
    spec.height = [](int x, int y) { return static_cast<std::uint16_t>(2000 + ((x * 7 + y * 3) % 400) * 4); };
    spec.tile = [](int x, int y) { return static_cast<std::uint8_t>(1 + ((x + y) / 37) % 2); };
    spec.water = [](int x, int y) { return (x / 128 == 1 && y / 128 == 1) ? 4200 : -1; };
    spec.attribute = [](int x, int y) { return static_cast<std::uint8_t>((x / 16 + y / 16) % 3 == 0 ? 1 : 0); };
    for (const wchar_t* name : {L"a.bmp", L"b.bmp"}) {
        spec.texturePaths.push_back(folder + L"\\" + name);
        EXPECT_TRUE(test::WriteCheckerBmp(spec.texturePaths.back(), 32, 8, name[0] == L'a' ? 0x336633 : 0xCC9966,
                                          0xEEEEDD));
    }
    return spec;
}

bool WriteShadows(const std::wstring& map) {
    for (int sx = 0; sx < kSectors; ++sx) {
        for (int sy = 0; sy < kSectors; ++sy) {
            std::string bytes(kShadowRawSize, '\0');
            for (int r = 0; r < 256; ++r) {
                for (int c = 0; c < 256; ++c) {
                    const int level = 31 - (r + c) * (1 + sx + sy) / 128;  // 5-bit grey, 31 down to 12
                    const auto pixel = static_cast<std::uint16_t>(level << 11 | (level * 2) << 5 | level);
                    bytes[static_cast<std::size_t>(r * 256 + c) * 2] = static_cast<char>(pixel & 0xFF);
                    bytes[static_cast<std::size_t>(r * 256 + c) * 2 + 1] = static_cast<char>(pixel >> 8);
                }
            }
            if (!test::WriteFileBytes(JoinPath(JoinPath(map, SectorFolderName(sx, sy)), L"shadowmap.raw"), bytes)) {
                return false;
            }
        }
    }
    return true;
}

class SectorResidency : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.app->CreateDevice()); }
    void TearDown() override { h.app->ReleaseDeviceResources(); }

    void Open(const std::wstring& name) {
        const std::wstring path = test::WriteViewMap(folder.Path(), name, BandedMap(folder.Path()));
        ASSERT_TRUE(WriteShadows(path));
        h.app->MapLibrary.push_back({path, name});
        ASSERT_TRUE(h.app->OpenLibraryMap(h.app->MapLibrary.size() - 1));
    }

    // The whole map from the top with the water and the attribute overlay, as a job draws it.
    Picture TopPicture(const std::wstring& name) {
        h.app->Camera.TopView = true;
        h.app->ResetTopView();
        h.app->AttributeOverlayOn = true;
        const std::wstring png = folder.Path() + L"\\" + name + L".png";
        std::wstring error;
        EXPECT_TRUE(h.app->RenderJobImage(png, 192, 192, false, error)) << WideToUtf8(error);
        Picture picture;
        EXPECT_TRUE(test::ReadPng(png, picture));
        return picture;
    }

    std::size_t ResidentCount() const {
        return static_cast<std::size_t>(std::count_if(h.app->SectorMeshes.begin(), h.app->SectorMeshes.end(),
                                                      [](const SectorMesh& mesh) { return mesh.vertexBuffer != nullptr; }));
    }

    TempFolder folder;
    InputHarness h;
};

// With room for two sectors, every sector is made, drawn and released again within one
// frame, in both mask modes: the picture is the one drawn with every sector kept, the bytes
// kept stay within the budget and one sector, and no decoded shadow outlives its users.
TEST_F(SectorResidency, AViewOfMoreSectorsThanTheBudgetDrawsTheSamePicture) {
    for (const bool seamless : {false, true}) {
        SCOPED_TRACE(seamless ? "seamless" : "legacy");
        h.app->TerrainSeamPreview = seamless;
        h.app->SectorResourceBudget = kDefaultSectorResourceBudget;
        Open(seamless ? L"seamless" : L"legacy");
        ASSERT_EQ(ResidentCount(), 9u);  // a small map is built whole when it opens
        const Picture kept = TopPicture(L"kept");
        ASSERT_EQ(h.app->TerrainSectorsDrawn, 9);

        const std::size_t sectorBytes = 2 * 1024 * 1024;
        h.app->SectorResourceBudget = 2 * sectorBytes;
        h.app->ReleaseSectorMeshes();
        h.app->BuildTerrainMeshes();
        EXPECT_EQ(ResidentCount(), 0u);
        const std::uint64_t evictions = h.app->SectorEvictions;
        const Picture streamed = TopPicture(L"streamed");
        EXPECT_EQ(h.app->TerrainSectorsDrawn, 9);
        EXPECT_GT(h.app->SectorEvictions - evictions, 5u);
        EXPECT_LE(h.app->SectorResourceBytes, h.app->SectorResourceBudget + sectorBytes);
        EXPECT_LE(ResidentCount(), 3u);
        ASSERT_EQ(kept.pixels.size(), streamed.pixels.size());
        EXPECT_TRUE(kept.pixels == streamed.pixels);

        std::size_t decoded = 0;
        for (const bool flag : h.app->ShadowDecoded) decoded += flag ? 1 : 0;
        EXPECT_LE(decoded, seamless ? 8u : 0u);
    }
}

// A map larger than the budget opens without device objects; the view then makes only the
// sectors it reaches, and when room is needed the sector used longest ago goes first.
TEST_F(SectorResidency, AMapLargerThanTheBudgetIsBuiltAsTheViewReachesIt) {
    h.app->SectorResourceBudget = 3 * 1024 * 1024;
    Open(L"lazy");
    EXPECT_EQ(ResidentCount(), 0u);
    EXPECT_EQ(h.app->SectorMeshes.size(), 9u);

    ASSERT_TRUE(h.app->EnsureSectorResident(0));
    ASSERT_TRUE(h.app->EnsureSectorResident(1));
    ASSERT_TRUE(h.app->EnsureSectorResident(0));  // sector 1 is now the least recently used
    ASSERT_TRUE(h.app->EnsureSectorResident(2));
    EXPECT_NE(h.app->SectorMeshes[0].vertexBuffer, nullptr);
    EXPECT_EQ(h.app->SectorMeshes[1].vertexBuffer, nullptr);
    EXPECT_NE(h.app->SectorMeshes[2].vertexBuffer, nullptr);

    // An edit of a sector without device objects shows when the view reaches it.
    Sector& evicted = h.app->Document.sectorGrid[1];
    evicted.heightGrid.fill(9000);
    evicted.meshRebuildNeeded = true;
    h.app->Document.UpdateSectorHeightRange(evicted);
    h.app->RebuildDirtySectorMeshes();
    EXPECT_EQ(h.app->SectorMeshes[1].vertexBuffer, nullptr);
    ASSERT_TRUE(h.app->EnsureSectorResident(1));
    EXPECT_FALSE(evicted.meshRebuildNeeded);
    float* vertices = nullptr;
    ASSERT_TRUE(SUCCEEDED(h.app->SectorMeshes[1].vertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&vertices),
                                                                     D3DLOCK_READONLY)));
    EXPECT_FLOAT_EQ(vertices[1], 9000.0f * h.app->Document.settings.HeightScale);
    h.app->SectorMeshes[1].vertexBuffer->Unlock();
}

// A picture from the top is drawn within the picture budget: what the view kept beyond it
// goes first, each sector of the atlas and minimaps is built once (a neighbour that only
// touches a sector's picture is not built for it), and the view's own budget holds again
// after each picture.
TEST_F(SectorResidency, PicturesFromTheTopKeepToThePictureBudget) {
    const std::wstring path = test::WriteViewMap(folder.Path(), L"four", BandedMap(folder.Path(), 4));
    h.app->MapLibrary.push_back({path, L"four"});
    ASSERT_TRUE(h.app->OpenLibraryMap(h.app->MapLibrary.size() - 1));
    ASSERT_EQ(ResidentCount(), 16u);
    ASSERT_GT(h.app->SectorResourceBytes, kPictureSectorResourceBudget);

    TopPicture(L"top");
    EXPECT_EQ(h.app->TerrainSectorsDrawn, 16);
    EXPECT_LE(h.app->SectorResourceBytes, kPictureSectorResourceBudget + 2 * 1024 * 1024);
    EXPECT_EQ(h.app->SectorResourceBudget, kDefaultSectorResourceBudget);

    // Room for one sector: a neighbour built for each sector's picture would evict and
    // rebuild sectors many times over.
    const std::size_t oneSector = 2 * 1024 * 1024;
    h.app->SectorResourceBudget = oneSector;
    h.app->ReleaseSectorMeshes();
    h.app->BuildTerrainMeshes();
    ASSERT_EQ(ResidentCount(), 0u);
    const std::uint64_t builds = h.app->SectorTextureBuilds;
    h.app->MinimapDirectory = folder.Path() + L"\\images";
    h.app->ExportMapImages(0, false);
    EXPECT_TRUE(std::filesystem::exists(JoinPath(JoinPath(h.app->MinimapDirectory, L"four"), L"atlas.dds")));
    EXPECT_EQ(h.app->SectorTextureBuilds - builds, 16u);
    EXPECT_EQ(h.app->SectorResourceBudget, oneSector);
}

// Water stands above the ground: its culling box reaches up without limit but keeps the
// terrain's floor, so that a tilted view leaves out what lies behind it (a box unbounded both
// ways passes every tilted view volume) and still keeps every sector whose terrain shows.
TEST_F(SectorResidency, WaterIsCulledWithTheTerrainsFloor) {
    const std::wstring path = test::WriteViewMap(folder.Path(), L"four", BandedMap(folder.Path(), 4));
    h.app->MapLibrary.push_back({path, L"four"});
    ASSERT_TRUE(h.app->OpenLibraryMap(h.app->MapLibrary.size() - 1));
    const float side = h.app->Document.WorldSizeX() / 4.0f;
    const D3DXVECTOR3 eye(side * 0.5f, h.app->Document.HighestTerrainHeight() + side * 0.5f, side * 0.5f);
    const D3DXVECTOR3 at(-side, 0.0f, -side);  // down and away from the map, over its corner
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovRH(&projection, 0.8f, 1.0f, 10.0f, side * 20.0f);
    h.app->Device->SetTransform(D3DTS_VIEW, &view);
    h.app->Device->SetTransform(D3DTS_PROJECTION, &projection);

    const std::vector<int> terrain = h.app->SectorsInView(false);
    const std::vector<int> water = h.app->SectorsInView(true);
    EXPECT_EQ(std::count(water.begin(), water.end(), 15), 0);  // the far corner, behind the view
    EXPECT_LT(water.size(), 16u);
    for (const int sector : terrain) EXPECT_EQ(std::count(water.begin(), water.end(), sector), 1) << sector;
}

// The small form's textures: each texel the rounded mean of the block it stands for, rows
// and columns kept apart, and alpha 255.
TEST(SmallSectorForm, ShrunkTexelsAreTheMeansOfTheirBlocks) {
    std::vector<std::uint8_t> mask(256 * 256, 0);
    for (int r = 0; r < 8; ++r) {
        for (int c = 8; c < 16; ++c) mask[static_cast<std::size_t>(r) * 256 + c] = static_cast<std::uint8_t>(c == 8 ? 5 : 255);
    }
    const std::vector<std::uint8_t> small = ShrinkMask(mask, 256);
    ASSERT_EQ(small.size(), 32u * 32u);
    EXPECT_EQ(small[1], (5 + 7 * 255 + 4) / 8);  // row 0, column 1: the block right of the first
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(small[32], 0);

    std::vector<std::uint32_t> pixels(256 * 256, 0xFF000000u);
    for (int r = 248; r < 256; ++r) {
        for (int c = 0; c < 8; ++c) pixels[static_cast<std::size_t>(r) * 256 + c] = r == 248 ? 0xFF102030u : 0xFF000000u;
    }
    const std::vector<std::uint32_t> shadow = ShrinkShadowPixels(pixels, 256);
    EXPECT_EQ(shadow[31 * 32], 0xFF020406u);  // the bottom-left block: one row of eight in colour
    EXPECT_EQ(shadow[31], 0xFF000000u);
}

// Drawn a few pixels a sector, the whole map in its small form stays within the tolerance of
// the picture tests of the full form, where the textures do not change within a pixel.
TEST_F(SectorResidency, TheWholeMapSmallDrawsWithinTheGoldenToleranceOfTheFullForm) {
    const std::wstring name = L"small";
    ViewMapSpec spec = BandedMap(folder.Path());
    spec.height = [](int x, int y) {
        return static_cast<std::uint16_t>(6000 + 3000 * std::sin(x * 0.05) * std::cos(y * 0.07));
    };
    spec.tile = [](int x, int y) { return static_cast<std::uint8_t>(1 + (x / 256 + y / 256) % 2); };
    const std::wstring path = test::WriteViewMap(folder.Path(), name, spec);
    ASSERT_TRUE(WriteShadows(path));
    h.app->MapLibrary.push_back({path, name});
    ASSERT_TRUE(h.app->OpenLibraryMap(h.app->MapLibrary.size() - 1));
    h.app->Camera.TopView = true;
    h.app->ResetTopView();

    const auto draw = [this](const std::wstring& file) {
        std::wstring error;
        EXPECT_TRUE(h.app->RenderJobImage(folder.Path() + L"\\" + file, 72, 72, false, error));
        Picture picture;
        EXPECT_TRUE(test::ReadPng(folder.Path() + L"\\" + file, picture));
        return picture;
    };
    const Picture smallForm = draw(L"small.png");
    EXPECT_NE(h.app->SectorMeshes[4].farVertexBuffer, nullptr);
    h.app->SmallSectorPixels = 0;
    const Picture full = draw(L"full.png");
    ASSERT_EQ(smallForm.pixels.size(), full.pixels.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < full.pixels.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>(full.pixels[i] >> shift & 0xFF);
            const int b = static_cast<int>(smallForm.pixels[i] >> shift & 0xFF);
            if (std::abs(a - b) > 10) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_LE(differing, full.pixels.size() / 100) << differing << " of " << full.pixels.size();
}

}  // namespace
}  // namespace qor
