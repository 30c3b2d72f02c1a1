#pragma once
// The key lists of the scenario reports that more than one test checks: the scenario's own test
// and the run of several scenarios on a user's own settings.

#include <cstddef>
#include <string>

#include "tests/editor/capture/ReportKeys.h"

namespace qor::test {

// The selection, tree tool and effect editor checks (".selection-effect-checks.txt").
inline ReportKeys SelectionEffectKeys() {
    return Keys(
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

// The new-map dialog checks (".new-map-checks.txt"): seven checks of the dialog per language,
// then one real project made, refused again and removed.
inline ReportKeys NewMapKeys() {
    ReportKeys keys = {Flag("fresh_rotate_inverted_pan_normal")};
    for (std::size_t language = 0; language < kReportLanguages.size(); ++language) {
        keys = Keys({keys, Flags({"default_2_by_2", "all_16_axis_choices", "create_button_localized",
                                  "localized_dialog_capture", "invalid_name_keeps_dialog_and_map",
                                  "escape_cancels_dialog", "cancel_changes_nothing"})});
    }
    return Keys(
        {keys, Flags({"enter_submits_dialog", "create_1_by_3_opens_new_map", "duplicate_name_keeps_original_map",
                      "original_test_map_restored", "only_owned_newmap_fixture_removed"})});
}

// The terrain view checks (".terrain-view-checks.txt"): the blend fixture's nine cases, the
// toggle, its labels per language and the scrolled panel.
inline ReportKeys TerrainViewKeys() {
    ReportKeys keys =
        Flags({"gpu_fixture_created", "gpu_fixture_textures", "transparent_dds_does_not_hide_floor_or_write_depth",
               "opaque_dds_keeps_depth_occlusion", "base_coat_ignores_zero_splat_mask_as_before",
               "opaque_layers_keep_smooth_splat_blend", "zero_overlay_mask_keeps_base",
               "transparent_overlay_keeps_base", "opaque_overlay_fills_base_hole_and_writes_depth",
               "partial_dds_alpha_blends", "dds_alpha_multiplies_splat_alpha", "terrain_default_on",
               "dungeon_terrain_on_capture", "terrain_button_toggles_off", "dungeon_terrain_off_capture",
               "terrain_button_toggles_on", "view_toggle_does_not_dirty_map", "terrain_export_capture_while_hidden"});
    for (std::size_t language = 0; language < kReportLanguages.size(); ++language) {
        keys = Keys({keys, Flags({"terrain_on_label_localized", "terrain_off_label_localized"})});
    }
    keys.push_back(Flag("terrain_and_character_reachable_when_scrolled"));
    return keys;
}

// The responsive layout checks ("responsive.txt", a fixed name in the capture folder). The
// scrolling steps need an inspector with a scroll range; a collapsed one has none, so there
// they must read 0.
inline ReportKeys ResponsiveLayoutKeys(bool inspectorScrolls = true) {
    const auto scrollStep = [inspectorScrolls](const char* key) {
        return inspectorScrolls ? Flag(key) : Flag(key).Is("0");
    };
    return {scrollStep("small_panel_has_scroll"),
            Flag("footer_links_separate"),
            Flag("footer_link_hit_test"),
            Flag("small_en_capture"),
            Flag("inspector_clip_restored"),
            scrollStep("wheel_scrolls_not_brush"),
            scrollStep("scrollbar_click"),
            scrollStep("lower_buttons_reachable"),
            scrollStep("scrolled_button_hit"),
            Flag("small_scrolled_capture"),
            Flag("footer_not_hidden_control"),
            Flag("small_de_capture"),
            Flag("empty_ad_capture"),
            Flag("placeholder_exact_size"),
            Flag("real_ad_capture"),
            Flag("active_banner_hides_placeholder"),
            Flag("loading_visible"),
            Flag("loading_map_and_stage"),
            Flag("loading_capture"),
            Flag("loading_releases_owner")};
}

}  // namespace qor::test
