// The default checks: the real editor in capture mode with no selector, its one report of the
// editing, UI and workspace checks, and what the run leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/MapCreation.h"
#include "core/MapFolderFiles.h"
#include "core/MapLoading.h"
#include "demo/CaptureAssetRoot.h"
#include "editor/view/WaterAndOverlays.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/editor/capture/ChecksReportKeys.h"
#include "tests/editor/capture/InProcessChecks.h"
#include "tests/editor/capture/ScenarioRun.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::ScenarioReport;
using test::ScenarioRun;
using test::ScenarioSpec;

std::string ValueOf(const ScenarioReport& report, const std::string& key) {
    const std::vector<std::string> values = report.Values(key);
    return values.size() == 1 ? values.front() : "<" + std::to_string(values.size()) + " lines>";
}

// Settings of the user that the checks borrow; the run must end with them in the file.
std::string UserSettings(const std::wstring& mapRoot, const std::wstring& attributes) {
    return "[Project]\r\nMapRoot=" + WideToUtf8(mapRoot) + "\r\n[Output]\r\nServerAttrDirectory=" +
           WideToUtf8(attributes) + "\r\n[UI]\r\nLeftPanelExpanded=1\r\nRightPanelExpanded=0\r\n[Brush]\r\nNoiseHoles=9\r\n";
}

void ExpectUserSettingsKept(const ScenarioRun& run, const std::wstring& attributes) {
    // The run's save converts the user's file, written in the code page, to UTF-16.
    const std::string settings = test::ReadProfileFileText(run.Folder() + L"\\DivozeMapEditor.ini");
    for (const std::string& line : {"ServerAttrDirectory=" + WideToUtf8(attributes), std::string("LeftPanelExpanded=1"),
                                    std::string("RightPanelExpanded=0"), std::string("NoiseHoles=9")}) {
        EXPECT_NE(settings.find(line + "\r\n"), std::string::npos) << line << " lost:\n" << settings;
    }
}

// What the capture map holds, as the default checks count it.
struct MapCounts {
    std::size_t waterVertices = 0;
    int trees = 0;
    int effects = 0;
    int shadowSectors = 0;
};

MapCounts CountCaptureMap() {
    MapDocument map;
    std::wstring message;
    EXPECT_TRUE(LoadMap(map, JoinPath(test::CaptureDataRoot(), kCaptureMap), message)) << WideToUtf8(message);
    MapCounts counts;
    std::vector<TerrainVertex> water;
    for (const Sector& sector : map.sectorGrid) {
        AppendWaterQuads(sector, static_cast<float>(map.settings.CellScale), map.settings.HeightScale, water);
        if (test::FileExists(JoinPath(sector.sectorFolder, L"shadowmap.dds"))) ++counts.shadowSectors;
    }
    counts.waterVertices = water.size();
    for (const MapObject& object : map.placedObjects) {
        if (object.propertyId == kCaptureTreeIds[0] || object.propertyId == kCaptureTreeIds[1]) ++counts.trees;
        if (object.propertyId == kCapturePortalId || object.propertyId == kCaptureWaterwheelId) ++counts.effects;
    }
    return counts;
}

// On the capture map every check passes, the counts are the map's, and neither the map (the
// shared root is hashed by the run) nor the user's settings keep anything of the checks.
TEST(DefaultChecks, AllPassOnTheCaptureMapAndLeaveNothingBehind) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    ScenarioRun run(spec);
    const std::wstring attributes = run.Folder() + L"\\user-attributes";
    std::filesystem::create_directory(attributes);
    ASSERT_TRUE(test::WriteFileBytes(run.Folder() + L"\\DivozeMapEditor.ini", UserSettings(run.MapRoot(), attributes)));
    run.Run();

    const ScenarioReport report = run.ExpectReport(L".checks.txt", test::ChecksReportKeys(), test::kChecksAnswers);
    EXPECT_EQ(report.text.find('\r'), std::string::npos) << "the default report is written in binary mode";
    // Only the workspace checks' pictures stay; their fixture folder is gone.
    for (const wchar_t* suffix : {L".settings-0.png", L".settings-1.png", L".settings-2.png", L".environment.png"}) {
        EXPECT_TRUE(test::FileExists(run.Beside(suffix))) << WideToUtf8(suffix);
    }
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(run.CapturePath()).parent_path())) {
        EXPECT_NE(entry.path().filename().wstring().rfind(L"qor-workspace-", 0), 0u) << entry.path().string();
    }

    const MapCounts counts = CountCaptureMap();
    ASSERT_GT(counts.waterVertices, 0u) << "the capture map has its pond";
    EXPECT_EQ(ValueOf(report, "water_scaled_height"), "1 vertices=" + std::to_string(counts.waterVertices));
    EXPECT_EQ(ValueOf(report, "tree_instances"), std::to_string(counts.trees));
    EXPECT_EQ(ValueOf(report, "shadow_sectors"), std::to_string(counts.shadowSectors));
    EXPECT_EQ(ValueOf(report, "effect_instances"), std::to_string(counts.effects));
    EXPECT_EQ(ValueOf(report, "waterfall_emitter_load").rfind("1 emitters=", 0), 0u) << report.text;
    EXPECT_NE(ValueOf(report, "waterfall_emitter_load"), "1 emitters=0");
    EXPECT_EQ(ValueOf(report, "mde_mesh_load").rfind("1 meshes=", 0), 0u) << report.text;
    EXPECT_NE(ValueOf(report, "mde_mesh_load"), "1 meshes=0");

    ExpectUserSettingsKept(run, attributes);
}

// A root under a folder named with letters outside the ANSI code page: the models load through
// narrow paths that reach them, so every check measures what it does on the usual root.
TEST(DefaultChecks, PassOnARootUnderAFolderNamedOutsideTheCodePage) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    ScenarioRun run(spec);
    const std::wstring root = run.Folder() + L"\\Mapy \u0142\u00f3d\u017a \u5730\u56fe\\vira work";
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(root), error);
    std::filesystem::copy(std::filesystem::path(test::CaptureDataRoot()), std::filesystem::path(root),
                          std::filesystem::copy_options::recursive, error);
    ASSERT_FALSE(error) << "cannot copy the capture data root";
    const std::wstring attributes = run.Folder() + L"\\user-attributes";
    std::filesystem::create_directory(attributes);
    // UTF-16 with its byte-order mark: an ANSI settings file cannot hold the root's name.
    const std::wstring settings = L"\uFEFF" + Utf8ToWide(UserSettings(root, attributes));
    std::string bytes;
    for (const wchar_t c : settings) bytes += {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF)};
    ASSERT_TRUE(test::WriteFileBytes(run.Folder() + L"\\DivozeMapEditor.ini", bytes));
    run.Run();

    const ScenarioReport report = run.ExpectReport(L".checks.txt", test::ChecksReportKeys(), test::kChecksAnswers);
    const MapCounts counts = CountCaptureMap();
    EXPECT_EQ(ValueOf(report, "tree_instances"), std::to_string(counts.trees));
    EXPECT_NE(ValueOf(report, "mde_mesh_load"), "1 meshes=0");
}

// A map without texture slots and a catalogue without "0007_obj_b01": the placement and
// texture lines are left out and the duplicate check says 0.
TEST(DefaultChecks, LeaveOutPlacementAndTexturesWithoutTheirData) {
    ScenarioSpec spec;
    spec.map = L"bare_map";
    spec.copyRoot = true;
    ScenarioRun run(spec);
    MapDocument bare;
    std::wstring message;
    ASSERT_TRUE(CreateMap(bare, JoinPath(run.MapRoot(), L"bare_map"), 1, 1, message)) << WideToUtf8(message);
    // The new map's texture set would come from the root; one that is not there leaves no slot.
    const std::wstring setting = JoinPath(JoinPath(run.MapRoot(), L"bare_map"), L"Setting.txt");
    ASSERT_TRUE(test::WriteFileBytes(
        setting, ReplaceSettingValue(test::ReadFileBytes(setting), "TextureSet", "textureset\\none.txt")));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(JoinPath(run.MapRoot(), L"property"))) {
        if (entry.path().filename().wstring().find(L"0007_obj_b01") != std::wstring::npos) {
            std::filesystem::remove(entry.path());
        }
    }
    run.Run();

    // Without the test object the object and map tab checks are left out too; Goto still runs.
    const ScenarioReport report = run.ExpectReport(
        L".checks.txt", test::ChecksReportKeys({/*placeable=*/false, /*textures=*/false}), test::kChecksAnswers);
    EXPECT_EQ(ValueOf(report, "water_scaled_height"), "1 vertices=0");
    EXPECT_EQ(ValueOf(report, "tree_instances"), "0");
}

// In the test process, on a map whose first sector holds unsaved work of the user: the checks
// may leave their own edits behind only as unchanged, never mark the user's work as saved, and
// the user's settings come back into memory and into the settings file.
TEST(DefaultChecks, KeepTheUsersUnsavedMarksAndSettings) {
    test::TempFolder folder;
    const auto app = test::AppOnUserMap(folder);
    ASSERT_TRUE(app->IsMapLoaded());
    Sector& sector = app->Document.sectorGrid.front();
    sector.unsaved = sector.heightsChanged = true;
    app->LeftPanelExpanded = false;
    app->ServerAttrDirectory = folder / L"attributes";
    app->Brush.NoiseHoles = 9;

    app->RunDefaultChecks();

    const Sector& after = app->Document.sectorGrid.front();
    EXPECT_TRUE(after.unsaved && after.heightsChanged);
    EXPECT_FALSE(after.tilesChanged || after.objectsChanged);
    EXPECT_EQ(app->Document.UnsavedChangeCount(), 1);
    EXPECT_FALSE(app->LeftPanelExpanded);
    EXPECT_EQ(app->ServerAttrDirectory, folder / L"attributes");
    EXPECT_EQ(app->Brush.NoiseHoles, 9u);
    // A settings file made by the editor itself is UTF-16: read back as the editor reads it.
    const std::wstring settings = folder / L"DivozeMapEditor.ini";
    const auto stored = [&settings](const wchar_t* section, const wchar_t* key) {
        wchar_t value[512] = {};
        GetPrivateProfileStringW(section, key, L"<none>", value, 512, settings.c_str());
        return std::wstring(value);
    };
    EXPECT_EQ(stored(L"UI", L"LeftPanelExpanded"), L"0");
    EXPECT_EQ(stored(L"Brush", L"NoiseHoles"), L"9");
    EXPECT_EQ(stored(L"Output", L"ServerAttrDirectory"), folder / L"attributes");
    EXPECT_TRUE(test::FileExists(folder / L"shot.png.checks.txt"));
}

// A check that fails on the way out of the routine, after the checks have saved temporary
// panel values: the user's values are in the settings file again all the same.
TEST(DefaultChecks, WriteTheUsersSettingsBackWhenACheckFails) {
    test::TempFolder folder;
    const auto app = test::AppOnUserMap(folder);
    ASSERT_TRUE(app->IsMapLoaded());
    app->RightPanelExpanded = false;
    const std::wstring settings = folder / L"DivozeMapEditor.ini";
    const auto rightPanel = [&settings] {
        wchar_t value[16] = {};
        GetPrivateProfileStringW(L"UI", L"RightPanelExpanded", L"<none>", value, 16, settings.c_str());
        return std::wstring(value);
    };
    // The first key query after the checks saved their own panel value fails.
    bool failed = false;
    app->KeyHeldSeam = [&](int) -> bool {
        if (!failed && rightPanel() == L"1") {
            failed = true;
            throw std::runtime_error("a check failed");
        }
        return false;
    };

    EXPECT_THROW(app->RunDefaultChecks(), std::runtime_error);
    ASSERT_TRUE(failed) << "the checks never saved their own panel value";
    EXPECT_EQ(rightPanel(), L"0");
    EXPECT_FALSE(app->RightPanelExpanded);
}

// A question that comes up on the way (an error box of a check) is answered and written into the
// report of the checks, so the run shows it.
TEST(DefaultChecks, WriteTheQuestionsAnsweredOnTheWayIntoTheirReport) {
    test::TempFolder folder;
    const auto app = test::AppOnUserMap(folder);
    ASSERT_TRUE(app->IsMapLoaded());
    bool asked = false;
    app->KeyHeldSeam = [&](int) {
        if (!asked) {
            asked = true;
            app->AskUserUnlessCapture(L"Karte kaputt", L"Fehler", MB_OK, IDOK, IDOK);
        }
        return false;
    };

    app->RunDefaultChecks();

    ASSERT_TRUE(asked);
    const ScenarioReport report = test::ReadScenarioReport(folder / L"shot.png.checks.txt");
    const std::vector<std::string> answers = report.Values("capture_question");
    EXPECT_NE(std::find(answers.begin(), answers.end(), "ok Fehler: Karte kaputt"), answers.end()) << report.text;
    EXPECT_EQ(app->CaptureReport, nullptr);
}

// A fixture folder of the same name left over (same process id and tick count): one line and
// nothing touched, neither the folder nor the map tabs.
TEST(WorkspaceChecks, StopAtALeftoverFixtureOfTheSameName) {
    test::TempFolder folder;
    const auto app = test::AppOnUserMap(folder);
    ASSERT_TRUE(app->IsMapLoaded());
    app->ClockSeam = [] { return std::int64_t{4242} * 1000000; };
    const std::wstring leftover =
        folder / (L"qor-workspace-" + std::to_wstring(GetCurrentProcessId()) + L"-4242\\kept.txt");
    ASSERT_TRUE(test::WriteFileBytes(leftover, "kept"));
    const std::wstring map = app->Document.folderPath;

    std::ostringstream report;
    app->RunWorkspaceChecks(report);
    EXPECT_EQ(report.str(), "workspace_unique_fixture=0\n");
    EXPECT_EQ(test::ReadFileBytes(leftover), "kept");
    EXPECT_EQ(app->ActiveTab, 0);
    EXPECT_EQ(app->Document.folderPath, map);
    EXPECT_TRUE(app->Tabs[1].document.folderPath.empty());
}

}  // namespace
}  // namespace qor
