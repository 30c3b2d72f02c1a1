// The GFX studio's usability checks in one capture start: every page in every language, the
// Equipment page's attachment options, a short window's scrolling and "Focus preview".

#include <gtest/gtest.h>

#include <string>

#include "assets/WideText.h"
#include "core/Translation.h"
#include "demo/CaptureAssetRoot.h"
#include "tests/editor/capture/GfxStudioSize.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor {
namespace {

using test::ScenarioRun;
using test::GfxStudioClient;
using test::ScenarioSpec;

constexpr int kFlagLines = 508;

// Every page of every language, the equipment page's attachment options per language, then the
// equipment, compact window and focus checks, the closing lines and the total.
test::ReportKeys UsabilityKeys() {
    test::ReportKeys keys = test::Flags({"isolated_configuration", "map_loaded", "window_created",
                                         "advanced_collapsed_by_default", "six_equipment_slots_available_when_collapsed",
                                         "scroll_layout_installed", "workflow_two_rows_of_three"});
    for (const std::string& language : test::kReportLanguages) {
        for (const int page : {0, 4, 1, 5, 2, 3}) {
            const std::string s = language + "_page_" + std::to_string(page);
            for (const char* key : {"navigation_", "page_contents_", "localized_labels_and_icons_",
                                    "text_fits_with_icons_", "helper_translated_", "bounds_", "no_overlap_",
                                    "capture_"}) {
                keys.push_back(test::Flag(key + s));
            }
        }
        const std::string e = language + "_equipment_advanced";
        for (const char* key :
             {"slot_cards_visible_", "advanced_starts_collapsed_", "equipment_slot_captions_fit_",
              "icon_only_removes_have_accessible_labels_", "advanced_expands_", "advanced_text_fits_", "bounds_",
              "no_overlap_", "advanced_toggle_preserves_pending_edits_", "advanced_navigation_preserves_pending_edits_",
              "advanced_bottom_controls_reachable_", "advanced_capture_", "advanced_collapses_again_"}) {
            keys.push_back(test::Flag(key + e));
        }
    }
    keys = test::Keys(
        {keys, test::Flags({"empty_equipment_remove_disabled", "empty_npc_actions_disabled",
                            "loaded_equipment_remove_enabled", "full_file_paths_have_tooltips",
                            "bounds_compact_equipment", "no_overlap_compact_equipment",
                            "compact_footer_scrolls_into_view", "compact_capture", "compact_scroll_returns_to_top",
                            "focus_preview_targets_keyboard_window", "focus_preview_enables_eligible_character",
                            "map_data_unchanged"}),
         // The budget is wall time: a shared CI machine drawing in software may need longer.
         {test::Flag("within_60_second_budget").MayBeZero("wall time on a loaded machine with a software renderer")}});
    keys = test::Prefixed("gfx_usability_", keys);
    keys.push_back(test::FreeLine("gfx_usability_total_checks: "));
    return keys;
}
using test::kGfxStudioWidth;
using test::kGfxStudioHeight;
constexpr int kCompactHeight = 540;

TEST(GfxUsabilityScenario, EveryPageInEveryLanguageIsUsable) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.captureBesideProgram = true;
    spec.variables = {{L"REVIZER_CAPTURE_QUICK", L""}, {L"DIVOZE_CAPTURE_GFX_USABILITY", L""}};
    ScenarioRun run(spec);
    run.Run();

    const test::ScenarioReport report = run.ExpectReport(L".gfx-usability-checks.txt", UsabilityKeys());
    // The total line: "gfx_usability_total_checks: <lines>; passed=<0|1>; elapsed_ms=<ms>".
    const std::string totalKey = "gfx_usability_total_checks: ";
    const std::size_t at = report.text.find(totalKey);
    ASSERT_NE(at, std::string::npos) << report.text;
    const std::string total = report.text.substr(at, report.text.find('\r', at) - at);
    // Passed whenever every check but the budget passed, which is then its own verdict.
    const std::vector<std::string> budget = report.Values("gfx_usability_within_60_second_budget");
    ASSERT_EQ(budget.size(), 1u) << report.text;
    EXPECT_EQ(total.rfind(totalKey + std::to_string(kFlagLines) + "; passed=" + budget[0] + "; elapsed_ms=", 0), 0u)
        << total;
    std::printf("%s\n", total.c_str());

    for (const wchar_t* language : LanguageCodes) {
        for (int page = 0; page < 6; ++page) {
            const std::wstring name = L".gfx-page-" + std::to_wstring(page) + L"-" + language + L".png";
            EXPECT_NE(GetFileAttributesW(run.Beside(name).c_str()), INVALID_FILE_ATTRIBUTES) << WideToUtf8(name);
        }
        const std::wstring advanced = std::wstring(L".gfx-equipment-advanced-") + language + L".png";
        EXPECT_NE(GetFileAttributesW(run.Beside(advanced).c_str()), INVALID_FILE_ATTRIBUTES) << WideToUtf8(advanced);
    }
    // The pages fit the studio without scrolling; the attachment options and the compact window
    // scroll.
    const SIZE page = GfxStudioClient(kGfxStudioWidth, kGfxStudioHeight, false);
    for (const wchar_t* name :
         {L".gfx-page-0-en.png", L".gfx-page-4-de.png", L".gfx-page-3-fr.png", L".gfx-page-5-tr.png"}) {
        run.ExpectPicture(run.Beside(name), page.cx, page.cy);
    }
    const SIZE scrolled = GfxStudioClient(kGfxStudioWidth, kGfxStudioHeight, true);
    run.ExpectPicture(run.Beside(L".gfx-equipment-advanced-pl.png"), scrolled.cx, scrolled.cy);
    const SIZE compact = GfxStudioClient(kGfxStudioWidth, kCompactHeight, true);
    run.ExpectPicture(run.Beside(L".compact-scrolled.png"), compact.cx, compact.cy);
}

}  // namespace
}  // namespace qor
