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
