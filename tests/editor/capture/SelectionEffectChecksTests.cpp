// The selection, tree tool and effect editor checks: one start of the real editor on the
// capture map, every section run to its end in a fixture of its own, the user's files kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/UserFiles.h"
#include "demo/CaptureAssetRoot.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor {
namespace {

namespace fs = std::filesystem;

using test::ScenarioRun;
using test::ScenarioSpec;

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;

// Every line the scenario writes when all goes well, in report order.
test::ReportKeys ExpectedKeys() {
    using test::Flag;
    using test::Flags;
    using test::Number;
    return test::Keys(
        {// selection checks
         Flags({"catalog_ready", "selection_fixture", "building_fixture_asset", "tree_fixture_asset"}),
         {Number("full_view_pick_ms").Within(0, 1e9)},
         Flags({"visible_mesh_and_tree_ids", "buried_mesh_not_selectable", "actual_geometry_pixels_found",
                "mesh_pick_far_from_origin_marker", "one_pixel_mesh_pick", "picking_restores_pipeline"}),
         {Number("one_pixel_pick_ms").Within(0, 1e9)},
         Flags({"click_replaces_selection", "ctrl_add", "ctrl_toggle_off", "ctrl_bypasses_active_brush",
                "shift_visible_rectangle", "whole_object_highlight_capture", "selection_does_not_modify_map",
                // tree tool checks
                "same_tree_action_wired", "same_trees_whole_map_without_buildings_or_deleted",
                "random_tree_action_wired", "tree_random_preserves_position_height_tilts_sectors",
                "tree_random_independent_angles", "tree_random_one_undo", "tree_random_leaves_buildings_deleted",
                "tree_random_undo_restores_all", "tree_random_redo_restores_all", "tree_random_save_reopen",
                "tree_inspector_capture",
                // effect editor checks
                "divoze_window_name", "embedded_application_icons", "mesh_shining_load",
                "mesh_shining_native_save_reload", "mesh_shining_original_assets_unchanged",
                "mesh_shining_scaled_sidecar_loaded", "weapon_shining_load", "palette_direct_color",
                "palette_brightness", "palette_tab_does_not_change_color", "palette_hex_color", "color_preset_saved",
                "color_preset_applied", "native_shining_save_reload", "shining_source_byte_identical",
                "effect_save_resets_factors", "mse_editor_neutral_reedit", "external_mse_change_guard",
                "external_mse_change_not_overwritten", "external_mse_reload", "overwrite_owned_mse_with_backup",
                "effect_backup_byte_identical", "color_preset_persists_reopen", "sparse_shining_visible_pixel_fit",
                // clean-up
                "owned_fixture_removed"})});
}

// The client size of the effect editor window: 932 x 654 with a tool window's caption.
SIZE EffectEditorClientSize() {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
    return SIZE{932 - (frame.right - frame.left), 654 - (frame.bottom - frame.top)};
}

TEST(SelectionEffectChecks, EverySectionPassesOnTheCaptureMapAndTheUserFilesStay) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.variables = {{L"REVIZER_CAPTURE_SELECTION_EFFECT_CHECKS", L""}, {L"REVIZER_CAPTURE_QUICK", L""}};
    ScenarioRun run(spec);
    // The user's own colour presets beside the program: the run writes its preset elsewhere.
    const std::wstring userPresets = UserFilePath(run.Folder(), UserFileKind::kEffectColors);
    const std::string userPresetBytes = "Mein Blau\t0.1 0.2 0.9\r\n";
    ASSERT_TRUE(test::WriteFileBytes(userPresets, userPresetBytes));
    run.Run();  // also proves the asset root, the mesh effect and the weapon effect unchanged

    run.ExpectReport(L".selection-effect-checks.txt", ExpectedKeys());

    run.ExpectPicture(run.Beside(L".selection.png"), kScreenWidth, kScreenHeight);
    run.ExpectPicture(run.Beside(L".trees.png"), kScreenWidth, kScreenHeight);
    const SIZE editor = EffectEditorClientSize();
    run.ExpectPicture(run.Beside(L".effect-editor.png"), editor.cx, editor.cy);
    run.ExpectPicture(run.CapturePath(), kScreenWidth, kScreenHeight);

    EXPECT_EQ(test::ReadFileBytes(userPresets), userPresetBytes);
    for (const auto& entry : fs::directory_iterator(fs::path(run.CapturePath()).parent_path())) {
        EXPECT_NE(entry.path().filename().wstring().rfind(L"qor-selection-effect-", 0), 0u)
            << "fixture left: " << WideToUtf8(entry.path().wstring());
    }
}

}  // namespace
}  // namespace qor
