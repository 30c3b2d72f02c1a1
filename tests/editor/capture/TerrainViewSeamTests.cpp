// The terrain view and terrain seam checks of the real editor on the capture data root: one
// start per selector, every flag 1, the pictures and exports they leave, and the settings
// they put back.

#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "assets/WideText.h"
#include "demo/CaptureAssetRoot.h"
#include "tests/editor/capture/InProcessChecks.h"
#include "tests/editor/capture/ScenarioReportKeys.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor {
namespace {

using test::Picture;
using test::ScenarioRun;
using test::ScenarioSpec;

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;

ScenarioSpec OnMap(const wchar_t* map, const wchar_t* selector) {
    ScenarioSpec spec;
    spec.map = map;
    spec.variables = {{selector, L"1"}, {L"REVIZER_CAPTURE_QUICK", L""}};  // none of the default checks
    return spec;
}

// The seam report; the shadow lines only where the map has shadows, the paint lines only on a
// map more than one sector wide.
test::ReportKeys TerrainSeamKeys(const test::ReportKeys& shadowLines, const test::ReportKeys& edgeLines,
                                 const test::ReportKeys& paintLines, const test::ReportKey& legacyDefault) {
    test::ReportKeys keys = {legacyDefault};
    keys = test::Keys({keys,
                       test::Flags({"legacy_masks_256", "legacy_capture", "settings_click_enables_fixed_preview",
                                    "fixed_masks_257_single_mip", "fixed_capture"}),
                       shadowLines, edgeLines,
                       test::Flags({"preview_does_not_dirty_map", "preview_preserves_map_bytes_in_memory",
                                    "atlas_export_byte_identical_with_preview_on_off",
                                    "sector_minimap_exports_byte_identical", "fixed_preview_restores_after_export"}),
                       paintLines});
    keys.push_back(test::Flag("seam_setting_localized").Times(16));
    return keys;
}

std::size_t PixelsDiffering(const Picture& a, const Picture& b) {
    if (a.pixels.size() != b.pixels.size()) return a.pixels.size() + b.pixels.size();
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i] ? 1 : 0;
    return differing;
}

// The blend fixture's nine colours, the toggle hiding the terrain but not the map image, and
// the toggle's labels in all eight languages.
TEST(TerrainViewChecks, FixtureColoursToggleAndLabelsOnTheCaptureMap) {
    ScenarioRun run(OnMap(kCaptureMap, L"DIVOZE_CAPTURE_TERRAIN_VIEW"));
    run.Run();
    run.ExpectReport(L".terrain-view-checks.txt", test::TerrainViewKeys());

    const Picture on = run.ExpectPicture(run.Beside(L".terrain-on.png"), kScreenWidth, kScreenHeight);
    const Picture off = run.ExpectPicture(run.Beside(L".terrain-off.png"), kScreenWidth, kScreenHeight);
    const Picture exported = run.ExpectPicture(run.Beside(L".terrain-export.png"), kScreenWidth, kScreenHeight);
    // A whole 2 x 2 sector map vanishes from the view, and comes back in map-image mode.
    EXPECT_GT(PixelsDiffering(on, off), 10000u);
    EXPECT_GT(PixelsDiffering(exported, off), 10000u);
}

// Legacy and seamless masks, shared edges of masks and shadows, exports identical either way,
// a stroke across a sector edge with undo and redo; the settings end as they began.
TEST(TerrainSeamChecks, SeamlessPreviewOnTheCaptureMap) {
    ScenarioRun run(OnMap(kCaptureMap, L"DIVOZE_CAPTURE_TERRAIN_SEAM_CHECKS"));
    run.Run();
    // Four shared edges of 257 corners in the 2 x 2 map; the masks once per slot.
    run.ExpectReport(
        L".terrain-seam-checks.txt",
        TerrainSeamKeys({test::Flag("fixed_shadow_grid_single_mip"), test::Flag("gpu_shared_shadow_edges_equal"),
                         test::Number("gpu_shadow_edge_samples").Is("1028"),
                         test::Flag("shadow_resampling_preserves_source_pixels")},
                        {test::Flag("gpu_shared_mask_edges_equal"),
                         test::Number("gpu_edge_samples").Is(std::to_string(4 * 257 * kCaptureMapTextureSlots))},
                        test::Flags({"painting_invalidates_neighbor_masks", "paint_undo_restores_tiles",
                                     "paint_redo_rebuilds_fixed_masks"}),
                        test::Flag("legacy_preview_is_default")));

    for (const wchar_t* suffix : {L".legacy.png", L".fixed.png", L".fixed-after-export.png"}) {
        run.ExpectPicture(run.Beside(suffix), kScreenWidth, kScreenHeight);
    }
    const std::wstring folder = run.Folder();
    const std::wstring capture = run.CapturePath();
    const std::wstring captureFolder = capture.substr(0, capture.find_last_of(L'\\'));
    const std::wstring legacy = captureFolder + L"\\legacy-export\\capture_map\\";
    const std::wstring fixed = captureFolder + L"\\fixed-preview-export\\capture_map\\";
    for (const wchar_t* name : {L"atlas.dds", L"000000\\minimap.dds", L"001001\\minimap.dds"}) {
        const std::string bytes = test::ReadFileBytes(legacy + name);
        EXPECT_FALSE(bytes.empty()) << WideToUtf8(name);
        EXPECT_EQ(bytes, test::ReadFileBytes(fixed + name)) << WideToUtf8(name);
    }

    const std::string ini = test::ReadProfileFileText(folder + L"\\DivozeMapEditor.ini");
    EXPECT_NE(ini.find("TerrainSeamPreview=0"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("export"), std::string::npos) << ini;
}

// One sector, its shadow file taken away, and the preview on from the start: no shadow lines,
// no paint lines, no edges to compare; the settings file ends with the preview on and without
// the scratch export folders.
TEST(TerrainSeamChecks, OneSectorMapWithoutShadowsAndThePreviewOn) {
    ScenarioSpec spec = OnMap(kCaptureSmallMap, L"DIVOZE_CAPTURE_TERRAIN_SEAM_CHECKS");
    spec.variables.push_back({L"DIVOZE_CAPTURE_TERRAIN_SEAMS", L"1"});
    spec.copyRoot = true;
    ScenarioRun run(std::move(spec));
    ASSERT_TRUE(DeleteFileW((run.MapRoot() + L"\\capture_small\\000000\\shadowmap.raw").c_str()));
    run.Run();
    // The run starts with the preview on; a single sector shares no edge, so no pair is counted.
    run.ExpectReport(L".terrain-seam-checks.txt",
                     TerrainSeamKeys({}, {test::Flag("gpu_shared_mask_edges_equal").Is("0"),
                                          test::Number("gpu_edge_samples").Is("0")},
                                     {}, test::Flag("legacy_preview_is_default").Is("0")));

    const std::string ini = test::ReadProfileFileText(run.Folder() + L"\\DivozeMapEditor.ini");
    EXPECT_NE(ini.find("TerrainSeamPreview=1"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("export"), std::string::npos) << ini;
}

// In the test process, with the preview on from the start, so that the end of the checks
// switches nothing: the user's minimap folder is in the settings file as soon as they return,
// not only once the editor exits.
TEST(TerrainSeamChecks, PutTheUsersMinimapFolderBackIntoTheSettingsFile) {
    test::TempFolder folder;
    const auto app = test::AppOnUserMap(folder);
    ASSERT_TRUE(app->IsMapLoaded());
    const std::wstring userFolder = folder / L"my minimaps";
    app->MinimapDirectory = userFolder;
    app->TerrainSeamPreview = true;

    std::ostringstream report;
    app->RunTerrainSeamChecks(report);

    const std::wstring settings = folder / L"DivozeMapEditor.ini";
    const auto stored = [&settings](const wchar_t* section, const wchar_t* key) {
        wchar_t value[1024] = {};
        GetPrivateProfileStringW(section, key, L"<missing>", value, 1024, settings.c_str());
        return std::wstring(value);
    };
    EXPECT_EQ(stored(L"Output", L"MinimapDirectory"), userFolder) << report.str();
    EXPECT_EQ(stored(L"UI", L"TerrainSeamPreview"), L"1");
    EXPECT_EQ(app->MinimapDirectory, userFolder);
    EXPECT_TRUE(app->TerrainSeamPreview);
}

}  // namespace
}  // namespace qor
