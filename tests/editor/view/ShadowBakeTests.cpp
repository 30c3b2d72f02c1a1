// The shadow bake on a real device: what it stages, what saving writes, and what a missing
// caster leaves behind.

#include <gtest/gtest.h>
#include <windows.h>
#include <d3dx9.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "assets/WideText.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;

std::uint16_t RawPixel(const std::string& raw, int column, int row) {
    const std::size_t at = (static_cast<std::size_t>(row) * 256 + static_cast<std::size_t>(column)) * 2;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(raw[at]) |
                                      (static_cast<unsigned char>(raw[at + 1]) << 8));
}

class ShadowBake : public testing::Test {
protected:
    static constexpr std::uint32_t kBox = 7;

    void SetUp() override {
        ASSERT_TRUE(h.app->CreateDevice());
        ASSERT_TRUE(test::UseBoxCatalogue(h.app->Catalogue, folder / L"box.gr2", kBox));
        h.app->MapRoot = folder.Path();
        test::ViewMapSpec spec;
        spec.height = [](int, int) { return std::uint16_t{2000}; };
        mapFolder = test::WriteViewMap(folder.Path(), L"flat", spec);
        h.app->MapLibrary = {{mapFolder, L"flat"}};
        ASSERT_TRUE(h.app->OpenLibraryMap(0));
    }
    void TearDown() override { h.app->ReleaseDeviceResources(); }

    // The sector's edge in world units.
    float SectorEdge() const { return static_cast<float>(h.app->Document.settings.CellScale) * 128.0f; }

    InputHarness h;
    TempFolder folder;
    std::wstring mapFolder;
};

TEST_F(ShadowBake, FlatEmptySectorSavesWhiteFilesD3dxLoadsBack) {
    std::wstring message;
    ASSERT_TRUE(h.app->BakeShadows(message)) << WideToUtf8(message);
    const Sector& sector = h.app->Document.sectorGrid[0];
    EXPECT_TRUE(sector.shadowChanged);
    EXPECT_TRUE(sector.unsaved);
    ASSERT_TRUE(h.app->SaveActiveMap(false));

    const std::string raw = test::ReadFileBytes(sector.sectorFolder + L"\\shadowmap.raw");
    ASSERT_EQ(raw.size(), 131072u);
    EXPECT_EQ(raw, std::string(131072, '\xFF'));

    const std::string dds = test::ReadFileBytes(sector.sectorFolder + L"\\shadowmap.dds");
    ASSERT_EQ(dds.size(), 131200u);
    D3DXIMAGE_INFO info{};
    IDirect3DTexture9* texture = nullptr;
    ASSERT_HRESULT_SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(
        h.app->Device, dds.data(), static_cast<UINT>(dds.size()), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, 0,
        D3DFMT_UNKNOWN, D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, &info, nullptr, &texture));
    EXPECT_EQ(info.Format, D3DFMT_DXT1);
    EXPECT_EQ(info.Width, 512u);
    EXPECT_EQ(info.Height, 512u);
    EXPECT_EQ(info.MipLevels, 1u);
    ReleaseInterface(texture);
}

// A box in the middle of the sector darkens a small patch under it to the caster grey; the
// light comes from the west and south, so the patch leans east and north of the box.
TEST_F(ShadowBake, OneBoxCastsAGreyPatch) {
    const float s = SectorEdge();
    h.app->Document.PlaceObject(kBox, 0.5f * s, 0.5f * s, 0.0f);
    std::wstring message;
    ASSERT_TRUE(h.app->BakeShadows(message)) << WideToUtf8(message);
    const std::string& raw = h.app->Document.sectorGrid[0].shadowRawBytes;
    ASSERT_EQ(raw.size(), 131072u);
    int grey = 0;
    int eastSum = 0;
    int northSum = 0;
    for (int row = 0; row < 256; ++row) {
        for (int column = 0; column < 256; ++column) {
            const std::uint16_t pixel = RawPixel(raw, column, row);
            if (pixel == 0xFFFF) continue;
            // Fully covered texels come out as the flat 0x808080 grey.
            if ((pixel >> 11) <= 17) ++grey;
            eastSum += column - 128;
            northSum += 128 - row;
            EXPECT_LT(std::abs(column - 128), 12) << column << "," << row;
            EXPECT_LT(std::abs(row - 128), 12) << column << "," << row;
        }
    }
    EXPECT_GT(grey, 0);
    EXPECT_GE(eastSum, 0);
    EXPECT_GE(northSum, 0);
    EXPECT_EQ(RawPixel(raw, 128, 128) >> 11, 16) << std::hex << RawPixel(raw, 128, 128);
}

TEST_F(ShadowBake, MissingCasterIsReportedAndNothingIsStaged) {
    h.app->Document.PlaceObject(999, 1000.0f, 1000.0f, 0.0f);
    h.app->Document.sectorGrid[0].unsaved = false;
    std::wstring message;
    EXPECT_FALSE(h.app->BakeShadows(message));
    EXPECT_EQ(message.rfind(L"Shadow bake stopped. Existing shadowmaps were not changed.\n\nResource folder: " +
                                folder.Path() + L"\n\nMissing or unreadable shadow casters: 1\n\nProperty ID: 999\n"
                                                L"Property: ?\nModel: ?\nSector: 0 / 0\nReason: Property was not "
                                                L"found in the object library.\n\nDiagnostic report: ",
                            0),
              0u)
        << WideToUtf8(message);
    const std::wstring tail = L"\n\nRestore the listed resources in your selected vira work folder and try again.";
    ASSERT_GT(message.size(), tail.size());
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
    const std::size_t at = message.find(L"Diagnostic report: ") + 19;
    const std::wstring reportPath = message.substr(at, message.size() - tail.size() - at);
    const std::string report = test::ReadFileBytes(reportPath);
    EXPECT_NE(report.find("Divoze Map Editor - shadow bake diagnostics\nMap: "), std::string::npos) << report;
    EXPECT_NE(report.find("Property ID: 999\nProperty: \nModel: \nReason: Property was not found in the object "
                          "library.\nSector: 0 / 0\nGame coordinates X / Y: 10 / 10\n"),
              std::string::npos)
        << report;
    DeleteFileW(reportPath.c_str());
    const Sector& sector = h.app->Document.sectorGrid[0];
    EXPECT_FALSE(sector.shadowChanged);
    EXPECT_FALSE(sector.unsaved);
    EXPECT_TRUE(sector.shadowRawBytes.empty());
}

// Escape held when the bake starts does not cancel it; a fresh press in the editor does,
// and then nothing is staged.
TEST_F(ShadowBake, EscapeHeldAtTheStartIsIgnoredAFreshPressCancels) {
    const auto keys = h.app->KeyHeldSeam;
    int escapePolls = 0;
    bool heldFromStart = true;
    h.app->KeyHeldSeam = [&](int key) {
        if (key != VK_ESCAPE) return keys(key);
        return heldFromStart || escapePolls++ > 0;
    };
    std::wstring message;
    EXPECT_TRUE(h.app->BakeShadows(message)) << WideToUtf8(message);
    Sector& sector = h.app->Document.sectorGrid[0];
    sector.shadowChanged = sector.unsaved = false;
    sector.shadowRawBytes.clear();

    heldFromStart = false;
    EXPECT_FALSE(h.app->BakeShadows(message));
    EXPECT_EQ(message, L"Shadow bake cancelled. Existing shadowmaps were not changed.");
    EXPECT_FALSE(sector.shadowChanged);
    EXPECT_FALSE(sector.unsaved);
    EXPECT_TRUE(sector.shadowRawBytes.empty());
}

}  // namespace
}  // namespace qor
