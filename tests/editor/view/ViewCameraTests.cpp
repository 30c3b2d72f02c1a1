// The camera maths of the map view: zoom about the cursor, the clamps, the frame-time clamp
// and the keyboard walk through its seams.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "editor/app/EditorApp.h"
#include "tests/support/MapFixtures.h"

namespace qor {
namespace {

std::unique_ptr<EditorApp> MapApp(int sectors) {
    auto app = std::make_unique<EditorApp>();
    app->JobPath = L"C:\\unused.job";  // quiet: nothing is saved at destruction
    app->Document = test::MakeFlatDocument(sectors, sectors, 200);
    app->ViewportRect = UiRect{100.0f, 50.0f, 900.0f, 650.0f};
    app->ResetTopView();
    return app;
}

// The world point under a client pixel in the top view.
std::pair<float, float> TopViewPoint(const EditorApp& app, int x, int y) {
    const UiRect& r = app.ViewportRect;
    const float w = r.right - r.left;
    const float span = app.TopViewSpan();
    return {app.Camera.TopViewCentreX + (static_cast<float>(x) - (r.left + r.right) * 0.5f) / w * span,
            app.Camera.TopViewCentreY - ((r.top + r.bottom) * 0.5f - static_cast<float>(y)) / w * span};
}

TEST(ViewCamera, TopViewZoomKeepsThePointUnderTheCursor) {
    auto app = MapApp(2);
    struct Case {
        float notches;
        int x, y;
    };
    for (const Case c : {Case{2.0f, 200, 100}, Case{-1.5f, 850, 600}, Case{3.0f, 500, 350}}) {
        const auto before = TopViewPoint(*app, c.x, c.y);
        const float centreX = app->Camera.TopViewCentreX;
        app->ZoomTopView(c.notches, c.x, c.y);
        const auto after = TopViewPoint(*app, c.x, c.y);
        EXPECT_NEAR(after.first, before.first, 0.05f) << c.x;
        EXPECT_NEAR(after.second, before.second, 0.05f) << c.y;
        if (c.x == 500 && c.y == 350) {
            EXPECT_FLOAT_EQ(app->Camera.TopViewCentreX, centreX);  // the view centre
        }
    }
}

TEST(ViewCamera, TopViewZoomAndTargetStayInTheirRanges) {
    auto app = MapApp(1);
    app->ZoomTopView(60.0f, 500, 350);
    EXPECT_FLOAT_EQ(app->Camera.TopViewZoom, 32.0f);
    app->ZoomTopView(-90.0f, 500, 350);
    EXPECT_FLOAT_EQ(app->Camera.TopViewZoom, 0.25f);
    app->Camera.TopViewZoom = 0.01f;  // as a job may leave it: the span still divides by 0.25
    EXPECT_FLOAT_EQ(app->TopViewSpan(), 25600.0f * (800.0f / 600.0f) * 1.08f / 0.25f);  // the height, as wide

    app->Camera.Target = D3DXVECTOR3(-5.0f, 0.0f, 99999.0f);
    app->ClampCameraTarget();
    EXPECT_EQ(app->Camera.Target.x, 0.0f);
    EXPECT_EQ(app->Camera.Target.z, 25599.0f);
    EXPECT_FLOAT_EQ(app->Camera.Target.y, 100.0f + 90.0f);  // raw 200 x 0.5 above the ground

    app->Document = MapDocument();  // no map: the target collapses to the origin
    app->Camera.Target = D3DXVECTOR3(300.0f, 0.0f, 300.0f);
    app->ClampCameraTarget();
    EXPECT_EQ(app->Camera.Target.x, 0.0f);
    EXPECT_EQ(app->Camera.Target.z, 0.0f);
}

class Walk : public testing::Test {
protected:
    void SetUp() override {
        app_->Camera.Yaw = 0.4f;
        app_->Camera.Target = D3DXVECTOR3(12800.0f, 0.0f, 12800.0f);
        app_->KeyHeldSeam = [this](int key) { return held_.count(key) != 0; };
        app_->ClockSeam = [this] { return now_; };
        app_->Camera.LastFrameTime = now_;
    }

    // One pass of the loop after `seconds`; returns how far the target moved.
    float Step(double seconds) {
        now_ += static_cast<std::int64_t>(seconds * 1e9);
        const D3DXVECTOR3 before = app_->Camera.Target;
        app_->UpdateCharacterWalk();
        const D3DXVECTOR3 moved = app_->Camera.Target - before;
        return std::sqrt(moved.x * moved.x + moved.z * moved.z);
    }

    std::unique_ptr<EditorApp> app_ = MapApp(1);
    std::set<int> held_;
    std::int64_t now_ = 5'000'000'000;
};

TEST_F(Walk, FrameTimeIsClampedToFiftyMilliseconds) {
    const float start = app_->Camera.SceneTime;
    Step(3.0);
    EXPECT_FLOAT_EQ(app_->Camera.SceneTime, start + 0.05f);
    now_ -= 2'000'000'000;  // a clock that goes backwards adds nothing
    Step(0.0);
    EXPECT_FLOAT_EQ(app_->Camera.SceneTime, start + 0.05f);
    Step(0.01);
    EXPECT_NEAR(app_->Camera.SceneTime, start + 0.06f, 1e-5f);
}

TEST_F(Walk, DiagonalIsAsFastAsStraightAndShiftRuns) {
    held_ = {'W'};
    EXPECT_NEAR(Step(0.04), 900.0f * 0.04f, 0.01f);
    held_ = {'W', 'D'};
    EXPECT_NEAR(Step(0.04), 900.0f * 0.04f, 0.01f);
    held_ = {VK_DOWN, VK_LEFT, VK_SHIFT};
    EXPECT_NEAR(Step(0.04), 2500.0f * 0.04f, 0.01f);
    held_ = {'W', 'S'};  // cancel out
    EXPECT_EQ(Step(0.04), 0.0f);
}

TEST_F(Walk, ForwardFollowsTheYawAndTurnsTheCharacter) {
    app_->Camera.TopView = true;
    held_ = {VK_UP};
    Step(0.05);
    // Forward is (sin yaw, -cos yaw) on x and z.
    const D3DXVECTOR3 target = app_->Camera.Target;
    EXPECT_NEAR(target.x - 12800.0f, 45.0f * std::sin(0.4f), 0.01f);
    EXPECT_NEAR(target.z - 12800.0f, -45.0f * std::cos(0.4f), 0.01f);
    EXPECT_FALSE(app_->Camera.TopView);  // walking leaves the top view
    // From 180 degrees towards atan2(x, z) = 180 - 22.9: a 0.6 share of the turn.
    const float aim = std::atan2(std::sin(0.4f), -std::cos(0.4f)) * 180.0f / D3DX_PI;
    EXPECT_NEAR(app_->Camera.CharacterHeading, 180.0f + std::remainder(aim - 180.0f, 360.0f) * 0.6f, 0.01f);
}

TEST_F(Walk, CtrlTypingOrNoMapKeepsTheTargetStill) {
    held_ = {'W', VK_CONTROL};
    EXPECT_EQ(Step(0.04), 0.0f);
    held_ = {'W'};
    app_->TypedInspectorField = 2;
    EXPECT_EQ(Step(0.04), 0.0f);
    app_->TypedInspectorField = -1;
    app_->LibraryTab = 1;  // the objects tab shows the asset preview
    EXPECT_EQ(Step(0.04), 0.0f);
}

}  // namespace
}  // namespace qor
