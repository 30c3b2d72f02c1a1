// The selection, tree tool and effect editor checks: one start of the real editor on the
// capture map, every section run to its end in a fixture of its own, the user's files kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/UserFiles.h"
#include "demo/CaptureAssetRoot.h"
#include "tests/editor/capture/ScenarioReportKeys.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor {
namespace {

namespace fs = std::filesystem;

using test::ScenarioRun;
using test::ScenarioSpec;

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;

// The client size of the effect editor window: 932 x 654 with a tool window's caption.
SIZE EffectEditorClientSize() {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
    return SIZE{932 - (frame.right - frame.left), 654 - (frame.bottom - frame.top)};
}

TEST(SelectionEffectChecks, EverySectionPassesOnTheCaptureMapAndTheUserFilesStay) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.variables = {{L"REVIZER_CAPTURE_SELECTION_EFFECT_CHECKS", L""}, {L"REVIZER_CAPTURE_QUICK", L""}};
    ScenarioRun run(spec);
    // The user's own colour presets beside the program: the run writes its preset elsewhere.
    const std::wstring userPresets = UserFilePath(run.Folder(), UserFileKind::kEffectColors);
    const std::string userPresetBytes = "Mein Blau\t0.1 0.2 0.9\r\n";
    ASSERT_TRUE(test::WriteFileBytes(userPresets, userPresetBytes));
    run.Run();  // also proves the asset root, the mesh effect and the weapon effect unchanged

    run.ExpectReport(L".selection-effect-checks.txt", test::SelectionEffectKeys());

    run.ExpectPicture(run.Beside(L".selection.png"), kScreenWidth, kScreenHeight);
    run.ExpectPicture(run.Beside(L".trees.png"), kScreenWidth, kScreenHeight);
    const SIZE editor = EffectEditorClientSize();
    run.ExpectPicture(run.Beside(L".effect-editor.png"), editor.cx, editor.cy);
    run.ExpectPicture(run.CapturePath(), kScreenWidth, kScreenHeight);

    EXPECT_EQ(test::ReadFileBytes(userPresets), userPresetBytes);
    for (const auto& entry : fs::directory_iterator(fs::path(run.CapturePath()).parent_path())) {
        EXPECT_NE(entry.path().filename().wstring().rfind(L"qor-selection-effect-", 0), 0u)
            << "fixture left: " << WideToUtf8(entry.path().wstring());
    }
}

}  // namespace
}  // namespace qor
