// The GFX scene of capture mode in the real program: the class base of the asset root, with the
// sample sword in its hand, standing in front of the green screen; the 3D view alone is saved.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "assets/WideText.h"
#include "tests/editor/app/EditorProgramFixture.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;

constexpr std::uint32_t kGreen = 0xFF00FF00u;

// A warrior 170 units tall and 50 wide, its skeleton's right hand at shoulder height.
Gr2FileContent MakeStandingBody() {
    Gr2FileContent content;
    Gr2FileContent::Skeleton skeleton;
    skeleton.name = "Body";
    skeleton.bones.resize(2);
    skeleton.bones[0].name = "Root";
    skeleton.bones[1].name = "equip_right";
    skeleton.bones[1].parent = 0;
    skeleton.bones[1].local.position[0] = 35.0f;
    skeleton.bones[1].local.position[2] = 120.0f;
    SetRestInverseWorld(skeleton);
    content.skeletons.push_back(skeleton);
    const float low[3] = {-25.0f, -15.0f, 0.0f};
    const float high[3] = {25.0f, 15.0f, 170.0f};
    Gr2FileContent::Mesh body = test::MakeBoxMesh("body", low, high);
    body.hasTopology = false;
    body.boneBindings.push_back("Root");
    for (Gr2FileContent::Vertex& v : body.vertices) v.weights[0] = 1.0f;
    content.meshes.push_back(body);
    content.models.push_back({std::string("warrior"), 0});
    return content;
}

// The wait motion: the hand held still where the skeleton has it; weapons hang on posed bones.
Gr2FileContent MakeWaitMotion() {
    Gr2FileContent content;
    Gr2FileContent::Animation animation;
    animation.name = "wait";
    animation.duration = 2.0f;
    Gr2FileContent::Track hand;
    hand.boneName = "equip_right";
    for (float time : {0.0f, 2.0f}) {
        Gr2FileContent::Key key;
        key.time = time;
        key.transform.position[0] = 35.0f;
        key.transform.position[2] = 120.0f;
        hand.keys.push_back(key);
    }
    animation.tracks.push_back(hand);
    content.animations.push_back(animation);
    return content;
}

// A blade 8 units thick and 80 long, held out sideways from the hand.
Gr2FileContent MakeSword() {
    Gr2FileContent content;
    const float low[3] = {0.0f, -4.0f, -4.0f};
    const float high[3] = {80.0f, 4.0f, 4.0f};
    Gr2FileContent::Mesh blade = test::MakeBoxMesh("blade", low, high);
    blade.hasTopology = false;
    content.meshes.push_back(blade);
    return content;
}

TEST(DivozeMapEditorCapture, GfxSceneShowsTheActorOnTheGreenScreen) {
    TempFolder folder;
    const std::wstring exe = test::CopyEditor(folder.Path());
    const std::wstring root = folder / L"vira work";
    test::WriteViewMap(root, L"stage", test::ViewMapSpec());
    ASSERT_TRUE(test::WriteGr2(root + L"\\pc\\warrior\\warrior.gr2", MakeStandingBody()));
    ASSERT_TRUE(test::WriteGr2(root + L"\\pc\\warrior\\general\\wait.gr2", MakeWaitMotion()));
    ASSERT_TRUE(test::WriteGr2(root + L"\\item\\weapon\\sword_01.gr2", MakeSword()));
    ASSERT_TRUE(
        test::WriteFileBytes(folder / L"DivozeMapEditor.ini", "[Project]\r\nMapRoot=" + WideToUtf8(root) + "\r\n"));
    ASSERT_TRUE(CreateDirectoryW((folder / L"capture").c_str(), nullptr));
    const std::wstring capture = folder / L"capture\\gfx.png";
    const std::pair<const wchar_t*, std::wstring> variables[] = {
        {L"REVIZER_CAPTURE_UI", capture},
        {L"REVIZER_CAPTURE_MAP", L"stage"},
        {L"REVIZER_CAPTURE_QUICK", L""},  // none of the check scenarios
        {L"REVIZER_CAPTURE_GFX", L"green"},
    };
    for (const auto& [name, value] : variables) ASSERT_TRUE(SetEnvironmentVariableW(name, value.c_str()));
    const test::EditorRun run = test::RunEditor(exe, L"");
    for (const auto& [name, value] : variables) SetEnvironmentVariableW(name, nullptr);
    EXPECT_EQ(run.exitCode, 0u);

    test::Picture picture;
    ASSERT_TRUE(test::ReadPng(capture + L".gfx.png", picture));
    auto layout = MakeQuietApp();
    layout->ClientWidth = 1440;
    layout->ClientHeight = 900;
    layout->LayoutUi();
    ASSERT_EQ(picture.width, static_cast<int>(layout->ViewportRect.right - layout->ViewportRect.left));
    ASSERT_EQ(picture.height, static_cast<int>(layout->ViewportRect.bottom - layout->ViewportRect.top));

    // The green screen is the exact clear colour; the actor is everything else.
    int left = picture.width, right = -1, top = picture.height, bottom = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) == kGreen) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, 0) << "nothing but the green screen";
    EXPECT_GT(bottom - top, picture.height / 5);
    EXPECT_GT(left, 0);
    EXPECT_GT(top, 0);
    EXPECT_LT(right, picture.width - 1);
    EXPECT_LT(bottom, picture.height - 1);
    // Below the hand only the body: standing at the camera's target, much taller than wide.
    const int legs = top + (bottom - top) * 3 / 4;
    int bodyLeft = picture.width, bodyRight = -1;
    for (int x = 0; x < picture.width; ++x) {
        if (picture.At(x, legs) == kGreen) continue;
        bodyLeft = std::min(bodyLeft, x);
        bodyRight = std::max(bodyRight, x);
    }
    ASSERT_GE(bodyRight, 0);
    const int bodyWidth = bodyRight - bodyLeft + 1;
    EXPECT_LT(std::abs((bodyLeft + bodyRight) / 2 - picture.width / 2), picture.width / 8)
        << bodyLeft << ".." << bodyRight;
    EXPECT_GT(bottom - top, 2 * bodyWidth);
    // The sword held out sideways reaches well beyond the body.
    EXPECT_GT(2 * (right - left + 1), 3 * bodyWidth) << left << ".." << right << " body " << bodyWidth;

    const std::wstring small = folder / L"capture\\gfx_small.png";
    ASSERT_TRUE(test::WritePng(small, test::ShrinkPicture(picture, 4)));
    test::ExpectMatchesGolden(small, "capture_gfx_actor", 12, 0.02);
}

}  // namespace
}  // namespace qor
