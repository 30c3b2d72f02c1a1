// The map images: the atlas size rule, the job's minimaps step with a real device in the test
// process (files, pixels and the view state it leaves), and the console program's minimaps
// command against the real editor.

#include <gtest/gtest.h>
#include <windows.h>
#include <d3dx9.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "assets/WideText.h"
#include "core/DdsHeader.h"
#include "core/MapModel.h"
#include "editor/app/EditorApp.h"
#include "editor/app/JobFile.h"
#include "editor/view/MapImages.h"
#include "tests/editor/app/EditorProgramFixture.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/editor/view/MapViewJobFixture.h"
#include "tests/support/ConsoleRun.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::FileExists;
using test::JsonPath;
using test::ReadFileBytes;
using test::TempFolder;
using test::ViewMapSpec;

TEST(AtlasSizeRule, LongerSideIsTheRequestedSideWithinLimitsAndTheOtherKeepsTheAspect) {
    struct Case {
        int sectorsX, sectorsY, requested;
        int width, height;
    };
    const Case cases[] = {
        {4, 2, 0, 1024, 512},    {4, 2, 100, 100, 50},    {4, 2, 5000, 4096, 2048}, {3, 1, 64, 64, 21},
        {64, 64, 0, 4096, 4096}, {1, 1, 0, 256, 256},     {1, 1, 10, 64, 64},       {1, 2, 500, 250, 500},
        {2, 1, 501, 501, 251},   {0, 0, -5, 256, 256},    {20, 1, 64, 64, 3},       {64, 1, 64, 64, 1},
        {2, 3, 4096, 2731, 4096},
    };
    for (const Case& c : cases) {
        const AtlasDimensions size = AtlasSize(c.sectorsX, c.sectorsY, c.requested);
        EXPECT_EQ(size.width, c.width) << c.sectorsX << "x" << c.sectorsY << " side " << c.requested;
        EXPECT_EQ(size.height, c.height) << c.sectorsX << "x" << c.sectorsY << " side " << c.requested;
    }
}

struct DdsPicture {
    int width = 0;
    int height = 0;
    std::string bytes;
    std::uint32_t At(int x, int y) const {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, bytes.data() + 128 + (static_cast<std::size_t>(y) * width + x) * 4, 4);
        return pixel;
    }
};

// A whole uncompressed 32-bit DDS with a header that needs no repair, or a failure.
void ReadArgbDds(const std::wstring& path, DdsPicture& picture) {
    picture.bytes = ReadFileBytes(path);
    const DdsHeaderInfo info = InspectDdsHeader(picture.bytes);
    ASSERT_TRUE(info.isDds) << WideToUtf8(path);
    EXPECT_TRUE(info.headerOk) << WideToUtf8(path);
    EXPECT_EQ(info.formatText, "32 bit");
    EXPECT_LE(info.mipCount, 1u);
    picture.width = static_cast<int>(info.width);
    picture.height = static_cast<int>(info.height);
    ASSERT_EQ(picture.bytes.size(), 128u + static_cast<std::size_t>(picture.width) * picture.height * 4);
}

// Everything the map images change while they render, as the editor had it.
struct ViewState {
    bool mapImageMode, topView, grid, markers, wireframe, character, overlay, placing, brushHover;
    IdSet selected;
    UiRect viewRect;
    D3DXMATRIX view, projection;

    explicit ViewState(const EditorApp& app)
        : mapImageMode(app.MapImageMode),
          topView(app.Camera.TopView),
          grid(app.ShowGrid),
          markers(app.ShowObjectMarkers),
          wireframe(app.Wireframe),
          character(app.ShowCharacter),
          overlay(app.AttributeOverlayOn),
          placing(app.Placement.placing),
          brushHover(app.Camera.BrushHover),
          selected(app.Selection.selected),
          viewRect(app.ViewportRect),
          view(app.Camera.View),
          projection(app.Camera.Projection) {}
};

void ExpectSameViewState(const ViewState& a, const ViewState& b) {
    EXPECT_EQ(a.mapImageMode, b.mapImageMode);
    EXPECT_EQ(a.topView, b.topView);
    EXPECT_EQ(a.grid, b.grid);
    EXPECT_EQ(a.markers, b.markers);
    EXPECT_EQ(a.wireframe, b.wireframe);
    EXPECT_EQ(a.character, b.character);
    EXPECT_EQ(a.overlay, b.overlay);
    EXPECT_EQ(a.placing, b.placing);
    EXPECT_EQ(a.brushHover, b.brushHover);
    EXPECT_EQ(a.selected, b.selected);
    EXPECT_EQ(std::memcmp(&a.viewRect, &b.viewRect, sizeof a.viewRect), 0);
    EXPECT_EQ(std::memcmp(&a.view, &b.view, sizeof a.view), 0);
    EXPECT_EQ(std::memcmp(&a.projection, &b.projection, sizeof a.projection), 0);
}

// Rises from west to east, so that every sector's picture differs from the empty colour.
ViewMapSpec RampMap(int sectorsX, int sectorsY) {
    ViewMapSpec spec;
    spec.sectorsX = sectorsX;
    spec.sectorsY = sectorsY;
    spec.height = [](int x, int) { return static_cast<std::uint16_t>(std::max(0, x) * 40); };
    return spec;
}

using MapImagesJob = test::MapViewJob;

// A 2 x 2 map whose south-east sector has no height.raw: three minimaps, and that quarter of
// the atlas keeps the colour of sectors without terrain.
TEST_F(MapImagesJob, MinimapsStepWritesTheAtlasAndOneMinimapPerSectorAndKeepsTheView) {
    const std::wstring map = test::WriteViewMap(folder_.Path(), L"ramp", RampMap(2, 2));
    ASSERT_TRUE(DeleteFileW((map + L"\\001001\\height.raw").c_str()));
    const std::wstring out = folder_ / L"images";
    ASSERT_TRUE(CreateDirectoryW(out.c_str(), nullptr));

    // View switches that a map picture must not show and must give back.
    app_->ShowGrid = true;
    app_->ShowObjectMarkers = true;
    app_->Camera.BrushHover = true;
    app_->Selection.selected = {0, 5};
    app_->MinimapDirectory = folder_ / L"kept";
    const std::string result =
        Run(map, "render=" + Png(L"top.png") + "|128|128|top|12800|12800|0|0|0\nshadows=1\nminimaps=" +
                     WideToUtf8(out) + "|512\nsave=1\n");
    // The save's backup folder is named by the clock: the one folder the save made.
    WIN32_FIND_DATAW backup{};
    const HANDLE search = FindFirstFileW((map + L"\\_revizer_backup\\2*").c_str(), &backup);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(result,
              "{\"ok\":true,\"map\":\"ramp\",\"steps\":[{\"step\":\"map\",\"path\":\"" + JsonPath(map) +
                  "\",\"objects\":0,\"models\":0,\"ok\":true},{\"step\":\"render\",\"file\":\"" +
                  JsonPath(folder_ / L"top.png") +
                  "\",\"view\":\"top\",\"ok\":true},{\"step\":\"shadows\",\"sectors\":3,\"ok\":true},{\"step\":"
                  "\"minimaps\",\"folder\":\"" +
                  JsonPath(out + L"\\ramp") +
                  "\",\"ok\":true,\"message\":\"Atlas and sector minimaps exported.\"},{\"step\":\"save\",\"ok\":"
                  "true,\"message\":\"3 sector(s) saved. Backup: " +
                  JsonPath(map + L"\\_revizer_backup\\" + backup.cFileName) + "\"}]}\n");
    EXPECT_EQ(app_->MinimapDirectory, folder_ / L"kept");  // the step's folder was only lent
    EXPECT_FALSE(FileExists(folder_ / L"kept"));

    const std::wstring images = out + L"\\ramp";
    EXPECT_EQ(ReadFileBytes(images + L"\\atlas.sub"),
              "title subImage\r\nversion 1.0\r\nimage \"atlas.dds\"\r\nleft 0\r\ntop 0\r\nright 512\r\nbottom "
              "512\r\n");
    DdsPicture atlas;
    ASSERT_NO_FATAL_FAILURE(ReadArgbDds(images + L"\\atlas.dds", atlas));
    ASSERT_EQ(atlas.width, 512);
    ASSERT_EQ(atlas.height, 512);
    for (const auto& [x, y] : {std::pair{300, 300}, std::pair{511, 511}, std::pair{256, 256}}) {
        EXPECT_EQ(atlas.At(x, y), 0xFF121921u) << x << "," << y;
    }
    // The ramp rises eastwards across the rendered quarters.
    const std::uint32_t west = atlas.At(20, 128);
    const std::uint32_t east = atlas.At(490, 128);
    EXPECT_NE(west, 0xFF121921u);
    EXPECT_NE(atlas.At(128, 400), 0xFF121921u);
    EXPECT_LT((west >> 16) & 0xFF, (east >> 16) & 0xFF);
    test::ExpectMatchesGolden(folder_ / L"top.png", "map_images_top");
    test::Picture atlasPicture{atlas.width, atlas.height, {}};
    for (int y = 0; y < atlas.height; ++y) {
        for (int x = 0; x < atlas.width; ++x) atlasPicture.pixels.push_back(atlas.At(x, y));
    }
    ASSERT_TRUE(test::WritePng(folder_ / L"atlas.png", test::ShrinkPicture(atlasPicture, 4)));
    test::ExpectMatchesGolden(folder_ / L"atlas.png", "map_images_atlas");

    for (const wchar_t* sector : {L"000000", L"001000", L"000001"}) {
        DdsPicture minimap;
        ASSERT_NO_FATAL_FAILURE(ReadArgbDds(images + L"\\" + sector + L"\\minimap.dds", minimap));
        EXPECT_EQ(minimap.width, 256);
        EXPECT_EQ(minimap.height, 256);
        for (int i = 0; i < 256 * 256; ++i) ASSERT_EQ(minimap.At(i % 256, i / 256) >> 24, 0xFFu);
    }
    EXPECT_FALSE(FileExists(images + L"\\001001\\minimap.dds"));

    // The same export again, after and around a failed one: each leaves the view as it was.
    app_->Placement.placing = true;
    app_->MinimapDirectory = out;
    const ViewState before(*app_);
    app_->ExportMapImages(512, false);
    EXPECT_EQ(app_->StatusText, L"Atlas and sector minimaps exported.");
    ExpectSameViewState(before, ViewState(*app_));

    // A file where the output folder should be: the first minimap cannot be written.
    const std::wstring blocked = folder_ / L"blocked";
    ASSERT_TRUE(test::WriteFileBytes(blocked, "not a folder"));
    app_->MinimapDirectory = blocked;
    app_->ExportMapImages(0, false);
    EXPECT_EQ(app_->StatusText.rfind(L"Atlas/minimap export failed. ", 0), 0u) << WideToUtf8(app_->StatusText);
    ExpectSameViewState(before, ViewState(*app_));

    // No output folder: the map's own minimaps are replaced, each with a backup.
    const std::string ownMinimap = ReadFileBytes(map + L"\\000000\\minimap.dds");
    app_->MinimapDirectory.clear();
    app_->ExportMapImages(256, false);
    EXPECT_EQ(app_->StatusText, L"Atlas and sector minimaps exported.");
    DdsPicture replaced;
    ASSERT_NO_FATAL_FAILURE(ReadArgbDds(map + L"\\000000\\minimap.dds", replaced));
    EXPECT_NE(replaced.bytes, ownMinimap);
    EXPECT_EQ(ReadFileBytes(map + L"\\atlas.sub").substr(63), "right 256\r\nbottom 256\r\n");
}

// A map image is written from the locked surface with the header D3DX gives the whole
// surface, mended: the file is the one D3DX's own buffer would have made, also for a width
// whose rows another pitch might pad.
TEST_F(MapImagesJob, AMapImageIsTheFileD3dxWouldWrite) {
    app_->Document.folderPath = folder_.Path();
    app_->Document.mapName = L"images";
    for (const UINT width : {40u, 37u}) {
        IDirect3DSurface9* surface = nullptr;
        ASSERT_TRUE(SUCCEEDED(app_->Device->CreateOffscreenPlainSurface(width, 24, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                                        &surface, nullptr)));
        D3DLOCKED_RECT locked{};
        ASSERT_TRUE(SUCCEEDED(surface->LockRect(&locked, nullptr, 0)));
        for (UINT y = 0; y < 24; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < width; ++x) row[x] = 0xFF000000u | (x * 6) << 16 | (y * 10) << 8 | ((x + y) & 0xFF);
        }
        surface->UnlockRect();
        ID3DXBuffer* buffer = nullptr;
        ASSERT_TRUE(SUCCEEDED(D3DXSaveSurfaceToFileInMemory(&buffer, D3DXIFF_DDS, surface, nullptr, nullptr)));
        std::string expected(static_cast<const char*>(buffer->GetBufferPointer()), buffer->GetBufferSize());
        buffer->Release();
        RepairDdsHeader(expected);

        const std::wstring name = L"image" + std::to_wstring(width) + L".dds";
        std::wstring message;
        EXPECT_TRUE(WriteMapImageDds(*app_, surface, name, message)) << WideToUtf8(message);
        surface->Release();
        EXPECT_EQ(ReadFileBytes(folder_ / name), expected) << width;
    }
}

TEST_F(MapImagesJob, ExportWithoutAMapLeavesTheStatusLine) {
    app_->StatusText = L"unchanged";
    app_->ExportMapImages(0, false);
    EXPECT_EQ(app_->StatusText, L"unchanged");
}

// The console program's minimaps against the real editor: one sector, a 128-pixel atlas.
TEST(DivozeCliMinimaps, WritesTheAtlasAndMinimapThroughTheEditor) {
    TempFolder folder;
    const std::wstring exe = test::CopyEditor(folder.Path());
    const std::wstring map = test::WriteViewMap(folder.Path(), L"meadow", RampMap(1, 1));
    const std::wstring out = folder / L"images";
    const test::ConsoleRun run = test::RunConsoleProgram(test::CliBuildPath(),
                                                         {L"minimaps", map, L"--out", out, L"--edge", L"128",
                                                          L"--editor", exe, L"--assets", folder.Path(), L"--compact"},
                                                         folder.Path());
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_NE(run.output.find("{\"step\":\"minimaps\",\"folder\":\"" + JsonPath(out + L"\\meadow") +
                              "\",\"ok\":true,\"message\":\"Atlas and sector minimaps exported.\"}"),
              std::string::npos)
        << run.output;
    DdsPicture atlas;
    ASSERT_NO_FATAL_FAILURE(ReadArgbDds(out + L"\\meadow\\atlas.dds", atlas));
    EXPECT_EQ(atlas.width, 128);
    EXPECT_EQ(atlas.height, 128);
    EXPECT_NE(ReadFileBytes(out + L"\\meadow\\atlas.sub").find("right 128\r\nbottom 128\r\n"), std::string::npos);
    DdsPicture minimap;
    ASSERT_NO_FATAL_FAILURE(ReadArgbDds(out + L"\\meadow\\000000\\minimap.dds", minimap));
    EXPECT_EQ(minimap.width, 256);
}

}  // namespace
}  // namespace qor
