// The real editor in capture mode on a copy of the capture map: the atlas options window and the
// map image export, and the new-map dialog with its one real project.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "core/Translation.h"
#include "demo/CaptureAssetRoot.h"
#include "tests/editor/capture/ScenarioReportKeys.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor {
namespace {

using test::Picture;
using test::ScenarioRun;
using test::ScenarioSpec;

ScenarioSpec OnCaptureMapCopy(const wchar_t* selector) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.copyRoot = true;
    spec.variables.push_back({selector, L""});
    spec.variables.push_back({L"REVIZER_CAPTURE_QUICK", L""});  // none of the default checks
    return spec;
}

// The options window in every language, then the export.
test::ReportKeys MapImageKeys() {
    test::ReportKeys keys = {test::Flag("live_preview")};
    for (const std::string& code : test::kReportLanguages) {
        for (const char* key : {"dialog_", "drag_resize_", "drag_picture_grows_after_release_", "height_updates_width_",
                                "numeric_picture_shrinks_"}) {
            keys.push_back(test::Flag(key + code));
        }
        if (code == "en") keys.push_back(test::Flag("smaller_picture_capture"));
        for (const char* key : {"numeric_picture_grows_", "large_picture_scrollable_",
                                "large_picture_scroll_moves_view_", "shrink_resets_scroll_", "invalid_size_", "cancel_"}) {
            keys.push_back(test::Flag(key + code));
        }
    }
    keys = test::Keys({keys, test::Flags({"overview_game_xy_direction", "chosen_atlas_dimensions",
                                          "atlas_fully_opaque", "sector_minimaps_256", "sector_minimaps_opaque",
                                          "map_not_dirtied", "atlas_sub_matches_resolution"})});
    return test::Prefixed("map_image_", keys);
}

bool FullyOpaque(const Picture& picture) {
    for (const std::uint32_t pixel : picture.pixels) {
        if ((pixel >> 24) != 0xFFu) return false;
    }
    return !picture.pixels.empty();
}

// The options window in every language with drags, typed sizes, scrolling, the refused 10000
// and Cancel; the top view's direction; and a real 512 export of the 2 x 2 map: a 512 x 512
// opaque atlas with its side file and four opaque 256 x 256 minimaps.
TEST(MapImageChecks, OptionsWindowInEveryLanguageAndARealExport) {
    ScenarioRun run(OnCaptureMapCopy(L"DIVOZE_CAPTURE_MAP_IMAGES"));
    run.Run();
    run.ExpectReport(L".map-image-checks.txt", MapImageKeys());

    for (const wchar_t* code : LanguageCodes)
        run.ExpectPicture(run.Beside(L".export-" + std::wstring(code) + L".png"), 720, 700);
    run.ExpectPicture(run.Beside(L".export-small.png"), 720, 700);

    const std::wstring exports = run.Folder() + L"\\capture\\map-image-exports\\" + kCaptureMap;
    EXPECT_TRUE(FullyOpaque(run.ExpectPicture(exports + L"\\atlas.dds.png", 512, 512)));
    for (const wchar_t* sector : {L"000000", L"000001", L"001000", L"001001"}) {
        EXPECT_TRUE(FullyOpaque(run.ExpectPicture(exports + L"\\" + sector + L"\\minimap.dds.png", 256, 256)))
            << WideToUtf8(sector);
    }
    const std::string sub = test::ReadFileBytes(exports + L"\\atlas.sub");
    EXPECT_NE(sub.find("right 512"), std::string::npos) << sub;
    EXPECT_NE(sub.find("bottom 512"), std::string::npos) << sub;
}

// Eight languages x seven checks of the hidden dialog, then one real 1 x 3 project made with
// Enter, refused a second time, the capture map reopened and the project removed again.
TEST(NewMapDialogChecks, EveryLanguageThenOneRealProjectRemovedAgain) {
    ScenarioRun run(OnCaptureMapCopy(L"DIVOZE_CAPTURE_NEW_MAP"));
    run.Run();
    run.ExpectReport(L".new-map-checks.txt", test::NewMapKeys());

    for (const wchar_t* code : LanguageCodes)
        run.ExpectPicture(run.Beside(L".new-map-" + std::wstring(code) + L".png"), 544, 390);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(run.Folder() + L"\\projects", error)) {
        ADD_FAILURE() << "left behind: " << entry.path().u8string();
    }
}

}  // namespace
}  // namespace qor
