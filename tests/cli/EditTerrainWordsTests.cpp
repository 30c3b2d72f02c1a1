/*
 * Runs the terrain, texture, attribute, water and environment operations directly, without the
 * console program. Each operation text is parsed with ParseEditOperation and executed with
 * ExecuteEditOperation against an in-memory MapDocument. TerrainFixture supplies a flat 2 x 2
 * sector document, an asset root with files to find, and helpers that return either the JSON
 * result or one numeric member of it. Most tests take DocumentSnapshot copies before and after an
 * operation and require the reported count to equal the number of grid entries that differ.
 * ExpectFailures runs refused operations and requires the exact exit code and message, with the
 * document left unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/CliText.h"
#include "cli/EditExecutor.h"
#include "core/Translation.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/support/EditChecks.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor::cli {
namespace {

using qor::test::DocumentSnapshot;
using test::ErrorOf;

// The centre vertex, tile and cells of the brushes below, at (100 m, 100 m) in sector 0.
const int kCentreHeight = Sector::HeightIndex(50, 50);
// Row-major indexes, row times grid side plus column. The same point lands at a different row and
// column in each grid (101, 100 and 50), since the grids differ in size.
const int kCentreTile = 101 * kTileGridSide + 101;
const int kCentreAttribute = 100 * kAttributeGridSide + 100;
const int kCentreWater = 50 * kWaterGridSide + 50;

// A 2 x 2 map (512 x 512 m) at raw height 1000 with three texture slots, tile 1 everywhere,
// and an asset root holding textures and environment files.
struct TerrainFixture {
    qor::test::TempFolder temp;
    CliContext cli;
    // Every sector starts at raw height 1000, which the tests read as 5 m.
    MapDocument document = qor::test::MakeFlatDocument(2, 2, 1000, temp / L"map");
    // context takes cli and document, which are declared above it and so are built before it.
    EditContext context{cli, document, nullptr};

    // The asset root holds grass.DDS with an upper-case extension and rock.tga for the texture
    // checks. It also holds three environment files: one with text after a byte order mark, one
    // empty and one holding only the mark. The three slots name a.dds, b.dds and c.dds, which are
    // never written.
    TerrainFixture() {
        cli.assetRoot = temp / L"vira work";
        for (const wchar_t* name : {L"terrainmaps\\grass.DDS", L"terrainmaps\\rock.tga"}) Write(name, "x");
        Write(L"environment\\day.msenv", "\xEF\xBB\xBFsky=blue\r\n");
        Write(L"environment\\empty.msenv", "");
        Write(L"environment\\bom.msenv", "\xEF\xBB\xBF");
        for (const wchar_t* name : {L"a", L"b", L"c"}) {
            TextureSlot slot;
            slot.texturePath = WrittenPath::ChosenByUser(cli.assetRoot + L"\\terrainmaps\\" + name + L".dds");
            document.textureSlots.push_back(slot);
        }
        // Tile value 1 everywhere means texture 1 is painted on the whole map, so removing it
        // needs replace=.
        for (Sector& sector : document.sectorGrid) sector.tileGrid.fill(1);
    }

    // ASSERT_TRUE in a void helper ends only this call on failure; the test itself keeps running.
    void Write(const std::wstring& name, const std::string& bytes) const {
        ASSERT_TRUE(qor::test::WriteFileBytes(cli.assetRoot + L"\\" + name, bytes));
    }

    // Parses the text and runs it at once against the fixture's document; a refusal leaves as the
    // Error that ErrorOf captures.
    JsonValue Run(const std::wstring& text) { return ExecuteEditOperation(context, ParseEditOperation(text)); }
    std::string RunText(const std::wstring& text) { return Run(text).ToText(false); }
    // The number member of the result.
    double RunCount(const std::wstring& text, const std::string& key) {
        const JsonValue result = Run(text);
        // Searches the result's top-level members in order. A missing key records a failure and
        // returns -1, which no expected count matches.
        for (const auto& member : result.members) {
            if (member.first == key) return member.second.numberValue;
        }
        ADD_FAILURE() << "no " << key << " in the result of " << Utf8FromWide(text);
        return -1;
    }

    // Raw height of vertex (50, 50) of sector 0, which is 1000 on the flat map.
    std::uint16_t CentreHeight() const { return document.sectorGrid[0].heightGrid[kCentreHeight]; }
};

// Grid entries that differ between two snapshots of the same document.
template <typename Grid>
std::size_t Differences(const std::vector<Grid>& before, const std::vector<Grid>& after) {
    std::size_t count = 0;
    for (std::size_t s = 0; s < before.size(); ++s) {
        for (std::size_t i = 0; i < before[s].size(); ++i) count += before[s][i] != after[s][i] ? 1 : 0;
    }
    return count;
}

struct FailureCase {
    std::wstring operation;
    std::int32_t exitCode;
    std::string message;
};

// Runs each case on the same fixture in turn, each with its own snapshot. The exit code and exact
// message must match, and the document and its environment flag must be as before, so a refusal
// changes nothing, not even in part.
void ExpectFailures(TerrainFixture& f, const std::vector<FailureCase>& cases) {
    for (const FailureCase& c : cases) {
        const DocumentSnapshot before(f.document);
        const Error error = ErrorOf([&] { f.Run(c.operation); });
        EXPECT_EQ(error.exitCode, c.exitCode) << Utf8FromWide(c.operation);
        EXPECT_EQ(error.message, c.message) << Utf8FromWide(c.operation);
        EXPECT_TRUE(DocumentSnapshot(f.document) == before) << Utf8FromWide(c.operation);
        EXPECT_FALSE(f.document.environmentChanged) << Utf8FromWide(c.operation);
    }
}

TEST(EditTerrainWords, RefusalsComeBeforeAnyChange) {
    TerrainFixture f;
    const std::string root = Utf8FromWide(f.cli.assetRoot);
    // Suffix shared by every refused removal of a painted texture.
    const std::string stillPainted =
        " is still painted on the map: give replace=<m> (the last texture cannot be removed)";
    // Among the limits: amount 327.68 m and height 327.68 m are both refused, and so is a radius
    // below 0.5 m. Paint 4 exceeds the three slots, and rock.tga exists but is not .dds. replace=1
    // names the texture being removed and is refused like no replace at all. bom.msenv counts as
    // empty although it holds the mark.
    ExpectFailures(f,
                   {
                       {L"raise 10 10 radius=5 amount=0", 1, "amount must be a positive height in metres"},
                       {L"lower 10 10 radius=5 amount=327.68", 1, "amount must be a positive height in metres"},
                       {L"raise 10 10 radius=0.4 amount=1", 2, "radius must be between 0.5 and 4096 m"},
                       {L"raise 10 10 amount=1", 1, "raise needs radius=..."},
                       {L"raise 10 10 radius=5 amount=1 hard", 1, "raise: unknown word hard"},
                       {L"lower 10 10 600 radius=5 amount=1", 1, "lower: wrong number of values (see DivozeCli help)"},
                       {L"raise 10 600 radius=5 amount=1", 2, "position 10,600 is outside the map (512 x 512 m)"},
                       {L"flatten 10 10 radius=5 height=-1", 1, "height must be between 0 and 327.68 m"},
                       {L"flatten 10 10 radius=5 height=327.68", 1, "height must be between 0 and 327.68 m"},
                       {L"flatten 10 10 radius=5", 1, "flatten needs height=..."},
                       {L"flatten 10 10 radius=5 height=3 strength=0", 1, "strength must be 1..100"},
                       {L"flatten 10 10 radius=5 height=3 strength=100.5", 1, "strength must be 1..100"},
                       {L"smooth 10 10 radius=5 repeat=51", 1, "smooth: strength 1..100, repeat 1..50"},
                       {L"smooth 10 10 radius=5 strength=0.5", 1, "smooth: strength 1..100, repeat 1..50"},
                       {L"smooth 10 10 radius=5 repeat=1.5", 1, "repeat must be a whole number"},
                       {L"noise 10 10 radius=5 depth=0", 1, "noise: depth > 0, holes 1..32"},
                       {L"noise 10 10 radius=5 depth=1 holes=33", 1, "noise: depth > 0, holes 1..32"},
                       {L"noise 10 10 radius=5", 1, "noise needs depth=..."},
                       {L"paint 4 10 10 radius=5", 2, "texture number must be 1..3 (see 'info')"},
                       {L"paint 1 10 10 radius=5 erase", 1, "paint: unknown word erase"},
                       {L"texture-add missing.dds", 2,
                        "file not found: missing.dds (absolute path or relative to the asset root " + root + ")"},
                       {L"texture-add rock.tga", 2, "terrain textures must be .dds files"},
                       {L"texture-replace 0 grass.dds", 2, "texture number must be 1..3 (see 'info')"},
                       {L"texture-remove 1", 2, "texture 1" + stillPainted},
                       {L"texture-remove 1 replace=1", 2, "texture 1" + stillPainted},
                       {L"texture-remove 2 replace=9", 2, "texture number must be 1..3 (see 'info')"},
                       {L"attr lava 10 10 radius=4", 1, "attr kinds are block, water and nopvp"},
                       {L"attr block,,water 10 10 radius=4", 1, "attr kinds are block, water and nopvp"},
                       {L"attr ,block 10 10 radius=4", 1, "attr kinds are block, water and nopvp"},
                       {L"attr-reset 1", 1, "attr-reset: wrong number of values (see DivozeCli help)"},
                       {L"water 10 10 radius=1 level=2", 2, "radius must be between 2 and 128 m"},
                       {L"water 10 10 radius=128.5 level=2", 2, "radius must be between 2 and 128 m"},
                       {L"water-erase 10 10 radius=4 level=2", 1, "water-erase: unknown setting level="},
                       {L"water 10 10 radius=4", 1, "water needs level=<m> or above=<m>"},
                       {L"water 10 10 radius=4 level=-0.01", 1, "water level out of range"},
                       {L"water 10 10 radius=4 above=400", 1, "water level out of range"},
                       {L"environment empty.msenv", 2, "the environment file is empty"},
                       {L"environment environment/bom.msenv", 2, "the environment file is empty"},
                       {L"environment night.msenv", 2,
                        "file not found: night.msenv (absolute path or relative to the asset root " + root + ")"},
                   });
}

TEST(EditTerrainWords, TextureWordsNeedTheTextureSet) {
    TerrainFixture f;
    // With no texture slots, every texture word is refused with the same message.
    f.document.textureSlots.clear();
    const std::string blocked =
        "the map's TextureSet could not be loaded (check --assets); texture operations are blocked to protect the map";
    ExpectFailures(f, {{L"paint 1 10 10 radius=5", 2, blocked},
                       {L"texture-add grass.dds", 2, blocked},
                       {L"texture-replace 1 grass.dds", 2, blocked},
                       {L"texture-remove 1", 2, blocked}});

    // A full set of kMaxTextureSlots slots refuses one more, and the message names 255 as the
    // limit.
    f.document.textureSlots.resize(kMaxTextureSlots);
    ExpectFailures(f, {{L"texture-add grass.dds", 2, "the texture could not be added (at most 255 textures)"}});
}

TEST(EditTerrainWords, RaiseAndLowerByMetres) {
    TerrainFixture f;
    DocumentSnapshot before(f.document);
    // The result's count must equal the height entries that actually changed across all sectors.
    const double raised = f.RunCount(L"raise 100 100 radius=10 amount=2", "changed_points");
    DocumentSnapshot after(f.document);
    EXPECT_EQ(f.CentreHeight(), 1400);  // 2 m at HeightScale 0.5
    EXPECT_GT(raised, 0);
    EXPECT_EQ(raised, Differences(before.heights, after.heights));

    // Lowering by the same amount at the same spot touches the same number of points and brings
    // the centre back to 1000.
    EXPECT_EQ(f.RunCount(L"lower 100 100 radius=10 amount=2", "changed_points"), raised);
    EXPECT_EQ(f.CentreHeight(), 1000);

    // The square brush reaches the corners the round one leaves out.
    before = DocumentSnapshot(f.document);
    // The square brush counts more points than the round one of the same radius, and its count
    // also matches the changed entries.
    const double square = f.RunCount(L"raise 100 100 radius=10 amount=2 square", "changed_points");
    EXPECT_GT(square, raised);
    EXPECT_EQ(square, Differences(before.heights, DocumentSnapshot(f.document).heights));
}

TEST(EditTerrainWords, FlattenTowardsAHeight) {
    TerrainFixture f;
    // Hard ignores the strength and levels the circle (5 cells) up to its rim.
    EXPECT_GT(f.RunCount(L"flatten 100 100 radius=10 height=3 hard strength=abc", "changed_points"), 0);
    EXPECT_EQ(f.CentreHeight(), 600);
    // Vertex 54 is still inside the flattened circle; vertex 56 is outside and keeps 1000.
    EXPECT_EQ(f.document.sectorGrid[0].heightGrid[Sector::HeightIndex(54, 50)], 600);
    EXPECT_EQ(f.document.sectorGrid[0].heightGrid[Sector::HeightIndex(56, 50)], 1000);

    TerrainFixture g;
    // strength=50 goes half way: from 1000 towards 600 gives 800.
    g.Run(L"flatten 100 100 radius=10 height=3 strength=50");
    EXPECT_EQ(g.CentreHeight(), 800);
    // Already at the height: nothing to change.
    TerrainFixture h;
    // Upper-case words are accepted, and the op member repeats the text as given. Height 5 m
    // equals the raw 1000, so no point changes.
    EXPECT_EQ(h.RunText(L"FLATTEN 100 100 RADIUS=10 height=5"),
              R"({"op":"FLATTEN 100 100 RADIUS=10 height=5","changed_points":0})");
}

TEST(EditTerrainWords, SmoothRepeatsCountEachPointOnce) {
    TerrainFixture once;
    // Both fixtures get the same square bump, so the two smoothing routes start from equal
    // heights.
    once.Run(L"raise 100 100 radius=6 amount=20 square");
    TerrainFixture repeated;
    repeated.Run(L"raise 100 100 radius=6 amount=20 square");
    const DocumentSnapshot before(repeated.document);

    double passes = 0;
    // Three separate smooth runs; their counts add up any point changed in more than one pass.
    for (int pass = 0; pass < 3; ++pass) passes += once.RunCount(L"smooth 100 100 radius=8", "changed_points");
    const double distinct = repeated.RunCount(L"smooth 100 100 radius=8 repeat=3", "changed_points");
    // Three passes, each on the heights the one before left.
    EXPECT_TRUE(DocumentSnapshot(repeated.document).heights == DocumentSnapshot(once.document).heights);
    EXPECT_EQ(distinct, Differences(before.heights, DocumentSnapshot(repeated.document).heights));
    // repeat=3 counts each changed point once, so its count is below the sum of three single
    // passes.
    EXPECT_LT(distinct, passes);
}

TEST(EditTerrainWords, NoiseDigsWithSixHolesByDefault) {
    TerrainFixture plain;
    TerrainFixture six;
    TerrainFixture one;
    const DocumentSnapshot before(plain.document);
    // No holes= is given; the heights must match holes=6 and differ from holes=1.
    const double changed = plain.RunCount(L"noise 100 100 radius=10 depth=1", "changed_points");
    six.Run(L"noise 100 100 radius=10 depth=1 holes=6");
    one.Run(L"noise 100 100 radius=10 depth=1 holes=1");
    const DocumentSnapshot after(plain.document);
    EXPECT_GT(changed, 0);
    EXPECT_EQ(changed, Differences(before.heights, after.heights));
    EXPECT_TRUE(after.heights == DocumentSnapshot(six.document).heights);
    EXPECT_FALSE(after.heights == DocumentSnapshot(one.document).heights);
    // Noise only digs: no height anywhere rises above the starting 1000.
    for (const auto& grid : after.heights) EXPECT_LE(*std::max_element(grid.begin(), grid.end()), 1000);
}

TEST(EditTerrainWords, PaintCountsTilesThatChange) {
    TerrainFixture f;
    const DocumentSnapshot before(f.document);
    // Painting texture 2 over tiles at 1 counts each changed tile; painting again changes none and
    // reports 0.
    const double tiles = f.RunCount(L"paint 2 100 100 radius=5", "changed_tiles");
    const DocumentSnapshot after(f.document);
    EXPECT_GT(tiles, 0);
    EXPECT_EQ(tiles, Differences(before.tiles, after.tiles));
    EXPECT_EQ(f.document.sectorGrid[0].tileGrid[kCentreTile], 2);
    EXPECT_EQ(f.RunCount(L"paint 2 100 100 radius=5", "changed_tiles"), 0);
}

TEST(EditTerrainWords, TextureSlotsAddReplaceAndRemove) {
    TerrainFixture f;
    const std::wstring grass = f.cli.assetRoot + L"\\terrainmaps\\grass.DDS";
    // A new slot is numbered 4, counting from 1, and reported relative to the asset root with
    // forward slashes and the file's own letter case.
    EXPECT_EQ(f.RunText(L"texture-add terrainmaps/grass.DDS"),
              R"({"op":"texture-add terrainmaps/grass.DDS","n":4,"file":"terrainmaps/grass.DDS"})");
    ASSERT_EQ(f.document.textureSlots.size(), 4u);
    EXPECT_EQ(f.document.textureSlots[3].texturePath.Shown(), grass);

    // A bare grass.DDS is still found as terrainmaps/grass.DDS, as the reported file shows, and
    // slot 2 (index 1) now names it.
    EXPECT_EQ(f.RunText(L"texture-replace 2 grass.DDS"),
              R"({"op":"texture-replace 2 grass.DDS","n":2,"file":"terrainmaps/grass.DDS"})");
    EXPECT_EQ(f.document.textureSlots[1].texturePath.Shown(), grass);

    // Slot 4 is painted nowhere, so it goes without replace=.
    EXPECT_EQ(f.RunText(L"texture-remove 4"), R"({"op":"texture-remove 4","textures":3})");
    // Tile 1 is painted everywhere: its tiles take texture 2, which becomes number 1.
    EXPECT_EQ(f.RunText(L"texture-remove 1 replace=2"), R"({"op":"texture-remove 1 replace=2","textures":2})");
    EXPECT_EQ(f.document.textureSlots[0].texturePath.Shown(), grass);
    // Sector 3 is checked too: the tiles of every sector were renumbered, not only those of sector
    // 0.
    EXPECT_EQ(f.document.sectorGrid[3].tileGrid[kCentreTile], 1);
    EXPECT_TRUE(f.document.textureSlotsChanged);
}

TEST(EditTerrainWords, AttrKindsBecomeBits) {
    struct KindCase {
        std::wstring kinds;
        std::uint8_t cell;
    };
    // Kinds are matched without regard to case and joined by + or ,, with safe and no-pvp as other
    // names for nopvp; block is bit 1, water 2 and nopvp 4. Empty pieces at the ends are ignored.
    // "+" or an empty word names no bit and changes no cell.
    for (const KindCase& c : std::vector<KindCase>{{L"block", 1},
                                                   {L"WATER", 2},
                                                   {L"block+water", 3},
                                                   {L"block,water,", 3},
                                                   {L"water+", 2},
                                                   {L"++block", 1},
                                                   {L"safe", 4},
                                                   {L"no-pvp", 4},
                                                   {L"+", 0},
                                                   {L"", 0}}) {
        TerrainFixture f;
        const DocumentSnapshot before(f.document);
        // The kinds are quoted so that an empty word still takes its place.
        const std::wstring text = L"attr \"" + c.kinds + L"\" 100 100 radius=4";
        const double cells = f.RunCount(text, "changed_cells");
        EXPECT_EQ(cells, Differences(before.attributes, DocumentSnapshot(f.document).attributes)) << Utf8FromWide(text);
        EXPECT_EQ(cells > 0, c.cell != 0) << Utf8FromWide(text);
        EXPECT_EQ(f.document.sectorGrid[0].attributeGrid[kCentreAttribute], c.cell) << Utf8FromWide(text);
    }

    // Erasing takes away every bit named, nopvp included.
    TerrainFixture f;
    f.Run(L"attr block+water 100 100 radius=4");
    f.Run(L"attr water 100 100 radius=4 erase");
    // Erasing water from 3 leaves the block bit, 1.
    EXPECT_EQ(f.document.sectorGrid[0].attributeGrid[kCentreAttribute], 1);
    f.Run(L"attr block+water,nopvp 100 100 radius=4 erase=yes");
    EXPECT_EQ(f.document.sectorGrid[0].attributeGrid[kCentreAttribute], 0);

    // A square brush at (100, 100) and a round one at (400, 400) give attr-reset set cells to
    // clear in more than one place.
    f.Run(L"attr block 100 100 radius=4 square");
    f.Run(L"attr block 400 400 radius=4");
    const DocumentSnapshot painted(f.document);
    const double cleared = f.RunCount(L"attr-reset", "cleared_cells");
    EXPECT_GT(cleared, 0);
    EXPECT_EQ(cleared, Differences(painted.attributes, DocumentSnapshot(f.document).attributes));
    // A second reset finds nothing set and reports 0.
    EXPECT_EQ(f.RunCount(L"attr-reset", "cleared_cells"), 0);
}

TEST(EditTerrainWords, WaterAtALevelOrAboveTheGround) {
    TerrainFixture f;
    const DocumentSnapshot before(f.document);
    // level=2.004 is stored as raw 401 (2.004 x 200 = 400.8, rounded), while the result reports
    // level 2.
    const JsonValue painted = f.Run(L"water 100 100 radius=4 level=2.004");
    const DocumentSnapshot after(f.document);
    const std::size_t cells = Differences(before.water, after.water);
    EXPECT_GT(cells, 0u);
    EXPECT_EQ(painted.ToText(false), R"({"op":"water 100 100 radius=4 level=2.004","changed_cells":)" +
                                         std::to_string(cells) + R"(,"level":2})");
    EXPECT_EQ(f.document.sectorGrid[0].waterLevels[kCentreWater], 401);  // 2.004 m rounded to raw units
    // Painting water also sets the water bit of the attribute cells.
    EXPECT_EQ(f.document.sectorGrid[0].attributeGrid[kCentreAttribute] & kAttributeWater, kAttributeWater);

    // The ground is 5 m high.
    EXPECT_EQ(
        f.RunText(L"water 100 100 radius=4 above=1.5"),
        R"({"op":"water 100 100 radius=4 above=1.5","changed_cells":)" + std::to_string(cells) + R"(,"level":6.5})");
    EXPECT_EQ(f.document.sectorGrid[0].waterLevels[kCentreWater], 1300);

    EXPECT_EQ(f.RunCount(L"water-erase 100 100 radius=4", "changed_cells"), cells);
    // Erasing puts -1 back in every painted cell, so the water grids equal the start.
    EXPECT_EQ(f.document.sectorGrid[0].waterLevels[kCentreWater], -1);
    EXPECT_TRUE(DocumentSnapshot(f.document).water == before.water);
}

TEST(EditTerrainWords, WaterRefusalIsTranslated) {
    TerrainFixture f;
    // A sector whose water file is marked unusable refuses both painting and erasing with a
    // translated message.
    f.document.sectorGrid[0].waterFileUsable = false;
    ExpectFailures(
        f, {{L"water 100 100 radius=4 level=2", 2, "Invalid water.wtr; painting cancelled. Original file preserved."}});
    // The language is set back to English before any check, so a failing check cannot leave German
    // for later tests.
    ASSERT_TRUE(SetLanguage(L"de"));
    const Error error = ErrorOf([&] { f.Run(L"water-erase 100 100 radius=4"); });
    ASSERT_TRUE(SetLanguage(L"en"));
    EXPECT_EQ(error.exitCode, 2);
    EXPECT_EQ(error.message, "Ungültige water.wtr; Malen abgebrochen. Originaldatei bleibt erhalten.");
}

TEST(EditTerrainWords, EnvironmentReplacesTheMapsBytes) {
    TerrainFixture f;
    // A bare day.msenv is found in the environment folder of the asset root. The stored text drops
    // the byte order mark, and the changed flag is set.
    EXPECT_EQ(f.RunText(L"environment day.msenv"),
              R"({"op":"environment day.msenv","environment":"environment/day.msenv"})");
    EXPECT_EQ(f.document.environmentText, "sky=blue\r\n");
    EXPECT_TRUE(f.document.environmentChanged);
}

}  // namespace
}  // namespace qor::cli
