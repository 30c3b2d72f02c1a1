// The scenarios on a user's own settings: map-list filters of their own and side panels
// collapsed, both or one alone. The scenarios open what they click in, and the settings file ends
// with the user's values.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "demo/CaptureAssetRoot.h"
#include "editor/capture/SelectionEffectSections.h"
#include "tests/editor/capture/InProcessChecks.h"
#include "tests/editor/capture/ScenarioReportKeys.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor {
namespace {

using test::ScenarioRun;
using test::ScenarioSpec;

// Each differs from what the scenarios set on the way: a new map switches the list to the own
// maps without favourites, and the scenarios open the right panel.
struct UserSetting {
    const wchar_t* key;
    const wchar_t* value;
};
constexpr UserSetting kUserFilters[] = {{L"OwnMaps", L"0"}, {L"OwnMapFavorites", L"1"}};

std::wstring ReadUiSetting(const std::wstring& file, const wchar_t* key) {
    wchar_t value[64] = {};
    GetPrivateProfileStringW(L"UI", key, L"<missing>", value, 64, file.c_str());
    return value;
}

// One start per case. The selection checks run in every case: the panels decide the view
// rectangle their picks and clicks work in. The scenarios that click in the inspector (the
// terrain view, the responsive layout) run where it is collapsed, and the new-map checks, which
// switch the map list, once.
struct PanelCase {
    const char* name;
    bool leftExpanded;
    bool rightExpanded;
    bool newMap;
};

void PrintTo(const PanelCase& c, std::ostream* out) { *out << c.name; }

class CollapsedPanels : public ::testing::TestWithParam<PanelCase> {};

TEST_P(CollapsedPanels, ScenariosAndOwnFiltersPassAndStayTheUsers) {
    const PanelCase& panels = GetParam();
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.copyRoot = true;
    spec.variables = {{L"REVIZER_CAPTURE_SELECTION_EFFECT_CHECKS", L""}, {L"REVIZER_CAPTURE_QUICK", L""}};
    if (panels.newMap) spec.variables.push_back({L"DIVOZE_CAPTURE_NEW_MAP", L""});
    if (!panels.rightExpanded) {
        spec.variables.push_back({L"DIVOZE_CAPTURE_TERRAIN_VIEW", L"1"});
        spec.variables.push_back({L"DIVOZE_CAPTURE_RESPONSIVE", L"1"});
    }
    std::vector<UserSetting> userSettings(std::begin(kUserFilters), std::end(kUserFilters));
    userSettings.push_back({L"LeftPanelExpanded", panels.leftExpanded ? L"1" : L"0"});
    userSettings.push_back({L"RightPanelExpanded", panels.rightExpanded ? L"1" : L"0"});
    ScenarioRun run(spec);
    const std::wstring settings = run.Folder() + L"\\DivozeMapEditor.ini";
    for (const UserSetting& setting : userSettings) {
        ASSERT_TRUE(WritePrivateProfileStringW(L"UI", setting.key, setting.value, settings.c_str()));
    }
    run.Run();

    run.ExpectReport(L".selection-effect-checks.txt", test::SelectionEffectKeys());
    if (panels.newMap) run.ExpectReport(L".new-map-checks.txt", test::NewMapKeys());
    if (!panels.rightExpanded) {
        run.ExpectReport(L".terrain-view-checks.txt", test::TerrainViewKeys());
        // The layout checks keep the user's inspector: a collapsed one has no scroll range, so
        // the keys of its scrolling steps read 0 by design, and the rest of the layout checks
        // still pass.
        test::ExpectReportAt((std::filesystem::path(run.CapturePath()).parent_path() / L"responsive.txt").wstring(),
                             test::ResponsiveLayoutKeys(false));
    }
    for (const UserSetting& setting : userSettings) {
        EXPECT_EQ(ReadUiSetting(settings, setting.key), setting.value) << WideToUtf8(setting.key);
    }
}

INSTANTIATE_TEST_SUITE_P(UserSettingsScenarios, CollapsedPanels,
                         ::testing::Values(PanelCase{"Both", false, false, true},
                                           PanelCase{"RightAlone", true, false, false},
                                           PanelCase{"LeftAlone", false, true, false}),
                         [](const ::testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

// The map held one tree where the checks expect a building, so the checks' trees land one
// place early and the third index stays empty: a heading that is not there has not turned.
TEST(TreeToolChecks, AMissingTreeNeverCountsAsTurned) {
    test::TempFolder folder;
    const auto app = test::AppOnUserMap(folder);
    ASSERT_TRUE(app->IsMapLoaded());
    AssetEntry tree;
    tree.id = kCaptureTreeIds[0];
    tree.type = L"Tree";
    tree.modelPath = folder / L"tree.spt";
    app->Catalogue.entries.push_back(tree);
    app->Catalogue.SortAndIndex();
    app->Catalogue.loaded = true;
    app->ClientWidth = 1440;
    app->ClientHeight = 900;
    app->LayoutUi();
    app->Document.PlaceObject(tree.id, 12000.0f, 12000.0f, 0.0f);

    std::ostringstream report;
    RunTreeToolChecks(*app, report, folder.Path(), tree.id);
    // The rotation itself ran: the one check left to tell is the angles'.
    EXPECT_NE(report.str().find("random_tree_action_wired=1\n"), std::string::npos) << report.str();
    EXPECT_NE(report.str().find("tree_random_independent_angles=0\n"), std::string::npos) << report.str();
}

}  // namespace
}  // namespace qor
