// Extracting every map of an asset root at once, without windows: the folders found, the
// batch folder with its packages and report, cancellation and the refusals.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "assets/BatchExport.h"
#include "assets/ExportWork.h"
#include "assets/WideText.h"
#include "core/FileIo.h"
#include "tests/assets/ExportFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;

// Splits at CR LF and fails the test on a tail without one; "a\r\nb\r\n" gives {"a", "b"}, and
// empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The names of the entries of a folder, in listing order.
std::vector<std::wstring> EntryNames(const std::wstring& folder) {
    // A folder that can't be listed gives an empty list; "." and ".." are dropped, and callers
    // sort where order matters.
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(JoinPath(folder, L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

class BatchExport : public testing::Test {
protected:
    // Each test starts from a freshly written asset root, an existing empty output folder and a
    // catalogue loaded from them.
    void SetUp() override {
        test::WriteBatchRoot(root);
        CreateDirectoryW(output.c_str(), nullptr);
        catalogue = test::LoadTestCatalogue(root, folder / L"user");
        ASSERT_TRUE(catalogue.loaded);
    }
    // The expected start of a report line: the map folder's final path, " -> ", the package name,
    // then rest.
    std::string MapLine(const std::wstring& map, const std::wstring& package, const std::string& rest) const {
        return WideToUtf8(FinalPathOrSelf(JoinPath(root, map))) + " -> " + WideToUtf8(package) + rest;
    }

    // Declared first, so it is constructed before root and output, which are built from it.
    TempFolder folder;
    const std::wstring root = folder / L"vira work";
    const std::wstring output = folder / L"out";
    AssetCatalogue catalogue;
};

TEST(IsSameOrInsideFolder, ComparesLexicallyIgnoringAsciiCase) {
    // ".." counts as a parent step only as a whole component: "..x" is a name inside the folder,
    // while "\..\b" leaves it; "assets2" only shares a prefix, and an empty path is never inside.
    const struct {
        const wchar_t* path;
        const wchar_t* folder;
        bool inside;
    } cases[] = {
        {L"C:\\Assets", L"c:\\assets", true},
        {L"C:\\assets\\Out\\x", L"C:\\Assets", true},
        {L"C:\\assets\\..x", L"C:\\assets", true},
        {L"C:\\assets2", L"C:\\assets", false},
        {L"C:\\", L"C:\\assets", false},
        {L"D:\\assets", L"C:\\assets", false},
        {L"C:\\assets\\..\\b", L"C:\\assets", false},
        {L"", L"C:\\assets", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSameOrInsideFolder(c.path, c.folder), c.inside) << WideToUtf8(c.path);
}

TEST_F(BatchExport, FindsMapFoldersButNotInsideMapsHiddenOrBackupFolders) {
    // The expected order is by code unit, so uppercase "Beta" comes ahead of lowercase "alpha".
    const std::vector<std::wstring> expected = {JoinPath(root, L"map\\Beta"), JoinPath(root, L"map\\alpha"),
                                                JoinPath(root, L"zone\\gamma")};
    EXPECT_EQ(CollectBatchMapFolders(root, {}), expected);
    // A cancel callback that already returns true gives no folders, and a root that doesn't exist
    // gives none either.
    EXPECT_TRUE(CollectBatchMapFolders(root, [] { return true; }).empty());
    EXPECT_TRUE(CollectBatchMapFolders(folder / L"none", {}).empty());
}

TEST_F(BatchExport, ExportsEveryMapIntoItsOwnPackageAndReportsEach) {
    const test::TreeSnapshot before = test::SnapshotTree(folder.Path());
    std::vector<std::string> progress;
    const BatchExportResult result = ExportMapBatch(
        catalogue, CollectBatchMapFolders(root, {}), output, {},
        [&](std::int32_t done, std::int32_t total, const std::wstring& name) {
            progress.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + WideToUtf8(name));
        },
        false);

    EXPECT_EQ(result.mapsFound, 3);
    // gamma lacks one file, so it counts as incomplete rather than completed, and the run still
    // ends without a message.
    EXPECT_EQ(result.completed, 2);
    EXPECT_EQ(result.incomplete, 1);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.message, L"");
    const std::vector<std::wstring> batches = EntryNames(output);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_TRUE(std::regex_match(WideToUtf8(batches[0]), std::regex("Divoze-Maps-\\d{8}-\\d{6}-\\d+")));
    EXPECT_EQ(result.outputFolder, JoinPath(output, batches[0]));
    EXPECT_EQ(progress,
              (std::vector<std::string>{"0/3 Beta", "1/3 Beta", "1/3 alpha", "2/3 alpha", "2/3 gamma", "3/3 gamma"}));

    std::vector<std::wstring> packages = EntryNames(result.outputFolder);
    std::sort(packages.begin(), packages.end());
    // Packages are numbered in the order the maps were passed and sit beside one batch_report.txt.
    EXPECT_EQ(packages, (std::vector<std::wstring>{L"1-Beta", L"2-alpha", L"3-gamma", L"batch_report.txt"}));
    EXPECT_TRUE(IsRegularFile(JoinPath(result.outputFolder, L"2-alpha\\vira work\\effect\\spark.dds")));
    EXPECT_TRUE(IsRegularFile(JoinPath(result.outputFolder, L"1-Beta\\map\\Beta\\setting.txt")));

    const std::vector<std::string> report =
        Lines(test::ReadFileBytes(JoinPath(result.outputFolder, L"batch_report.txt")));
    // Nine lines: the title, the notice, one line per map, an indented line naming gamma's missing
    // file, then the three totals.
    ASSERT_EQ(report.size(), 9u);
    EXPECT_EQ(report[0], "Divoze Map Editor - batch extraction");
    EXPECT_EQ(report[1], "Original assets and map placements are never removed.");
    EXPECT_EQ(report[2].rfind(MapLine(L"map\\Beta", L"1-Beta", " | files="), 0), 0u) << report[2];
    EXPECT_TRUE(EndsWith(report[2], " | missing=0 | OK")) << report[2];
    EXPECT_EQ(report[3].rfind(MapLine(L"map\\alpha", L"2-alpha", " | files="), 0), 0u) << report[3];
    EXPECT_TRUE(EndsWith(report[3], " | missing=0 | OK")) << report[3];
    EXPECT_EQ(report[4].rfind(MapLine(L"zone\\gamma", L"3-gamma", " | files="), 0), 0u) << report[4];
    EXPECT_TRUE(EndsWith(report[4], " | missing=1 | INCOMPLETE")) << report[4];
    EXPECT_EQ(report[5].rfind("  ", 0), 0u);
    EXPECT_NE(report[5].find("lost.txt"), std::string::npos) << report[5];
    EXPECT_EQ(std::vector<std::string>(report.begin() + 6, report.end()),
              (std::vector<std::string>{"Completed: 2", "Incomplete: 1", "Cancelled: 0"}));

    // The sources are exactly as they were; only the batch folder is new.
    test::TreeSnapshot after = test::SnapshotTree(folder.Path());
    for (auto entry = after.begin(); entry != after.end();) {
        entry = entry->first.rfind(L"out\\", 0) == 0 ? after.erase(entry) : std::next(entry);
    }
    EXPECT_EQ(after, before);
}

// Cancelled once the second map has begun: the first package is done, the second stops inside
// its export and says so, the third is never begun.
TEST_F(BatchExport, ACancelAfterTheFirstMapEndsTheRunWithWhatItFinished) {
    bool secondBegun = false;
    // The progress callback sets secondBegun on the "1/3 alpha" start report, and the cancel
    // callback reads it from then on.
    const BatchExportResult result = ExportMapBatch(
        catalogue, CollectBatchMapFolders(root, {}), output, [&] { return secondBegun; },
        [&](std::int32_t done, std::int32_t, const std::wstring& name) { secondBegun = done == 1 && name == L"alpha"; },
        false);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.completed, 1);
    // The cancelled map counts as neither completed nor incomplete.
    EXPECT_EQ(result.incomplete, 0);
    EXPECT_EQ(result.mapsFound, 3);
    const std::vector<std::string> report =
        Lines(test::ReadFileBytes(JoinPath(result.outputFolder, L"batch_report.txt")));
    // Seven lines: the title, the notice, Beta's OK line, alpha's CANCELLED line and the three
    // totals, with no line for gamma.
    ASSERT_EQ(report.size(), 7u);
    EXPECT_TRUE(EndsWith(report[2], " | OK")) << report[2];
    EXPECT_EQ(report[3].rfind(MapLine(L"map\\alpha", L"2-alpha", " | files="), 0), 0u) << report[3];
    EXPECT_TRUE(EndsWith(report[3], " | CANCELLED")) << report[3];
    EXPECT_EQ(report[6], "Cancelled: 1");
    EXPECT_FALSE(IsDirectory(JoinPath(result.outputFolder, L"3-gamma")));
}

TEST_F(BatchExport, RefusesWithoutCatalogueOutputFolderOrMapsAndCountsCaseTwinsOnce) {
    AssetCatalogue empty;
    const std::vector<std::wstring> maps = {JoinPath(root, L"map\\alpha")};
    // An unloaded catalogue and an output folder that doesn't exist both get the same refusal.
    EXPECT_EQ(ExportMapBatch(empty, maps, output, {}, {}, false).message, L"Invalid catalog or output folder.");
    EXPECT_EQ(ExportMapBatch(catalogue, maps, folder / L"missing", {}, {}, false).message,
              L"Invalid catalog or output folder.");
    // A map folder that doesn't exist is not counted, so the run ends before any batch folder is
    // made.
    const BatchExportResult none = ExportMapBatch(catalogue, {folder / L"gone"}, output, {}, {}, false);
    EXPECT_EQ(none.message, L"No maps found.");
    EXPECT_EQ(none.outputFolder, L"");
    EXPECT_TRUE(EntryNames(output).empty());  // nothing made before a map was found

    // One map under two spellings, with lowercase names: one package, lower-cased.
    const BatchExportResult twins =
        ExportMapBatch(catalogue, {JoinPath(root, L"map\\Beta"), JoinPath(root, L"MAP\\beta")}, output, {}, {}, true);
    EXPECT_EQ(twins.mapsFound, 1);
    EXPECT_EQ(twins.completed, 1);
    const std::wstring batch = EntryNames(output).at(0);
    // The lower-casing reaches the batch folder's prefix too.
    EXPECT_EQ(batch.rfind(L"divoze-maps-", 0), 0u);
    std::vector<std::wstring> packages = EntryNames(twins.outputFolder);
    std::sort(packages.begin(), packages.end());
    EXPECT_EQ(packages, (std::vector<std::wstring>{L"1-beta", L"batch_report.txt"}));
}

TEST_F(BatchExport, TheWorkerLoadsItsCopyAndStopsOnTheCancelFlag) {
    BatchProgress progress;
    progress.Reset();
    const std::wstring favorites = folder / L"user\\DivozeFavorites.txt";
    // An empty catalogue is passed, yet two maps complete, so the worker loads its own catalogue
    // from root and favorites.
    const BatchExportResult done = RunBatchExtraction(AssetCatalogue{}, root, favorites, progress, output, false);
    EXPECT_EQ(done.completed, 2);
    // progress is left at the last report: all three maps done and gamma's name.
    EXPECT_EQ(progress.done, 3);
    EXPECT_EQ(progress.total, 3);
    EXPECT_EQ(progress.mapName, L"gamma");

    // The flag is set before the run starts, so the run stops as cancelled and leaves no output
    // folder of its own.
    progress.cancel = true;
    const BatchExportResult stopped = RunBatchExtraction(catalogue, root, favorites, progress, output, false);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.outputFolder, L"");
    EXPECT_EQ(EntryNames(output).size(), 1u);  // only the first run's batch folder
}

}  // namespace
}  // namespace qor
