// The scenarios that open reports of their own: a question that capture mode answers while one of
// them runs is written into that report, and the running report is put back at the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/editor/capture/InProcessChecks.h"
#include "tests/editor/capture/ScenarioRun.h"
#include "tests/support/TestDevice.h"

namespace qor {
namespace {

struct OwnReportScenario {
    const char* name;
    void (EditorApp::*run)();
    const wchar_t* report;  // in the capture folder
};

// The question comes up when the scenario first draws a text or asks for a key in capture mode,
// as an error would on the way.
TEST(OwnReportScenarios, WriteTheQuestionsAnsweredOnTheWayIntoTheirReport) {
    const OwnReportScenario scenarios[] = {
        {"responsive layout", &EditorApp::RunResponsiveLayoutChecks, L"responsive.txt"},
        {"localized screenshots", &EditorApp::RunLocalizedScreenshots, L"languages.txt"},
    };
    for (const OwnReportScenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        test::TestDevice device;
        if (device.Get() == nullptr) GTEST_SKIP() << "no Direct3D device";
        test::TempFolder folder;
        const auto app = test::DrawingAppOnUserMap(folder, device);
        ASSERT_TRUE(app->IsMapLoaded());
        bool asked = false;
        const auto ask = [&] {
            // The frames of the pictures are drawn outside capture mode.
            if (asked || !app->IsCaptureMode()) return;
            asked = true;
            app->AskUserUnlessCapture(L"Karte kaputt", L"Fehler", MB_OK, IDOK, IDOK);
        };
        app->UiTextDrawnSeam = [&](const std::wstring&, const RECT&, UINT, UiFontKind) { ask(); };
        app->KeyHeldSeam = [&](int) {
            ask();
            return false;
        };

        (app.get()->*scenario.run)();
        app->UiTextDrawnSeam = nullptr;
        app->KeyHeldSeam = nullptr;

        ASSERT_TRUE(asked);
        const test::ScenarioReport report = test::ReadScenarioReport(folder / scenario.report);
        const std::vector<std::string> answers = report.Values("capture_question");
        EXPECT_NE(std::find(answers.begin(), answers.end(), "ok Fehler: Karte kaputt"), answers.end()) << report.text;
        EXPECT_EQ(app->CaptureReport, nullptr);
    }
}

}  // namespace
}  // namespace qor
