// The GFX studio's reflection checks in one capture start on the client tree of the capture data
// root, and the refusal to run where the presets file is not the run's own.

#include <gtest/gtest.h>

#include <string>

#include "assets/WideText.h"
#include "core/Translation.h"
#include "demo/CaptureAssetRoot.h"
#include "editor/gfx/GfxPresets.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor {
namespace {

using test::ScenarioRun;
using test::ScenarioSpec;

constexpr int kStudioWidth = 680;
constexpr int kStudioHeight = 740;
constexpr int kPreviewSide = 512;

ScenarioSpec SpecularSpec(bool captureBesideProgram) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.captureBesideProgram = captureBesideProgram;
    spec.variables = {{L"REVIZER_CAPTURE_QUICK", L""}, {L"DIVOZE_CAPTURE_GFX_SPECULAR", L""}};
    return spec;
}

// The studio's client size for its outer size, without a scroll bar: page 3 fits.
SIZE StudioClient() {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
    return SIZE{kStudioWidth - (frame.right - frame.left), kStudioHeight - (frame.bottom - frame.top)};
}

int ChangedPixels(const test::ScenarioReport& report, const std::string& part) {
    const std::string key = "specular_" + part + "_changed_pixels: ";
    for (const std::string& line : report.freeLines) {
        if (line.rfind(key, 0) == 0) return std::stoi(line.substr(key.size()));
    }
    ADD_FAILURE() << "no line " << key << "\n" << report.text;
    return 0;
}

TEST(GfxSpecularScenario, ReflectionsReachArmourAndWeaponAndSpareTheFace) {
    ScenarioRun run(SpecularSpec(true));
    run.Run();

    const test::ScenarioReport report = run.ExpectReport(L".gfx-specular-checks.txt");
    EXPECT_EQ(report.entries.size(), 11u + 3u * 8u + 4u + 2u) << report.text;
    EXPECT_EQ(report.text.find("specular_tab_width_"), std::string::npos) << report.text;
    EXPECT_GT(ChangedPixels(report, "armor"), 10);
    EXPECT_GT(ChangedPixels(report, "weapon"), 10);

    const SIZE studio = StudioClient();
    for (const wchar_t* language : LanguageCodes) {
        run.ExpectPicture(run.Beside(std::wstring(L".gfx-specular-") + language + L".png"), studio.cx, studio.cy);
    }
    for (const wchar_t* part : {L".armor", L".weapon"}) {
        for (const wchar_t* state : {L"-specular-off.png", L"-specular-on.png", L"-specular-off-again.png"}) {
            run.ExpectPicture(run.Beside(std::wstring(part) + state), kPreviewSide, kPreviewSide);
        }
    }
    for (const wchar_t* state : {L".face-specular-off.png", L".face-specular-on.png"}) {
        run.ExpectPicture(run.Beside(state), kPreviewSide, kPreviewSide);
    }

    // The run ends with the preset saved again at the strengths the sliders were left at.
    const GfxState preset = ReadGfxPresetSection(run.Folder() + L"\\DivozeGfxPresets.ini", L"Preset:Specular QA");
    EXPECT_FLOAT_EQ(preset.ArmorSpecular, 0.35f);
    EXPECT_FLOAT_EQ(preset.WeaponSpecular, 1.7f);
}

TEST(GfxSpecularScenario, PresetsFileOutsideTheCaptureFolderStopsAtTheGuard) {
    ScenarioRun run(SpecularSpec(false));
    run.Run();

    const test::ScenarioReport report = test::ReadScenarioReport(run.Beside(L".gfx-specular-checks.txt"));
    ASSERT_TRUE(report.exists);
    EXPECT_EQ(report.text, "specular_owned_preset_fixture=0\r\n");
    EXPECT_FALSE(test::FileExists(run.Folder() + L"\\DivozeGfxPresets.ini"));
}

}  // namespace
}  // namespace qor
