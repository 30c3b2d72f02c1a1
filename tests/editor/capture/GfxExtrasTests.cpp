// The GFX studio's extras on the client tree of the capture data root, in one capture start:
// every check passes, the pictures are there, and the test preset leaves the user's presets
// file as it found it. A second start shows the refusal when the presets file is not the run's.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/Translation.h"
#include "core/UserFiles.h"
#include "demo/CaptureAssetRoot.h"
#include "tests/editor/capture/GfxStudioSize.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor {
namespace {

using test::ScenarioRun;
using test::ScenarioSpec;

constexpr int kBackBufferWidth = 1440;
constexpr int kBackBufferHeight = 900;
constexpr int kLeastSkills = 80;

// Every line, in the order the report must hold them: a passing run writes no failure line of
// the class sweep, only each class's status and base.
test::ReportKeys ExpectedKeys() {
    test::ReportKeys keys = test::Flags(
        {"owned_preset_fixture", "six_pages", "drop_receivers_enabled", "controls_default_on_with_resources",
         "real_character_loaded", "complete_trees_detected", "incomplete_tree_blocked", "motion_msa_mapping",
         "slowmotion_clock", "pause_freezes_clock", "resume_no_jump", "drop_armor"});
    keys.push_back(test::FreeLine("gfx_extra_armor_status: "));
    keys = test::Keys(
        {keys, test::Flags({"drop_weapon", "drop_wings", "drop_weapon_shining", "drop_armor_shining",
                            "wings_default_bip01", "armor_shining_default_bip01", "armor_shining_above_ground",
                            "weapon_bound_to_anatomical_right", "all_equipment_slots_alive",
                            "invalid_drop_preserves_actor", "preset_roundtrip", "space_starts_attack",
                            "held_space_advances_combo", "released_space_stops_attack", "unfocused_space_ignored",
                            "paused_space_ignored", "equipment_render_capture"})});
    for (const std::string& language : test::kReportLanguages) {
        for (const char* page : {"4", "5"}) keys.push_back(test::Flag(std::string("localized_page_") + page + "_" + language));
    }
    for (int race = 0; race < 4; ++race) {
        for (int female = 0; female < 2; ++female) {
            const std::string who = std::to_string(race) + "/" + std::to_string(female) + " ";
            keys.push_back(test::FreeLine("gfx_extra_class_status: " + who));
            keys.push_back(test::FreeLine("gfx_extra_class_base: "));
        }
    }
    keys.push_back(test::FreeLine("gfx_extra_skills_played: "));
    keys = test::Keys({keys, test::Flags({"all_available_skills_play", "missing_skills_safe", "interactive_enable",
                                          "skill_visual_events_loaded", "targetless_skill_render",
                                          "manual_animation_leaves_controls", "interactive_disable",
                                          "map_data_unchanged"})});
    return test::Prefixed("gfx_extra_", keys);
}

std::vector<std::wstring> BackupsBeside(const std::wstring& file) {
    std::vector<std::wstring> found;
    const std::filesystem::path path(file);
    const std::wstring prefix = path.filename().wstring() + L".backup-";
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
        if (entry.path().filename().wstring().rfind(prefix, 0) == 0) found.push_back(entry.path().wstring());
    }
    return found;
}

std::wstring PresetValue(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    wchar_t text[512] = {};
    GetPrivateProfileStringW(section, key, L"", text, 512, file.c_str());
    return text;
}

ScenarioSpec ExtrasSpec(bool captureBesideProgram) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.captureBesideProgram = captureBesideProgram;
    spec.variables = {{L"REVIZER_CAPTURE_QUICK", L""}, {L"DIVOZE_CAPTURE_GFX_EXTRAS", L""}};
    return spec;
}

TEST(GfxExtrasScenario, EveryCheckPassesAndTheUsersPresetsStay) {
    ScenarioRun run(ExtrasSpec(true));
    // The user's own presets file, which the test preset and its backup must leave as it was.
    const std::wstring presets = UserFilePath(run.Folder(), UserFileKind::kGfxPresets);
    CreateUnicodeProfileFile(presets);
    ASSERT_TRUE(WritePrivateProfileStringW(L"Preset:Mine", L"Base", L"mine.gr2", presets.c_str()));
    const ULONGLONG start = GetTickCount64();
    run.Run();
    std::printf("gfx extras start: %llu ms\n", static_cast<unsigned long long>(GetTickCount64() - start));

    const test::ScenarioReport report = run.ExpectReport(L".gfx-extras-checks.txt", ExpectedKeys());
    int played = -1;
    int available = -1;
    for (const std::string& line : report.freeLines) {
        std::sscanf(line.c_str(), "gfx_extra_skills_played: %d / %d", &played, &available);
    }
    EXPECT_EQ(played, available) << report.text;
    EXPECT_GE(available, kLeastSkills) << report.text;

    run.ExpectPicture(run.Beside(L".equipped.png"), kBackBufferWidth, kBackBufferHeight);
    run.ExpectPicture(run.Beside(L".skill-preview.png"), kBackBufferWidth, kBackBufferHeight);
    const SIZE page = test::GfxStudioClient(test::kGfxStudioWidth, test::kGfxStudioHeight, false);
    for (const wchar_t* language : LanguageCodes) {
        for (const wchar_t* p : {L"4", L"5"}) {
            run.ExpectPicture(run.Beside(std::wstring(L".page-") + p + L"-" + language + L".png"), page.cx, page.cy);
        }
    }

    EXPECT_EQ(PresetValue(presets, L"Preset:Mine", L"Base"), L"mine.gr2");
    EXPECT_EQ(PresetValue(presets, L"Preset:GFX extras QA", L"Base"), L"");
    EXPECT_TRUE(BackupsBeside(presets).empty());
}

// The presets file beside the program lies outside the capture folder: nothing is written to it.
TEST(GfxExtrasScenario, RefusesAPresetsFileOutsideTheCaptureFolder) {
    ScenarioRun run(ExtrasSpec(false));
    run.Run();
    run.ExpectReport(L".gfx-extras-checks.txt", {test::Flag("gfx_extra_owned_preset_fixture").Is("0")});
    EXPECT_FALSE(IsRegularFile(UserFilePath(run.Folder(), UserFileKind::kGfxPresets)));
}

}  // namespace
}  // namespace qor
