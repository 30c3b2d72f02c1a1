// The environment in pictures of the job's render step: the fog colour as the background,
// the six skybox faces, and the top view without sky or fog.

#include <gtest/gtest.h>
#include <windows.h>
#include <d3dx9math.h>

#include <memory>
#include <string>

#include "assets/WideText.h"
#include "core/MapLoading.h"
#include "demo/DemoAssetRoot.h"
#include "editor/app/EditorApp.h"
#include "editor/view/EnvironmentFile.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::Picture;
using test::ReadPng;
using test::TempFolder;
using test::WriteFileBytes;

// Front, back, left, right, top, bottom.
constexpr std::uint32_t kFaceColours[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
// Each file name pairs by index with kFaceColours and kSkyboxFaceKeys. Every face is one solid
// colour, so a single pixel is enough to tell which face the camera sees.
constexpr const char* kFaceFiles[6] = {"front.bmp", "back.bmp", "left.bmp", "right.bmp", "top.bmp", "bottom.bmp"};

// Builds the SkyBox group's body with one indented line per face: the key, then the quoted file
// name, ending in CRLF. Face 0 gives four spaces, kSkyboxFaceKeys[0], then " \"front.bmp\"\r\n".
std::string SkyboxLines() {
    std::string lines;
    for (std::size_t face = 0; face < 6; ++face) {
        lines += std::string("    ") + kSkyboxFaceKeys[face] + " \"" + kFaceFiles[face] + "\"\r\n";
    }
    return lines;
}

// Each test gets a hidden window, a device on it, a temporary folder as the map root, and a map
// named ramp written into that folder.
class EnvironmentJob : public testing::Test {
protected:
    void SetUp() override {
        // The device is created for MainWindow, so the window must exist before CreateDevice. A
        // STATIC window is enough to host it.
        app_->MainWindow = CreateWindowExW(0, L"STATIC", L"environment test", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        // ASSERT in SetUp stops the test here if no device could be made.
        ASSERT_TRUE(app_->CreateDevice());
        app_->MapRoot = folder_.Path();
        test::ViewMapSpec spec;  // rises from west to east
        // The height grows by 100 for each step in x, and negative x is clamped to 0. For example,
        // x = 3 gives 300 and x = -2 gives 0.
        spec.height = [](int x, int) { return static_cast<std::uint16_t>(std::max(0, x) * 100); };
        map_ = test::WriteViewMap(folder_.Path(), L"ramp", spec);
    }
    // Device resources are released while their window still exists. MainWindow is then cleared so
    // nothing refers to the destroyed handle.
    void TearDown() override {
        app_->ReleaseDeviceResources();
        DestroyWindow(app_->MainWindow);
        app_->MainWindow = nullptr;
    }

    // Writes Environment.msenv with a Fog group and a SkyBox group, each wrapping the caller's
    // lines in braces. Then writes each face bitmap. ASSERT in this void helper only returns from
    // the helper.
    void WriteEnvironment(const std::string& fog, const std::string& sky) {
        ASSERT_TRUE(WriteFileBytes(map_ + L"\\Environment.msenv",
                                   "Group Fog\r\n{\r\n" + fog + "}\r\nGroup SkyBox\r\n{\r\n" + sky + "}\r\n"));
        for (std::size_t face = 0; face < 6; ++face) {
            // The faces go into the map folder beside the environment file, under the same names
            // SkyboxLines lists.
            const std::wstring file = map_ + L"\\" + Utf8ToWide(kFaceFiles[face]);
            // Both checker colours are the same, so the bitmap is a solid square of the face's
            // colour.
            ASSERT_TRUE(test::WriteCheckerBmp(file, 16, 16, kFaceColours[face], kFaceColours[face]));
        }
    }

    // One picture of the map; the render fields after the size.
    Picture Render(const wchar_t* name, const std::string& fields) {
        // Writes a one-job file with map= and render=, followed by the caller's fields, runs it,
        // and reads the PNG back. EXPECT is used because the helper returns a value; a failed read
        // gives an empty picture.
        const std::wstring job = folder_ / L"view.job";
        const std::wstring png = folder_ / name;
        EXPECT_TRUE(WriteFileBytes(job, "map=" + WideToUtf8(map_) + "\nrender=" + WideToUtf8(png) + fields + "\n"));
        app_->JobPath = job;
        // A return of 0 from RunJob counts as success here.
        EXPECT_EQ(app_->RunJob(), 0);
        Picture picture;
        EXPECT_TRUE(ReadPng(png, picture));
        return picture;
    }

    TempFolder folder_;
    std::wstring map_;
    std::unique_ptr<EditorApp> app_ = std::make_unique<EditorApp>();
};

TEST_F(EnvironmentJob, TheFogColourIsTheBackgroundAndFadesTheDistance) {
    // Fog colour 0.2, 0.4, 0.6 scales to 51, 102, 153, which is 0x33, 0x66, 0x99. That is the
    // 0xFF336699 the corner checks expect.
    WriteEnvironment("    enable 1\r\n    color 0.2 0.4 0.6 1.0\r\n    neardistance 0\r\n    fardistance 9000\r\n",
                     "    btexturerendermode 0\r\n" + SkyboxLines());
    // A 128 by 96 picture in orbit mode. After 4000 come the pitch and yaw, as in the skybox views
    // below.
    const Picture picture = Render(L"fog.png", "|128|96|orbit|12800|12800|4000|0.05|0|0|0");
    // DisplayName holds only the file name, not its folder.
    EXPECT_EQ(app_->Environment.DisplayName, L"Environment.msenv");
    EXPECT_EQ(picture.At(0, 0), 0xFF336699u);  // no skybox in texture mode 0
    // The top-right corner is also plain background, so the sky never covers it.
    EXPECT_EQ(picture.At(127, 5), 0xFF336699u);
    test::ExpectMatchesGolden(folder_ / L"fog.png", "environment_fog");
}

TEST_F(EnvironmentJob, SixSkyboxFacesEachInItsDirection) {
    WriteEnvironment("    color 0.2 0.4 0.6 1.0\r\n", SkyboxLines());
    // With the terrain hidden, the centre pixel shows only the skybox face.
    app_->ShowTerrain = false;
    struct View {
        const char* fields;  // pitch and yaw of the orbit
        int face;
    };
    // The table maps each orbit to a face. Yaw π shows the front, 0 the back, -π/2 the left and
    // π/2 the right. Pitch -1.5 shows the top and 1.5 the bottom.
    const View views[] = {
        {"0|3.14159", 0}, {"0|0", 1}, {"0|-1.5708", 2}, {"0|1.5708", 3}, {"-1.5|0", 4}, {"1.5|0", 5},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.fields);
        const Picture picture = Render(L"face.png", std::string("|32|32|orbit|12800|12800|4000|") + view.fields + "|0|0");
        // The face colours have no alpha byte, so it is added. For example, face 3 expects
        // 0xFFFFFF00.
        EXPECT_EQ(picture.At(16, 16), 0xFF000000u | kFaceColours[view.face]);
    }
    // The terrain is switched back on for the golden picture of sky and ramp together.
    app_->ShowTerrain = true;
    Render(L"sky.png", "|160|120|orbit|12800|12800|6000|0.2|0.6|0|0");
    test::ExpectMatchesGolden(folder_ / L"sky.png", "environment_skybox");
}

TEST_F(EnvironmentJob, TheTopViewHasNeitherSkyNorFog) {
    // A far distance of 1 would fog everything in an orbit view. Terrain that is not the fog
    // colour therefore shows the top view applies no fog.
    WriteEnvironment("    enable 1\r\n    color 0.2 0.4 0.6 1.0\r\n    neardistance 0\r\n    fardistance 1\r\n",
                     SkyboxLines());
    const Picture top = Render(L"top.png", "|64|64|top|12800|12800|0|0|0");
    EXPECT_EQ(top.At(0, 32), 0xFF336699u);  // the margin beside the map: background, no face
    EXPECT_NE(top.At(32, 32), 0xFF336699u);  // terrain, not fogged out
    // With the environment off, the margin takes the editor's own background instead of the fog
    // colour.
    app_->ShowEnvironment = false;
    EXPECT_EQ(Render(L"plain.png", "|64|64|top|12800|12800|0|0|0").At(0, 32), 0xFF121921u);
}

TEST_F(EnvironmentJob, LightFogAndSkyboxStatesFollowTheEnvironment) {
    IDirect3DDevice9* device = app_->Device;
    MapEnvironment& e = app_->Environment;
    // A zero light direction cannot be normalised, so the fallback direction checked below is
    // expected instead.
    e.LightDirection = {0.0f, 0.0f, 0.0f};
    e.CharacterDiffuse = {0.5f, 0.25f, 1.0f, 1.0f};
    e.FogEnable = true;
    e.FogNear = 5000.0f;
    e.FogFar = 20000.0f;
    // Fog distances are counted from the orbit target, so the camera distance is added. Near: 5000
    // + 3000 = 8000. Far: 20000 + 3000 = 23000.
    app_->Camera.Distance = 3000.0f;
    app_->ApplyEnvironmentLighting(true);

    D3DLIGHT9 light{};
    ASSERT_EQ(device->GetLight(0, &light), D3D_OK);
    D3DXVECTOR3 fallback(-0.35f, -0.85f, 0.3f);
    D3DXVec3Normalize(&fallback, &fallback);
    EXPECT_NEAR(light.Direction.x, fallback.x, 1e-6f);
    EXPECT_NEAR(light.Direction.y, fallback.y, 1e-6f);
    EXPECT_NEAR(light.Direction.z, fallback.z, 1e-6f);
    EXPECT_EQ(light.Diffuse.g, 0.25f);  // the character's colours
    BOOL enabled = FALSE;
    device->GetLightEnable(0, &enabled);
    EXPECT_TRUE(enabled);
    DWORD state = 0;
    device->GetRenderState(D3DRS_FOGENABLE, &state);
    EXPECT_EQ(state, TRUE);
    float distance = 0.0f;
    // Direct3D stores the fog start and end as float bits in a DWORD render state, hence the
    // reinterpret_cast.
    device->GetRenderState(D3DRS_FOGSTART, reinterpret_cast<DWORD*>(&distance));
    EXPECT_EQ(distance, 8000.0f);  // counted from the orbit target
    device->GetRenderState(D3DRS_FOGEND, reinterpret_cast<DWORD*>(&distance));
    EXPECT_EQ(distance, 23000.0f);

    // The scene light switched off leaves the character unlit too; the top view has no fog.
    e.BackgroundLightEnable = false;
    // TopView alone is enough to turn the fog render state off.
    app_->Camera.TopView = true;
    app_->ApplyEnvironmentLighting(true);
    device->GetLightEnable(0, &enabled);
    EXPECT_FALSE(enabled);
    device->GetRenderState(D3DRS_FOGENABLE, &state);
    EXPECT_EQ(state, FALSE);

    // The file's y and z scale swap into the editor's axes; the box is centred on the eye.
    app_->Camera.TopView = false;
    // The expected world diagonal is the file scale divided by 10000, with y and z swapped. So _22
    // is 3000 / 10000 and _33 is 2000 / 10000.
    e.SkyboxScale = {1000.0f, 2000.0f, 3000.0f};
    const D3DXVECTOR3 eye(100.0f, 200.0f, 300.0f), target(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    // The box is centred on the eye, so the world translation row must equal (100, 200, 300).
    D3DXMatrixLookAtRH(&app_->Camera.View, &eye, &target, &up);
    app_->DrawSkybox();
    D3DXMATRIX world;
    device->GetTransform(D3DTS_WORLD, &world);
    EXPECT_FLOAT_EQ(world._11 * 10000.0f, 1000.0f);
    EXPECT_FLOAT_EQ(world._22 * 10000.0f, 3000.0f);
    EXPECT_FLOAT_EQ(world._33 * 10000.0f, 2000.0f);
    EXPECT_NEAR(world._41, 100.0f, 1e-3f);
    EXPECT_NEAR(world._42, 200.0f, 1e-3f);
    EXPECT_NEAR(world._43, 300.0f, 1e-3f);
}

TEST_F(EnvironmentJob, ALoadLeavesNoTextureOfThePreviousOne) {
    WriteEnvironment("", SkyboxLines());
    // LoadEnvironment reads from the document's folder, not from MapRoot.
    app_->Document.folderPath = map_;
    app_->LoadEnvironment();
    for (IDirect3DTexture9* texture : app_->Environment.SkyboxTextures) EXPECT_NE(texture, nullptr);
    // The second file names no faces. Every slot must become null, with no texture kept from the
    // first load.
    ASSERT_TRUE(WriteFileBytes(map_ + L"\\Environment.msenv", "Group SkyBox\r\n{\r\n}\r\n"));
    app_->LoadEnvironment();
    for (IDirect3DTexture9* texture : app_->Environment.SkyboxTextures) EXPECT_EQ(texture, nullptr);
}

// The demo root's shared environment: every face and the water texture found and made, and
// the faces written back below the asset root for the map's own copy.
TEST_F(EnvironmentJob, TheDemoEnvironmentLoadsWholeAndSavesFindableNames) {
    const std::wstring root = folder_ / L"demo";
    std::wstring message;
    // Writes the demo asset tree into the temporary folder; message receives any error.
    ASSERT_TRUE(WriteDemoAssetRoot(root, message));
    app_->MapRoot = root;
    ASSERT_TRUE(LoadMap(app_->Document, root + L"\\" + kDemoValleyMap, message));
    app_->LoadEnvironment();
    const MapEnvironment& e = app_->Environment;
    // The demo map uses a shared environment file, so its name differs from the map's own
    // Environment.msenv.
    EXPECT_EQ(e.DisplayName, L"_2nd.msenv");
    EXPECT_TRUE(e.FogEnable);
    for (IDirect3DTexture9* texture : e.SkyboxTextures) EXPECT_NE(texture, nullptr);
    EXPECT_NE(e.WaterTexture, nullptr);
    // Rewrites Document.environmentText from the loaded environment. The top face must be saved as
    // a path under the asset root, not as an absolute path.
    app_->ApplyLiveEnvironmentChange();
    EXPECT_NE(app_->Document.environmentText.find("    topfacefilename \"environment\\demo_sky_top.dds\"\r\n"),
              std::string::npos)
        << app_->Document.environmentText;
}

}  // namespace
}  // namespace qor
