/*
 * Tests the info command, which loads a map and prints a JSON summary of its size, heights,
 * textures, objects, water, attributes and issues. InfoFixture adds a two-entry object library, so
 * the most-used list can carry names, and writes texture set files from wide paths. EditSummaryMap
 * fills a two-sector map with counted values so that each summary number can be traced, and
 * MostUsed builds the expected list with or without names. Further tests cover a map with no
 * present sectors, texture names that lead out of the asset root, a texture on a network share,
 * and the failure answers.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>

#include "core/MapCreation.h"
#include "core/MapFolderFiles.h"
#include "core/MapSaving.h"
#include "core/TextHelpers.h"
#include "core/UndoStep.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/MapQueryFixtures.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestShare.h"

namespace qor::cli {
namespace {

using qor::cli::test::JsonString;
using qor::cli::test::RunCompact;
using qor::test::TempFolder;
using qor::test::WriteFileBytes;

// An asset root "vira work" with a small object library, and the editor folder beside it.
struct InfoFixture : qor::cli::test::MapQueryFixture {
    InfoFixture() {
        // Ids 5 and 3 get the names Oak and Rock, the two most-used ids that appear named.
        qor::cli::test::WritePropertyFile(root, L"property/tree/oak.prt", 5, "Oak", "tree", "treefile", "tree/oak.spt");
        qor::cli::test::WritePropertyFile(root, L"property/building/rock.prb", 3, "Rock", "building", "buildingfile",
                                          "building/rock.gr2");
    }

    void WriteTextureSet(const std::wstring& name, const std::vector<std::wstring>& files) const {
        std::vector<std::string> texts;
        for (const std::wstring& file : files) texts.push_back(WideToAnsi(file));
        const std::string text = qor::test::TextureSetText(texts);
        // A fatal assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(WriteFileBytes(root + L"\\" + name + L"\\TextureSet.txt", text));
    }
};

// Returns a reference, so callers can assign through it; tx and ty are raw grid indices, with 0
// and 257 forming the border.
std::uint8_t& Tile(Sector& sector, int tx, int ty) { return sector.tileGrid[ty * kTileGridSide + tx]; }

// Sector 0 of two carries heights, tiles, water and attributes; sector 1 only a border ring of
// tiles that must not count.
void EditSummaryMap(MapDocument& document) {
    Sector& first = *document.SectorAt(0, 0);
    // 9002 and 12346 give the height range 45.01 to 61.73 m, so heights read at 1/200 m per unit.
    first.heightGrid[Sector::HeightIndex(10, 10)] = 9002;
    first.heightGrid[Sector::HeightIndex(128, 128)] = 12346;
    // 60000 would be 300 m, yet the maximum stays 61.73, so border vertices are left out of the
    // range.
    first.heightGrid[Sector::HeightIndex(-1, -1)] = 60000;  // border vertex, not the sector's own
    // Rows 1 to 128 get value 2: 32768 of the two sectors' 131072 tiles, the 25% of texture 2.
    // Rows 129 to 140 get 0, which counts for no texture (3072 tiles), leaving 95232 tiles, 72.7%,
    // for texture 1.
    for (int ty = 1; ty <= 140; ++ty) {
        for (int tx = 1; tx <= 256; ++tx) Tile(first, tx, ty) = ty <= 128 ? 2 : 0;
    }
    // Twenty water cells make the 80 m2 area at 4 m2 each. From k = 12 on, the level repeats, and
    // the printed list stops at twelve levels, 5 to 5.55 m.
    for (int k = 0; k < 20; ++k) first.waterLevels[k * 7] = 1000 + 10 * std::min(k, 12);
    for (int cell = 0; cell < 185; ++cell) {
        // Every third attribute cell, one square metre each: block 100 + 10 = 110, water 50 + 10 =
        // 60, no-pvp 25 + 10 = 35.
        first.attributeGrid[cell * 3] = cell < 100   ? kAttributeBlock
                                        : cell < 150 ? kAttributeWater
                                        : cell < 175 ? kAttributeNoPvp
                                                     : kAttributeBlock | kAttributeWater | kAttributeNoPvp;
    }
    qor::cli::test::Changed(first);
    Sector& second = *document.SectorAt(1, 0);
    for (int i = 0; i < kTileGridSide; ++i) {
        // Only border indices are set, and the coverage figures show they are not counted.
        Tile(second, i, 0) = Tile(second, i, 257) = Tile(second, 0, i) = Tile(second, 257, i) = 2;
    }
    qor::cli::test::Changed(second);

    // 11 ids: 5 three times, 3 and 9 twice, 100 to 107 once each.
    std::vector<std::uint32_t> ids = {9, 5, 3, 5, 9, 3, 5};
    for (std::uint32_t id = 100; id <= 107; ++id) ids.push_back(id);
    float x = 1000;
    for (const std::uint32_t id : ids) {
        // Objects are spaced 300 apart along x at y = 2000; an empty result from PlaceObject fails
        // the test.
        ASSERT_FALSE(document.PlaceObject(id, x, 2000, 0).IsEmpty());
        x += 300;
    }
}

std::string MostUsed(bool named) {
    // Ordered by count descending, then by id. Ten entries in all, so id 107 is left out although
    // it is used once like 100 to 106.
    std::string text = "[{\"id\":5,\"count\":3" + std::string(named ? ",\"name\":\"Oak\"" : "") +
                       "},{\"id\":3,\"count\":2" + (named ? ",\"name\":\"Rock\"" : "") + "},{\"id\":9,\"count\":2}";
    for (int id = 100; id <= 106; ++id) text += ",{\"id\":" + std::to_string(id) + ",\"count\":1}";
    return text + "]";
}

TEST(InfoCommand, SummarisesTheMap) {
    InfoFixture fixture;
    fixture.SaveMap(L"m1", 2, 1, EditSummaryMap);
    // grass.dds exists under the root, so slot 1 is not reported as missing.
    ASSERT_TRUE(WriteFileBytes(fixture.root + L"\\terrain\\grass.dds", "DDS "));
    // Written on another machine under its own asset root; the second lies outside any root.
    const std::wstring outside = fixture.temp / L"vira work2\\sand.dds";
    // The first path sits under another drive's folder of the same name and resolves to
    // terrain/grass.dds under this root. The second matches no root, so it is shown whole and
    // marked missing.
    fixture.WriteTextureSet(L"m1", {L"E:\\client\\vira work\\terrain\\grass.dds", outside});

    const std::string expectedStart =
        "{\"ok\":true,\"map\":\"m1\",\"path\":" + JsonString(fixture.root + L"\\m1") +
        ",\"sectors\":{\"x\":2,\"y\":1},\"present_sectors\":2,\"size_m\":{\"x\":512,\"y\":256},"
        "\"base_m\":{\"x\":0,\"y\":0},\"cell_m\":2,\"height_m\":{\"min\":45.01,\"max\":61.73},"
        "\"texture_set\":\"textureset\\\\metin2_A1.txt\",\"environment\":\"environment\\\\_2nd.msenv\","
        "\"textures\":[{\"n\":1,\"file\":\"terrain/grass.dds\",\"coverage_pct\":72.7},{\"n\":2,\"file\":" +
        JsonString(outside) +
        ",\"missing\":true,\"coverage_pct\":25}],"
        "\"objects\":{\"count\":15,\"different\":11,\"most_used\":";
    const std::string expectedEnd =
        "},\"water\":{\"area_m2\":80,\"levels_m\":[5,5.05,5.1,5.15,5.2,5.25,5.3,5.35,5.4,5.45,5.5,5.55]},"
        "\"attributes\":{\"block_m2\":110,\"water_m2\":60,\"nopvp_m2\":35},\"issues\":[]}\n";

    // The names come from the object library (the catalogue loader must be in the build).
    const auto named = RunCompact(fixture.Words({L"info", L"m1"}));
    EXPECT_EQ(named.exitCode, 0);
    EXPECT_EQ(named.output, expectedStart + MostUsed(true) + expectedEnd);

    // Passes the map folder instead of its name; --no-catalog drops the names from the most-used
    // list.
    const auto unnamed = RunCompact(fixture.Words({L"info", fixture.root + L"\\m1", L"--no-catalog"}));
    EXPECT_EQ(unnamed.exitCode, 0);
    EXPECT_EQ(unnamed.output, expectedStart + MostUsed(false) + expectedEnd);
}

TEST(InfoCommand, MapWithoutPresentSectorsAndItsIssues) {
    InfoFixture fixture;
    fixture.SaveMap(L"bare", 1, 2, [](MapDocument&) {});
    const std::wstring folder = fixture.root + L"\\bare";
    for (const wchar_t* sector : {L"\\000000\\height.raw", L"\\000001\\height.raw"}) {
        // With both height files gone, no sector counts as present.
        ASSERT_TRUE(DeleteFileW((folder + sector).c_str()));
    }
    // CellScale 100 gives 1 m cells and 128 m sectors (size 128 by 256). BasePosition 1234 -5
    // prints as 12.34 and -0.05. The missing Environment line becomes a warning.
    qor::cli::test::WriteSettingFile(folder,
                                     "MapSize 1 2\r\nCellScale 100\r\nTextureSet a.txt\r\nBasePosition 1234 -5\r\n");
    fixture.WriteTextureSet(L"bare", {fixture.root + L"\\terrain\\grass.dds"});

    const auto run = RunCompact(fixture.Words({L"info", L"bare"}));
    EXPECT_EQ(run.exitCode, 0);
    // With no present sector, the height range is 0 to 0 and every coverage figure is 0.
    EXPECT_EQ(run.output,
              "{\"ok\":true,\"map\":\"bare\",\"path\":" + JsonString(folder) +
                  ",\"sectors\":{\"x\":1,\"y\":2},\"present_sectors\":0,\"size_m\":{\"x\":128,\"y\":256},"
                  "\"base_m\":{\"x\":12.34,\"y\":-0.05},\"cell_m\":1,\"height_m\":{\"min\":0,\"max\":0},"
                  "\"texture_set\":\"a.txt\",\"environment\":\"\","
                  "\"textures\":[{\"n\":1,\"file\":\"terrain/grass.dds\",\"missing\":true,\"coverage_pct\":0}],"
                  "\"objects\":{\"count\":0,\"different\":0,\"most_used\":[]},"
                  "\"water\":{\"area_m2\":0,\"levels_m\":[]},"
                  "\"attributes\":{\"block_m2\":0,\"water_m2\":0,\"nopvp_m2\":0},\"issues\":["
                  "{\"level\":\"error\",\"text\":\"Sector 000000: height.raw is missing or has the wrong size.\"},"
                  "{\"level\":\"error\",\"text\":\"Sector 000001: height.raw is missing or has the wrong size.\"},"
                  "{\"level\":\"warning\",\"text\":\"Environment is missing from setting.txt.\"}]}\n");
}

// A texture name that holds a NUL climbs out of the root before it and back in after it: shown
// whole, never as the texture it imitates, and missing for info and validate alike.
TEST(InfoCommand, ATextureNameHoldingANulIsShownWholeAndMissing) {
    InfoFixture fixture;
    fixture.SaveMap(L"cut", 1, 1, [](MapDocument&) {});
    ASSERT_TRUE(WriteFileBytes(fixture.root + L"\\terrain\\grass.dds", "DDS "));
    ASSERT_TRUE(WriteFileBytes(fixture.temp / L"secret.dds", "DDS "));
    // Built from pieces, since a NUL inside one literal would end the string at that point.
    const std::string name =
        std::string("d:\\vira work\\..\\secret.dds") + '\0' + "\\..\\vira work\\terrain\\grass.dds";
    ASSERT_TRUE(WriteFileBytes(fixture.root + L"\\cut\\TextureSet.txt",
                               "TextureSet\r\n\r\nTextureCount 1\r\n\r\nStart Texture000\r\n\t\"" + name +
                                   "\"\r\n\t4.0 4.0 0.0 0.0 0 0 0\r\nEnd Texture000\r\n"));

    const auto info = RunCompact(fixture.Words({L"info", L"cut"}));
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_NE(info.output.find("\"textures\":[{\"n\":1,\"file\":\"../secret.dds\\u0000/../vira "
                               "work/terrain/grass.dds\",\"missing\":true,"),
              std::string::npos)
        << info.output;
    const auto validate = RunCompact(fixture.Words({L"validate", L"cut"}));
    // validate reports the same slot as missing.
    EXPECT_NE(validate.output.find("texture 1 missing: "), std::string::npos) << validate.output;
}

// A slot naming a texture that really lies on the share, in each network form: missing, beside a
// slot under the root that is not.
TEST(InfoCommandOnAShare, SlotNamingTheShareIsMissing) {
    std::optional<qor::test::TestShare> share = qor::test::TestShare::Open();
    // Skipped where no test share is available.
    if (!share) GTEST_SKIP() << "no test share";
    ASSERT_TRUE(WriteFileBytes(share->Local() + L"\\marker.dds", "DDS share marker"));
    InfoFixture fixture;
    fixture.SaveMap(L"m", 1, 1, [](MapDocument&) {});
    ASSERT_TRUE(WriteFileBytes(fixture.root + L"\\terrain\\grass.dds", "DDS "));
    // Each network way of writing the marker's path replaces slot 2 in turn.
    for (const std::string& form : qor::test::NetworkForms(*share, "marker.dds")) {
        SCOPED_TRACE(form);
        // The form is widened one byte per character.
        fixture.WriteTextureSet(L"m", {fixture.root + L"\\terrain\\grass.dds", std::wstring(form.begin(), form.end())});
        const auto run = RunCompact(fixture.Words({L"info", L"m"}));
        EXPECT_EQ(run.exitCode, 0);
        const std::size_t second = run.output.find("{\"n\":2,");
        ASSERT_NE(second, std::string::npos) << run.output;
        EXPECT_NE(run.output.find("\"textures\":[{\"n\":1,\"file\":\"terrain/grass.dds\",\"coverage_pct\":100},"),
                  std::string::npos)
            << run.output;
        // The search starts at slot 2, so this matches that slot's missing flag and not slot 1's.
        EXPECT_NE(run.output.find(",\"missing\":true,\"coverage_pct\":0}],", second), std::string::npos) << run.output;
    }
}

TEST(InfoCommand, Failures) {
    InfoFixture fixture;
    // A map folder with only a setting file whose MapSize is refused on load.
    qor::cli::test::WriteSettingFile(fixture.root + L"\\broken", "MapSize 65 1\r\n");
    const struct {
        std::vector<std::wstring> words;
        std::int32_t exitCode;
        std::string message;
    } cases[] = {
        {{L"info"}, 1, "missing <map> (see DivozeCli help)"},
        {{L"info", L"m", L"--dry-run"}, 1, "unknown option --dry-run for this command (see DivozeCli help)"},
        {{L"info", L"nowhere"}, 2, "map not found: nowhere (give the map folder or a name listed by 'DivozeCli maps')"},
        {{L"info", L"broken"}, 2, "Map could not be loaded: MapSize in setting.txt is invalid or unsupported."},
    };
    for (const auto& c : cases) {
        const auto run = RunCompact(fixture.Words(c.words));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        // Every failure answers a single line holding ok false and the error text.
        EXPECT_EQ(run.output, "{\"ok\":false,\"error\":\"" + c.message + "\"}\n");
    }
}

}  // namespace
}  // namespace qor::cli
