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
// Side in pixels of each square preview picture taken of the armour, the weapon and the face.
constexpr int kPreviewSide = 512;

// The second test passes false and then expects only the refusal line and no presets file in the
// run's folder.
ScenarioSpec SpecularSpec(bool captureBesideProgram) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.captureBesideProgram = captureBesideProgram;
    spec.variables = {{L"REVIZER_CAPTURE_QUICK", L""}, {L"DIVOZE_CAPTURE_GFX_SPECULAR", L""}};
    return spec;
}

// The studio's client size for its outer size, without a scroll bar: page 3 fits.
SIZE StudioClient() {
    // AdjustWindowRectEx grows this empty rectangle by the caption frame, so its width and height
    // are what the frame adds; if it added 16 by 39, the 680 by 740 studio would give a 664 by 701
    // client.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
    return SIZE{kStudioWidth - (frame.right - frame.left), kStudioHeight - (frame.bottom - frame.top)};
}

// The number follows the first free line that starts with the key. With no such line, a failure is
// recorded and 0 is returned, so the callers' checks for more than 10 fail as well.
int ChangedPixels(const test::ScenarioReport& report, const std::string& part) {
    const std::string key = "specular_" + part + "_changed_pixels: ";
    for (const std::string& line : report.freeLines) {
        if (line.rfind(key, 0) == 0) return std::stoi(line.substr(key.size()));
    }
    ADD_FAILURE() << "no line " << key << "\n" << report.text;
    return 0;
}

// Every button fits in every language, so no line about a button's width is written.
test::ReportKeys SpecularKeys() {
    test::ReportKeys keys = test::Flags(
        {"specular_owned_preset_fixture", "specular_four_gfx_tabs", "specular_page_exposes_both_sliders",
         "specular_sliders_hide_on_character_tab", "specular_real_equipment_loaded",
         "specular_live_sliders_keep_independent_values", "specular_live_sliders_reach_both_renderers"});
    // Three flags per language follow the seven fixed ones, in the order the report must hold
    // them.
    for (const std::string& code : test::kReportLanguages) {
        for (const char* key : {"specular_labels_", "specular_tabs_fit_", "specular_capture_"}) {
            keys.push_back(test::Flag(key + code));
        }
    }
    keys = test::Keys({keys, test::Flags({"specular_preset_stores_both_strengths", "specular_preset_roundtrip",
                                          "specular_legacy_preset_keeps_reflections_off",
                                          "specular_reset_restores_default_strengths"})});
    // For the armour and then the weapon, two flags come first, then the free line with the count
    // of changed pixels that ChangedPixels reads.
    for (const std::string part : {"armor", "weapon"}) {
        keys = test::Keys({keys,
                           {test::Flag("specular_" + part + "_pixel_change"),
                            test::Flag("specular_" + part + "_off_restores_pixels"),
                            test::FreeLine("specular_" + part + "_changed_pixels: ")}});
    }
    return test::Keys(
        {keys, test::Flags({"specular_face_material_is_visible", "specular_face_pixels_stay_unchanged"})});
}

TEST(GfxSpecularScenario, ReflectionsReachArmourAndWeaponAndSpareTheFace) {
    ScenarioRun run(SpecularSpec(true));
    run.Run();

    const test::ScenarioReport report = run.ExpectReport(L".gfx-specular-checks.txt", SpecularKeys());
    // More than 10 pixels must change in each part, so a count that only just differs from zero
    // does not pass.
    EXPECT_GT(ChangedPixels(report, "armor"), 10);
    EXPECT_GT(ChangedPixels(report, "weapon"), 10);

    const SIZE studio = StudioClient();
    // One studio picture per language, each at the client size without a scroll bar.
    for (const wchar_t* language : LanguageCodes) {
        run.ExpectPicture(run.Beside(std::wstring(L".gfx-specular-") + language + L".png"), studio.cx, studio.cy);
    }
    for (const wchar_t* part : {L".armor", L".weapon"}) {
        // Off, on and off again for each part, so the last picture can be compared with the first.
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

    const test::ScenarioReport report =
        run.ExpectReport(L".gfx-specular-checks.txt", {test::Flag("specular_owned_preset_fixture").Is("0")});
    // The guard's line must be the whole report, ending in a carriage return and line feed, so no
    // other check ran after it.
    EXPECT_EQ(report.text, "specular_owned_preset_fixture=0\r\n");
    // The refused run never creates the presets file in its folder.
    EXPECT_FALSE(test::FileExists(run.Folder() + L"\\DivozeGfxPresets.ini"));
}

}  // namespace
}  // namespace qor
