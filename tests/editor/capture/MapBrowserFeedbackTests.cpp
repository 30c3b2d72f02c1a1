// The map browser checks and the feedback-fix checks, each in one start of the real editor, and
// the proof that neither leaves its fake favourites or settings in the user files beside the
// program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "demo/CaptureAssetRoot.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor {
namespace {

using test::ScenarioRun;
using test::ScenarioSpec;

ScenarioSpec OnCaptureMap(const wchar_t* selector, bool copyRoot, bool captureBesideProgram) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.variables = {{selector, L"1"}, {L"REVIZER_CAPTURE_QUICK", L""}};  // none of the default checks
    spec.copyRoot = copyRoot;
    spec.captureBesideProgram = captureBesideProgram;
    return spec;
}

// A favourites file as a user would have it: unsorted, with a byte order mark, so that any save
// (which sorts and drops the mark) shows in its bytes.
const std::string kUserMapFavorites = "\xEF\xBB\xBFz:\\maps\\zeta\r\nc:\\maps\\alpha\r\n";

// Every view of the generated list keeps its own position, and the star clicks, which save
// through the normal path, leave the user's favourites file as it was, without a backup.
TEST(MapBrowserChecks, EveryViewKeepsItsPositionAndTheFavouritesFileIsKept) {
    ScenarioRun run(OnCaptureMap(L"DIVOZE_CAPTURE_MAP_BROWSER", false, false));
    const std::wstring favorites = run.Folder() + L"\\DivozeMapFavorites.txt";
    ASSERT_TRUE(test::WriteFileBytes(favorites, kUserMapFavorites));
    run.Run();

    const test::ScenarioReport report = run.ExpectReport(L".map-browser-checks.txt");
    EXPECT_EQ(report.entries.size(), 22u) << report.text;
    for (const auto& [key, value] : report.entries) EXPECT_EQ(key.rfind("map_browser_", 0), 0u) << key;
    EXPECT_EQ(test::ReadFileBytes(favorites), kUserMapFavorites);
    EXPECT_FALSE(std::filesystem::exists(favorites + L".bak"));
    EXPECT_FALSE(std::filesystem::exists(run.Folder() + L"\\projects"));
}

}  // namespace
}  // namespace qor
