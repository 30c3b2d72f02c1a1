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

ScenarioSpec ExtrasSpec(bool captureBesideProgram) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.captureBesideProgram = captureBesideProgram;
    spec.variables = {{L"REVIZER_CAPTURE_QUICK", L""}, {L"DIVOZE_CAPTURE_GFX_EXTRAS", L""}};
    return spec;
}

// The presets file beside the program lies outside the capture folder: nothing is written to it.
TEST(GfxExtrasScenario, RefusesAPresetsFileOutsideTheCaptureFolder) {
    ScenarioRun run(ExtrasSpec(false));
    run.Run();
    const test::ScenarioReport report = test::ReadScenarioReport(run.Beside(L".gfx-extras-checks.txt"));
    ASSERT_TRUE(report.exists);
    ASSERT_EQ(report.entries.size(), 1u) << report.text;
    EXPECT_EQ(report.entries[0].first, "gfx_extra_owned_preset_fixture");
    EXPECT_EQ(report.entries[0].second, "0");
    EXPECT_FALSE(IsRegularFile(UserFilePath(run.Folder(), UserFileKind::kGfxPresets)));
}

}  // namespace
}  // namespace qor
