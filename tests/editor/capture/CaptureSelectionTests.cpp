// Which scenarios a start selects: the real editor on the capture data root.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "demo/CaptureAssetRoot.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor {
namespace {

using test::ScenarioRun;
using test::ScenarioSpec;

// The scenarios start-up runs for a set of selectors, as the real program announces them; one
// start per case, so that the cases run side by side.
struct SelectionCase {
    const char* name;
    test::EnvironmentVariables variables;
    std::vector<std::string> expected;
};

void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }

class CaptureSelectionOrder : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(CaptureSelectionOrder, RunsExactlyTheSelectedScenarios) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.variables = GetParam().variables;
    spec.watchScenarios = true;
    ScenarioRun run(spec);
    run.Run();
    EXPECT_EQ(run.Scenarios(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Selectors, CaptureSelectionOrder,
    ::testing::Values(
        // Only the first bench of the order runs, and then no default checks.
        SelectionCase{"BothBenches", {{L"REVIZER_EFFECT_BENCH", L""}, {L"REVIZER_ATTRIBUTE_BENCH", L"1"}},
                      {"RunEffectBench"}},
        SelectionCase{"QuickSummary", {{L"REVIZER_CAPTURE_QUICK", L""}}, {"MapSummary"}},
        SelectionCase{"NoSelector", {}, {"RunDefaultChecks"}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

// A job run ignores capture mode: it runs its job and nothing of the capture table, writes no
// report and saves no frame.
TEST(CaptureSelection, AJobRunRunsNoScenario) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.variables = {{L"REVIZER_CAPTURE_QUICK", L""}};
    spec.watchScenarios = true;
    ScenarioRun run(spec);
    const std::wstring job = run.Folder() + L"\\run.job";
    ASSERT_TRUE(test::WriteFileBytes(job, "map=" + WideToUtf8(JoinPath(run.MapRoot(), kCaptureMap)) + "\n"));
    run.SetArguments(L"--job \"" + job + L"\"");
    run.Run();
    EXPECT_TRUE(test::FileExists(job + L".result.json"));
    EXPECT_FALSE(test::FileExists(run.Beside(L".map.txt")));
    EXPECT_FALSE(test::FileExists(run.CapturePath()));
    EXPECT_TRUE(run.Scenarios().empty());
}

}  // namespace
}  // namespace qor
