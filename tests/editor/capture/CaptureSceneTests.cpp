// The real editor in capture mode on the capture data root, one start per test: the map summary
// with the test banner, and each inline scene checked in the picture it prepares.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/WideText.h"
#include "demo/CaptureAssetRoot.h"
#include "editor/ui/UiPalette.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/editor/capture/ScenarioRun.h"
#include "tests/support/GifFixtures.h"

namespace qor {
namespace {

using test::Picture;
using test::ScenarioRun;
using test::ScenarioSpec;

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;
constexpr std::uint32_t kPanel = 0xFF171D26u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;

// The main window's layout at the capture size, with the panels as a scene leaves them.
std::unique_ptr<EditorApp> CaptureLayout(bool leftExpanded = true, bool rightExpanded = true, int libraryTab = 0) {
    auto layout = MakeQuietApp();
    layout->ClientWidth = kScreenWidth;
    layout->ClientHeight = kScreenHeight;
    layout->LeftPanelExpanded = leftExpanded;
    layout->RightPanelExpanded = rightExpanded;
    layout->LibraryTab = libraryTab;
    layout->LayoutUi();
    return layout;
}

ScenarioSpec OnCaptureMap(test::EnvironmentVariables variables) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.variables = std::move(variables);
    spec.variables.push_back({L"REVIZER_CAPTURE_QUICK", L""});  // none of the default checks
    return spec;
}

// The map summary names exactly what the capture map places and the scene cache loaded, and
// the test banner fills the header strip of the saved frame.
TEST(CaptureScenario, QuickSummaryAndBannerOnTheCaptureMap) {
    // Green with a blue square at (1, 1) .. (40, 40).
    test::GifFrame frame = test::FullGifFrame(414, 60, 1);
    frame.innerSize = 40;
    frame.inner = 2;
    const std::vector<std::uint8_t> gif = test::BuildGif(414, 60, {frame});
    ScenarioRun run(OnCaptureMap({}));
    const std::wstring gifPath = run.Folder() + L"\\banner.gif";
    ASSERT_TRUE(test::WriteFileBytes(gifPath, std::string(gif.begin(), gif.end())));
    run.AddVariable(L"REVIZER_CAPTURE_BANNER", gifPath);
    run.Run();

    const CaptureMapContent content = DescribeCaptureMap();
    // A report opened by start-up is a text-mode stream: every line ends in CR LF.
    const std::string text = test::ReadFileBytes(run.Beside(L".map.txt"));
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "a line without CR LF: " << text.substr(at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 3 + content.models.size()) << text;
    EXPECT_EQ(lines[0], "loaded_models=" + std::to_string(content.models.size())) << text;
    EXPECT_EQ(lines[1], "failed_or_missing_properties=" + std::to_string(content.missingProperties)) << text;
    EXPECT_EQ(lines[2], "objects=" + std::to_string(content.objects)) << text;
    std::set<std::string> expected;
    for (const CaptureMapContent::Model& model : content.models) {
        expected.insert("model_" + std::to_string(model.id) + "_triangles=" + std::to_string(model.triangles));
    }
    EXPECT_EQ(std::set<std::string>(lines.begin() + 3, lines.end()), expected) << text;

    const Picture picture = run.ExpectPicture(run.CapturePath(), kScreenWidth, kScreenHeight);
    ASSERT_FALSE(picture.pixels.empty());
    const auto layout = CaptureLayout();
    const int left = static_cast<int>(layout->BannerRect.left);
    const int top = static_cast<int>(layout->BannerRect.top);
    ASSERT_EQ(static_cast<int>(layout->BannerRect.right) - left, 414);
    EXPECT_EQ(picture.At(left + 1, top + 1), 0xFF0000FFu);
    EXPECT_EQ(picture.At(left + 40, top + 40), 0xFF0000FFu);
    EXPECT_EQ(picture.At(left + 41, top + 41), kGreen);
    EXPECT_EQ(picture.At(left + 413, top + 59), kGreen);
}

// The class base of the root with the sample sword in its hand, alone in front of the green
// screen in the 3D view's own picture.
TEST(CaptureScenario, GfxSceneShowsTheWarriorWithTheSword) {
    ScenarioRun run(OnCaptureMap({{L"REVIZER_CAPTURE_GFX", L"green"}}));
    run.Run();
    const auto layout = CaptureLayout();
    const int width = static_cast<int>(layout->ViewportRect.right - layout->ViewportRect.left);
    const int height = static_cast<int>(layout->ViewportRect.bottom - layout->ViewportRect.top);
    const Picture picture = run.ExpectPicture(run.Beside(L".gfx.png"), width, height);
    ASSERT_FALSE(picture.pixels.empty());

    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (picture.At(x, y) == kGreen) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, 0) << "nothing but the green screen";
    EXPECT_GT(bottom - top, height / 5) << "the character stands tall in the view";
    // At the legs only the body; at the hand the sword reaches far beside it.
    const auto span = [&](int y) {
        int from = width, to = -1;
        for (int x = 0; x < width; ++x) {
            if (picture.At(x, y) != kGreen) from = std::min(from, x), to = std::max(to, x);
        }
        return to - from + 1;
    };
    const int body = span(top + (bottom - top) * 7 / 8);
    ASSERT_GT(body, 0);
    EXPECT_GT(bottom - top, 2 * body);
    EXPECT_GT(2 * (right - left + 1), 3 * body) << "no sword beside the body";
}

// Both side panels collapse to their strips in the saved frame, and the settings file of the
// run keeps them collapsed.
TEST(CaptureScenario, LayoutSceneCollapsesBothPanels) {
    ScenarioRun run(OnCaptureMap({{L"REVIZER_CAPTURE_LAYOUT", L"both"}}));
    run.Run();
    const Picture picture = run.ExpectPicture(run.CapturePath(), kScreenWidth, kScreenHeight);
    ASSERT_FALSE(picture.pixels.empty());
    const auto expanded = CaptureLayout();
    const auto collapsed = CaptureLayout(false, false);
    const int y = kScreenHeight * 2 / 3;
    const int leftStrip = static_cast<int>(collapsed->LeftPanelRect.right) / 2;
    const int rightStrip = static_cast<int>((collapsed->RightPanelRect.left + collapsed->RightPanelRect.right) / 2);
    EXPECT_EQ(picture.At(leftStrip, y), kPanel);
    EXPECT_EQ(picture.At(rightStrip, y), kPanel);
    // Where the panels were, the view.
    EXPECT_NE(picture.At(static_cast<int>(expanded->LeftPanelRect.right) - 20, y), kPanel);
    EXPECT_NE(picture.At(static_cast<int>(expanded->RightPanelRect.left) + 20, y), kPanel);
    const std::string settings = test::ReadProfileFileText(run.Folder() + L"\\DivozeMapEditor.ini");
    EXPECT_NE(settings.find("LeftPanelExpanded=0"), std::string::npos) << settings;
    EXPECT_NE(settings.find("RightPanelExpanded=0"), std::string::npos) << settings;
}

// The brush panel shows the noise tool active, the other tools not, and the holes slider.
TEST(CaptureScenario, NoiseSceneActivatesTheNoiseBrush) {
    ScenarioRun run(OnCaptureMap({{L"REVIZER_CAPTURE_NOISE", L""}}));
    run.Run();
    const Picture picture = run.ExpectPicture(run.CapturePath(), kScreenWidth, kScreenHeight);
    ASSERT_FALSE(picture.pixels.empty());
    auto layout = CaptureLayout();
    layout->TerrainBrushOn = true;
    layout->Brush.Tool = 4;
    layout->LayoutUi();
    ASSERT_EQ(layout->BrushToolRects.size(), 5u);
    ASSERT_TRUE(layout->NoiseBrushShown);
    const auto inside = [&](const UiRect& r) {
        return picture.At(static_cast<int>(r.left) + 3, static_cast<int>(r.top) + 3);
    };
    EXPECT_EQ(inside(layout->BrushToolRects[4]), UiPalette::Active);
    for (int tool = 0; tool < 4; ++tool) EXPECT_EQ(inside(layout->BrushToolRects[tool]), UiPalette::Button) << tool;
    // The holes slider's filled track, drawn only for the noise tool.
    const UiRect& holes = layout->HolesSliderRect;
    EXPECT_NE(picture.At(static_cast<int>(holes.left) + 2, static_cast<int>((holes.top + holes.bottom) / 2)),
              UiPalette::Panel);
}

// The top view's own controls are drawn over the view, shown only while it is on.
TEST(CaptureScenario, OverviewSceneSwitchesToTheTopView) {
    ScenarioRun run(OnCaptureMap({{L"REVIZER_CAPTURE_OVERVIEW", L""}}));
    run.Run();
    const Picture picture = run.ExpectPicture(run.CapturePath(), kScreenWidth, kScreenHeight);
    ASSERT_FALSE(picture.pixels.empty());
    const auto layout = CaptureLayout();
    for (const UiRect& button : layout->TopViewButtonRects) {
        EXPECT_EQ(picture.At(static_cast<int>(button.left) + 3, static_cast<int>(button.top) + 3), UiPalette::Button)
            << button.left << "," << button.top;
    }
}

// The marker effect stands as the placement preview beside the camera target, on open ground
// and close enough for the fog to leave its flat magenta, wherever the display's pointer rests.
TEST(CaptureScenario, EffectSceneShowsThePlacementPreview) {
    ScenarioRun run(OnCaptureMap({{L"REVIZER_CAPTURE_CAMERA", L"30000 10000 2500 0.6 0.5"},
                                  {L"REVIZER_CAPTURE_EFFECT", kCaptureMarkerEffectPath}}));
    run.Run();
    const Picture picture = run.ExpectPicture(run.CapturePath(), kScreenWidth, kScreenHeight);
    ASSERT_FALSE(picture.pixels.empty());
    const auto layout = CaptureLayout();
    int marker = 0;
    for (int y = static_cast<int>(layout->ViewportRect.top); y < static_cast<int>(layout->ViewportRect.bottom); ++y) {
        for (int x = static_cast<int>(layout->ViewportRect.left); x < static_cast<int>(layout->ViewportRect.right);
             ++x) {
            const std::uint32_t p = picture.At(x, y);
            marker += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) > 200;
        }
    }
    EXPECT_GT(marker, 50) << "no magenta of the marker effect in the view";
}

// The one row of the objects list that carries the selection colour at its left edge in the
// saved frame: its index among the visible rows, or -1 when no row or a band of another
// height has that colour.
int SelectedLibraryRow(const ScenarioRun& run) {
    const Picture picture = run.ExpectPicture(run.CapturePath(), kScreenWidth, kScreenHeight);
    if (picture.pixels.empty()) return -1;
    // The objects tab as the run shows it: the built-in collection listed above the rows.
    auto layout = CaptureLayout(true, true, 1);
    test::TempFolder folder;
    layout->Catalogue.LoadFavorites(folder / L"DivozeFavorites.txt");
    const int top = static_cast<int>(layout->LibraryListTop());
    const int pitch = static_cast<int>(layout->LibraryRowHeight());
    int first = -1, last = -1;
    for (int y = 0; y < picture.height; ++y) {
        if (picture.At(11, y) != UiPalette::SelectedRow) continue;
        if (first < 0) first = y;
        last = y;
    }
    if (first < top || (first - top) % pitch != 0) return -1;
    EXPECT_EQ(last - first + 1, pitch - 2) << "one row, from " << first << " to " << last;
    return (first - top) / pitch;
}

TEST(CaptureScenario, BrowserSceneSelectsTheSearchedObject) {
    ScenarioRun run(OnCaptureMap({{L"REVIZER_CAPTURE_BROWSER", L"objects"}}));
    run.Run();
    EXPECT_EQ(SelectedLibraryRow(run), 0);
}

// The id is read as far as it is a number; its entry is the only row the id search lists.
TEST(CaptureScenario, AssetSceneSelectsTheEntryOfItsId) {
    ScenarioRun run(OnCaptureMap({{L"REVIZER_CAPTURE_ASSET", std::to_wstring(kCaptureTowerId) + L"x"}}));
    run.Run();
    EXPECT_EQ(SelectedLibraryRow(run), 0);
}

// The effects list with the water wheel selected, wherever its row is; the trees list with its
// first row selected.
TEST(CaptureScenario, BrowserSceneSelectsTheWaterwheelEffect) {
    ScenarioRun run(OnCaptureMap({{L"REVIZER_CAPTURE_BROWSER", L"effects"}}));
    run.Run();
    EXPECT_GE(SelectedLibraryRow(run), 0);
}

TEST(CaptureScenario, BrowserSceneSelectsTheFirstTree) {
    ScenarioRun run(OnCaptureMap({{L"REVIZER_CAPTURE_BROWSER", L"trees"}}));
    run.Run();
    EXPECT_EQ(SelectedLibraryRow(run), 0);
}

}  // namespace
}  // namespace qor
