// The attribute bench and the height checks: each once in the real editor on the capture map
// (the bench's timings are only read as numbers, never judged as speeds), and in-process on a
// small map for what a capture run cannot show: the edits a map had before the bench stay
// unsaved, and a map without the arena or a catalogue without the bridges gives only the
// guard lines.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "assets/WideText.h"
#include "core/UndoStep.h"
#include "demo/CaptureAssetRoot.h"
#include "editor/app/EditorApp.h"
#include "tests/editor/capture/ScenarioRun.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::ScenarioRun;
using test::ScenarioSpec;

constexpr std::uint32_t kBridgeIds[] = {319018702u, 2019229358u, 4121700908u};

ScenarioSpec OnCaptureMap(const wchar_t* selector) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.variables = {{selector, L"1"}};
    spec.watchScenarios = true;
    return spec;
}

// The height checks' lines of each bridge: the surface and deck lines always, the rotated
// instance after a deck hit, the fallback when the model loaded.
test::ReportKeys BridgeKeys(bool found) {
    test::ReportKeys keys;
    for (const std::uint32_t id : kBridgeIds) {
        const std::string bridge = "bridge_" + std::to_string(id);
        if (!found) {
            keys = test::Keys({keys, {test::Flag(bridge + "_native_surface").Is("0"),
                                      test::Flag(bridge + "_ray_hits_deck").Is("0")}});
            continue;
        }
        for (const char* check :
             {"_native_surface", "_ray_hits_deck", "_rotated_instance_height", "_missing_attribute_gr2_fallback"}) {
            keys.push_back(test::Flag(bridge + check));
        }
    }
    return keys;
}

// The whole value as a finite number, else NaN.
double Number(const std::string& value) {
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    return !value.empty() && end == value.c_str() + value.size() && std::isfinite(number) ? number : std::nan("");
}

// The bench alone: its report's lines in order, every line ending in CR LF, counts and timings
// as numbers, and no overlay texture uploaded again for an unchanged frame. The run checks
// that the map and the user files stayed as they were.
TEST(AttributeHeightScenario, AttributeBenchWritesItsFiguresOnTheCaptureMap) {
    ScenarioRun run(OnCaptureMap(L"REVIZER_ATTRIBUTE_BENCH"));
    run.Run();
    EXPECT_EQ(run.Scenarios(), std::vector<std::string>{"RunAttributeBench"});

    const test::ScenarioReport report = run.ExpectReport(
        L".perf.txt", {test::Number("sectors").Is(std::to_string(kCaptureMapSectors * kCaptureMapSectors)),
                       test::Number("camera_distance").Where([](double value) { return value > 0; }, "above 0"),
                       test::Number("attribute_overlay_cpu_median_ms").Within(0, 1e9),
                       test::Number("unchanged_frame_mask_uploads").Is("0"),
                       test::Number("terrain_pick_median_ms").Within(0, 1e9),
                       test::Number("attribute_paint_undo_median_ms").Within(0, 1e9)});
    std::size_t lineEnds = 0;
    for (std::size_t at = report.text.find("\r\n"); at != std::string::npos; at = report.text.find("\r\n", at + 2)) {
        ++lineEnds;
    }
    EXPECT_EQ(lineEnds, 6u) << report.text;
    EXPECT_EQ(report.text.substr(report.text.size() - 2), "\r\n");
}

// The height checks alone: every flag 1, the lines in the order the checks write them, the
// arena's floor as high above the terrain as the data root made it, and all three bridges.
TEST(AttributeHeightScenario, HeightChecksPassOnTheCaptureMap) {
    ScenarioRun run(OnCaptureMap(L"REVIZER_CAPTURE_HEIGHT_CHECKS"));
    run.Run();
    EXPECT_EQ(run.Scenarios(), std::vector<std::string>{"RunHeightChecks"});

    const test::ScenarioReport report = run.ExpectReport(
        L".height-checks.txt",
        test::Keys({{test::Text("map").Is(WideToUtf8(kCaptureMap)), test::Flag("colosseum_base_present"),
                     test::Flag("colosseum_native_heights"), test::Flag("colosseum_floor_above_terrain"),
                     test::Number("terrain_height"), test::Number("object_floor_height"),
                     test::Flag("character_camera_follows_object_floor"),
                     test::Flag("deleted_object_no_longer_supports_character"),
                     test::Flag("edited_object_height_is_used_immediately"),
                     test::Flag("height_checks_restore_original_object"),
                     test::Number("surface_query_average_ms").Within(0, 1e9)},
                    BridgeKeys(true)}));
    ASSERT_GE(report.entries.size(), 6u) << report.text;
    const double terrain = Number(report.entries[4].second);
    const double floor = Number(report.entries[5].second);
    EXPECT_NEAR(floor - terrain, kCaptureArenaFloorHeight, 0.01) << report.text;
}

class AttributeHeightInProcess : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.app->CreateDevice());
        test::ViewMapSpec spec;
        spec.sectorsX = spec.sectorsY = 2;
        spec.height = [](int, int) { return std::uint16_t{1000}; };
        spec.attribute = [](int, int) { return std::uint8_t{0}; };
        const std::wstring path = test::WriteViewMap(folder.Path(), L"plain", spec);
        h.app->MapLibrary.push_back({path, L"plain"});
        ASSERT_TRUE(h.app->OpenLibraryMap(h.app->MapLibrary.size() - 1));
        h.app->CapturePath = folder / L"shot.png";
    }
    void TearDown() override { h.app->ReleaseDeviceResources(); }

    test::TempFolder folder;
    InputHarness h;
};

// An attribute edit made before the bench is still unsaved afterwards, the bench's own strokes
// (over all four sectors from the map's centre) leave no mark, and the grids are as before.
TEST_F(AttributeHeightInProcess, AttributeBenchKeepsTheMapsOwnUnsavedEdits) {
    MapDocument& map = h.app->Document;
    ASSERT_FALSE(map.PaintAttributes(600.0f, 600.0f, 3.0f, kAttributeBlock, false, false).IsEmpty());
    h.app->Camera.Target.x = map.WorldSizeX() / 2.0f;
    h.app->Camera.Target.z = map.WorldSizeY() / 2.0f;
    std::vector<std::pair<bool, bool>> flags;
    std::vector<Sector::AttributeGrid> grids;
    for (const Sector& sector : map.sectorGrid) {
        flags.emplace_back(sector.unsaved, sector.attributesChanged);
        grids.push_back(sector.attributeGrid);
    }
    ASSERT_EQ(map.UnsavedChangeCount(), 1);

    h.app->RunAttributeBench();

    for (std::size_t i = 0; i < map.sectorGrid.size(); ++i) {
        const Sector& sector = map.sectorGrid[i];
        EXPECT_EQ(std::make_pair(sector.unsaved, sector.attributesChanged), flags[i]) << "sector " << i;
        EXPECT_TRUE(sector.attributeGrid == grids[i]) << "sector " << i;
    }
    EXPECT_TRUE(h.app->AttributeOverlayOn);
    // The overlay was really drawn: the unchanged frame's count of 0 means something.
    EXPECT_GT(h.app->OverlayUploadCount, 0u);
    test::ExpectReportAt(folder / L"shot.png.perf.txt",
                         {test::Number("sectors").Is("4"), test::Number("camera_distance"),
                          test::Number("attribute_overlay_cpu_median_ms"),
                          test::Number("unchanged_frame_mask_uploads").Is("0"), test::Number("terrain_pick_median_ms"),
                          test::Number("attribute_paint_undo_median_ms")});
}

// Without the arena on the map and without the bridges in the catalogue only the guard lines
// are written, each 0.
TEST_F(AttributeHeightInProcess, HeightChecksWithoutArenaOrBridgesWriteOnlyTheirGuards) {
    h.app->RunHeightChecks();
    test::ExpectReportAt(folder / L"shot.png.height-checks.txt",
                         test::Keys({{test::Text("map").Is("plain"), test::Flag("colosseum_base_present").Is("0")},
                                     BridgeKeys(false)}));
}

}  // namespace
}  // namespace qor
