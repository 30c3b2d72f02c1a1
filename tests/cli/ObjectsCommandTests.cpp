/*
 * Tests the objects command on one small map: a --near search that lists objects by distance with
 * their library name and type, the --name, --type and --id filters alone and combined, paging with
 * --limit and --offset, and the error texts for bad arguments. Each case runs the command through
 * the fixture. It then checks either the whole JSON line or, through MemberNumbers, the values of
 * the "i", "total", "shown" and "next_offset" members in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/MapQueryFixtures.h"

namespace qor::cli {
namespace {

using test::MapQueryFixture;
using test::MemberNumbers;

// A library of four entries and a map "m" whose objects stand around (100, 100):
// i0 id 5 at 10 m, i1 id 3 and i2 id 9 (not in the library) at 5 m, i3 to i5 further away.
struct ObjectsFixture : MapQueryFixture {
    ObjectsFixture() {
        // i3 (id 6) matches "pine" only through its model path and has the type "Tree" in
        // capitals. i4 (id 7) is the only bush, and i5 repeats id 5 half a metre beyond i0.
        test::WritePropertyFile(root, L"property/tree/pine.prt", 5, "Pine Tree", "tree", "treefile",
                                "tree/pine_big.spt");
        test::WritePropertyFile(root, L"property/tree/fir.prt", 6, "Fir", "Tree", "treefile", "tree/PINE.spt");
        test::WritePropertyFile(root, L"property/bush/pine.prt", 7, "Pine", "bush", "treefile", "bush/pine.spt");
        test::WritePropertyFile(root, L"property/building/rock.prb", 3, "Rock", "building", "buildingfile",
                                "building/rock.gr2");
        SaveMap(L"m", 1, 1, [](MapDocument& document) {
            test::Place(document, 5, 100, 110);
            test::Place(document, 3, 100, 95);
            test::Place(document, 9, 105, 100);
            test::Place(document, 6, 200, 200);
            test::Place(document, 7, 150, 150);
            test::Place(document, 5, 100, 110.5);
        });
    }
};

// The radius is inclusive, so i0 at exactly 10 m is listed while i5 at 10.5 m is not. i1 and i2
// tie at 5 m and keep their map order. Id 9 has no library entry, so it is marked unknown instead
// of named.
TEST(ObjectsCommand, NearListsByDistanceWithNames) {
    ObjectsFixture fixture;
    const auto run = fixture.Run({L"objects", L"m", L"--near", L"100,100,10"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
              "{\"ok\":true,\"map\":\"m\",\"total\":3,\"shown\":3,\"objects\":["
              "{\"i\":1,\"id\":3,\"name\":\"Rock\",\"type\":\"building\",\"x\":100,\"y\":95,\"z\":50,\"rot\":0,"
              "\"distance\":5},"
              "{\"i\":2,\"id\":9,\"unknown\":true,\"x\":105,\"y\":100,\"z\":50,\"rot\":0,\"distance\":5},"
              "{\"i\":0,\"id\":5,\"name\":\"Pine Tree\",\"type\":\"tree\",\"x\":100,\"y\":110,\"z\":50,\"rot\":0,"
              "\"distance\":10}]}\n");

    // With --no-catalog, names and types are left out even for ids the library knows.
    const auto unnamed = fixture.Run({L"objects", L"m", L"--no-catalog", L"--id", L"3"});
    EXPECT_EQ(unnamed.output,
              "{\"ok\":true,\"map\":\"m\",\"total\":1,\"shown\":1,\"objects\":["
              "{\"i\":1,\"id\":3,\"x\":100,\"y\":95,\"z\":50,\"rot\":0}]}\n");
}

TEST(ObjectsCommand, Filters) {
    ObjectsFixture fixture;
    // For "PINE tree" both words must match. i3 has both in tree/PINE.spt, while i4 has only
    // "Pine" and "bush/pine.spt", so its type is not searched by --name. --type matches part of
    // the type in any case, so "TRE" finds tree and Tree but neither bush nor building. --id -1
    // sets no filter, and a negative radius finds nothing.
    const struct {
        std::vector<std::wstring> options;
        std::vector<std::string> indices;
    } cases[] = {
        {{}, {"0", "1", "2", "3", "4", "5"}},
        // Every word, in the name or the model path, in any case.
        {{L"--name", L"PINE tree"}, {"0", "3", "5"}},
        {{L"--name", L"\"TREE tree\""}, {"0", "5"}},
        {{L"--name", L"pine"}, {"0", "3", "4", "5"}},
        {{L"--type", L"TRE"}, {"0", "3", "5"}},
        {{L"--type", L"bush", L"--name", L"pine"}, {"4"}},
        // Any library filter drops ids that the library does not know.
        {{L"--type", L""}, {"0", "1", "3", "4", "5"}},
        {{L"--id", L"5"}, {"0", "5"}},
        {{L"--id", L"-1"}, {"0", "1", "2", "3", "4", "5"}},
        // 2^32 + 5 is no property id; it must not wrap around to 5.
        {{L"--id", L"4294967301"}, {}},
        {{L"--near", L"100,100,10", L"--id", L"5"}, {"0"}},
        {{L"--near", L"100,100,-1"}, {}},
    };
    for (const auto& c : cases) {
        const auto run = fixture.Run({L"objects", L"m"}, c.options);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(MemberNumbers(run.output, "i"), c.indices) << run.output;
        // total counts all matches, so here, where no case reaches the page limit, it equals the
        // number of listed indices.
        EXPECT_EQ(MemberNumbers(run.output, "total"), std::vector<std::string>{std::to_string(c.indices.size())});
    }
}

TEST(ObjectsCommand, Pages) {
    MapQueryFixture fixture;
    fixture.SaveMap(L"many", 1, 1, [](MapDocument& document) {
        // Places 250 objects of id 5 on a grid 20 wide with 10 m spacing.
        for (int k = 0; k < 250; ++k) test::Place(document, 5, 10 + k % 20 * 10, 10 + k / 20 * 10);
    });
    // The default page is 200. A limit of zero or below still shows one object, and a negative
    // offset counts as 0. next_offset is offset plus shown and appears only while objects remain:
    // offset 100 with limit 100 gives 200, but offset 240 shows the last 10 and has none.
    const struct {
        std::vector<std::wstring> options;
        std::string shown;
        std::vector<std::string> nextOffset;
        std::string firstIndex;
    } cases[] = {
        {{}, "200", {"200"}, "0"},
        {{L"--limit", L"0"}, "1", {"1"}, "0"},
        {{L"--limit", L"-5"}, "1", {"1"}, "0"},
        {{L"--limit", L"500000"}, "250", {}, "0"},
        {{L"--offset", L"240"}, "10", {}, "240"},
        {{L"--offset", L"-3", L"--limit", L"10"}, "10", {"10"}, "0"},
        {{L"--offset", L"100", L"--limit", L"100"}, "100", {"200"}, "100"},
    };
    for (const auto& c : cases) {
        const auto run = fixture.Run({L"objects", L"many", L"--no-catalog"}, c.options);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(MemberNumbers(run.output, "total"), std::vector<std::string>{"250"});
        EXPECT_EQ(MemberNumbers(run.output, "shown"), std::vector<std::string>{c.shown});
        EXPECT_EQ(MemberNumbers(run.output, "next_offset"), c.nextOffset) << c.shown;
        const auto indices = MemberNumbers(run.output, "i");
        ASSERT_FALSE(indices.empty());
        EXPECT_EQ(indices.front(), c.firstIndex);
    }
    // An offset at or past the total gives an empty page with no next_offset.
    for (const wchar_t* offset : {L"250", L"900"}) {
        const auto run = fixture.Run({L"objects", L"many", L"--offset", offset});
        EXPECT_EQ(run.output, "{\"ok\":true,\"map\":\"many\",\"total\":250,\"shown\":0,\"objects\":[]}\n");
    }
}

TEST(ObjectsCommand, Failures) {
    // Argument mistakes exit with 1 and a missing map with 2. --name and --type are refused under
    // --no-catalog rather than ignored.
    ObjectsFixture fixture;
    test::ExpectFailures(
        fixture,
        {
            {{L"objects"}, 1, "missing <map> (see DivozeCli help)"},
            {{L"objects", L"m", L"--step", L"1"}, 1, "unknown option --step for this command (see DivozeCli help)"},
            {{L"objects", L"nowhere"},
             2,
             "map not found: nowhere (give the map folder or a name listed by 'DivozeCli maps')"},
            {{L"objects", L"m", L"--no-catalog", L"--type", L"tree"},
             1,
             "--name and --type need the object library (check --assets)"},
            {{L"objects", L"m", L"--near", L"1,2"},
             1,
             "--near X,Y,R needs 3 comma separated numbers, for example 512,480,30"},
            {{L"objects", L"m", L"--near", L"1,x,2"}, 1, "--near X,Y,R: 'x' is not a number"},
            {{L"objects", L"m", L"--id", L"1.5"}, 1, "--id must be a whole number"},
            {{L"objects", L"m", L"--limit", L"ten"}, 1, "--limit: 'ten' is not a number"},
            {{L"objects", L"m", L"--offset", L"2.5"}, 1, "--offset must be a whole number"},
            {{L"objects", L"m", L"--name", L"\"pine"}, 1, "missing closing quote in: \\\"pine"},
        });

    // An asset root without a property folder has no library to filter by.
    const auto bare = test::RunCompact({L"objects", fixture.root + L"\\m", L"--name", L"pine", L"--assets",
                                        fixture.temp / L"empty", L"--editor", fixture.editor});
    // The map is named by its folder path here, so --assets can point at a folder that lacks a
    // property folder.
    EXPECT_EQ(bare.exitCode, 1);
    EXPECT_EQ(bare.output, test::ErrorOutput("--name and --type need the object library (check --assets)"));
}

}  // namespace
}  // namespace qor::cli
