/*
 * Builds the expected keys of the default checks' report as ordered key lists: DefaultEditingKeys,
 * UiCheckKeys and WorkspaceKeys each build their own list, and ChecksReportKeys chains them in
 * that order. DefaultCheckData is the one input that changes the list: it either drops whole
 * groups of flags or changes what value one flag is expected to have. kChecksAnswers lists the
 * answers a default run is expected to give to the prompts that come up along the way. Callers
 * pass both to the report comparison of a run, as the default-check tests do.
 */
#pragma once
// The report of the default checks (".checks.txt"): the editing checks, the UI checks section by
// section, then the workspace checks, each in the order the checks write their lines.

#include <string>

#include "tests/editor/capture/ReportKeys.h"

namespace qor::test {

// What the data of a run gives the editing checks: a catalogue entry to place, texture slots to
// paint with. Without them their lines are left out and the duplicate check says 0.
struct DefaultCheckData {
    // False when the run's catalogue has no entry to place. It removes the two placement flags and
    // the UI group of object and map tab checks. It keeps duplicate_object_hidden, which is then
    // expected to read "0".
    bool placeable = true;
    // False when the map has no texture slots. It removes only the six texture-paint flags; every
    // other editing line stays.
    bool textures = true;
};

// Each Keys call rebuilds the list with new keys appended at the end, so the order of the
// statements is the order of the report lines. With both data fields true this gives 10 + 5 + 2 +
// 6 + 3 = 26 keys; with both false it gives 10 + 5 + 3 = 18.
inline ReportKeys DefaultEditingKeys(const DefaultCheckData& data) {
    // The ten flags the editing checks write first, before any count.
    ReportKeys keys = Flags({"default_selection_no_terrain_edit", "brush_click_toggle", "radius_slider",
                             "strength_slider", "noise_count_slider_max", "noise_count_slider_min", "panels_collapse",
                             "panels_reopen", "idle_pose_changes", "hair_shared_pose"});
    // Four counts follow the water flag, whose line also carries a vertex count. The duplicate
    // check stays in the list whatever the data, so its place among the lines does not move; only
    // its expected value drops to "0" when nothing is placeable.
    keys = Keys({keys,
                 {FlagWithCount("water_scaled_height", "vertices"), Number("tree_instances"), Number("shadow_sectors"),
                  Number("effect_instances"),
                  data.placeable ? Flag("duplicate_object_hidden") : Flag("duplicate_object_hidden").Is("0")}});
    // Placement lines come after the duplicate check and before the texture lines, and only when a
    // catalogue entry can be placed.
    if (data.placeable) keys = Keys({keys, Flags({"placement_button_and_click", "placement_undo"})});
    // The texture-paint lines need at least one texture slot on the map.
    if (data.textures) {
        keys = Keys({keys, Flags({"texture_selection_auto_paint", "texture_reselect_keeps_paint_enabled",
                                  "texture_switch_keeps_paint_and_changes_slot",
                                  "texture_favorites_selection_no_palette_edit", "texture_paint_click_drag",
                                  "texture_paint_undo"})});
    }
    // The loader lines close the editing section whatever the data holds, so they follow directly
    // on the counts when both groups are left out.
    return Keys({keys,
                 {FlagWithCount("waterfall_emitter_load", "emitters"), FlagWithCount("mde_mesh_load", "meshes"),
                  Flag("middle_pan_grounded")}});
}

// The UI checks; without the test object the object and map tab lines are left out, Goto stays.
inline ReportKeys UiCheckKeys(const DefaultCheckData& data) {
    // The help, overview, navigation, inspector and text-rendering flags, which the UI section
    // always writes first.
    const ReportKeys frame = Flags(
        {"dark_help_capture", "help_navigation_editing_maps_pages", "dark_help_navigation_capture",
         "dark_help_maps_capture", "help_close_button", "overview_wheel_zoom_keeps_top_view",
         "overview_middle_pan_keeps_top_view", "overview_fit_button", "history_buttons_below_main_navigation",
         "navigation_effects_next_to_objects_help_rightmost", "inspector_texture_switch", "inspector_textures_capture",
         "inspector_terrain_switch", "character_toggle_under_display_options", "text_sample_capture",
         "text_pixel_aligned_despite_scene_state", "text_grayscale_antialias", "text_texture_cached",
         "dungeon_block_gr2_bounds_visibility"});
    // Library and fixture flags, written whether or not a placeable object exists.
    const ReportKeys libraryFixture = Flags(
        {"property_name_prefix_search", "object_scrollbar_drag", "object_list_zoom", "texture_list_zoom",
         "plain_C_does_not_hide_character", "owned_fixture_created", "map_texture_slot_remove",
         "map_texture_slot_remove_undo", "history_redo_button", "texture_folder_remove_keeps_dds",
         "default_favorites_folder_protected", "object_effect_folder_remove_keeps_assets"});
    const ReportKeys objectsAndTabs = Flags(
        {"transform_rows_height_rotation_tilts_position_y_x", "object_height_numeric_inspector",
         "object_group_rotation", "single_object_chooser_capture", "overlapping_group_choose_single_object",
         "object_chooser_closes_on_undo", "compact_object_inspector_capture", "mouse_bound_drag_commits_one_undo",
         "drag_undo_restores_original_group", "autosave_skips_uncommitted_drag",
         "drag_escape_restores_position_and_dirty_state", "object_ground_snap", "object_group_move",
         "object_group_delete", "object_delete_undo", "delete_key", "two_tabs_restore_camera", "cross_tab_group_paste",
         "cross_tab_group_paste_undo", "two_tabs_unsaved_selection"});
    // Goto and autosave flags, kept even without the test object.
    const ReportKeys gotoKeys = Flags({"goto_local_coordinates", "goto_reject_outside_map", "autosave_default_off"});
    // Attribute brush, water and PvP colour rules, mouse and middle-pan settings, and the
    // environment staging flags, written as one unconditional block.
    const ReportKeys attributeEnvironment = Flags(
        {"attribute_brush_edit", "attribute_brush_selective_erase", "block_water_mixed_color_with_water_filter",
         "block_water_mixed_color_with_block_filter", "attribute_mask_cached",
         "water_erase_preserves_block_and_hides_water", "attribute_undo_invalidates_mask",
         "no_pvp_replaces_block_water_yellow", "block_replaces_no_pvp_red", "water_only_blue",
         "mouse_inversion_both_axes", "mouse_inversion_setting_checkbox", "ui_block_water_combination",
         "ui_no_pvp_exclusive", "ui_block_disables_no_pvp", "reserved_bit_not_editable",
         "middle_pan_four_independent_axis_settings", "middle_pan_settings_persist", "dark_tools_capture",
         "environment_private_staging", "environment_private_save", "atlas_minimap_native_dds"});
    // New-map dialog and map-favourite flags. They end with removing the owned fixture that
    // libraryFixture reports as created.
    const ReportKeys newMapFavorites = Flags(
        {"custom_size_dialog_capture", "custom_size_1_by_3", "new_map_auto_loaded_active_tab", "new_map_auto_own_maps",
         "own_map_favorite_filter", "map_favorites_persist_utf8", "map_favorite_remove", "own_maps_filter",
         "resource_maps_filter", "resource_map_favorite_filter", "owned_new_map_removed", "owned_fixture_removed"});
    // gfxStudio is assembled in several steps because part of its names are generated.
    ReportKeys gfxStudio;
    // Race-major order: gfx_race_0_female_0, gfx_race_0_female_1, …, gfx_race_3_female_1, eight
    // flags in all.
    for (int race = 0; race < 4; ++race) {
        for (int female = 0; female < 2; ++female) {
            gfxStudio.push_back(Flag("gfx_race_" + std::to_string(race) + "_female_" + std::to_string(female)));
        }
    }
    gfxStudio = Keys({gfxStudio, Flags({"gfx_all_races_loaded", "gfx_idle_poses_change"})});
    // Six keys for each of the three armour ids, eighteen in all, kept in the order of the ids.
    // The rest-difference key is a number limited to the range 0 to 0.01 rather than a flag.
    for (const std::string id : {"45191", "45212", "45215"}) {
        const std::string armour = "female_warrior_armor_" + id;
        // The rest difference is a measurement: the armour's rest pose is the skeleton's.
        gfxStudio = Keys({gfxStudio,
                          {Flag(armour), Flag(armour + "_animated"), Number(armour + "_rest_difference").Within(0, 0.01),
                           Flag(armour + "_capture"), Flag(armour + "_wedding_animation"),
                           Flag(armour + "_wedding_capture")}});
    }
    // The remaining studio flags, then the NPC list count, which must be at least 1, and its
    // model-load flag.
    gfxStudio = Keys({gfxStudio,
                      Flags({"gfx_msm_armor_skin_binding", "gfx_msm_hair_skin_binding", "gfx_weapon_hand_bone",
                             "gfx_preset_round_trip", "gfx_greenscreen_controls", "gfx_configurable_root",
                             "gfx_msm_choice_matches_skin_variant", "gfx_invalid_root_rejected",
                             "gfx_compact_window_height", "owner_draw_checkbox_mouse_toggles_and_notifies",
                             "owner_draw_checkbox_space_toggles_and_notifies", "owner_draw_checkbox_bm_click_toggles",
                             "gfx_page_0_capture", "gfx_page_1_capture", "gfx_page_2_capture",
                             "gfx_character_animation_npc_pages_separate", "dark_gfx_capture"}),
                      {Number("gfx_npclist_entries").Within(1, 1e9), Flag("gfx_npclist_model_load")}});
    // The catalogue tabs mix flags with measured numbers. The timings may be any value from 0 up;
    // the slice count must be at least 1. The unrenderable-effects walk line is text that must
    // read "hidden".
    const ReportKeys catalogueTabs = Keys(
        {{Number("texture_tab_reopen_average_ms").Within(0, 1e9)},
         Flags({"map_textures_no_full_directory_scan", "texture_one_thumbnail_per_frame",
                "texture_catalog_incremental_complete"}),
         {Number("texture_catalog_entries"), Number("texture_catalog_expected_dds"),
          Number("texture_catalog_slices").Within(1, 1e9), Number("texture_catalog_largest_slice_ms").Within(0, 1e9)},
         Flags({"texture_catalog_reopen_cached", "separate_effects_tab", "effect_live_preview",
                "unrenderable_effects_hidden"}),
         // Beside the lines of the walk's check: how the walk ended and over how many effects.
         {Text("unrenderable_effects_walk").Is("hidden"), Number("unrenderable_effects_candidates").Within(1, 1e9)},
         Flags({"effect_deco00_visible_after_sampler_fix", "effect_dragonfire_grass_2_visible_after_sampler_fix",
                "empty_mse_has_no_visible_content", "visible_waterwheel_effect_retained",
                "objects_tab_excludes_effects_and_trees", "separate_tree_spt_tab", "tree_spt_live_preview",
                "tree_spt_thumbnail", "tree_spt_browser_capture", "tree_tab_return_to_objects"})});
    // When data.placeable is false, an empty list takes the place of objectsAndTabs, so gotoKeys
    // follows libraryFixture directly.
    return Keys({frame, libraryFixture, data.placeable ? objectsAndTabs : ReportKeys{}, gotoKeys, attributeEnvironment,
                 newMapFavorites, gfxStudio, catalogueTabs});
}

// The workspace checks bring their own fixture, so their keys do not depend on DefaultCheckData.
inline ReportKeys WorkspaceKeys() {
    return Flags({"workspace_fixture_created", "shift_move_height_only", "shift_move_group_same_height_delta",
                  "shift_move_single_undo", "shift_move_undo_exact", "shift_move_escape_restores_height_dirty",
                  "shift_after_xy_freezes_position", "overview_right_drag_stays_overview", "tools_embedded_left_panel",
                  "new_map_from_tools_opens_dialog", "tools_panel_scrolls", "settings_page_0_capture",
                  "settings_page_1_capture", "settings_page_2_capture", "settings_axes_moved",
                  "settings_custom_paths_apply", "settings_custom_paths_persist",
                  "settings_relative_path_rejected_without_mutation", "environment_invalid_import_keeps_active",
                  "environment_import_live_and_staged", "environment_source_unchanged",
                  "environment_load_button_capture", "environment_custom_copy_and_map_reference",
                  "custom_server_attr_target", "custom_atlas_minimap_target", "close_failed_export_keeps_tab",
                  "close_dirty_cancel_keeps_document", "close_inactive_cancel_preserves_active",
                  "close_inactive_discard_keeps_file", "close_active_save_selects_other", "close_save_persisted",
                  "close_last_tab_empty_state", "workspace_owned_fixture_removed"});
}

// The whole report of a default run.
inline ReportKeys ChecksReportKeys(const DefaultCheckData& data = {}) {
    // A default DefaultCheckData (both fields true) is the capture map's full 26-key editing
    // section followed by all UI groups and the workspace keys.
    return Keys({DefaultEditingKeys(data), UiCheckKeys(data), WorkspaceKeys()});
}

// The answers every default run gives: the atlas options window of the attribute and environment
// checks is answered with Export through its seam, and closing a tab whose environment copy
// cannot be written (the workspace checks) reports its error instead of showing it.
inline const ExpectedAnswers kChecksAnswers = {{"capture_modal_window", "export "},
                                               {"capture_question", "Schließen abgebrochen: "}};

}  // namespace qor::test
