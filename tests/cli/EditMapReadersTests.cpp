/*
 * Checks the readers that turn edit text into map quantities: positions, radii, texture numbers,
 * asset file paths, and conversions between metres, raw heights and cells. Each case parses text
 * with ParseEditOperation and passes it to a reader. Refusals are caught with ErrorOf and compared
 * by exit code and message. Range faults exit with 2, while text that is not a number exits with
 * 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CliText.h"
#include "cli/EditMapReaders.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor::cli {
namespace {

using test::ErrorOf;

// A 2 x 1 map (512 x 256 m) at raw height 1000 with an asset root in a fresh folder.
struct ReaderFixture {
    qor::test::TempFolder temp;
    CliContext cli;
    MapDocument document = qor::test::MakeFlatDocument(2, 1, 1000);
    // The third argument is the asset catalogue, and these readers run without one.
    EditContext context{cli, document, nullptr};

    ReaderFixture() { cli.assetRoot = temp / L"vira work"; }
};

// One refused input: the operation or value text, the expected exit code and the exact message.
struct FailureCase {
    std::wstring operation;
    std::int32_t exitCode;
    std::string message;
};

TEST(ReadMapPosition, AcceptsTheWholeMapWithItsEdges) {
    ReaderFixture f;
    // Both edges count, 512 x 256 included, and values may have decimals or exponents, 1e2 being
    // 100.
    for (const auto& [text, x, y] : std::vector<std::tuple<std::wstring, double, double>>{
             {L"add 1 0 0", 0, 0}, {L"add 1 512 256", 512, 256}, {L"add 1 12.5 1e2", 12.5, 100}}) {
        // The last argument is the index of the x value, since value 0 holds the id.
        const MetrePoint point = ReadMapPosition(f.context, ParseEditOperation(text), 1);
        EXPECT_EQ(point.x, x) << Utf8FromWide(text);
        EXPECT_EQ(point.y, y) << Utf8FromWide(text);
    }
}

TEST(ReadMapPosition, RefusesPointsOutsideAndNonNumbers) {
    ReaderFixture f;
    // Messages round to two decimals, so 600.126 shows as 600.13. 256.01 fails because 256 is the
    // last allowed y, and the word nan is refused as not a number.
    const std::vector<FailureCase> cases{
        {L"move 1 -0.5 10", 2, "position -0.5,10 is outside the map (512 x 256 m)"},
        {L"move 1 10 256.01", 2, "position 10,256.01 is outside the map (512 x 256 m)"},
        {L"move 1 600.126 -3", 2, "position 600.13,-3 is outside the map (512 x 256 m)"},
        {L"move 1 abc 10", 1, "x: 'abc' is not a number"},
        {L"move 1 10 nan", 1, "y: 'nan' is not a number"},
    };
    for (const FailureCase& c : cases) {
        const Error error = ErrorOf([&] { ReadMapPosition(f.context, ParseEditOperation(c.operation), 1); });
        EXPECT_EQ(error.exitCode, c.exitCode) << c.message;
        EXPECT_EQ(error.message, c.message);
    }
}

TEST(ReadRadius, BoundsIncludedAndTheSettingRequired) {
    // Keys ignore case, and both bounds are accepted exactly.
    const EditOperation low = ParseEditOperation(L"raise 1 1 radius=0.5");
    const EditOperation high = ParseEditOperation(L"raise 1 1 RADIUS=4096");
    EXPECT_EQ(ReadRadius(low, 0.5, 4096), 0.5);
    EXPECT_EQ(ReadRadius(high, 0.5, 4096), 4096);

    // A missing radius= names the operation word in its message.
    const std::vector<FailureCase> cases{
        {L"raise 1 1 radius=0.4", 2, "radius must be between 0.5 and 4096 m"},
        {L"raise 1 1 radius=4096.01", 2, "radius must be between 0.5 and 4096 m"},
        {L"raise 1 1", 1, "raise needs radius=..."},
        {L"raise 1 1 radius=wide", 1, "radius: 'wide' is not a number"},
    };
    for (const FailureCase& c : cases) {
        const Error error = ErrorOf([&] { ReadRadius(ParseEditOperation(c.operation), 0.5, 4096); });
        EXPECT_EQ(error.exitCode, c.exitCode) << c.message;
        EXPECT_EQ(error.message, c.message);
    }
}

TEST(TextureNumbers, NeedASetAndANumberOfIt) {
    ReaderFixture f;
    const std::string blocked =
        "the map's TextureSet could not be loaded (check --assets); texture operations are blocked to protect the map";
    // A fresh flat document has no texture slots, so this refuses.
    Error error = ErrorOf([&] { RequireTextureSet(f.document); });
    EXPECT_EQ(error.exitCode, 2);
    EXPECT_EQ(error.message, blocked);

    // Three slots let the check pass and make 1..3 the valid range.
    f.document.textureSlots.resize(3);
    RequireTextureSet(f.document);
    EXPECT_EQ(ReadTextureNumber(f.document, L"1"), 1);
    EXPECT_EQ(ReadTextureNumber(f.document, L"3"), 3);
    // 1.5 lies inside the range yet fails as not a whole number.
    const std::vector<FailureCase> cases{
        {L"0", 2, "texture number must be 1..3 (see 'info')"},  {L"4", 2, "texture number must be 1..3 (see 'info')"},
        {L"-1", 2, "texture number must be 1..3 (see 'info')"}, {L"1.5", 1, "texture number must be a whole number"},
        {L"one", 1, "texture number: 'one' is not a number"},
    };
    for (const FailureCase& c : cases) {
        error = ErrorOf([&] { ReadTextureNumber(f.document, c.operation); });
        EXPECT_EQ(error.exitCode, c.exitCode) << c.message;
        EXPECT_EQ(error.message, c.message);
    }
}

TEST(ResolveAssetFile, TriesTheTextTheRootAndTheSubFoldersInOrder) {
    ReaderFixture f;
    const std::wstring root = f.cli.assetRoot;
    const std::wstring here = f.temp / L"here";
    ASSERT_TRUE(qor::test::WriteFileBytes(here + L"\\both.dds", "x"));
    ASSERT_TRUE(qor::test::WriteFileBytes(root + L"\\both.dds", "x"));
    ASSERT_TRUE(qor::test::WriteFileBytes(root + L"\\terrainmaps\\grass.dds", "x"));
    ASSERT_TRUE(qor::test::WriteFileBytes(root + L"\\terrainmaps\\sand.dds", "x"));
    ASSERT_TRUE(qor::test::WriteFileBytes(root + L"\\sand.dds\\inside.txt", "a folder named like the file"));
    const std::vector<std::wstring> sub{L"environment", L"terrainmaps"};
    // Makes here the current folder, where relative text is tried first.
    test::ScopedCurrentFolder current(here);

    // both.dds exists both in here and in the root, and the copy in here wins.
    EXPECT_EQ(ResolveAssetFile(f.cli, L"both.dds", sub), here + L"\\both.dds");
    EXPECT_EQ(ResolveAssetFile(f.cli, L"terrainmaps/grass.dds", sub), root + L"\\terrainmaps\\grass.dds");
    EXPECT_EQ(ResolveAssetFile(f.cli, L"D:/vira work/terrainmaps/grass.dds", sub), root + L"\\terrainmaps\\grass.dds");
    // A bare name is looked for in each listed sub-folder under the root.
    EXPECT_EQ(ResolveAssetFile(f.cli, L"grass.dds", sub), root + L"\\terrainmaps\\grass.dds");
    // A folder of that name under the root is passed over.
    EXPECT_EQ(ResolveAssetFile(f.cli, L"sand.dds", sub), root + L"\\terrainmaps\\sand.dds");
    // An existing absolute path comes back as given, even with no sub-folders.
    EXPECT_EQ(ResolveAssetFile(f.cli, root + L"\\both.dds", {}), root + L"\\both.dds");

    // Without sub-folders a bare name is not found, and an empty text or a folder-only name fails
    // the same way.
    for (const std::wstring& text : {std::wstring(L"grass.dds"), std::wstring(L""), std::wstring(L"terrainmaps")}) {
        const Error error = ErrorOf([&] { ResolveAssetFile(f.cli, text, {}); });
        EXPECT_EQ(error.exitCode, 2);
        EXPECT_EQ(error.message, "file not found: " + Utf8FromWide(text) +
                                     " (absolute path or relative to the asset root " + Utf8FromWide(root) + ")");
    }
}

TEST(MapUnitReaders, FollowTheMapScales) {
    ReaderFixture f;
    // Raw 1000 reads as 5 m, so the default scale is 200 raw per metre.
    EXPECT_EQ(GroundHeightMetres(f.context, 100, 100), 5.0);
    EXPECT_EQ(GroundHeightMetres(f.context, 512, 256), 5.0);
    // x = 513 lies off the 512 m map.
    EXPECT_EQ(GroundHeightMetres(f.context, 513, 10), 0.0);
    EXPECT_EQ(MetresToRawHeight(f.context, 2), 400.0);
    // 5 m is 2.5 cells, so a default cell is 2 m.
    EXPECT_EQ(RadiusInCells(f.context, 5), 2.5f);

    // The results below imply 4 m cells and 50 raw per metre, so 2 m is 100 raw. The map is now
    // 1024 m wide, so x = 1000 lies on it and raw 1000 reads as 20 m.
    f.document.settings.CellScale = 400;
    f.document.settings.HeightScale = 2.0f;
    EXPECT_EQ(MetresToRawHeight(f.context, 2), 100.0);
    EXPECT_EQ(RadiusInCells(f.context, 5), 1.25f);
    EXPECT_EQ(GroundHeightMetres(f.context, 1000, 100), 20.0);
}

}  // namespace
}  // namespace qor::cli
