// The map browser checks and the feedback-fix checks, each in one start of the real editor, and
// the proof that neither leaves its fake favourites or settings in the user files beside the
// program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "demo/CaptureAssetRoot.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor {
namespace {

using test::ScenarioRun;
using test::ScenarioSpec;

ScenarioSpec OnCaptureMap(const wchar_t* selector, bool copyRoot, bool captureBesideProgram) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.variables = {{selector, L"1"}, {L"REVIZER_CAPTURE_QUICK", L""}};  // none of the default checks
    spec.copyRoot = copyRoot;
    spec.captureBesideProgram = captureBesideProgram;
    return spec;
}

const test::ReportKeys kMapBrowserKeys = test::Prefixed(
    "map_browser_",
    test::Flags({"fixture_scrolls", "star_add_keeps_position", "star_remove_keeps_position", "objects_roundtrip",
                 "objects_loading_render_roundtrip", "repeated_roundtrips", "active_maps_button_keeps_position",
                 "first_favorites_starts_at_top", "all_maps_keeps_separate_position",
                 "favorites_keeps_separate_position", "favorite_removal_keeps_viewport",
                 "removed_preceding_row_keeps_anchor", "favorite_removal_clamps_end", "empty_favorites_clamps_to_zero",
                 "first_own_maps_starts_at_top", "resources_keeps_separate_position",
                 "own_maps_keeps_separate_position", "own_maps_objects_roundtrip", "changed_search_starts_at_top",
                 "search_objects_roundtrip", "active_maps_keeps_search", "empty_search_clamps_to_zero"}));

// The feedback-fix checks in every language and every mouse and pan inversion combination.
test::ReportKeys FeedbackKeys() {
    using test::Flag;
    test::ReportKeys keys = {Flag("isolated_configuration")};
    for (const std::string& code : test::kReportLanguages) {
        for (const char* key : {"object_drag_help_localized_", "object_drag_help_keeps_seven_rows_",
                                "object_drag_help_capture_"}) {
            keys.push_back(Flag(key + code));
        }
    }
    keys.push_back(Flag("lowercase_default_off"));
    for (const std::string& code : test::kReportLanguages) {
        for (const char* key : {"settings_labels_", "settings_controls_fit_", "settings_capture_"}) {
            keys.push_back(Flag(key + code));
        }
    }
    keys = test::Keys(
        {keys, test::Flags({"output_option_hides_on_general", "lowercase_setting_saved", "lowercase_setting_reloaded",
                            "lowercase_output_saved", "lowercase_output_bytes_unchanged",
                            "only_generated_names_lowercased", "default_output_saved", "default_export_case_preserved",
                            "existing_mixed_case_output_rejected", "rejected_output_keeps_existing_bytes",
                            "environment_copy_saved", "environment_copy_paths_match_lowercase",
                            "perspective_east_is_screen_right", "perspective_south_is_screen_down",
                            "walking_forward_and_right_match_view"})});
    const char* const labels[] = {"_horizontal_normal_vertical_normal", "_horizontal_normal_vertical_inverted",
                                  "_horizontal_inverted_vertical_normal", "_horizontal_inverted_vertical_inverted"};
    for (const std::string label : labels) {
        for (const char* view : {"map_orbit", "gfx_orbit", "asset_orbit"}) {
            keys.push_back(Flag(view + label + "_legacy_horizontal_feel"));
            keys.push_back(Flag(view + label + "_vertical_unchanged"));
        }
    }
    keys.push_back(Flag("middle_pan_uses_correct_camera_basis"));
    for (const std::string label : labels) keys.push_back(Flag("middle_pan_unchanged" + label));
    keys = test::Keys({keys, test::Flags({"effect_preview_window_created", "effect_preview_legacy_horizontal_feel",
                                          "effect_preview_vertical_unchanged", "map_data_not_modified",
                                          "saved_horizontal_inversion_preserved",
                                          "saved_vertical_inversion_preserved"})});
    return test::Prefixed("feedback_", keys);
}

// A favourites file as a user would have it: unsorted, with a byte order mark, so that any save
// (which sorts and drops the mark) shows in its bytes.
const std::string kUserMapFavorites = "\xEF\xBB\xBFz:\\maps\\zeta\r\nc:\\maps\\alpha\r\n";

// Every view of the generated list keeps its own position, and the star clicks, which save
// through the normal path, leave the user's favourites file as it was, without a backup. The
// same start asks for the feedback-fix checks with the capture outside the program's folder:
// they write their guard line alone and no output.
TEST(MapBrowserChecks, EveryViewKeepsItsPositionAndTheFavouritesFileIsKept) {
    ScenarioSpec spec = OnCaptureMap(L"DIVOZE_CAPTURE_MAP_BROWSER", false, false);
    spec.variables.push_back({L"DIVOZE_CAPTURE_FEEDBACK_FIXES", L"1"});
    ScenarioRun run(spec);
    const std::wstring favorites = run.Folder() + L"\\DivozeMapFavorites.txt";
    ASSERT_TRUE(test::WriteFileBytes(favorites, kUserMapFavorites));
    run.Run();

    run.ExpectReport(L".map-browser-checks.txt", kMapBrowserKeys);
    EXPECT_EQ(test::ReadFileBytes(favorites), kUserMapFavorites);
    EXPECT_FALSE(std::filesystem::exists(favorites + L".bak"));
    EXPECT_FALSE(std::filesystem::exists(run.Folder() + L"\\projects"));

    run.ExpectReport(L".feedback-checks.txt", {test::Flag("feedback_isolated_configuration").Is("0")});
    const std::filesystem::path captureFolder = std::filesystem::path(run.CapturePath()).parent_path();
    for (const wchar_t* output : {L"CasePreservedOutputRoot", L"DefaultExportNames", L"EnvironmentCopyRoot"}) {
        EXPECT_FALSE(std::filesystem::exists(captureFolder / output));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(run.Folder()) / output));
    }
}

// Every check in every language and every inversion combination passes; the outputs stay in the
// capture folder where the checks put them, and the settings the user had (both mouse axes
// not inverted, against the defaults) are those of the file after the run. The exit of the
// editor saves its settings anyway, so the file is compared by its values.
TEST(FeedbackFixChecks, EveryCheckPassesAndTheUserSettingsSurvive) {
    ScenarioRun run(OnCaptureMap(L"DIVOZE_CAPTURE_FEEDBACK_FIXES", false, true));
    const std::wstring settings = run.Folder() + L"\\DivozeMapEditor.ini";
    const std::wstring favorites = run.Folder() + L"\\DivozeMapFavorites.txt";
    ASSERT_TRUE(test::WriteFileBytes(
        settings, test::ReadFileBytes(settings) + "[Input]\r\nInvertMouseHorizontal=0\r\nInvertMouseVertical=0\r\n"));
    ASSERT_TRUE(test::WriteFileBytes(favorites, kUserMapFavorites));
    run.Run();

    run.ExpectReport(L".feedback-checks.txt", FeedbackKeys());
    for (const char* key : {"InvertMouseHorizontal", "InvertMouseVertical"}) {
        EXPECT_EQ(GetPrivateProfileIntW(L"Input", Utf8ToWide(key).c_str(), 7, settings.c_str()), 0u) << key;
    }
    EXPECT_EQ(GetPrivateProfileIntW(L"Output", L"LowercaseFileNames", 7, settings.c_str()), 0u);
    EXPECT_EQ(test::ReadFileBytes(favorites), kUserMapFavorites);

    // Each page's picture has the window's size in every language.
    for (const wchar_t* page : {L".object-help-", L".settings-output-"}) {
        test::Picture first;
        for (const wchar_t* code : {L"en", L"de", L"tr", L"ro", L"pl", L"pt", L"es", L"fr"}) {
            test::Picture picture;
            ASSERT_TRUE(test::ReadPng(run.Beside(page + std::wstring(code) + L".png"), picture)) << WideToUtf8(code);
            if (first.width == 0) first = picture;
            EXPECT_EQ(picture.width, first.width);
            EXPECT_EQ(picture.height, first.height);
        }
        EXPECT_GT(first.width, 400);
        EXPECT_GT(first.height, 300);
    }
    const std::string payload("DDS data\x00\x81\x41\x00", 12);
    const std::wstring folder = run.Folder();
    EXPECT_EQ(test::ReadFileBytes(folder + L"\\CasePreservedOutputRoot\\capture_map\\textures\\example.dds"), payload);
    EXPECT_EQ(test::ReadFileBytes(folder + L"\\DefaultExportNames\\capture_map\\Textures\\Example.DDS"), payload);
    EXPECT_NE(test::ReadFileBytes(folder + L"\\EnvironmentCopyRoot\\capture_map\\environment.msenv")
                  .find("textures/sky.dds"),
              std::string::npos);
}

}  // namespace
}  // namespace qor
