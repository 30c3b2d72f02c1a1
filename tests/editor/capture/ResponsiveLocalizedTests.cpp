// The responsive layout checks (without a map) and the localized screenshots (on the capture
// map), each in one start of the real editor.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "demo/CaptureAssetRoot.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor {
namespace {

namespace fs = std::filesystem;

using test::ScenarioRun;
using test::ScenarioSpec;

std::wstring CaptureFolder(const ScenarioRun& run) { return fs::path(run.CapturePath()).parent_path().wstring(); }

// These reports have fixed names in the capture folder, not the capture path's suffixes.
test::ScenarioReport ExpectFlagsSet(const std::wstring& path) {
    const test::ScenarioReport report = test::ReadScenarioReport(path);
    EXPECT_TRUE(report.exists) << "no report";
    for (const auto& [key, value] : report.entries) EXPECT_NE(value, "0") << key << "\n" << report.text;
    return report;
}

// Every check passes in the small window, in German and with both banner states; the back-buffer
// pictures have the window size they were taken at, the loading window its own.
TEST(ResponsiveLayoutChecks, EveryCheckPassesWithoutAMap) {
    ScenarioSpec spec;
    spec.variables = {{L"DIVOZE_CAPTURE_RESPONSIVE", L"1"}};
    spec.watchScenarios = true;
    ScenarioRun run(spec);
    run.Run();
    EXPECT_EQ(run.Scenarios(), std::vector<std::string>{"RunResponsiveLayoutChecks"});

    const std::wstring folder = CaptureFolder(run);
    const test::ScenarioReport report = ExpectFlagsSet(folder + L"\\responsive.txt");
    EXPECT_EQ(report.entries.size(), 20u) << report.text;
    const struct {
        const wchar_t* name;
        int width, height;
    } pictures[] = {
        {L"small-en.png", 1000, 620},     {L"small-scrolled.png", 1000, 620}, {L"small-de.png", 1000, 620},
        {L"empty-ad-de.png", 1440, 900},  {L"active-ad.png", 1440, 900},
    };
    for (const auto& picture : pictures) run.ExpectPicture(folder + L"\\" + picture.name, picture.width, picture.height);
    test::Picture loading;
    ASSERT_TRUE(test::ReadPng(folder + L"\\loading-de.png", loading));
    EXPECT_GT(loading.width, 100);
    EXPECT_GT(loading.height, 50);
    // The screenshot of the run, after the scenario: the window is back at its former size.
    run.ExpectPicture(run.CapturePath(), 1440, 900);
}

}  // namespace
}  // namespace qor
