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

    const test::ScenarioReport report = run.ExpectReport(L".map-browser-checks.txt");
    EXPECT_EQ(report.entries.size(), 22u) << report.text;
    for (const auto& [key, value] : report.entries) EXPECT_EQ(key.rfind("map_browser_", 0), 0u) << key;
    EXPECT_EQ(test::ReadFileBytes(favorites), kUserMapFavorites);
    EXPECT_FALSE(std::filesystem::exists(favorites + L".bak"));
    EXPECT_FALSE(std::filesystem::exists(run.Folder() + L"\\projects"));

    const test::ScenarioReport guard = test::ReadScenarioReport(run.Beside(L".feedback-checks.txt"));
    ASSERT_EQ(guard.entries.size(), 1u) << guard.text;
    EXPECT_EQ(guard.entries[0].first, "feedback_isolated_configuration");
    EXPECT_EQ(guard.entries[0].second, "0");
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

    const test::ScenarioReport report = run.ExpectReport(L".feedback-checks.txt");
    EXPECT_EQ(report.entries.size(), 100u) << report.text;
    EXPECT_EQ(report.Values("feedback_isolated_configuration"), std::vector<std::string>{"1"});
    EXPECT_EQ(report.Values("feedback_effect_preview_legacy_horizontal_feel"), std::vector<std::string>{"1"});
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
