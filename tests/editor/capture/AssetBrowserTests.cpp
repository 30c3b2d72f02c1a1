// The asset browser checks in one capture start: every check passes on the generated fixture,
// the fixture stays beside the capture file, and the favourites file beside the program and the
// catalogue cache end the run as the user's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/FavoritesFile.h"
#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/UserFiles.h"
#include "demo/CaptureAssetRoot.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor {
namespace {

namespace fs = std::filesystem;
using test::ScenarioRun;
using test::ScenarioSpec;

// The fixture catalogue, 20 checks on each of three tabs and eight languages.
test::ReportKeys AssetBrowserKeys() {
    test::ReportKeys keys = {test::Flag("fixture_catalog")};
    for (const char* tab : {"objects_", "trees_", "effects_"}) {
        keys = test::Keys(
            {keys, test::Prefixed(tab, test::Flags({"scrolls", "star_add_keeps_anchor", "star_keeps_selection",
                                                     "star_never_loads_or_places", "star_persists",
                                                     "remove_keeps_anchor", "top_star_does_not_jump",
                                                     "double_star_is_ignored", "favorite_remove_keeps_anchor",
                                                     "all_view_position", "favorites_view_position", "maps_roundtrip",
                                                     "category_roundtrip", "selected_toggle_keeps_anchor",
                                                     "removal_clamps_end", "empty_search", "search_roundtrip",
                                                     "active_tab_keeps_position", "save_failure_rolls_back",
                                                     "move_collection_keeps_anchor"}))});
    }
    for (const std::string& code : test::kReportLanguages) keys.push_back(test::Flag("translated_" + code));
    return test::Prefixed("asset_browser_", keys);
}

std::size_t FilesIn(const std::wstring& folder, const std::wstring& extension) {
    std::size_t count = 0;
    std::error_code error;
    for (fs::directory_iterator it(fs::path(folder), error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension().wstring() == extension) ++count;
    }
    return count;
}

TEST(AssetBrowserChecks, EveryCheckPassesOnTheFixtureAndTheUsersFavoritesStayAsTheyWere) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.captureBesideProgram = true;
    spec.variables = {{L"DIVOZE_CAPTURE_ASSET_BROWSER", L""}};
    ScenarioRun run(spec);
    // The user's own favourites beside the program: collections the fixture never has.
    const std::wstring favorites = JoinPath(run.Folder(), UserFileCurrentName(UserFileKind::kFavorites));
    const std::string favoritesBefore = FormatFavoritesFile({L"Mine", L"QA-old"}, {});
    ASSERT_TRUE(ReplaceFileContent(favorites, favoritesBefore));
    run.Run();

    run.ExpectReport(L".asset-browser-checks.txt", AssetBrowserKeys());

    std::string favoritesAfter;
    EXPECT_TRUE(ReadWholeFile(favorites, favoritesAfter));
    EXPECT_EQ(favoritesAfter, favoritesBefore);
    // The cache beside the program, when the start wrote one, describes the real asset root.
    std::string cache;
    if (ReadWholeFile(JoinPath(run.Folder(), UserFileCurrentName(UserFileKind::kAssetCache)), cache)) {
        EXPECT_EQ(cache.find("asset-fixture"), std::string::npos);
    }

    // The fixture stays beside the capture file; its scratch favourites and cache do not.
    const std::wstring fixture = JoinPath(run.Folder(), L"asset-fixture");
    EXPECT_EQ(FilesIn(JoinPath(fixture, L"property"), L".prb"), 450u);
    EXPECT_EQ(FilesIn(JoinPath(fixture, L"models"), L".mse"), 150u);
    EXPECT_FALSE(IsRegularFile(JoinPath(fixture, UserFileCurrentName(UserFileKind::kFavorites))));
    EXPECT_FALSE(IsRegularFile(JoinPath(fixture, UserFileCurrentName(UserFileKind::kAssetCache))));
    EXPECT_FALSE(IsDirectory(JoinPath(fixture, L"missing-parent")));
}

}  // namespace
}  // namespace qor
