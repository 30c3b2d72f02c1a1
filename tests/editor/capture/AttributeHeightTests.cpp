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

std::vector<std::string> Keys(const test::ScenarioReport& report) {
    std::vector<std::string> keys;
    for (const auto& entry : report.entries) keys.push_back(entry.first);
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

    const test::ScenarioReport report = test::ReadScenarioReport(run.Beside(L".perf.txt"));
    ASSERT_TRUE(report.exists);
    const std::vector<std::string> keys = {"sectors",
                                           "camera_distance",
                                           "attribute_overlay_cpu_median_ms",
                                           "unchanged_frame_mask_uploads",
                                           "terrain_pick_median_ms",
                                           "attribute_paint_undo_median_ms"};
    ASSERT_EQ(Keys(report), keys) << report.text;
    EXPECT_TRUE(report.freeLines.empty()) << report.text;
    std::size_t lineEnds = 0;
    for (std::size_t at = report.text.find("\r\n"); at != std::string::npos; at = report.text.find("\r\n", at + 2)) {
        ++lineEnds;
    }
    EXPECT_EQ(lineEnds, keys.size()) << report.text;
    EXPECT_EQ(report.text.substr(report.text.size() - 2), "\r\n");

    EXPECT_EQ(report.entries[0].second, std::to_string(kCaptureMapSectors * kCaptureMapSectors));
    EXPECT_GT(Number(report.entries[1].second), 0.0) << report.text;
    EXPECT_EQ(report.entries[3].second, "0") << report.text;
    for (const std::size_t timing : {2u, 4u, 5u}) {
        EXPECT_GE(Number(report.entries[timing].second), 0.0) << report.entries[timing].first << '\n' << report.text;
    }
}

// The height checks alone: every flag 1, the lines in the order the checks write them, the
// arena's floor as high above the terrain as the data root made it, and all three bridges.
TEST(AttributeHeightScenario, HeightChecksPassOnTheCaptureMap) {
    ScenarioRun run(OnCaptureMap(L"REVIZER_CAPTURE_HEIGHT_CHECKS"));
    run.Run();
    EXPECT_EQ(run.Scenarios(), std::vector<std::string>{"RunHeightChecks"});

    const test::ScenarioReport report = run.ExpectReport(L".height-checks.txt");
    ASSERT_TRUE(report.exists);
    std::vector<std::string> keys = {"map",
                                     "colosseum_base_present",
                                     "colosseum_native_heights",
                                     "colosseum_floor_above_terrain",
                                     "terrain_height",
                                     "object_floor_height",
                                     "character_camera_follows_object_floor",
                                     "deleted_object_no_longer_supports_character",
                                     "edited_object_height_is_used_immediately",
                                     "height_checks_restore_original_object",
                                     "surface_query_average_ms"};
    for (const std::uint32_t id : kBridgeIds) {
        for (const char* check :
             {"_native_surface", "_ray_hits_deck", "_rotated_instance_height", "_missing_attribute_gr2_fallback"}) {
            keys.push_back("bridge_" + std::to_string(id) + check);
        }
    }
    ASSERT_EQ(Keys(report), keys) << report.text;
    EXPECT_EQ(report.entries[0].second, WideToUtf8(kCaptureMap));
    const double terrain = Number(report.entries[4].second);
    const double floor = Number(report.entries[5].second);
    EXPECT_NEAR(floor - terrain, kCaptureArenaFloorHeight, 0.01) << report.text;
    EXPECT_GE(Number(report.entries[10].second), 0.0) << report.text;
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
    const test::ScenarioReport report = test::ReadScenarioReport(folder / L"shot.png.perf.txt");
    EXPECT_EQ(report.entries.size(), 6u) << report.text;
}

// Without the arena on the map and without the bridges in the catalogue only the guard lines
// are written, each 0.
TEST_F(AttributeHeightInProcess, HeightChecksWithoutArenaOrBridgesWriteOnlyTheirGuards) {
    h.app->RunHeightChecks();
    const test::ScenarioReport report = test::ReadScenarioReport(folder / L"shot.png.height-checks.txt");
    std::vector<std::pair<std::string, std::string>> expected = {{"map", "plain"}, {"colosseum_base_present", "0"}};
    for (const std::uint32_t id : kBridgeIds) {
        expected.push_back({"bridge_" + std::to_string(id) + "_native_surface", "0"});
        expected.push_back({"bridge_" + std::to_string(id) + "_ray_hits_deck", "0"});
    }
    EXPECT_EQ(report.entries, expected) << report.text;
}

}  // namespace
}  // namespace qor
