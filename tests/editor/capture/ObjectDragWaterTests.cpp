// The object drag checks and the water and shadow checks, each in one start of the real editor
// on a copy of the capture map, and the guard that keeps both away from files that are not the
// run's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "assets/WideText.h"
#include "demo/CaptureAssetRoot.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor {
namespace {

namespace fs = std::filesystem;

using test::ScenarioRun;
using test::ScenarioSpec;

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;

ScenarioSpec OnCaptureMap(const wchar_t* selector, bool copyRoot, bool captureBesideProgram,
                          const wchar_t* map = kCaptureMap) {
    ScenarioSpec spec;
    spec.map = map;
    spec.variables = {{selector, L"1"}, {L"REVIZER_CAPTURE_QUICK", L""}};  // none of the default checks
    spec.copyRoot = copyRoot;
    spec.captureBesideProgram = captureBesideProgram;
    return spec;
}

// Folders left in the run folder by the scenario's fixture.
std::vector<std::wstring> FixtureFolders(const std::wstring& folder) {
    std::vector<std::wstring> found;
    std::error_code error;
    for (fs::directory_iterator it(fs::path(folder), error), end; !error && it != end; it.increment(error)) {
        const std::wstring name = it->path().filename().wstring();
        if (name.rfind(L"qor-", 0) == 0) found.push_back(name);
    }
    return found;
}

// Both views run every check and every flag is 1; the fixture map is gone afterwards and the
// opened map's files are as they were (the scenario works on its own fixture only).
TEST(ObjectDragChecks, EveryCheckPassesInBothViewsAndLeavesTheMapAlone) {
    ScenarioRun run(OnCaptureMap(L"DIVOZE_CAPTURE_OBJECT_DRAG", true, true));
    const std::wstring mapFolder = run.MapRoot() + L"\\" + kCaptureMap;
    const test::FolderHashes mapBefore = test::HashFolder(mapFolder);
    run.Run();

    const test::ScenarioReport report = run.ExpectReport(L".object-drag-checks.txt");
    EXPECT_EQ(report.entries.size(), 81u) << report.text;
    EXPECT_TRUE(report.freeLines.empty() || (report.freeLines.size() == 1 && report.freeLines[0].empty()))
        << report.text;
    for (const char* key :
         {"object_drag_top_cancel_4_restores_everything",
          "object_drag_perspective_cancel_keeps_preexisting_dirty_flags", "object_drag_owned_fixture_removed"}) {
        EXPECT_EQ(report.Values(key), std::vector<std::string>{"1"}) << key;
    }
    run.ExpectPicture(run.Beside(L".drag-top.png"), kScreenWidth, kScreenHeight);
    run.ExpectPicture(run.Beside(L".drag-perspective.png"), kScreenWidth, kScreenHeight);
    EXPECT_TRUE(FixtureFolders(run.Folder()).empty());
    EXPECT_EQ(test::HashFolder(mapFolder), mapBefore);
}

// The water panel in every language with its picture, the mouse brush, the document's edits,
// both bakes and the save all pass on the run's copy of the map, which is then saved with its
// water, its shadow maps and a backup. The small capture map: the large one places an object
// without a property on purpose, on which every bake stops. The user keeps the left panel, home
// of the map tools panel, collapsed: the checks open it and it is collapsed again afterwards.
TEST(WaterShadowChecks, EveryCheckPassesOnTheRunsOwnCopyOfTheMap) {
    ScenarioRun run(OnCaptureMap(L"DIVOZE_CAPTURE_WATER_SHADOW", true, true, kCaptureSmallMap));
    const std::wstring settings = run.Folder() + L"\\DivozeMapEditor.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(L"UI", L"LeftPanelExpanded", L"0", settings.c_str()));
    run.Run();

    const test::ScenarioReport report = run.ExpectReport(L".water-shadow-checks.txt");
    EXPECT_EQ(report.Values("isolated_configuration"), std::vector<std::string>{"1"}) << report.text;
    EXPECT_TRUE(report.Values("bake_error").empty()) << report.text;
    EXPECT_EQ(report.Values("backup_created"), std::vector<std::string>{"1"}) << report.text;
    test::Picture first;
    for (const wchar_t* code : {L"en", L"de", L"tr", L"ro", L"pl", L"pt", L"es", L"fr"}) {
        const std::string key = WideToUtf8(code);
        EXPECT_EQ(report.Values("water_tools_label_" + key), std::vector<std::string>{"1"}) << key;
        const std::wstring path = run.Beside(std::wstring(L".water-tools-") + code + L".png");
        test::Picture picture;
        ASSERT_TRUE(test::ReadPng(path, picture)) << key;
        if (first.width == 0) first = picture;
        // The panel is one window whatever the language: every picture has its size.
        EXPECT_EQ(picture.width, first.width) << key;
        EXPECT_EQ(picture.height, first.height) << key;
    }
    EXPECT_GT(first.width, 200);
    EXPECT_GT(first.height, 200);
    run.ExpectPicture(run.Beside(L".water-perspective.png"), kScreenWidth, kScreenHeight);
    run.ExpectPicture(run.Beside(L".water-shadow.png"), kScreenWidth, kScreenHeight);
    wchar_t leftPanel[8] = {};
    GetPrivateProfileStringW(L"UI", L"LeftPanelExpanded", L"", leftPanel, 8, settings.c_str());
    EXPECT_STREQ(leftPanel, L"0");
}

// Without an isolated capture folder neither scenario touches anything: one guard line each.
// The water checks also refuse a map outside the program's folder (here the shared data root,
// which the run proves unchanged) even when the capture folder is the program's.
TEST(CaptureIsolationGuard, ScenariosThatWriteStopWithOneGuardLine) {
    struct Case {
        const char* name;
        const wchar_t* selector;
        bool captureBesideProgram;
        const wchar_t* suffix;
        const char* key;
    };
    const Case cases[] = {
        {"drag, capture in a subfolder", L"DIVOZE_CAPTURE_OBJECT_DRAG", false, L".object-drag-checks.txt",
         "object_drag_isolated_configuration"},
        {"water, map outside the program folder", L"DIVOZE_CAPTURE_WATER_SHADOW", true, L".water-shadow-checks.txt",
         "isolated_configuration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioRun run(OnCaptureMap(c.selector, false, c.captureBesideProgram));
        run.Run();
        const test::ScenarioReport report = test::ReadScenarioReport(run.Beside(c.suffix));
        ASSERT_TRUE(report.exists);
        ASSERT_EQ(report.entries.size(), 1u) << report.text;
        EXPECT_EQ(report.entries[0].first, c.key);
        EXPECT_EQ(report.entries[0].second, "0");
        EXPECT_TRUE(FixtureFolders(run.Folder()).empty());
    }
}

}  // namespace
}  // namespace qor
