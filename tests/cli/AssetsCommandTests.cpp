/*
 * Runs the assets command end to end through the map-query fixture, against property files written
 * into a temporary asset root, and compares the exact JSON it prints. AssetsFixture seeds four
 * entries, Entry builds each one's expected JSON object, and SearchResult wraps these in the
 * search reply. The tests cover word and type filtering, limits, type counts, when the cache file
 * is refreshed, info with favourites and missing files, and the usage and lookup errors with their
 * exit codes.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "cli/CliText.h"
#include "demo/DemoAssetRoot.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/MapQueryFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor::cli {
namespace {

using qor::cli::test::ExpectFailures;
using qor::cli::test::JsonString;
using qor::cli::test::MemberNumbers;
using qor::cli::test::WritePropertyFile;
using qor::test::FileExists;
using qor::test::ReadFileBytes;
using qor::test::WriteFileBytes;

// Four entries; in catalogue order (by name, ignoring case): Big Pine, Pine, Pine House, Rock.
struct AssetsFixture : qor::cli::test::MapQueryFixture {
    // Types differ in case ('Tree' and 'tree') so that the type filter and the type counts show
    // their case rules.
    AssetsFixture() {
        WritePropertyFile(root, L"property/tree/pine.prt", 7, "Pine", "Tree", "treefile", "tree/pine.spt");
        WritePropertyFile(root, L"property/tree/big.prt", 8, "Big Pine", "tree", "treefile", "tree/big.spt");
        WritePropertyFile(root, L"property/building/pinehouse.prb", 9, "Pine House", "building", "buildingfile",
                          "building/house.gr2");
        WritePropertyFile(root, L"property/building/rock.prb", 3, "Rock", "building", "buildingfile",
                          "building/rock.gr2");
    }

    // The rescan test reads this tab-separated cache to see which property files it lists.
    std::wstring CacheFile() const { return temp / L"editor\\DivozeAssetCache.tsv"; }
};

// Member order matches what the command prints: id, name, type, model. Values go in unescaped, so
// they must hold no quotes or backslashes.
std::string Entry(std::uint32_t id, const std::string& name, const std::string& type, const std::string& model) {
    return "{\"id\":" + std::to_string(id) + ",\"name\":\"" + name + "\",\"type\":\"" + type + "\",\"model\":\"" +
           model + "\"}";
}

const std::string kBigPine = Entry(8, "Big Pine", "tree", "tree/big.spt");
const std::string kPine = Entry(7, "Pine", "Tree", "tree/pine.spt");
const std::string kPineHouse = Entry(9, "Pine House", "building", "building/house.gr2");
const std::string kRock = Entry(3, "Rock", "building", "building/rock.gr2");

// total counts every match, shown counts only the entries listed after the limit, and the reply
// ends in a newline.
std::string SearchResult(int total, const std::vector<std::string>& shown) {
    std::string list;
    for (const std::string& entry : shown) list += (list.empty() ? "" : ",") + entry;
    return "{\"ok\":true,\"total\":" + std::to_string(total) + ",\"shown\":" + std::to_string(shown.size()) +
           ",\"assets\":[" + list + "]}\n";
}

// 'PINE' matches three names ignoring case. --type matches part of the type ignoring case, so
// 'build' finds both buildings and 'TREE' both trees. A limit below 1 still shows one entry.
TEST(AssetsCommand, Search) {
    AssetsFixture fixture;
    const struct {
        std::vector<std::wstring> words;
        std::string output;
    } cases[] = {
        {{}, SearchResult(4, {kBigPine, kPine, kPineHouse, kRock})},
        {{L"PINE"}, SearchResult(3, {kBigPine, kPine, kPineHouse})},
        {{L"pine", L"--type", L"TREE"}, SearchResult(2, {kBigPine, kPine})},
        {{L"--type", L"build"}, SearchResult(2, {kPineHouse, kRock})},
        // Every word of every positional must be found; quotes keep a blank inside a word.
        {{L"pine big"}, SearchResult(1, {kBigPine})},
        {{L"pine", L"\"e h\""}, SearchResult(1, {kPineHouse})},
        // Model and property paths with "/" and the id are searched too.
        {{L"tree/pine.spt"}, SearchResult(1, {kPine})},
        {{L"property/building/"}, SearchResult(2, {kPineHouse, kRock})},
        {{L"3"}, SearchResult(1, {kRock})},
        {{L"pine", L"oak"}, SearchResult(0, {})},
        {{L"--limit", L"2"}, SearchResult(4, {kBigPine, kPine})},
        {{L"--limit", L"0"}, SearchResult(4, {kBigPine})},
        {{L"--limit", L"-7"}, SearchResult(4, {kBigPine})},
        {{L"--limit", L"5000"}, SearchResult(4, {kBigPine, kPine, kPineHouse, kRock})},
    };
    for (const auto& c : cases) {
        // Each case's words follow the command and action words.
        std::vector<std::wstring> words = {L"assets", L"search"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const auto run = fixture.Run(words);
        EXPECT_EQ(run.exitCode, 0);
        // The first word labels a failing case; an empty list has none.
        EXPECT_EQ(run.output, c.output) << (c.words.empty() ? "" : Utf8FromWide(c.words[0]));
    }
}

// Ids 1 to 45 show that, without --limit, the reply lists 40 entries while total still counts all
// 45.
TEST(AssetsCommand, SearchShowsFortyByDefault) {
    qor::cli::test::MapQueryFixture fixture;
    for (std::uint32_t id = 1; id <= 45; ++id) {
        WritePropertyFile(fixture.root, L"property/p" + std::to_wstring(id) + L".prb", id, "n" + std::to_string(id),
                          "building", "buildingfile", "m.gr2");
    }
    const auto run = fixture.Run({L"assets", L"search"});
    EXPECT_EQ(run.exitCode, 0);
    // The first 32 characters end exactly after the shown count, so total and shown are checked
    // without the asset list.
    EXPECT_EQ(run.output.compare(0, 32, "{\"ok\":true,\"total\":45,\"shown\":40"), 0) << run.output;
    EXPECT_EQ(MemberNumbers(run.output, "id").size(), 40u);
}

// The action word is matched ignoring case. Types are counted as written and listed in ordinal
// order, so 'Tree' (0x54) comes before 'building', and the two tree spellings stay separate.
TEST(AssetsCommand, TypesInOrdinalOrder) {
    AssetsFixture fixture;
    const auto run = fixture.Run({L"assets", L"TYPES"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "{\"ok\":true,\"total\":4,\"types\":{\"Tree\":1,\"building\":2,\"tree\":1}}\n");
}

TEST(AssetsCommand, RescanRebuildsTheCache) {
    AssetsFixture fixture;
    // This first run builds the cache file.
    ASSERT_EQ(fixture.Run({L"assets", L"types"}).exitCode, 0);
    ASSERT_TRUE(FileExists(fixture.CacheFile()));
    // A new property file and one whose model is missing; the cache still answers without them.
    WritePropertyFile(fixture.root, L"property/tree/oak.prt", 5, "Oak", "tree", "treefile", "tree/oak.spt");
    WritePropertyFile(fixture.root, L"property/tree/gone.prt", 6, "Gone", "tree", "treefile", "tree/gone.spt");
    ASSERT_TRUE(DeleteFileW((fixture.root + L"\\tree\\gone.spt").c_str()));
    // The cached answer still counts only the four original entries.
    EXPECT_EQ(MemberNumbers(fixture.Run({L"assets", L"types"}).output, "total"), std::vector<std::string>{"4"});

    const auto run = fixture.Run({L"assets", L"rescan"});
    EXPECT_EQ(run.exitCode, 0);
    // Rescan finds both new files: five usable entries, while the one whose model was deleted
    // counts as hidden_invalid.
    EXPECT_EQ(run.output, "{\"ok\":true,\"assets\":5,\"hidden_invalid\":1}\n");
    EXPECT_NE(ReadFileBytes(fixture.CacheFile()).find("oak.prt"), std::string::npos);
    EXPECT_EQ(MemberNumbers(fixture.Run({L"assets", L"types"}).output, "total"), std::vector<std::string>{"5"});
}

TEST(AssetsCommand, InfoOfAFavourite) {
    AssetsFixture fixture;
    // Each favourites line pairs a collection name with a property path, separated by a tab.
    ASSERT_TRUE(WriteFileBytes(fixture.temp / L"editor\\DivozeFavorites.txt", "Trees\tproperty/tree/pine.prt\r\n"));
    // As the catalogue joins it: the root and the name written in the property file.
    const std::wstring model = fixture.root + L"\\tree/pine.spt";
    // The test's model file holds no tree, so it is reported as a file the entry cannot use.
    const auto run = fixture.Run({L"assets", L"info", L"7"});
    EXPECT_EQ(run.exitCode, 0);
    // kPine loses its closing brace so the info members can extend the same object.
    EXPECT_EQ(run.output, "{\"ok\":true,\"asset\":" + kPine.substr(0, kPine.size() - 1) +
                              ",\"property\":\"property/tree/pine.prt\",\"model_path\":" + JsonString(model) +
                              ",\"collection\":\"Trees\",\"missing_files\":[" + JsonString(model) + "]}}\n");
    // Any other entry has no collection member.
    EXPECT_EQ(fixture.Run({L"assets", L"info", L"8"}).output.find("collection"), std::string::npos);
}

TEST(AssetsCommand, InfoListsMissingFiles) {
    qor::cli::test::MapQueryFixture fixture;
    std::wstring message;
    // The demo root writes a complete house entry, so at first nothing is missing; deleting its
    // roof texture makes that path the one missing file.
    ASSERT_TRUE(WriteDemoAssetRoot(fixture.root, message)) << message;
    const std::wstring id = std::to_wstring(kDemoHouseId);
    const auto complete = fixture.Run({L"assets", L"info", id});
    EXPECT_EQ(complete.exitCode, 0);
    EXPECT_NE(complete.output.find("\"missing_files\":[]}}"), std::string::npos) << complete.output;

    const std::wstring roof = fixture.root + L"\\object/demo/demo_roof.dds";
    ASSERT_TRUE(DeleteFileW(roof.c_str()));
    const auto incomplete = fixture.Run({L"assets", L"info", id});
    EXPECT_EQ(incomplete.exitCode, 0);
    EXPECT_NE(incomplete.output.find("\"missing_files\":[" + JsonString(roof) + "]}}"), std::string::npos)
        << incomplete.output;
}

// Usage mistakes exit with 1, while failed lookups and a missing object library exit with 2. Ids
// that parse as numbers but name no entry fail as lookups, including values past 32 bits,
// negatives, and 1e1 read as 10.
TEST(AssetsCommand, Failures) {
    AssetsFixture fixture;
    ExpectFailures(fixture,
                   {
                       {{L"assets"}, 1, "missing assets action (search, info, types, rescan) (see DivozeCli help)"},
                       {{L"assets", L"list"}, 1, "assets action must be search, info, types or rescan"},
                       // The options are checked against the action's own.
                       {{L"assets", L"types", L"--limit", L"3"},
                        1,
                        "unknown option --limit for this command (see DivozeCli help)"},
                       {{L"assets", L"info", L"7", L"--type", L"tree"},
                        1,
                        "unknown option --type for this command (see DivozeCli help)"},
                       {{L"assets", L"info"}, 1, "missing <id> (see DivozeCli help)"},
                       {{L"assets", L"info", L"pine"}, 1, "property id: 'pine' is not a number"},
                       {{L"assets", L"info", L"7.5"}, 1, "property id must be a whole number"},
                       {{L"assets", L"search", L"--limit", L"2.5"}, 1, "--limit must be a whole number"},
                       {{L"assets", L"info", L"0"}, 2, "unknown property id 0"},
                       {{L"assets", L"info", L"4294967296"}, 2, "unknown property id 4294967296"},
                       {{L"assets", L"info", L"-7"}, 2, "unknown property id -7"},
                       {{L"assets", L"info", L"1e1"}, 2, "unknown property id 10"},
                   });

    // Every action needs the library.
    qor::cli::test::MapQueryFixture empty;
    const std::string quoted =
        JsonString(L"object library not found: " + empty.root + L"\\property (set --assets to your vira work folder)");
    // The quotes JsonString adds are cut off, leaving the message text escaped the same way.
    const std::string noLibrary = quoted.substr(1, quoted.size() - 2);
    for (const wchar_t* action : {L"rescan", L"types", L"search"}) {
        ExpectFailures(empty, {{{L"assets", action}, 2, noLibrary}});
    }
    ExpectFailures(empty, {{{L"assets", L"info", L"7"}, 2, noLibrary}});
}

}  // namespace
}  // namespace qor::cli
