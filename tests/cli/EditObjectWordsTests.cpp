/*
 * Drives object edits end to end: each test parses operation text, runs it through
 * ExecuteEditOperation on a fresh ObjectEditRun, and compares the result text and the changed
 * objects. Positions in the text are metres, while MapObject fields hold world units, 100 to the
 * metre in these numbers (10 m is 1000). Operations in one run share the EditContext, so an add
 * sets lastAdded for a later last. Removed objects stay in placedObjects marked deleted, so
 * indices do not shift. Refusals are thrown as Error and checked by exit code and message.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cli/CliErrors.h"
#include "cli/CliText.h"
#include "cli/EditExecutor.h"
#include "cli/EditObjectReaders.h"
#include "cli/MapUnits.h"
#include "core/UndoStep.h"
#include "tests/support/AssetFixtures.h"
#include "tests/support/EditChecks.h"
#include "tests/support/MapFixtures.h"

namespace qor::cli {
namespace {

// A map of two sectors (512 x 256 m), flat at 1 m, whose eastern sector has no heights, with
// objects 0 and 1 of id 7 at (10, 10) and (20, 10) and object 2 of id 8 at (30, 10); a loaded
// library that knows id 7 only.
struct ObjectEditRun {
    CliContext cli;
    // Raw 200 is 1 m at the default scale, so the ground stands at 1 m, which is 100 world units.
    MapDocument document = qor::test::MakeFlatDocument(2, 1, 200);
    AssetCatalogue library;
    EditContext context{cli, document, &library};

    ObjectEditRun() {
        // Sector 1 spans x from 256 to 512 m, and without heights it counts as missing, so adds
        // and moves into it are refused.
        document.sectorGrid[1].heightPresent = false;
        // x is in world units: 1000, 2000 and 3000 are the 10, 20 and 30 m noted above.
        for (const auto& [id, x] : {std::pair<std::uint32_t, float>{7, 1000.0f}, {7, 2000.0f}, {8, 3000.0f}}) {
            EXPECT_FALSE(document.PlaceObject(id, x, 1000.0f, 0.0f).IsEmpty());
        }
        // Only id 7 has a name and type, so id 8 and a forced id 99 are described as unknown.
        AssetEntry oak = qor::test::MakeAssetEntry(7, L"Oak", L"property/oak.prb");
        oak.type = L"tree";
        library.entries = {oak};
        library.SortAndIndex();
        // Once the library is loaded, ids it lacks are refused unless force= is given.
        library.loaded = true;
    }

    // Returns the result as text so whole outputs can be compared, and a refused operation throws
    // instead.
    std::string Run(const std::wstring& text) {
        return ExecuteEditOperation(context, ParseEditOperation(text)).ToText(false);
    }

    const MapObject& Object(std::size_t index) const { return document.placedObjects.at(index); }
};

// The "i" of every described object, in order.
std::vector<int> DescribedIndices(const std::string& result) {
    std::vector<int> indices;
    // The quote must follow the i directly, so keys such as id are not matched.
    const std::regex pattern("\"i\":([0-9]+)");
    for (std::sregex_iterator it(result.begin(), result.end(), pattern), end; it != end; ++it) {
        indices.push_back(std::stoi((*it)[1].str()));
    }
    return indices;
}

// 4294967296 is 2^32, one past the largest 32-bit id, so it is refused like 0. z=1e39 is beyond
// float range and fails as a bad position. remove 0,,1 fails on its empty item, and set 9 fails on
// the missing setting before its index is looked at.
TEST(EditObjectWords, FailuresCarryTheirMessageAndExitCode) {
    const struct {
        std::vector<std::wstring> before;  // run first, each must succeed
        std::wstring text;
        std::int32_t exitCode;
        std::string message;
    } cases[] = {
        {{}, L"add 0 10 10", 1, "invalid property id"},
        {{}, L"add 4294967296 10 10", 1, "invalid property id"},
        {{}, L"add 1.5 10 10", 1, "property id must be a whole number"},
        {{},
         L"add 99 10 10",
         2,
         "unknown property id 99; find ids with 'DivozeCli assets search' (force=1 places it anyway)"},
        {{}, L"add 7 -1 10", 2, "position -1,10 is outside the map (512 x 256 m)"},
        {{}, L"add 7 300 10", 2, "add: the position lies in a missing sector"},
        {{}, L"add 7 10 10 z=abc", 1, "z: 'abc' is not a number"},
        {{}, L"add 7 10 10 lift=abc", 1, "lift: 'abc' is not a number"},
        {{}, L"add 7 10 10 z=1e39", 2, "the new position is outside the map or in a missing sector"},
        {{}, L"add 7 10 10 colour=1", 1, "add: unknown setting colour="},
        {{}, L"add 7 10", 1, "add: wrong number of values (see DivozeCli help)"},
        {{}, L"move last 100 100", 1, "'last' needs an 'add' earlier in the same edit call"},
        {{}, L"move 0 600 10", 2, "position 600,10 is outside the map (512 x 256 m)"},
        {{}, L"move 0,1 300 10", 2, "move: the target lies outside the map or in a missing sector"},
        {{}, L"remove 3", 2, "object index 3 does not exist (list them with 'objects')"},
        {{}, L"remove -1", 2, "object index -1 does not exist (list them with 'objects')"},
        {{}, L"remove all", 1, "object index: 'all' is not a number"},
        {{}, L"remove 0,,1", 1, "object index: '' is not a number"},
        {{}, L"remove \"\"", 1, "no object index given"},
        {{}, L"remove 0 1", 1, "remove: wrong number of values (see DivozeCli help)"},
        {{L"remove 1"}, L"remove 1", 2, "object 1 was removed"},
        {{L"remove 1"}, L"ground 0,1", 2, "object 1 was removed"},
        {{L"remove 0,1,2"}, L"ground all", 2, "the map has no objects"},
        {{}, L"ground 0 square", 1, "ground: unknown word square"},
        {{}, L"set 0", 1, "set needs x=, y=, z=, rot=, tilt-x= or tilt-y="},
        {{}, L"set 9", 1, "set needs x=, y=, z=, rot=, tilt-x= or tilt-y="},
        {{}, L"set 0 x=300", 2, "the new position is outside the map or in a missing sector"},
        {{}, L"set 0 x=-5", 2, "the new position is outside the map or in a missing sector"},
        {{}, L"set 0 id=3", 1, "set: unknown setting id="},
        {{}, L"remove-near 10 10 r", 1, "radius: 'r' is not a number"},
        {{}, L"remove-near 10 10 5 id=x", 1, "id: 'x' is not a number"},
        {{}, L"rotate-random 0 seed=1.5", 1, "seed must be a whole number"},
        {{}, L"rotate-random 7 seed=1", 2, "object index 7 does not exist (list them with 'objects')"},
    };
    // A fresh run per case keeps one case's edits from reaching the next. The before operations
    // run outside the try, so if one throws, the test fails.
    for (const auto& c : cases) {
        ObjectEditRun run;
        for (const std::wstring& text : c.before) run.Run(text);
        try {
            run.Run(c.text);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const Error& error) {
            EXPECT_EQ(error.exitCode, c.exitCode) << c.message;
            EXPECT_EQ(error.message, c.message);
        }
    }
}

// The ground is 1 m on the western sector, so a plain add lands at z = 1. above_ground is z minus
// the ground, 12 - 1 = 11, and lift=2 gives 1 + 2 = 3. With three preset objects, each add gets
// index 3.
TEST(EditObjectWords, AddPlacesOnTheGroundAndDescribesTheObject) {
    const struct {
        std::wstring text;
        std::string object;
    } cases[] = {
        {L"add 7 10.5 20 rot=45",
         "{\"i\":3,\"id\":7,\"name\":\"Oak\",\"type\":\"tree\",\"x\":10.5,\"y\":20,\"z\":1,\"rot\":45}"},
        {L"ADD 7 0 256", "{\"i\":3,\"id\":7,\"name\":\"Oak\",\"type\":\"tree\",\"x\":0,\"y\":256,\"z\":1,\"rot\":0}"},
        // force= of any value skips the library check.
        {L"add 99 10 10 force=0", "{\"i\":3,\"id\":99,\"unknown\":true,\"x\":10,\"y\":10,\"z\":1,\"rot\":0}"},
        {L"add 7 10 10 z=12",
         "{\"i\":3,\"id\":7,\"name\":\"Oak\",\"type\":\"tree\",\"x\":10,\"y\":10,\"z\":12,\"above_ground\":11,\"rot\":"
         "0}"},
        {L"add 7 10 10 lift=2",
         "{\"i\":3,\"id\":7,\"name\":\"Oak\",\"type\":\"tree\",\"x\":10,\"y\":10,\"z\":3,\"above_ground\":2,\"rot\":"
         "0}"},
        {L"add 7 10 10 lift=2 z=0.5",
         "{\"i\":3,\"id\":7,\"name\":\"Oak\",\"type\":\"tree\",\"x\":10,\"y\":10,\"z\":0.5,\"above_ground\":-0.5,"
         "\"rot\":0}"},
        {L"add 7 10 10 lift=abc z=0.5",  // lift is not read when z is given
         "{\"i\":3,\"id\":7,\"name\":\"Oak\",\"type\":\"tree\",\"x\":10,\"y\":10,\"z\":0.5,\"above_ground\":-0.5,"
         "\"rot\":0}"},
        {L"add 7 10 10 tilt-x=5 tilt-y=-3",
         "{\"i\":3,\"id\":7,\"name\":\"Oak\",\"type\":\"tree\",\"x\":10,\"y\":10,\"z\":1,\"rot\":0,\"tilt_x\":5,"
         "\"tilt_y\":-3}"},
    };
    for (const auto& c : cases) {
        ObjectEditRun run;
        // The op field repeats the text as typed, ADD included.
        EXPECT_EQ(run.Run(c.text), "{\"op\":\"" + Utf8FromWide(c.text) + "\",\"object\":" + c.object + "}");
        EXPECT_TRUE(run.context.hasLastAdded);
        EXPECT_EQ(run.context.lastAdded, 3u);
        EXPECT_TRUE(run.Object(3).isNew);
    }

    // Without a library no id is checked and no names are given.
    ObjectEditRun run;
    // With the catalogue cleared, ids are not checked, and neither names, types nor the unknown
    // mark appear.
    run.context.catalogue = nullptr;
    EXPECT_EQ(run.Run(L"add 99 10 10"),
              "{\"op\":\"add 99 10 10\",\"object\":{\"i\":3,\"id\":99,\"x\":10,\"y\":10,\"z\":1,\"rot\":0}}");
}

TEST(EditObjectWords, LastNamesTheLatestAdd) {
    ObjectEditRun run;
    // These adds become indices 3 and 4. LAST names 4, which moves to (100,120) m, that is 10000
    // and 12000 world units, while 3 stays at 50 m.
    run.Run(L"add 7 50 50");
    run.Run(L"add 7 60 60");
    EXPECT_EQ(run.Run(L"move LAST 100 120"), "{\"op\":\"move LAST 100 120\",\"moved\":1}");
    EXPECT_FLOAT_EQ(run.Object(4).worldX, 10000.0f);
    EXPECT_FLOAT_EQ(run.Object(4).worldY, 12000.0f);
    EXPECT_FLOAT_EQ(run.Object(3).worldX, 5000.0f);
    // 0, last and last name two distinct objects, so two are removed.
    EXPECT_EQ(run.Run(L"remove 0,last,last"), "{\"op\":\"remove 0,last,last\",\"removed\":2}");
    EXPECT_TRUE(run.Object(4).deleted);
}

TEST(EditObjectWords, RemoveTakesEachObjectOnce) {
    ObjectEditRun run;
    // The repeated index counts once.
    EXPECT_EQ(run.Run(L"remove 1,1"), "{\"op\":\"remove 1,1\",\"removed\":1}");
    EXPECT_TRUE(run.Object(1).deleted);
    EXPECT_FALSE(run.Object(0).deleted);
    // A comma at the end adds no item.
    EXPECT_EQ(run.Run(L"remove 2,"), "{\"op\":\"remove 2,\",\"removed\":1}");
    EXPECT_EQ(LiveObjectIndices(run.document), std::vector<std::uint32_t>{0});
}

// Object 0 sits at the centre, object 1 is 10 m east and object 2 is 20 m east. A 9.99 m radius
// stops short of object 1, and with id=-1 the 5 m circle still takes object 0.
TEST(EditObjectWords, RemoveNearTakesTheCircleWithItsRim) {
    const struct {
        std::wstring text;
        int removed;
        std::vector<std::uint32_t> live;
    } cases[] = {
        {L"remove-near 10 10 10", 2, {2}},  // object 1 lies on the rim
        {L"remove-near 10 10 9.99", 1, {1, 2}},
        {L"remove-near 10 10 5 id=-1", 1, {1, 2}},
        {L"remove-near 20 10 100 id=8", 1, {0, 1}},
        {L"remove-near 20 10 100 id=4294967304", 1, {0, 1}},  // low 32 bits: 8
        {L"remove-near 20 10 100 id=9", 0, {0, 1, 2}},
        {L"remove-near 200 200 1", 0, {0, 1, 2}},
        {L"remove-near -100 -100 1000", 3, {}},  // neither point nor radius is checked
    };
    for (const auto& c : cases) {
        ObjectEditRun run;
        EXPECT_EQ(run.Run(c.text),
                  "{\"op\":\"" + Utf8FromWide(c.text) + "\",\"removed\":" + std::to_string(c.removed) + "}");
        EXPECT_EQ(LiveObjectIndices(run.document), c.live) << c.removed;
    }
    // Removed objects are not found again.
    ObjectEditRun run;
    run.Run(L"remove 0");
    // Object 0 is already deleted, so only object 1 is counted.
    EXPECT_EQ(run.Run(L"remove-near 10 10 10"), "{\"op\":\"remove-near 10 10 10\",\"removed\":1}");
}

// The mean of objects 0 and 1 is (15,10) m, so moving it to (100,50) shifts both by (85,40), to x
// = 95 and 105 m. Object 1's height is unchanged because the ground is level at both places, and
// object 2 is not listed.
TEST(EditObjectWords, MoveCarriesTheGroupMeanKeepingTheLift) {
    ObjectEditRun run;
    run.document.placedObjects[1].worldHeight = 400.0f;  // 3 m above the ground
    EXPECT_EQ(run.Run(L"move 0,1 100 50"), "{\"op\":\"move 0,1 100 50\",\"moved\":2}");
    EXPECT_FLOAT_EQ(run.Object(0).worldX, 9500.0f);
    EXPECT_FLOAT_EQ(run.Object(1).worldX, 10500.0f);
    EXPECT_FLOAT_EQ(run.Object(1).worldY, 5000.0f);
    EXPECT_FLOAT_EQ(run.Object(1).worldHeight, 400.0f);
    EXPECT_FLOAT_EQ(run.Object(2).worldX, 3000.0f);
}

TEST(EditObjectWords, SetGivesTheGroupMeanAndTurnsAngles) {
    ObjectEditRun run;
    // Heights 100, 200 and 300 world units are 1, 2 and 3 m, with a mean of 2 m. z=12 lifts the
    // group by 10 m, to 11, 12 and 13 m, which is 10, 11 and 12 m above the ground.
    for (std::size_t i = 0; i < 3; ++i) run.document.placedObjects[i].worldHeight = 100.0f * (i + 1);
    const auto described = [](const std::string& op) {
        return "{\"op\":\"" + op +
               "\",\"objects\":["
               "{\"i\":0,\"id\":7,\"name\":\"Oak\",\"type\":\"tree\",\"x\":10,\"y\":10,\"z\":11,\"above_ground\":10,"
               "\"rot\":0},"
               "{\"i\":1,\"id\":7,\"name\":\"Oak\",\"type\":\"tree\",\"x\":20,\"y\":10,\"z\":12,\"above_ground\":11,"
               "\"rot\":0},"
               "{\"i\":2,\"id\":8,\"unknown\":true,\"x\":30,\"y\":10,\"z\":13,\"above_ground\":12,\"rot\":0}]}";
    };
    EXPECT_EQ(run.Run(L"set 0,1,2 z=12"), described("set 0,1,2 z=12"));

    // Already there (within 0.0001 world units): no change and no error.
    const qor::test::DocumentSnapshot before(run.document);
    EXPECT_EQ(run.Run(L"set 0,1,2 z=12"), described("set 0,1,2 z=12"));
    // 12.0000005 m is 1200.00005 world units, 0.00005 from 1200, so it is within tolerance.
    EXPECT_EQ(run.Run(L"set 0,1,2 z=12.0000005"), described("set 0,1,2 z=12.0000005"));
    EXPECT_TRUE(qor::test::DocumentSnapshot(run.document) == before);

    // x and y move the mean; an angle sets the first object's and turns the group about its centre.
    run.Run(L"set 0,1 x=100 y=50");
    EXPECT_FLOAT_EQ(run.Object(0).worldX, 9500.0f);
    EXPECT_FLOAT_EQ(run.Object(1).worldX, 10500.0f);
    EXPECT_FLOAT_EQ(run.Object(1).worldY, 5000.0f);
    run.document.placedObjects[1].heading = 30.0f;
    // Object 0 ends at exactly 90, a change of 90 from 0, and object 1 receives the same change,
    // from 30 to 120. The turn about the pair's centre (100,50) takes object 0 from (95,50) to
    // (100,55) and moves object 1's y from 50 to 45.
    const std::string turned = run.Run(L"set 1,0,1 rot=90");
    EXPECT_FLOAT_EQ(run.Object(0).heading, 90.0f);
    EXPECT_FLOAT_EQ(run.Object(1).heading, 120.0f);
    EXPECT_NEAR(run.Object(0).worldX, 10000.0f, 0.01f);
    EXPECT_NEAR(run.Object(0).worldY, 5500.0f, 0.01f);
    EXPECT_NEAR(run.Object(1).worldY, 4500.0f, 0.01f);
    // Described in list order, duplicates repeated.
    EXPECT_EQ(DescribedIndices(turned), (std::vector<int>{1, 0, 1}));
}

TEST(EditObjectWords, SetDescribesAtMostTwentyObjects) {
    ObjectEditRun run;
    // The 19 adds take indices 3 to 21 at x = 41 to 59 m, and the list 0 to 19 names exactly
    // twenty objects.
    std::wstring twenty = L"0";
    for (int i = 1; i < 20; ++i) {
        run.Run(L"add 7 " + std::to_wstring(40 + i) + L" 40");
        twenty += L"," + std::to_wstring(i);
    }
    const std::string shown = run.Run(L"set " + twenty + L" rot=10");
    EXPECT_NE(shown.find("\"objects\":["), std::string::npos);
    EXPECT_NE(shown.find("\"i\":19,"), std::string::npos);

    // Twenty-one entries, with index 20 added, leave only the op field in the result, yet the set
    // still runs.
    EXPECT_EQ(run.Run(L"set " + twenty + L",20 rot=20"), "{\"op\":\"set " + Utf8FromWide(twenty) + ",20 rot=20\"}");
    EXPECT_FLOAT_EQ(run.Object(20).heading, 10.0f);  // turned by the change of object 0: 10 -> 20
    EXPECT_FLOAT_EQ(run.Object(0).heading, 20.0f);
}

TEST(EditObjectWords, SetFarOnTheMapNeedsAChangeTheMapCanHold) {
    // 20 sectors: at x = 5000 m a float holds world units only in steps of 1/32.
    CliContext cli;
    MapDocument document = qor::test::MakeFlatDocument(20, 1);
    // 500000 world units is 5000 m, where a float steps by 1/32 and cannot hold a 0.01 change.
    ASSERT_FALSE(document.PlaceObject(7, 500000.0f, 1000.0f, 0.0f).IsEmpty());
    EditContext context(cli, document, nullptr);
    // Called directly, with the value in world units rather than metres.
    SetGroupField(context, {0}, kFieldWorldX, 500000.01);
    EXPECT_EQ(document.placedObjects[0].worldX, 500000.0f);
    // A value the float cannot change leaves the object unmarked as modified.
    EXPECT_FALSE(document.placedObjects[0].modified);
    SetGroupField(context, {0}, kFieldWorldX, 500100.0);
    EXPECT_EQ(document.placedObjects[0].worldX, 500100.0f);
}

TEST(EditObjectWords, GroundAndRotateRandomCountLiveObjects) {
    ObjectEditRun run;
    // 900 world units is 9 m, well above the 1 m ground.
    for (MapObject& object : run.document.placedObjects) object.worldHeight = 900.0f;
    run.Run(L"remove 2");
    EXPECT_EQ(run.Run(L"ground ALL"), "{\"op\":\"ground ALL\",\"grounded\":2}");
    // Grounding brings objects to 1 m, 100 world units, while the deleted object 2 keeps its 900.
    EXPECT_FLOAT_EQ(run.Object(0).worldHeight, 100.0f);
    EXPECT_FLOAT_EQ(run.Object(2).worldHeight, 900.0f);
    EXPECT_EQ(run.Run(L"ground 1,1"), "{\"op\":\"ground 1,1\",\"grounded\":1}");

    EXPECT_EQ(run.Run(L"rotate-random 0,1 seed=5"), "{\"op\":\"rotate-random 0,1 seed=5\",\"rotated\":2}");
    // The seed's low 32 bits count: 2^32 + 5 turns a fresh map the same way.
    ObjectEditRun other;
    other.Run(L"rotate-random 0,1 seed=4294967301");
    EXPECT_EQ(other.Object(0).heading, run.Object(0).heading);
    EXPECT_EQ(other.Object(1).heading, run.Object(1).heading);
    EXPECT_NE(run.Object(0).heading, run.Object(1).heading);
    // seed= is optional, and the one object is still counted as rotated.
    EXPECT_EQ(run.Run(L"rotate-random 1"), "{\"op\":\"rotate-random 1\",\"rotated\":1}");
}

}  // namespace
}  // namespace qor::cli
