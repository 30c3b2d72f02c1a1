// The capture switches of start-up: in the test process with a real device (which rows run,
// the reports they open, the scenes they set up), and once through the real program.

#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "assets/WideText.h"
#include "demo/DemoImages.h"
#include "editor/app/EditorApp.h"
#include "tests/editor/app/EditorProgramFixture.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/editor/view/MapViewJobFixture.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::FileExists;
using test::ReadFileBytes;
using test::WriteFileBytes;
using Variables = std::vector<std::pair<const wchar_t*, const wchar_t*>>;

// The rows that hand a report to their scenario, with the report's suffix.
const std::pair<const wchar_t*, const wchar_t*> kReportRows[] = {
    {L"REVIZER_CAPTURE_SELECTION_EFFECT_CHECKS", L".selection-effect-checks.txt"},
    {L"DIVOZE_CAPTURE_NEW_MAP", L".new-map-checks.txt"},
    {L"DIVOZE_CAPTURE_WATER_SHADOW", L".water-shadow-checks.txt"},
    {L"DIVOZE_CAPTURE_TERRAIN_VIEW", L".terrain-view-checks.txt"},
    {L"DIVOZE_CAPTURE_TERRAIN_SEAM_CHECKS", L".terrain-seam-checks.txt"},
    {L"DIVOZE_CAPTURE_GFX_SPECULAR", L".gfx-specular-checks.txt"},
    {L"DIVOZE_CAPTURE_MAP_BROWSER", L".map-browser-checks.txt"},
    {L"DIVOZE_CAPTURE_ASSET_BROWSER", L".asset-browser-checks.txt"},
    {L"DIVOZE_CAPTURE_FEEDBACK_FIXES", L".feedback-checks.txt"},
    {L"DIVOZE_CAPTURE_OBJECT_DRAG", L".object-drag-checks.txt"},
    {L"DIVOZE_CAPTURE_GFX_USABILITY", L".gfx-usability-checks.txt"},
    {L"DIVOZE_CAPTURE_GFX_EXTRAS", L".gfx-extras-checks.txt"},
    {L"DIVOZE_CAPTURE_MAP_IMAGES", L".map-image-checks.txt"},
    {L"REVIZER_CAPTURE_QUICK", L".map.txt"},
};

class CaptureSwitches : public test::MapViewJob {
protected:
    void SetUp() override {
        test::MapViewJob::SetUp();
        ASSERT_TRUE(CreateDirectoryW((folder_ / L"capture").c_str(), nullptr));
        app_->CapturePath = folder_ / L"capture\\shot.png";
    }

    void OpenMap() { Run(test::WriteViewMap(folder_.Path(), L"flat", test::ViewMapSpec()), ""); }

    // Start-up's switches with exactly these variables set (an empty text is set too).
    void RunSwitches(const Variables& variables) {
        for (const auto& [name, value] : variables) ASSERT_TRUE(SetEnvironmentVariableW(name, value));
        app_->RunCaptureSwitches();
        for (const auto& [name, value] : variables) SetEnvironmentVariableW(name, nullptr);
    }
    // A scene set-up alone: the quick report keeps the default checks, which drive the camera,
    // the panels and the library themselves, out.
    void RunSceneSwitches(Variables variables) {
        variables.push_back({L"REVIZER_CAPTURE_QUICK", L""});
        RunSwitches(variables);
    }
};

TEST_F(CaptureSwitches, ReportsAreOpenedBesideTheCaptureOnlyWithAMap) {
    Variables all;
    for (const auto& row : kReportRows) all.push_back({row.first, L""});
    // The routines stand aside: their reports are opened, and only the summary writes.
    app_->ScenarioSeam = [](const char* scenario) { return std::string(scenario) == "MapSummary"; };

    RunSwitches(all);
    for (const auto& [name, suffix] : kReportRows)
        EXPECT_FALSE(FileExists(app_->CapturePath + suffix)) << WideToUtf8(name);

    OpenMap();
    ASSERT_TRUE(WriteFileBytes(app_->CapturePath + L".new-map-checks.txt", "stale report"));
    RunSwitches(all);
    for (const auto& [name, suffix] : kReportRows)
        EXPECT_TRUE(FileExists(app_->CapturePath + suffix)) << WideToUtf8(name);
    // Created anew. Text mode: CR LF.
    EXPECT_EQ(ReadFileBytes(app_->CapturePath + L".new-map-checks.txt"), "");
    EXPECT_EQ(ReadFileBytes(app_->CapturePath + L".map.txt"),
              "loaded_models=0\r\nfailed_or_missing_properties=0\r\nobjects=0\r\n");
}

// Which scenarios, summary and scenes run, in their order, as the seam is told.
TEST_F(CaptureSwitches, SelectionRunsOneOfTheBenchesOrChecksThenTheRowsInTableOrder) {
    struct Case {
        Variables variables;
        std::vector<std::string> ran;
    };
    const Case withMap[] = {
        {{}, {"RunDefaultChecks"}},
        {{{L"REVIZER_EFFECT_BENCH", L""}, {L"REVIZER_ATTRIBUTE_BENCH", L"1"}}, {"RunEffectBench"}},
        {{{L"REVIZER_CAPTURE_HEIGHT_CHECKS", L""}, {L"REVIZER_ATTRIBUTE_BENCH", L""}}, {"RunAttributeBench"}},
        {{{L"REVIZER_CAPTURE_QUICK", L""}, {L"REVIZER_CAPTURE_HEIGHT_CHECKS", L""}}, {"RunHeightChecks", "MapSummary"}},
        // The summary comes after the rows above it in the table, before those below.
        {{{L"REVIZER_CAPTURE_LAYOUT", L"both"},
          {L"DIVOZE_CAPTURE_MAP_IMAGES", L""},
          {L"REVIZER_CAPTURE_QUICK", L""},
          {L"DIVOZE_CAPTURE_GFX_EXTRAS", L""},
          {L"DIVOZE_CAPTURE_MAP_BROWSER", L""}},
         {"RunMapBrowserChecks", "MapSummary", "RunGfxExtrasChecks", "RunMapImageChecks", "LayoutScene"}},
        {{{L"DIVOZE_CAPTURE_RESPONSIVE", L""},
          {L"DIVOZE_CAPTURE_LOCALIZED", L""},
          {L"REVIZER_CAPTURE_QUICK", L""},
          {L"REVIZER_CAPTURE_EFFECT_CHECKS", L""},
          {L"REVIZER_CAPTURE_SELECTION_EFFECT_CHECKS", L""}},
         {"RunSelectionEffectChecks", "RunEffectChecks", "MapSummary", "RunLocalizedScreenshots",
          "RunResponsiveLayoutChecks"}},
    };
    std::vector<std::string> ran;
    app_->ScenarioSeam = [&ran](const char* scenario) {
        ran.push_back(scenario);
        return false;
    };

    // Without a map only the responsive checks run.
    RunSwitches({{L"REVIZER_CAPTURE_QUICK", L""},
                 {L"DIVOZE_CAPTURE_LOCALIZED", L""},
                 {L"REVIZER_CAPTURE_NOISE", L""},
                 {L"DIVOZE_CAPTURE_RESPONSIVE", L""}});
    EXPECT_EQ(ran, std::vector<std::string>{"RunResponsiveLayoutChecks"});
    ran.clear();
    RunSwitches({});
    EXPECT_TRUE(ran.empty());

    OpenMap();
    for (const Case& c : withMap) {
        ran.clear();
        RunSwitches(c.variables);
        EXPECT_EQ(ran, c.ran) << "expected first " << c.ran.front();
    }
}

// What a scenario meets that would wait for the user is answered, and the answer lands in its
// report.
TEST_F(CaptureSwitches, ModalAnswersGoIntoTheRunningReport) {
    OpenMap();
    app_->JobPath.clear();
    app_->ScenarioSeam = [this](const char* scenario) {
        if (std::string(scenario) == "RunNewMapDialogChecks") {
            EXPECT_EQ(app_->AskUser(L"Karte\nl\u00f6schen?", L"Frage", MB_YESNO, IDYES), IDNO);
        }
        return false;
    };
    RunSwitches({{L"DIVOZE_CAPTURE_NEW_MAP", L""}});
    EXPECT_EQ(ReadFileBytes(app_->CapturePath + L".new-map-checks.txt"),
              "capture_question=no Frage: Karte l\xc3\xb6schen?\r\n");
    EXPECT_EQ(app_->CaptureReport, nullptr);
}

// Every question, dialog, menu and modal window of a capture run: the answer that loses nothing,
// or Yes where capture mode skips the question, each noted in the running report.
TEST_F(CaptureSwitches, EveryModalSeamAnswersInCaptureMode) {
    std::ostringstream report;
    app_->CaptureReport = &report;
    bool seamAsked = false;
    COLORREF colour = RGB(1, 2, 3);
    std::wstring path = L"kept";
    int side = 512;
    EXPECT_EQ(app_->AskUser(L"Sure?", L"A", MB_YESNO, IDYES), IDNO);
    EXPECT_EQ(app_->AskUser(L"Save?", L"B", MB_YESNOCANCEL, IDYES), IDCANCEL);
    EXPECT_EQ(app_->AskUser(L"Go on?", L"C", MB_OKCANCEL, IDOK), IDCANCEL);
    EXPECT_EQ(app_->AskUser(L"Done.", L"D", MB_OK | MB_ICONERROR, IDOK), IDOK);
    app_->AskUserSeam = [&](const std::wstring&, const wchar_t*, UINT) { return seamAsked = true, IDNO; };
    EXPECT_EQ(app_->AskUserUnlessCapture(L"Discard?", L"E", MB_YESNO, IDNO, IDYES), IDYES);
    EXPECT_FALSE(seamAsked);
    EXPECT_FALSE(app_->PickFolder(L"Folder", path));
    EXPECT_FALSE(app_->ChooseColour(colour, nullptr));
    EXPECT_FALSE(app_->ChooseFile(nullptr, true, L"PNG (*.png)\0*.png\0", L"png", L"", path));
    EXPECT_FALSE(app_->PickOpenFile(L"Skybox", L"*.dds", nullptr, path));
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 7, L"item");
    EXPECT_EQ(app_->ChoosePopupMenuCommand(menu, POINT{10, 10}), 0u);
    DestroyMenu(menu);
    EXPECT_FALSE(app_->ChooseAtlasSize(side));
    EXPECT_EQ(side, 512);
    EXPECT_EQ(colour, RGB(1, 2, 3));
    EXPECT_EQ(path, L"kept");
    EXPECT_EQ(report.str(),
              "capture_question=no A: Sure?\n"
              "capture_question=cancel B: Save?\n"
              "capture_question=cancel C: Go on?\n"
              "capture_question=ok D: Done.\n"
              "capture_question=yes E: Discard?\n"
              "capture_folder_dialog=cancel Folder\n"
              "capture_colour_dialog=cancel\n"
              "capture_save_dialog=cancel PNG (*.png)\n"
              "capture_open_dialog=cancel Skybox\n"
              "capture_popup_menu=none\n"
              "capture_modal_window=cancel Atlas / minimap export\n");
    app_->CaptureReport = nullptr;
}

TEST_F(CaptureSwitches, CameraTimeNoiseAndOverviewSetUpTheScene) {
    OpenMap();
    app_->LibraryTab = 1;
    RunSceneSwitches({{L"REVIZER_CAPTURE_CAMERA", L"1000 2000 9000 0.3 -0.8"},
                 {L"REVIZER_CAPTURE_TIME", L"2.5"},
                 {L"REVIZER_CAPTURE_NOISE", L""}});
    EXPECT_EQ(app_->Camera.Target.x, 1000.0f);
    EXPECT_EQ(app_->Camera.Target.z, 2000.0f);
    EXPECT_EQ(app_->Camera.Distance, 9000.0f);
    EXPECT_FLOAT_EQ(app_->Camera.Pitch, 0.3f);
    EXPECT_FLOAT_EQ(app_->Camera.Yaw, -0.8f);
    EXPECT_FLOAT_EQ(app_->Camera.SceneTime, 2.5f);
    EXPECT_EQ(app_->LibraryTab, 0);
    EXPECT_EQ(app_->Brush.Tool, 4);
    EXPECT_TRUE(app_->TerrainBrushOn);
    EXPECT_EQ(app_->Brush.NoiseHoles, 12u);

    // The first field that is not a number is stored as 0 and ends the reading; missing fields
    // keep their values; the target is clamped onto the map.
    RunSceneSwitches({{L"REVIZER_CAPTURE_CAMERA", L"99999 -5 x 1"}, {L"REVIZER_CAPTURE_OVERVIEW", L""}});
    EXPECT_EQ(app_->Camera.Target.x, 25599.0f);
    EXPECT_EQ(app_->Camera.Target.z, 0.0f);
    EXPECT_EQ(app_->Camera.Distance, 0.0f);
    EXPECT_FLOAT_EQ(app_->Camera.Pitch, 0.3f);
    EXPECT_TRUE(app_->Camera.TopView);
    app_->Camera.Distance = 9000.0f;
    RunSceneSwitches({{L"REVIZER_CAPTURE_CAMERA", L"1000 abc 5"}, {L"REVIZER_CAPTURE_TIME", L"soon"}});
    EXPECT_EQ(app_->Camera.Target.x, 1000.0f);
    EXPECT_EQ(app_->Camera.Target.z, 0.0f);
    EXPECT_EQ(app_->Camera.Distance, 9000.0f);
    EXPECT_FLOAT_EQ(app_->Camera.SceneTime, 0.0f);
    RunSceneSwitches({{L"REVIZER_CAPTURE_CAMERA", L"1200 2400"}});
    EXPECT_EQ(app_->Camera.Target.x, 1200.0f);
    EXPECT_EQ(app_->Camera.Target.z, 2400.0f);
    EXPECT_EQ(app_->Camera.Distance, 9000.0f);
}

TEST_F(CaptureSwitches, LayoutCollapsesPanelsByTheExactValue) {
    OpenMap();
    struct Case {
        std::wstring value;
        bool left;
        bool right;
    };
    const Case cases[] = {
        {L"left", false, true},
        {L"right", true, false},
        {L"both", false, false},
        {L"Left", true, true},
        {L"", true, true},
        {std::wstring(64, L'x') + L"left", true, true},  // too long for its buffer: read as empty
    };
    for (const Case& c : cases) {
        app_->LeftPanelExpanded = !c.left;
        app_->RightPanelExpanded = !c.right;
        RunSceneSwitches({{L"REVIZER_CAPTURE_LAYOUT", c.value.c_str()}});
        EXPECT_EQ(app_->LeftPanelExpanded, c.left) << WideToUtf8(c.value);
        EXPECT_EQ(app_->RightPanelExpanded, c.right) << WideToUtf8(c.value);
        EXPECT_EQ(app_->LeftPanelRect.right == 30.0f, !c.left) << "laid out again";
    }
}

TEST_F(CaptureSwitches, AssetBrowserAndEffectSetUpsChangeNothingForWhatIsNotThere) {
    OpenMap();
    app_->Catalogue.loaded = true;
    for (const auto& [id, type] : {std::pair<std::uint32_t, const wchar_t*>{7, L"building"}, {8, L"Tree"}}) {
        AssetEntry entry;
        entry.id = id;
        entry.name = L"entry " + std::to_wstring(id);
        entry.type = type;
        entry.modelPath = folder_ / L"missing.spt";
        app_->Catalogue.entries.push_back(entry);
    }
    app_->SearchText = L"kept";
    RunSceneSwitches({{L"REVIZER_CAPTURE_ASSET", L"99"}, {L"REVIZER_CAPTURE_EFFECT", L"effects\\none.mse"}});
    EXPECT_EQ(app_->SearchText, L"kept");
    EXPECT_FALSE(app_->Placement.placing);
    EXPECT_EQ(app_->SceneModels.effects.count(0), 0u);

    RunSceneSwitches({{L"REVIZER_CAPTURE_ASSET", L"8x"}});  // read as wcstoul reads it
    EXPECT_EQ(app_->LibraryTab, 1);
    EXPECT_TRUE(app_->TreesOnlyFilter);
    EXPECT_FALSE(app_->EffectsOnlyFilter);
    EXPECT_EQ(app_->SearchText, L"id:8");
    EXPECT_EQ(app_->SelectedObjectRow, 1);

    app_->SelectedObjectRow = -1;
    RunSceneSwitches({{L"REVIZER_CAPTURE_BROWSER", L"effects"}});
    EXPECT_TRUE(app_->EffectsOnlyFilter);
    EXPECT_FALSE(app_->TreesOnlyFilter);
    EXPECT_EQ(app_->SearchText, L"");
    EXPECT_FLOAT_EQ(app_->Camera.SceneTime, 1.3f);
    EXPECT_EQ(app_->SelectedObjectRow, -1);
}

// A loaded effect stands as the placement preview beside the camera target.
TEST_F(CaptureSwitches, EffectIsPlacedBesideTheCameraTarget) {
    OpenMap();
    app_->MapRoot = folder_.Path();
    ASSERT_TRUE(WriteFileBytes(folder_ / L"effects\\spark.mse",
                               "Group Particle\r\n{\r\n    Group EmitterProperty\r\n    {\r\n    }\r\n"
                               "    Group ParticleProperty\r\n    {\r\n        List TextureFiles\r\n        {\r\n"
                               "            \"a.dds\"\r\n        }\r\n    }\r\n}\r\n"));
    ASSERT_TRUE(WriteFileBytes(folder_ / L"effects\\a.dds", EncodeDds(4, 4, [](float, float, int, int) {
                                   return Rgba{200, 100, 50, 255};
                               })));
    app_->Camera.Target = D3DXVECTOR3(1000.0f, 0.0f, 2000.0f);
    app_->Placement.heading = 45.0f;
    RunSceneSwitches({{L"REVIZER_CAPTURE_EFFECT", L"effects\\spark.mse"}});
    ASSERT_EQ(app_->SceneModels.effects.count(0), 1u);
    EXPECT_TRUE(app_->Placement.placing);
    EXPECT_TRUE(app_->Placement.hoverValid);
    EXPECT_EQ(app_->Placement.propertyId, 0u);
    EXPECT_EQ(app_->Placement.hoverPoint.x, 1350.0f);
    EXPECT_EQ(app_->Placement.hoverPoint.z, 2200.0f);
    EXPECT_EQ(app_->Placement.hoverPoint.y, app_->Document.TerrainHeightAt(1350.0f, 2200.0f));
    EXPECT_EQ(app_->Placement.heading, 45.0f);

    // The display's pointer moving over the view does not move the prepared preview.
    const D3DXVECTOR3 prepared = app_->Placement.hoverPoint;
    const int cx = static_cast<int>((app_->ViewportRect.left + app_->ViewportRect.right) / 2);
    const int cy = static_cast<int>((app_->ViewportRect.top + app_->ViewportRect.bottom) / 2);
    app_->HandleMainWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(cx, cy));
    EXPECT_TRUE(app_->Placement.hoverValid);
    EXPECT_EQ(app_->Placement.hoverPoint, prepared);

    // An absolute path is used as it stands, not below the asset root.
    app_->SceneModels.effects.clear();
    app_->MapRoot = folder_ / L"elsewhere";
    RunSceneSwitches({{L"REVIZER_CAPTURE_EFFECT", (folder_ / L"effects\\spark.mse").c_str()}});
    EXPECT_EQ(app_->SceneModels.effects.count(0), 1u);
}

// The real program in capture mode: the left panel shrinks to its strip and the view takes
// its place in the saved frame.
TEST(DivozeMapEditorCapture, LayoutLeftCollapsesTheLeftPanel) {
    test::TempFolder folder;
    const std::wstring exe = test::CopyEditor(folder.Path());
    test::WriteViewMap(folder / L"root", L"flat", test::ViewMapSpec());
    ASSERT_TRUE(WriteFileBytes(folder / L"DivozeMapEditor.ini",
                               "[Project]\r\nMapRoot=" + WideToUtf8(folder / L"root") + "\r\n"));
    const std::wstring capture = folder / L"capture.png";
    const test::EditorRun run = test::RunEditorWithVariables(exe, {
                                                                      {L"REVIZER_CAPTURE_UI", capture},
                                                                      {L"REVIZER_CAPTURE_MAP", L"flat"},
                                                                      {L"REVIZER_CAPTURE_QUICK", L""},
                                                                      {L"REVIZER_CAPTURE_LAYOUT", L"left"},
                                                                  });
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_NE(ReadFileBytes(capture + L".map.txt").find("objects=0\r\n"), std::string::npos);

    test::Picture picture;
    ASSERT_TRUE(test::ReadPng(capture, picture));
    ASSERT_EQ(picture.width, 1440);
    const std::uint32_t panel = 0xFF171D26u;
    EXPECT_EQ(picture.At(5, 600), panel);     // the collapsed strip
    EXPECT_NE(picture.At(100, 600), panel);   // the view where the library was
    EXPECT_EQ(picture.At(1128, 600), panel);  // the inspector stays
}

}  // namespace
}  // namespace qor
