// The UI checks of the default run: the real editor on the capture map, with user settings
// of its own that the checks must leave as they found them.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "assets/WideText.h"
#include "demo/CaptureAssetRoot.h"
#include "tests/editor/capture/InProcessChecks.h"
#include "tests/editor/capture/ScenarioRun.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::ScenarioRun;
using test::ScenarioSpec;

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;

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
const std::vector<std::string> kObjectTabGotoKeys = {};
const std::vector<std::string> kAttributeEnvironmentKeys = {};
const std::vector<std::string> kNewMapFavoritesKeys = {"owned_fixture_removed"};
const std::vector<std::string> kCatalogueTabsKeys = {};

std::vector<std::string> Join(std::initializer_list<const std::vector<std::string>*> parts) {
    std::vector<std::string> keys;
    for (const std::vector<std::string>* part : parts) keys.insert(keys.end(), part->begin(), part->end());
    return keys;
}

const std::vector<std::string> kUiCheckKeys = Join({&kFrameKeys, &kLibraryFixtureKeys, &kObjectTabGotoKeys,
                                                    &kAttributeEnvironmentKeys, &kNewMapFavoritesKeys,
                                                    &kCatalogueTabsKeys});

// Settings a user may hold that the checks change on the way: the map filters (switched off
// for the checks), the character toggle (clicked twice), the collapsed inspector (opened for
// the checks), input, rows and the client root.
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
                                         {L"Project", L"ClientRoot", L"C:\\client root"}};

std::wstring ReadSetting(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    wchar_t value[512] = {};
    GetPrivateProfileStringW(section, key, L"<missing>", value, 512, file.c_str());
    return value;
}

// The help window's client area: its fixed outer size less the tool window frame.
SIZE HelpClientSize() {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
    return SIZE{760 - (frame.right - frame.left), 666 - (frame.bottom - frame.top)};
}

TEST(UiChecks, DefaultRunPassesTheUiChecksAndKeepsTheUserSettings) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    ScenarioRun run(spec);
    const std::wstring settings = run.Folder() + L"\\DivozeMapEditor.ini";
    for (const UserSetting& setting : kUserSettings) {
        ASSERT_TRUE(WritePrivateProfileStringW(setting.section, setting.key, setting.value, settings.c_str()));
    }
    // A client folder that exists, so the run takes it over (and saves the settings with it)
    // before the user's own root must come back.
    const std::wstring client = run.Folder() + L"\\client";
    ASSERT_TRUE(CreateDirectoryW(client.c_str(), nullptr));
    run.AddVariable(L"DIVOZE_CAPTURE_CLIENT_ROOT", client);
    run.Run();

    const test::ScenarioReport report = run.ExpectReport(L".checks.txt");
    // Each line once, with 1, in the order of the sections.
    std::size_t next = 0;
    for (const auto& [key, value] : report.entries) {
        if (next < kUiCheckKeys.size() && key == kUiCheckKeys[next]) ++next;
    }
    EXPECT_EQ(next, kUiCheckKeys.size()) << "missing or out of order: "
                                         << kUiCheckKeys[std::min(next, kUiCheckKeys.size() - 1)] << "\n"
                                         << report.text;
    for (const std::string& key : kUiCheckKeys) EXPECT_EQ(report.Values(key), std::vector<std::string>{"1"}) << key;

    const SIZE help = HelpClientSize();
    for (const wchar_t* suffix : {L".help.png", L".help-navigation.png", L".help-maps.png"}) {
        run.ExpectPicture(run.Beside(suffix), help.cx, help.cy);
    }
    run.ExpectPicture(run.Beside(L".textures.png"), kScreenWidth, kScreenHeight);
    run.ExpectPicture(run.Beside(L".text.png"), 384, 104);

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
