// The object drag checks and the water and shadow checks, each in one start of the real editor
// on a copy of the capture map, and the guard that keeps both away from files that are not the
// run's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "assets/WideText.h"
#include "demo/CaptureAssetRoot.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor {
namespace {

namespace fs = std::filesystem;

using test::Flag;
using test::Keys;
using test::Prefixed;
using test::ReportKeys;
using test::ScenarioRun;
using test::ScenarioSpec;

// The object drag checks' report: the set-up, both views with every check of a view, the end.
ReportKeys ObjectDragViewKeys(const std::string& view) {
    ReportKeys keys = {Flag("_actual_mesh_and_tree_visible"), Flag("_real_geometry_grab_points"),
                       Flag("_off_pivot_grab"), Flag("_verified_empty_pixel"), Flag("_first_pick_matches"),
                       Flag("_tree_pick_matches"), Flag("_alt_arms_direct_drag"), Flag("_no_initial_pivot_snap"),
                       Flag("_click_only_no_edit"), Flag("_subthreshold_no_edit"), Flag("_selected_group_preserved"),
                       Flag("_group_preview_without_undo"), Flag("_group_offsets_preserved"),
                       Flag("_terrain_clearances_preserved"), Flag("_group_one_undo"),
                       Flag("_group_undo_restores_positions"), Flag("_group_redo_restores_positions"),
                       Flag("_moved_view_capture"), Flag("_unselected_hit_replaces_group"),
                       Flag("_single_drag_keeps_other_objects"), Flag("_tree_can_drag_directly"),
                       Flag("_return_to_grab_has_no_edit")};
    for (int n = 0; n < 5; ++n) keys.push_back(Flag("_empty_alt_bypasses_mode_" + std::to_string(n)));
    keys.push_back(Flag("_gfx_mode_never_drags_map"));
    keys.push_back(Flag("_ordinary_click_still_selects"));
    keys.push_back(Flag("_ordinary_click_no_transform"));
    for (int n = 0; n < 5; ++n) keys.push_back(Flag("_cancel_" + std::to_string(n) + "_restores_everything"));
    keys.push_back(Flag("_cancel_keeps_preexisting_dirty_flags"));
    return Prefixed(view, keys);
}

const ReportKeys kObjectDragKeys = Prefixed(
    "object_drag_",
    Keys({{Flag("isolated_configuration"), Flag("new_fixture"), Flag("catalog_ready"), Flag("building_fixture_asset"),
           Flag("tree_fixture_asset"), Flag("fixture_created"), Flag("fixture_saved_clean")},
          ObjectDragViewKeys("top"),
          ObjectDragViewKeys("perspective"),
          {Flag("model_and_property_sources_unchanged"), Flag("owned_fixture_removed")}}));

const char* const kLanguageCodes[] = {"en", "de", "tr", "ro", "pl", "pt", "es", "fr"};

// The water and shadow checks' report. The isolation guard comes first: the run saves the map
// and its shadows, so it refuses a map outside its own folder.
ReportKeys WaterShadowKeys() {
    ReportKeys keys = {Flag("isolated_configuration")};
    for (const char* code : kLanguageCodes) {
        keys.push_back(Flag(std::string("water_tools_label_") + code));
        keys.push_back(Flag(std::string("water_tools_capture_") + code));
    }
    for (const char* key :
         {"water_tools_activates_surface_brush", "water_tools_activates_eraser", "water_tools_escape_stops",
          "water_activation_keeps_perspective_camera", "water_brush_hover_in_perspective",
          "water_mouse_paints_in_perspective", "water_mouse_drag_extends_in_perspective",
          "water_perspective_preview_live", "capture_water_perspective", "water_perspective_mouse_undo",
          "water_perspective_mouse_redo", "water_mouse_erases_in_perspective", "water_perspective_erase_undo",
          "paint_real_water", "water_preview_live", "water_undo", "water_redo", "water_erase", "water_erase_undo",
          "real_object_for_shadow", "real_tree_for_shadow", "bake_gpu", "graphics_state_restored",
          "tree_loaded_for_shadow", "shadows_staged_not_written", "shadow_dds_and_raw",
          "shadow_has_silhouette_and_unshadowed_ground",
          // beside the water scenario's own checks: a stopped bake leaves the device as it was
          "stopped_bake_graphics_state_restored", "missing_caster_preserves_previous_bake",
          "missing_caster_preserves_previous_dds", "missing_caster_reports_id_and_sector",
          "missing_caster_reports_selected_resource_root", "missing_caster_does_not_write_shadow_file",
          "shadow_preview_live", "save_water_and_shadows", "reload_saved_map", "water_roundtrip", "shadow_saved_dds",
          "shadow_saved_raw", "backup_created", "capture_water_shadow"}) {
        keys.push_back(Flag(key));
    }
    return keys;
}

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;

ScenarioSpec OnCaptureMap(const wchar_t* selector, bool copyRoot, bool captureBesideProgram,
                          const wchar_t* map = kCaptureMap) {
    ScenarioSpec spec;
    spec.map = map;
    spec.variables = {{selector, L"1"}, {L"REVIZER_CAPTURE_QUICK", L""}};  // none of the default checks
    spec.copyRoot = copyRoot;
    spec.captureBesideProgram = captureBesideProgram;
    return spec;
}

// Folders left in the run folder by the scenario's fixture.
std::vector<std::wstring> FixtureFolders(const std::wstring& folder) {
    std::vector<std::wstring> found;
    std::error_code error;
    for (fs::directory_iterator it(fs::path(folder), error), end; !error && it != end; it.increment(error)) {
        const std::wstring name = it->path().filename().wstring();
        if (name.rfind(L"qor-", 0) == 0) found.push_back(name);
    }
    return found;
}

// Both views run every check and every flag is 1; the fixture map is gone afterwards and the
// opened map's files are as they were (the scenario works on its own fixture only).
TEST(ObjectDragChecks, EveryCheckPassesInBothViewsAndLeavesTheMapAlone) {
    ScenarioRun run(OnCaptureMap(L"DIVOZE_CAPTURE_OBJECT_DRAG", true, true));
    const std::wstring mapFolder = run.MapRoot() + L"\\" + kCaptureMap;
    const test::FolderHashes mapBefore = test::HashFolder(mapFolder);
    run.Run();

    run.ExpectReport(L".object-drag-checks.txt", kObjectDragKeys);
    run.ExpectPicture(run.Beside(L".drag-top.png"), kScreenWidth, kScreenHeight);
    run.ExpectPicture(run.Beside(L".drag-perspective.png"), kScreenWidth, kScreenHeight);
    EXPECT_TRUE(FixtureFolders(run.Folder()).empty());
    EXPECT_EQ(test::HashFolder(mapFolder), mapBefore);
}

// The water panel in every language with its picture, the mouse brush, the document's edits,
// both bakes and the save all pass on the run's copy of the map, which is then saved with its
// water, its shadow maps and a backup. The small capture map: the large one places an object
// without a property on purpose, on which every bake stops. The user keeps the left panel, home
// of the map tools panel, collapsed: the checks open it and it is collapsed again afterwards.
TEST(WaterShadowChecks, EveryCheckPassesOnTheRunsOwnCopyOfTheMap) {
    ScenarioRun run(OnCaptureMap(L"DIVOZE_CAPTURE_WATER_SHADOW", true, true, kCaptureSmallMap));
    const std::wstring settings = run.Folder() + L"\\DivozeMapEditor.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(L"UI", L"LeftPanelExpanded", L"0", settings.c_str()));
    run.Run();

    run.ExpectReport(L".water-shadow-checks.txt", WaterShadowKeys());
    test::Picture first;
    for (const char* code : kLanguageCodes) {
        const std::string key = code;
        const std::wstring path = run.Beside(L".water-tools-" + Utf8ToWide(key) + L".png");
        test::Picture picture;
        ASSERT_TRUE(test::ReadPng(path, picture)) << key;
        if (first.width == 0) first = picture;
        // The panel is one window whatever the language: every picture has its size.
        EXPECT_EQ(picture.width, first.width) << key;
        EXPECT_EQ(picture.height, first.height) << key;
    }
    EXPECT_GT(first.width, 200);
    EXPECT_GT(first.height, 200);
    run.ExpectPicture(run.Beside(L".water-perspective.png"), kScreenWidth, kScreenHeight);
    run.ExpectPicture(run.Beside(L".water-shadow.png"), kScreenWidth, kScreenHeight);
    wchar_t leftPanel[8] = {};
    GetPrivateProfileStringW(L"UI", L"LeftPanelExpanded", L"", leftPanel, 8, settings.c_str());
    EXPECT_STREQ(leftPanel, L"0");
}

// Without an isolated capture folder neither scenario touches anything: one guard line each.
// The water checks also refuse a map outside the program's folder (here the shared data root,
// which the run proves unchanged) even when the capture folder is the program's.
TEST(CaptureIsolationGuard, ScenariosThatWriteStopWithOneGuardLine) {
    struct Case {
        const char* name;
        const wchar_t* selector;
        bool captureBesideProgram;
        const wchar_t* suffix;
        const char* key;
    };
    const Case cases[] = {
        {"drag, capture in a subfolder", L"DIVOZE_CAPTURE_OBJECT_DRAG", false, L".object-drag-checks.txt",
         "object_drag_isolated_configuration"},
        {"water, map outside the program folder", L"DIVOZE_CAPTURE_WATER_SHADOW", true, L".water-shadow-checks.txt",
         "isolated_configuration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioRun run(OnCaptureMap(c.selector, false, c.captureBesideProgram));
        run.Run();
        run.ExpectReport(c.suffix, {Flag(c.key).Is("0")});
        EXPECT_TRUE(FixtureFolders(run.Folder()).empty());
    }
}

}  // namespace
}  // namespace qor
