// The UI checks of the default run: the real editor on the capture map, with user settings
// of its own that the checks must leave as they found them.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "assets/WideText.h"
#include "demo/CaptureAssetRoot.h"
#include "editor/gfx/GfxActor.h"
#include "editor/gfx/GfxStudioPages.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/editor/capture/InProcessChecks.h"
#include "tests/editor/capture/ScenarioRun.h"
#include "tests/editor/capture/UiCheckMeasurements.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::ScenarioRun;
using test::ScenarioSpec;

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;
// The new-map dialog's client area.
constexpr int kNewMapDialogWidth = 544;
constexpr int kNewMapDialogHeight = 390;
// What a window capture paints where no control is, opaque.
constexpr std::uint32_t kWindowBackground = 0xFF171D26u;

// The lines of each section, in report order.
const std::vector<std::string> kFrameKeys = {"dark_help_capture",
                                               "help_navigation_editing_maps_pages",
                                               "dark_help_navigation_capture",
                                               "dark_help_maps_capture",
                                               "help_close_button",
                                               "overview_wheel_zoom_keeps_top_view",
                                               "overview_middle_pan_keeps_top_view",
                                               "overview_fit_button",
                                               "history_buttons_below_main_navigation",
                                               "navigation_effects_next_to_objects_help_rightmost",
                                               "inspector_texture_switch",
                                               "inspector_textures_capture",
                                               "inspector_terrain_switch",
                                               "character_toggle_under_display_options",
                                               "text_sample_capture",
                                               "text_pixel_aligned_despite_scene_state",
                                               "text_grayscale_antialias",
                                               "text_texture_cached",
                                               "dungeon_block_gr2_bounds_visibility"};
const std::vector<std::string> kLibraryFixtureKeys = {"property_name_prefix_search",
                                                      "object_scrollbar_drag",
                                                      "object_list_zoom",
                                                      "texture_list_zoom",
                                                      "plain_C_does_not_hide_character",
                                                      "owned_fixture_created",
                                                      "map_texture_slot_remove",
                                                      "map_texture_slot_remove_undo",
                                                      "history_redo_button",
                                                      "texture_folder_remove_keeps_dds",
                                                      "default_favorites_folder_protected",
                                                      "object_effect_folder_remove_keeps_assets"};
const std::vector<std::string> kObjectTabGotoKeys = {"transform_rows_height_rotation_tilts_position_y_x",
                                                     "object_height_numeric_inspector",
                                                     "object_group_rotation",
                                                     "single_object_chooser_capture",
                                                     "overlapping_group_choose_single_object",
                                                     "object_chooser_closes_on_undo",
                                                     "compact_object_inspector_capture",
                                                     "mouse_bound_drag_commits_one_undo",
                                                     "drag_undo_restores_original_group",
                                                     "autosave_skips_uncommitted_drag",
                                                     "drag_escape_restores_position_and_dirty_state",
                                                     "object_ground_snap",
                                                     "object_group_move",
                                                     "object_group_delete",
                                                     "object_delete_undo",
                                                     "delete_key",
                                                     "two_tabs_restore_camera",
                                                     "cross_tab_group_paste",
                                                     "cross_tab_group_paste_undo",
                                                     "two_tabs_unsaved_selection",
                                                     "goto_local_coordinates",
                                                     "goto_reject_outside_map",
                                                     "autosave_default_off"};
const std::vector<std::string> kAttributeEnvironmentKeys = {"attribute_brush_edit",
                                                            "attribute_brush_selective_erase",
                                                            "block_water_mixed_color_with_water_filter",
                                                            "block_water_mixed_color_with_block_filter",
                                                            "attribute_mask_cached",
                                                            "water_erase_preserves_block_and_hides_water",
                                                            "attribute_undo_invalidates_mask",
                                                            "no_pvp_replaces_block_water_yellow",
                                                            "block_replaces_no_pvp_red",
                                                            "water_only_blue",
                                                            "mouse_inversion_both_axes",
                                                            "mouse_inversion_setting_checkbox",
                                                            "ui_block_water_combination",
                                                            "ui_no_pvp_exclusive",
                                                            "ui_block_disables_no_pvp",
                                                            "reserved_bit_not_editable",
                                                            "middle_pan_four_independent_axis_settings",
                                                            "middle_pan_settings_persist",
                                                            "dark_tools_capture",
                                                            "environment_private_staging",
                                                            "environment_private_save",
                                                            "atlas_minimap_native_dds"};
const std::vector<std::string> kNewMapFavoritesKeys = {"custom_size_dialog_capture",
                                                       "custom_size_1_by_3",
                                                       "new_map_auto_loaded_active_tab",
                                                       "new_map_auto_own_maps",
                                                       "own_map_favorite_filter",
                                                       "map_favorites_persist_utf8",
                                                       "map_favorite_remove",
                                                       "own_maps_filter",
                                                       "resource_maps_filter",
                                                       "resource_map_favorite_filter",
                                                       "owned_new_map_removed",
                                                       "owned_fixture_removed"};
const std::vector<std::string> kGfxStudioKeys = {"gfx_race_0_female_0",
                                                  "gfx_race_0_female_1",
                                                  "gfx_race_1_female_0",
                                                  "gfx_race_1_female_1",
                                                  "gfx_race_2_female_0",
                                                  "gfx_race_2_female_1",
                                                  "gfx_race_3_female_0",
                                                  "gfx_race_3_female_1",
                                                  "gfx_all_races_loaded",
                                                  "gfx_idle_poses_change",
                                                  "female_warrior_armor_45191",
                                                  "female_warrior_armor_45191_animated",
                                                  "female_warrior_armor_45191_rest_difference",
                                                  "female_warrior_armor_45191_capture",
                                                  "female_warrior_armor_45191_wedding_animation",
                                                  "female_warrior_armor_45191_wedding_capture",
                                                  "female_warrior_armor_45212",
                                                  "female_warrior_armor_45212_animated",
                                                  "female_warrior_armor_45212_rest_difference",
                                                  "female_warrior_armor_45212_capture",
                                                  "female_warrior_armor_45212_wedding_animation",
                                                  "female_warrior_armor_45212_wedding_capture",
                                                  "female_warrior_armor_45215",
                                                  "female_warrior_armor_45215_animated",
                                                  "female_warrior_armor_45215_rest_difference",
                                                  "female_warrior_armor_45215_capture",
                                                  "female_warrior_armor_45215_wedding_animation",
                                                  "female_warrior_armor_45215_wedding_capture",
                                                  "gfx_msm_armor_skin_binding",
                                                  "gfx_msm_hair_skin_binding",
                                                  "gfx_weapon_hand_bone",
                                                  "gfx_preset_round_trip",
                                                  "gfx_greenscreen_controls",
                                                  "gfx_configurable_root",
                                                  "gfx_msm_choice_matches_skin_variant",
                                                  "gfx_invalid_root_rejected",
                                                  "gfx_compact_window_height",
                                                  "owner_draw_checkbox_mouse_toggles_and_notifies",
                                                  "owner_draw_checkbox_space_toggles_and_notifies",
                                                  "owner_draw_checkbox_bm_click_toggles",
                                                  "gfx_page_0_capture",
                                                  "gfx_page_1_capture",
                                                  "gfx_page_2_capture",
                                                  "gfx_character_animation_npc_pages_separate",
                                                  "dark_gfx_capture",
                                                  "gfx_npclist_entries",
                                                  "gfx_npclist_model_load"};
const std::vector<std::string> kCatalogueTabsKeys = {"texture_tab_reopen_average_ms",
                                                      "map_textures_no_full_directory_scan",
                                                      "texture_one_thumbnail_per_frame",
                                                      "texture_catalog_incremental_complete",
                                                      "texture_catalog_entries",
                                                      "texture_catalog_expected_dds",
                                                      "texture_catalog_slices",
                                                      "texture_catalog_largest_slice_ms",
                                                      "texture_catalog_reopen_cached",
                                                      "separate_effects_tab",
                                                      "effect_live_preview",
                                                      "unrenderable_effects_hidden",
                                                      "unrenderable_effects_walk",
                                                      "unrenderable_effects_candidates",
                                                      "effect_deco00_visible_after_sampler_fix",
                                                      "effect_dragonfire_grass_2_visible_after_sampler_fix",
                                                      "empty_mse_has_no_visible_content",
                                                      "visible_waterwheel_effect_retained",
                                                      "objects_tab_excludes_effects_and_trees",
                                                      "separate_tree_spt_tab",
                                                      "tree_spt_live_preview",
                                                      "tree_spt_thumbnail",
                                                      "tree_spt_browser_capture",
                                                      "tree_tab_return_to_objects"};
// Lines among those that carry a measurement or a word, not a flag; checked on their own.
const std::set<std::string> kMeasurementKeys = {"female_warrior_armor_45191_rest_difference",
                                                "female_warrior_armor_45212_rest_difference",
                                                "female_warrior_armor_45215_rest_difference",
                                                "gfx_npclist_entries",
                                                "texture_tab_reopen_average_ms",    "texture_catalog_entries",
                                                "texture_catalog_expected_dds",     "texture_catalog_slices",
                                                "texture_catalog_largest_slice_ms", "unrenderable_effects_walk",
                                                "unrenderable_effects_candidates"};


std::vector<std::string> Join(std::initializer_list<const std::vector<std::string>*> parts) {
    std::vector<std::string> keys;
    for (const std::vector<std::string>* part : parts) keys.insert(keys.end(), part->begin(), part->end());
    return keys;
}

const std::vector<std::string> kUiCheckKeys = Join({&kFrameKeys, &kLibraryFixtureKeys, &kObjectTabGotoKeys,
                                                    &kAttributeEnvironmentKeys, &kNewMapFavoritesKeys,
                                                    &kGfxStudioKeys, &kCatalogueTabsKeys});

// Settings a user may hold that the checks change on the way: the map filters (switched off
// for the checks), the character toggle (clicked twice), the collapsed inspector (opened for
// the checks), input, rows, the client root and the minimap folder (lent out empty for the
// atlas button). The orbit and pan inversion flags differ from their defaults and from each
// other, so a box that sets the wrong flag, or a flag the checks leave set, shows.
struct UserSetting {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
};
constexpr UserSetting kUserSettings[] = {{L"UI", L"ResourceMapFavorites", L"1"},
                                         {L"UI", L"OwnMapFavorites", L"1"},
                                         {L"UI", L"ShowCharacter", L"0"},
                                         {L"UI", L"ObjectRowHeight", L"77"},
                                         {L"Input", L"InvertPanVertical", L"1"},
                                         {L"UI", L"RightPanelExpanded", L"0"},
                                         {L"Project", L"ClientRoot", L"C:\\client root"},
                                         {L"Input", L"InvertMouseHorizontal", L"0"},
                                         {L"Input", L"InvertMouseVertical", L"0"},
                                         {L"Input", L"InvertPanHorizontal", L"0"},
                                         {L"Output", L"MinimapDirectory", L"C:\\user minimaps"}};

std::wstring ReadSetting(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    wchar_t value[512] = {};
    GetPrivateProfileStringW(section, key, L"<missing>", value, 512, file.c_str());
    return value;
}

// Favourites files of the user beside the program, each with content of its own; the checks
// star maps and fill texture and object folders only in files of their fixture.
struct UserFile {
    const wchar_t* name;
    const char* content;
};
constexpr UserFile kUserFiles[] = {
    {L"DivozeFavorites.txt", "@folder\tMine\r\nMine\tproperty\\user\\house.prb\r\nproperty\\user\\well.prb\r\n"},
    {L"DivozeTextureFavorites.txt", "@folder\tWiese\r\nWiese\tterrainmaps\\user\\grass.dds\r\n"},
    {L"DivozeMapFavorites.txt", "c:\\maps\\user favourite\r\n"}};

// The settings file as the editor writes it, so that it saves the user's values back byte for
// byte: the seeded values read and saved once by an editor of the test process.
void NormaliseSettingsFile(const std::wstring& folder) {
    auto app = MakeQuietApp();
    app->SettingsFolder = folder;
    app->LoadSettings();
    app->SaveSettings();
}

// The only value of a measurement line as a number; NaN (and a failure) when there is none.
double Measurement(const test::ScenarioReport& report, const std::string& key) {
    const std::vector<std::string> values = report.Values(key);
    if (values.size() != 1) {
        ADD_FAILURE() << key << " appears " << values.size() << " times";
        return std::nan("");
    }
    char* end = nullptr;
    const double value = std::strtod(values[0].c_str(), &end);
    if (end == values[0].c_str() || *end != '\0') {
        ADD_FAILURE() << key << "=" << values[0] << " is not a number";
        return std::nan("");
    }
    return value;
}

// The DDS files below the root's terrainmaps folder, at any depth and in any case.
double TerrainDdsFilesInRoot() {
    std::error_code error;
    double count = 0;
    std::filesystem::recursive_directory_iterator it(std::filesystem::path(test::CaptureDataRoot()) / L"terrainmaps",
                                                     error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file() && ToLowerCase(it->path().extension().wstring()) == L".dds") ++count;
    }
    return count;
}

// The textures tab's scan and the unrenderable-effects walk: the scan found every DDS file of
// the root (nested ones and those with an upper-case extension too) in slices, and the walk
// ended on a hidden effect within its time limit.
void ExpectCatalogueMeasurements(const test::ScenarioReport& report) {
    EXPECT_GE(Measurement(report, "texture_tab_reopen_average_ms"), 0.0);
    const double expected = Measurement(report, "texture_catalog_expected_dds");
    EXPECT_EQ(expected, TerrainDdsFilesInRoot());
    EXPECT_GE(Measurement(report, "texture_catalog_entries"), expected);
    EXPECT_GE(Measurement(report, "texture_catalog_slices"), 1.0);
    EXPECT_GT(Measurement(report, "texture_catalog_largest_slice_ms"), 0.0);
    EXPECT_EQ(report.Values("unrenderable_effects_walk"), std::vector<std::string>{"hidden"});
    EXPECT_GE(Measurement(report, "unrenderable_effects_candidates"), 1.0);
}

// The studio section's measurements: three armours bound to the female warrior's skeleton,
// whose rest pose differs from theirs only by rounding, and the NPCs of the client's list.
void ExpectGfxStudioMeasurements(const test::ScenarioReport& report) {
    for (const char* id : {"45191", "45212", "45215"}) {
        const std::string key = std::string("female_warrior_armor_") + id + "_rest_difference";
        EXPECT_LT(Measurement(report, key), 0.01) << key;
    }
    EXPECT_GE(Measurement(report, "gfx_npclist_entries"), 1.0);
}

// Distinct pixel values of a picture: a model rendered on its background shows more than two.
std::size_t DistinctColours(const test::Picture& picture) {
    return std::set<std::uint32_t>(picture.pixels.begin(), picture.pixels.end()).size();
}

// The GFX studio's client area: its outer size (680 x 740 on this screen) less the tool window
// frame; its first three pages need no scroll bar.
SIZE StudioClientSize() {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
    return SIZE{680 - (frame.right - frame.left), 740 - (frame.bottom - frame.top)};
}

// The help window's client area: its fixed outer size less the tool window frame.
SIZE HelpClientSize() {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
    return SIZE{760 - (frame.right - frame.left), 666 - (frame.bottom - frame.top)};
}

// The map tools panel's client area: the left panel (a fifth of the width) less its margins,
// as high as the library less the panel's heading, without its scroll bar.
SIZE MapToolsPanelClientSize() {
    const int leftPanel = kScreenWidth / 5;
    const int libraryHeight = kScreenHeight - 104 - 30;
    return SIZE{leftPanel - 20 - GetSystemMetrics(SM_CXVSCROLL), libraryHeight - 58};
}

TEST(UiChecks, DefaultRunPassesTheUiChecksAndKeepsTheUserSettings) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    ScenarioRun run(spec);
    const std::wstring settings = run.Folder() + L"\\DivozeMapEditor.ini";
    for (const UserSetting& setting : kUserSettings) {
        ASSERT_TRUE(WritePrivateProfileStringW(setting.section, setting.key, setting.value, settings.c_str()));
    }
    NormaliseSettingsFile(run.Folder());
    std::vector<std::pair<std::wstring, std::string>> userFiles{{settings, test::ReadFileBytes(settings)}};
    for (const UserFile& file : kUserFiles) {
        const std::wstring path = run.Folder() + L"\\" + file.name;
        ASSERT_TRUE(test::WriteFileBytes(path, file.content));
        userFiles.emplace_back(path, file.content);
    }
    // The client folder of the data root, which the run takes over (and saves the settings
    // with it) before the user's own root must come back.
    run.AddVariable(L"DIVOZE_CAPTURE_CLIENT_ROOT", test::CaptureDataRoot() + L"\\client");
    // The user's presets and an older backup of them: the studio section's preset and the
    // backup its save makes go again, these stay.
    const std::wstring presets = run.Folder() + L"\\DivozeGfxPresets.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(L"Preset:Mine", L"Race", L"2", presets.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Preset:Mine", L"Female", L"1", presets.c_str()));
    const std::wstring oldBackup = presets + L".backup-42";
    ASSERT_TRUE(test::WriteFileBytes(oldBackup, "[Preset:Old]\r\n"));
    userFiles.emplace_back(presets, test::ReadFileBytes(presets));
    userFiles.emplace_back(oldBackup, test::ReadFileBytes(oldBackup));
    run.Run();

    const test::ScenarioReport report = run.ExpectReport(L".checks.txt", test::kUiCheckZeroMeasurements);
    // Each line once, with 1, in the order of the sections.
    std::size_t next = 0;
    for (const auto& [key, value] : report.entries) {
        if (next < kUiCheckKeys.size() && key == kUiCheckKeys[next]) ++next;
    }
    EXPECT_EQ(next, kUiCheckKeys.size()) << "missing or out of order: "
                                         << kUiCheckKeys[std::min(next, kUiCheckKeys.size() - 1)] << "\n"
                                         << report.text;
    for (const std::string& key : kUiCheckKeys) {
        if (kMeasurementKeys.count(key) == 0 && test::kUiCheckZeroMeasurements.count(key) == 0) {
            EXPECT_EQ(report.Values(key), std::vector<std::string>{"1"}) << key;
        }
    }
    ExpectCatalogueMeasurements(report);
    ExpectGfxStudioMeasurements(report);

    // The atlas options window was answered through its seam with Export, not cancelled.
    const std::vector<std::string> modalAnswers = report.Values("capture_modal_window");
    EXPECT_TRUE(std::any_of(modalAnswers.begin(), modalAnswers.end(),
                            [](const std::string& answer) { return answer.rfind("export ", 0) == 0; }))
        << report.text;

    const SIZE help = HelpClientSize();
    for (const wchar_t* suffix : {L".help.png", L".help-navigation.png", L".help-maps.png"}) {
        run.ExpectPicture(run.Beside(suffix), help.cx, help.cy);
    }
    for (const wchar_t* suffix : {L".textures.png", L".object-selection.png", L".object-inspector.png",
                                  L".trees.png"}) {
        run.ExpectPicture(run.Beside(suffix), kScreenWidth, kScreenHeight);
    }
    run.ExpectPicture(run.Beside(L".text.png"), 384, 104);
    // The map tools panel as placed beside the library: its controls drawn over the background.
    const SIZE tools = MapToolsPanelClientSize();
    const test::Picture toolsPicture = run.ExpectPicture(run.Beside(L".tools.png"), tools.cx, tools.cy);
    EXPECT_TRUE(std::any_of(toolsPicture.pixels.begin(), toolsPicture.pixels.end(),
                            [](std::uint32_t pixel) { return pixel != kWindowBackground; }));
    run.ExpectPicture(run.Beside(L".size.png"), kNewMapDialogWidth, kNewMapDialogHeight);
    for (const char* id : {"45191", "45212", "45215"}) {
        for (const char* suffix : {".png", "-wedding.png"}) {
            const std::wstring name = L".warrior-" + Utf8ToWide(id) + Utf8ToWide(suffix);
            const test::Picture armour = run.ExpectPicture(run.Beside(name), 512, 512);
            EXPECT_GT(DistinctColours(armour), 2u) << WideToUtf8(name);
        }
    }
    const SIZE studio = StudioClientSize();
    for (const wchar_t* suffix :
         {L".studio-page-0.png", L".studio-page-1.png", L".studio-page-2.png", L".studio.png"}) {
        run.ExpectPicture(run.Beside(suffix), studio.cx, studio.cy);
    }

    // Every fixture folder is gone: the fixture map's beside the capture and the new map's
    // project.
    for (const std::wstring& folder : {std::filesystem::path(run.CapturePath()).parent_path().wstring(),
                                       run.Folder() + L"\\projects"}) {
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            EXPECT_NE(it->path().filename().wstring().rfind(L"qor-", 0), 0u) << it->path().string();
        }
    }
    for (const auto& [path, bytes] : userFiles) {
        EXPECT_EQ(test::ReadFileBytes(path), bytes) << WideToUtf8(path) << " changed";
    }
    // Beside the presets only the user's own backup is left.
    std::error_code error;
    for (std::filesystem::directory_iterator it(run.Folder(), error), end; !error && it != end; it.increment(error)) {
        const std::wstring name = it->path().filename().wstring();
        if (name.find(L".backup-") != std::wstring::npos && name.rfind(L"DivozeGfxPresets.ini", 0) == 0) {
            EXPECT_EQ(it->path().wstring(), oldBackup);
        }
    }

    for (const UserSetting& setting : kUserSettings) {
        EXPECT_EQ(ReadSetting(settings, setting.section, setting.key), setting.value) << WideToUtf8(setting.key);
    }
}

// The run's client folder is set for the checks only, while the process runs them.
class ClientRootVariable {
public:
    explicit ClientRootVariable(const std::wstring& folder) {
        SetEnvironmentVariableW(L"DIVOZE_CAPTURE_CLIENT_ROOT", folder.c_str());
    }
    ~ClientRootVariable() { SetEnvironmentVariableW(L"DIVOZE_CAPTURE_CLIENT_ROOT", nullptr); }
    ClientRootVariable(const ClientRootVariable&) = delete;
    ClientRootVariable& operator=(const ClientRootVariable&) = delete;
};

// In the test process: the checks take the run's client folder over, which saves the settings
// with it; a check that then fails must still leave the user's own root in the file.
TEST(UiChecks, WriteTheUsersClientRootBackWhenACheckFails) {
    test::TempFolder folder;
    const auto app = test::AppOnUserMap(folder);
    ASSERT_TRUE(app->IsMapLoaded());
    const std::wstring userRoot = folder / L"user client";
    app->ClientRoot = userRoot;
    const std::wstring client = folder / L"client";
    ASSERT_TRUE(CreateDirectoryW(client.c_str(), nullptr));
    const std::wstring settings = folder / L"DivozeMapEditor.ini";
    const auto storedRoot = [&settings] { return ReadSetting(settings, L"Project", L"ClientRoot"); };
    // The first key query after the run's root reached the settings file fails.
    bool failed = false;
    app->KeyHeldSeam = [&](int) -> bool {
        const std::wstring stored = storedRoot();
        if (!failed && stored != L"<missing>" && stored != userRoot) {
            failed = true;
            throw std::runtime_error("a check failed");
        }
        return false;
    };

    const ClientRootVariable variable(client);
    EXPECT_THROW(app->RunDefaultChecks(), std::runtime_error);
    ASSERT_TRUE(failed) << "the run's client root never reached the settings file";
    EXPECT_EQ(storedRoot(), userRoot);
    EXPECT_EQ(app->ClientRoot, userRoot);
}

// In the test process: a run that names no client folder reads no NPC list, not even the one in
// the user's own client root, and leaves that root as it was.
TEST(UiChecks, GfxStudioWithoutTheRunsClientRootReadsNoNpcList) {
    test::TempFolder folder;
    const auto app = test::AppOnUserMap(folder);
    ASSERT_TRUE(app->IsMapLoaded());
    app->MapRoot = folder.Path();
    ASSERT_TRUE(test::WriteFileBytes(folder / L"npc\\guard\\guard.gr2", "f"));
    const std::wstring userRoot = folder / L"user client";
    ASSERT_TRUE(test::WriteFileBytes(userRoot + L"\\npclist.txt", "1\tguard\r\n"));
    app->ClientRoot = userRoot;

    app->RunDefaultChecks();

    const test::ScenarioReport report = test::ReadScenarioReport(folder / L"shot.png.checks.txt");
    EXPECT_EQ(report.Values("gfx_npclist_entries"), std::vector<std::string>{"0"}) << report.text;
    EXPECT_TRUE(report.Values("gfx_npclist_model_load").empty()) << report.text;
    EXPECT_EQ(app->ClientRoot, userRoot);
}

// In the test process: each studio window check reads 0 when what it checks is broken, and the
// others still read 1 (the preset's reads 0 here anyway: without a device no new character is
// built). The studio opens before the checks, which take the open window, so that a case can
// break it first. The character is only a state; the client root has an NPC and an armour.
TEST(UiChecks, GfxStudioWindowChecksReadNoWhenTheirFeatureIsBroken) {
    using Break = std::function<void(EditorApp&, const test::TempFolder&)>;
    const std::pair<const char*, Break> cases[] = {
        // The save writes nothing: a load of the missing preset keeps the old character.
        {"gfx_preset_round_trip",
         [](EditorApp& app, const test::TempFolder& folder) {
             app.GfxPresetsFile = folder / L"no folder\\DivozeGfxPresets.ini";
         }},
        // No root field: command 992 finds no root typed and the root in use stays.
        {"gfx_configurable_root",
         [](EditorApp& app, const test::TempFolder&) {
             DestroyWindow(GetDlgItem(app.GfxStudio.window, kGfxClientRootField));
         }},
        // Taller than the studio may be on this screen.
        {"gfx_compact_window_height",
         [](EditorApp& app, const test::TempFolder&) {
             SetWindowPos(app.GfxStudio.window, nullptr, 0, 0, 680, 900, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         }},
    };
    for (const auto& [brokenKey, breakIt] : cases) {
        SCOPED_TRACE(brokenKey);
        test::TempFolder folder;
        const auto app = test::AppOnUserMap(folder);
        ASSERT_TRUE(app->IsMapLoaded());
        app->MapRoot = folder.Path();
        app->GfxPresetsFile = folder / L"DivozeGfxPresets.ini";
        const std::wstring warrior = folder / L"pc\\warrior";
        for (const wchar_t* model : {L"\\warrior.gr2", L"\\armor.gr2"}) {
            ASSERT_TRUE(test::WriteFileBytes(warrior + model, "f"));
        }
        ASSERT_TRUE(test::WriteFileBytes(folder / L"npc\\guard\\guard.gr2", "f"));
        const std::wstring client = folder / L"client";
        ASSERT_TRUE(test::WriteFileBytes(client + L"\\npclist.txt", "1\tguard\r\n"));
        ASSERT_TRUE(test::WriteFileBytes(client + L"\\warrior_m.msm",
                                         "Group ShapeData\r\n{\r\n\tGroup ShapeData00\r\n\t{\r\n"
                                         "\t\tShapeIndex 1\r\n\t\tModel \"armor.gr2\"\r\n\t}\r\n}\r\n"));
        app->Gfx.Base = warrior + L"\\warrior.gr2";
        app->GfxCharacter = std::make_unique<GfxActor>();
        app->GfxCharacter->State = app->Gfx;
        app->OpenGfxStudio();
        ASSERT_NE(app->GfxStudio.window, nullptr);
        breakIt(*app, folder);

        const ClientRootVariable variable(client);
        app->RunDefaultChecks();

        const test::ScenarioReport report = test::ReadScenarioReport(folder / L"shot.png.checks.txt");
        EXPECT_EQ(report.Values(brokenKey), std::vector<std::string>{"0"}) << report.text;
        for (const char* key : {"gfx_configurable_root", "gfx_compact_window_height"}) {
            if (std::string(key) != brokenKey) {
                EXPECT_EQ(report.Values(key), std::vector<std::string>{"1"}) << key << "\n" << report.text;
            }
        }
    }
}

// In the test process: a catalogue whose only near miss has "das" inside its name, not at its
// start. An empty result must not pass as a prefix search.
TEST(UiChecks, PrefixSearchWithoutADasNameSaysNo) {
    test::TempFolder folder;
    const auto app = test::AppOnUserMap(folder);
    ASSERT_TRUE(app->IsMapLoaded());
    for (const wchar_t* name : {L"well", L"xdas_gate"}) {
        AssetEntry entry;
        entry.id = static_cast<std::uint32_t>(app->Catalogue.entries.size() + 1);
        entry.name = name;
        entry.type = L"Building";
        app->Catalogue.entries.push_back(entry);
    }
    app->Catalogue.SortAndIndex();
    app->Catalogue.loaded = true;

    app->RunDefaultChecks();

    const test::ScenarioReport report = test::ReadScenarioReport(folder / L"shot.png.checks.txt");
    EXPECT_EQ(report.Values("property_name_prefix_search"), std::vector<std::string>{"0"}) << report.text;
}

}  // namespace
}  // namespace qor
