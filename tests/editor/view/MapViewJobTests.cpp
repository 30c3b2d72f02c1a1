// Pictures of the map view through the job runner: the job's "render" step in the test
// process (with a real device on a hidden window, so that view switches can be set), and the
// console program's render command against the real editor.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "assets/WideText.h"
#include "editor/app/EditorApp.h"
#include "tests/editor/app/EditorProgramFixture.h"
#include "tests/editor/view/MapViewJobFixture.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/ConsoleRun.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::FileExists;
using test::Picture;
using test::ReadFileBytes;
using test::ReadPng;
using test::TempFolder;
using test::ViewMapSpec;
using test::WriteFileBytes;

// Rises from west to east: raw height 100 per vertex column.
ViewMapSpec RampSpec() {
    ViewMapSpec spec;
    spec.height = [](int x, int) { return static_cast<std::uint16_t>(std::max(0, x) * 100); };
    return spec;
}

// Two sectors side by side: slot 1 everywhere, slot 2 in a disc across their shared edge.
ViewMapSpec CheckerSpec(const TempFolder& folder) {
    ViewMapSpec spec;
    spec.sectorsX = 2;
    spec.tile = [](int x, int y) {
        const int dx = x - 256;
        const int dy = y - 128;
        return static_cast<std::uint8_t>(dx * dx + dy * dy < 70 * 70 ? 2 : 1);
    };
    const std::wstring one = folder / L"textures\\one.bmp";
    const std::wstring two = folder / L"textures\\two.bmp";
    EXPECT_TRUE(test::WriteCheckerBmp(one, 64, 32, 0x2E8B57, 0xF0E68C));
    EXPECT_TRUE(test::WriteCheckerBmp(two, 64, 32, 0x1E3A8A, 0xF97316));
    spec.texturePaths = {one, two};
    return spec;
}

using MapViewJob = test::MapViewJob;

TEST_F(MapViewJob, UntexturedRampFromTheTopShowsTheHeightColours) {
    const std::wstring map = test::WriteViewMap(folder_.Path(), L"ramp", RampSpec());
    const std::string result = Run(map, "render=" + Png(L"top.png") + "|128|128|top|12800|12800|0|0|0\n");
    EXPECT_NE(result.find("{\"step\":\"render\",\"file\":\""), std::string::npos) << result;
    EXPECT_NE(result.find("top.png\",\"view\":\"top\",\"ok\":true}]}"), std::string::npos) << result;
    ASSERT_EQ(app_->TerrainTextures.size(), 1u);  // entry 0 only: the ramp colours
    test::ExpectMatchesGolden(folder_ / L"top.png", "ramp_top");
    Picture picture;
    ASSERT_TRUE(ReadPng(folder_ / L"top.png", picture));
    // The whole map fits with a margin: the border is background, the middle is terrain.
    EXPECT_EQ(picture.At(0, 64), 0xFFB0BDD6u);  // the default environment's fog colour
    const std::uint32_t west = picture.At(10, 64);
    const std::uint32_t east = picture.At(117, 64);
    EXPECT_LT((west >> 16) & 0xFF, (east >> 16) & 0xFF);  // low green-brown to high grey
    for (std::uint32_t pixel : picture.pixels) ASSERT_EQ(pixel >> 24, 0xFFu);
}

TEST_F(MapViewJob, TwoCheckerSlotsInLegacyAndSeamlessMode) {
    app_->MapRoot = folder_.Path();
    const std::wstring map = test::WriteViewMap(folder_.Path(), L"checker", CheckerSpec(folder_));
    // Whole map, then close up where the disc's edge crosses the sectors' shared edge.
    const std::string closeUp = "|128|128|top|25600|5800|4000|0|0\n";
    Run(map, "render=" + Png(L"whole.png") + "|256|128|top|25600|12800|0|0|0\nrender=" + Png(L"legacy.png") + closeUp);
    ASSERT_EQ(app_->TerrainTextures.size(), 3u);
    ASSERT_EQ(app_->SectorMeshes.size(), 2u);
    EXPECT_EQ(app_->SectorMeshes[0].layers.size(), 2u);
    EXPECT_EQ(app_->SectorMeshes[0].maskSize, 256);
    test::ExpectMatchesGolden(folder_ / L"whole.png", "checker_whole");
    test::ExpectMatchesGolden(folder_ / L"legacy.png", "checker_legacy");

    app_->TerrainSeamPreview = true;
    Run(map, "render=" + Png(L"seamless.png") + closeUp);
    EXPECT_TRUE(app_->SectorMeshes[0].builtSeamless);
    EXPECT_EQ(app_->SectorMeshes[0].maskSize, 257);
    test::ExpectMatchesGolden(folder_ / L"seamless.png", "checker_seamless");
    // Seamless masks sit on tile corners, legacy ones on tile centres: the edge moves.
    Picture legacy, seamless;
    ASSERT_TRUE(ReadPng(folder_ / L"legacy.png", legacy));
    ASSERT_TRUE(ReadPng(folder_ / L"seamless.png", seamless));
    EXPECT_NE(legacy.pixels, seamless.pixels);
}

// Placed GR2 objects stand on the terrain as the scene cache holds them: one model for every
// placement of its property id, each turned by its heading.
TEST_F(MapViewJob, PlacedModelsAreDrawnFromTheSceneCache) {
    const std::wstring map = test::WriteViewMap(folder_.Path(), L"flat", ViewMapSpec());
    ASSERT_TRUE(test::WriteGr2(folder_ / L"box.gr2", test::MakeBoxModel()));
    AssetEntry box;
    box.id = 7;
    box.modelPath = folder_ / L"box.gr2";
    app_->Catalogue.entries = {box};
    app_->Catalogue.SortAndIndex();
    app_->Catalogue.loaded = true;
    Run(map, "");
    const float spots[3][3] = {{12400.0f, 12400.0f, 0.0f}, {13000.0f, 12600.0f, 90.0f}, {12500.0f, 13100.0f, 45.0f}};
    for (const auto& spot : spots) {
        MapObject object;
        object.propertyId = 7;
        object.worldX = spot[0];
        object.worldY = spot[1];
        object.worldHeight = 30.0f;
        object.heading = spot[2];
        app_->Document.placedObjects.push_back(object);
    }
    app_->LoadSceneObjects(true);
    ASSERT_EQ(app_->SceneModels.models.size(), 1u);
    EXPECT_EQ(app_->SceneModels.modelLoads, 1u);

    // The render step's top view over the middle, 2000 units across.
    app_->Camera.Target = D3DXVECTOR3(12800.0f, 0.0f, 12800.0f);
    app_->Camera.TopView = true;
    app_->Camera.TopViewCentreX = 12800.0f;
    app_->Camera.TopViewCentreY = 12800.0f;
    app_->Camera.TopViewZoom = 25600.0f * 1.08f / 2000.0f;
    app_->ShowCharacter = false;
    std::wstring error;
    ASSERT_TRUE(app_->RenderJobImage(folder_ / L"boxes.png", 128, 128, false, error));
    test::ExpectMatchesGolden(folder_ / L"boxes.png", "placed_boxes_top");
}

TEST_F(MapViewJob, WireframeViewIsUntexturedLines) {
    app_->MapRoot = folder_.Path();
    const std::wstring map = test::WriteViewMap(folder_.Path(), L"checker", CheckerSpec(folder_));
    app_->Wireframe = true;
    app_->ShowGrid = true;  // no grid pass over a wireframe view
    Run(map, "render=" + Png(L"wire.png") + "|160|120|orbit|25600|12800|2500|0.7|0.3|0|0\n");
    test::ExpectMatchesGolden(folder_ / L"wire.png", "checker_wireframe");
}

TEST_F(MapViewJob, BackgroundIsTheFogColourOrPlainWithoutTheEnvironment) {
    const std::wstring map = test::WriteViewMap(folder_.Path(), L"ramp", RampSpec());
    const std::string orbit = "|128|96|orbit|12800|12800|4000|0.05|0|0|0\n";
    Run(map, "render=" + Png(L"fog.png") + orbit);
    app_->ShowEnvironment = false;
    Run(map, "render=" + Png(L"plain.png") + orbit);
    test::ExpectMatchesGolden(folder_ / L"plain.png", "ramp_no_environment");
    Picture fog, plain;
    ASSERT_TRUE(ReadPng(folder_ / L"fog.png", fog));
    ASSERT_TRUE(ReadPng(folder_ / L"plain.png", plain));
    // The sky above the horizon is exactly the clear colour.
    EXPECT_EQ(fog.At(0, 0), 0xFFB0BDD6u);
    EXPECT_EQ(fog.At(127, 5), 0xFFB0BDD6u);
    EXPECT_EQ(plain.At(0, 0), 0xFF121921u);
    EXPECT_EQ(plain.At(127, 5), 0xFF121921u);
    EXPECT_NE(plain.At(64, 90), 0xFF121921u);  // terrain below
}

TEST_F(MapViewJob, RenderStepTakesEveryFieldOfItsView) {
    const std::wstring map = test::WriteViewMap(folder_.Path(), L"ramp", RampSpec());
    Run(map, "render=" + Png(L"a.png") + "|32|16|top|1000|2000|5120|1|1\n");
    EXPECT_TRUE(app_->Camera.TopView);
    EXPECT_EQ(app_->Camera.TopViewCentreX, 1000.0f);
    EXPECT_EQ(app_->Camera.TopViewCentreY, 2000.0f);
    // max(25600, 25600 x aspect 2, 1000) x 1.08 / 5120: exactly 5120 units wide, past the 32 limit.
    EXPECT_FLOAT_EQ(app_->Camera.TopViewZoom, 51200.0f * 1.08f / 5120.0f);
    app_->ViewportRect = UiRect{0.0f, 0.0f, 32.0f, 16.0f};
    EXPECT_FLOAT_EQ(app_->TopViewSpan(), 5120.0f);
    EXPECT_TRUE(app_->ShowCharacter);
    EXPECT_TRUE(app_->AttributeOverlayOn);
    EXPECT_EQ(app_->AttributeOverlayBits, 7u);
    EXPECT_EQ(app_->Camera.Target.x, 1000.0f);
    EXPECT_EQ(app_->Camera.Target.z, 2000.0f);

    Run(map, "render=" + Png(L"b.png") + "|32|16|orbit|30000|-5|||\n");  // nine fields, defaults
    EXPECT_FALSE(app_->Camera.TopView);
    EXPECT_FALSE(app_->ShowCharacter);
    EXPECT_FALSE(app_->AttributeOverlayOn);
    EXPECT_EQ(app_->Camera.Distance, 6000.0f);
    EXPECT_FLOAT_EQ(app_->Camera.Pitch, 0.6f);
    EXPECT_EQ(app_->Camera.Yaw, 0.0f);
    EXPECT_EQ(app_->Camera.Target.x, 25599.0f);  // clamped onto the map
    EXPECT_EQ(app_->Camera.Target.z, 0.0f);

    Run(map, "render=" + Png(L"c.png") + "|32|16|orbit|0|0|4000|0.3|1.5|1|0\n");
    EXPECT_EQ(app_->Camera.Distance, 4000.0f);
    EXPECT_FLOAT_EQ(app_->Camera.Pitch, 0.3f);
    EXPECT_FLOAT_EQ(app_->Camera.Yaw, 1.5f);
    EXPECT_TRUE(app_->ShowCharacter);
    EXPECT_FALSE(app_->AttributeOverlayOn);
}

TEST_F(MapViewJob, PictureSizeIsClampedAndBadStepsFail) {
    const std::wstring map = test::WriteViewMap(folder_.Path(), L"ramp", RampSpec());
    // A side of letters reads as 0 and becomes the smallest side.
    Run(map, "render=" + Png(L"narrow.png") + "|3|20000|top|0|0|0|0|0\nrender=" + Png(L"wide.png") +
                 "|20000|abc|top|0|0|0|0|0\n");
    D3DCAPS9 caps{};
    ASSERT_EQ(app_->Device->GetDeviceCaps(&caps), D3D_OK);
    Picture narrow, wide;
    ASSERT_TRUE(ReadPng(folder_ / L"narrow.png", narrow));
    EXPECT_EQ(narrow.width, 16);
    EXPECT_EQ(narrow.height, std::min(static_cast<int>(caps.MaxTextureHeight), 8192));
    ASSERT_TRUE(ReadPng(folder_ / L"wide.png", wide));
    EXPECT_EQ(wide.width, std::min(static_cast<int>(caps.MaxTextureWidth), 8192));
    EXPECT_EQ(wide.height, 16);

    const std::string invalid = Run(map, "render=" + Png(L"x.png") + "|64|64|top|0|0|0|0\n", 2);
    EXPECT_NE(invalid.find(",{\"step\":\"render\",\"ok\":false,\"error\":\"Invalid render step.\"}]}\n"),
              std::string::npos)
        << invalid;
    EXPECT_FALSE(FileExists(folder_ / L"x.png"));
}

TEST_F(MapViewJob, AWrongPathNeverDestroysAFile) {
    const std::wstring map = test::WriteViewMap(folder_.Path(), L"ramp", RampSpec());
    // A folder where the picture should go stays a folder; the step fails.
    ASSERT_TRUE(WriteFileBytes(folder_ / L"taken.png\\inside.txt", "keep"));
    const std::string failed = Run(map, "render=" + Png(L"taken.png") + "|32|32|top|0|0|0|0|0\n", 2);
    EXPECT_NE(failed.find("\"error\":\"Rendering failed (DirectX 9 render target or PNG file).\"}"),
              std::string::npos)
        << failed;
    EXPECT_EQ(ReadFileBytes(folder_ / L"taken.png\\inside.txt"), "keep");

    // A file that was there is kept as a backup before the picture replaces it.
    ASSERT_TRUE(WriteFileBytes(folder_ / L"notes.txt", "my notes"));
    Run(map, "render=" + Png(L"notes.txt") + "|32|32|top|0|0|0|0|0\n");
    Picture picture;
    EXPECT_TRUE(ReadPng(folder_ / L"notes.txt", picture));
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder_ / L"_revizer_backup\\output-*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(ReadFileBytes(folder_ / (L"_revizer_backup\\" + std::wstring(found.cFileName) + L"\\notes.txt")),
              "my notes");
}

TEST(DivozeCliRender, OrbitAndTopThroughTheRealEditor) {
    TempFolder folder;
    const std::wstring exe = test::CopyEditor(folder.Path());
    const std::wstring map = test::WriteViewMap(folder.Path(), L"ramp", RampSpec());
    const std::wstring views = folder / L"views.txt";
    ASSERT_TRUE(WriteFileBytes(views, "top.png top 128 128 200 64x48\r\norbit.png orbit 128 128 60 35 20 80x60\r\n"));
    const test::ConsoleRun run = test::RunConsoleProgram(
        test::CliBuildPath(),
        {L"render", map, L"--views", views, L"--editor", exe, L"--assets", folder.Path(), L"--compact"},
        folder.Path());
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_NE(run.output.find("\"view\":\"orbit\",\"ok\":true"), std::string::npos) << run.output;
    Picture topPicture, orbitPicture;
    ASSERT_TRUE(ReadPng(folder / L"top.png", topPicture));
    ASSERT_TRUE(ReadPng(folder / L"orbit.png", orbitPicture));
    EXPECT_EQ(topPicture.width, 64);
    EXPECT_EQ(orbitPicture.height, 60);
}

// Capture mode: the eighth frame of the real program's window is saved and the program ends.
TEST(DivozeMapEditorCapture, SavesTheEighthFrameAndEnds) {
    TempFolder folder;
    const std::wstring exe = test::CopyEditor(folder.Path());
    const std::wstring capture = folder / L"capture\\frame.png";
    ASSERT_TRUE(SetEnvironmentVariableW(L"REVIZER_CAPTURE_UI", capture.c_str()));
    const test::EditorRun run = test::RunEditor(exe, L"");
    SetEnvironmentVariableW(L"REVIZER_CAPTURE_UI", nullptr);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_TRUE(FileExists(capture));
    Picture picture;
    ASSERT_TRUE(ReadPng(capture, picture));
    EXPECT_EQ(picture.width, 1440);
    EXPECT_EQ(picture.height, 900);
    // Filled rectangles are exact; the rest, text included, is compared shrunk with a tolerance.
    struct Probe {
        int x, y;
        std::uint32_t colour;
    } probes[] = {
        {5, 5, 0xFF171D26u},      // header
        {700, 80, 0xFF11161Du},   // toolbar band
        {5, 600, 0xFF171D26u},    // left panel
        {1128, 600, 0xFF171D26u}, // right panel
        {5, 885, 0xFF11161Du},    // status bar
        {900, 120, 0xFF1F2732u},  // band above the view
        {400, 300, 0xFF0E1218u},  // the frame's clear colour: no map is open
        {505, 430, 0xFF181F28u},  // the empty view's placeholder box
    };
    for (const Probe& p : probes) EXPECT_EQ(picture.At(p.x, p.y), p.colour) << p.x << "," << p.y;
    const std::wstring small = folder / L"capture\\frame_small.png";
    ASSERT_TRUE(WritePng(small, ShrinkPicture(picture, 6)));
    test::ExpectMatchesGolden(small, "capture_empty_editor", 12, 0.03);
}

}  // namespace
}  // namespace qor
