// The commands render, render-asset, bake-shadows and minimaps: the job lines each gives the
// stand-in editor, and the checks that refuse a job before any editor starts.

#include <gtest/gtest.h>
#include <windows.h>

#include "cli/CliText.h"
#include "core/MapCreation.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/StandInEditorFixture.h"

namespace qor::cli {
namespace {

using qor::cli::test::JsonString;
using qor::cli::test::RunCompact;

// The stand-in editor answering every job with {"ok":true}, and an asset root with the 4 x 4
// map "forest" (CellScale 200: 1024 m on each side).
struct JobFixture {
    qor::cli::test::StandInEditor editor;
    // The space in the folder name means every test carries a path with a space through the
    // command words and into the job lines.
    std::wstring root = editor.temp / L"vira work";
    std::wstring map = root + L"\\forest";
    // Nothing in the fixture creates this folder, so the render tests also show that a missing
    // folder for a picture gets made.
    std::wstring pictures = editor.temp / L"pics";

    JobFixture() {
        editor.Control(0);
        editor.Result("{\"ok\":true}");
        MapDocument document;
        std::wstring message;
        // EXPECT rather than ASSERT: a failed creation is reported with CreateMap's message turned
        // into UTF-8, and the constructor still runs to its end.
        EXPECT_TRUE(CreateMap(document, map, 4, 4, message)) << Utf8FromWide(message);
    }

    // The words, then `more`, then the asset root and the stand-in.
    std::vector<std::wstring> Words(std::vector<std::wstring> words, const std::vector<std::wstring>& more = {}) const {
        words.insert(words.end(), more.begin(), more.end());
        words.insert(words.end(), {L"--assets", root, L"--editor", editor.exe});
        return words;
    }

    // The step lines the editor got (after "result" and "assets").
    std::vector<std::string> Steps() const {
        std::vector<std::string> lines = editor.ReceivedJobLines();
        // Fewer than two lines means nothing follows the two skipped lines; returning empty keeps
        // begin() + 2 from passing end() and makes the comparison fail plainly.
        if (lines.size() < 2) return {};
        return std::vector<std::string>(lines.begin() + 2, lines.end());
    }
};

std::string Utf8(const std::wstring& text) { return Utf8FromWide(text); }

// The message goes back to wide text so that JsonString escapes it for the expected JSON, for
// example the line break inside a refused path; the output ends in a single '\n'.
std::string ErrorOutput(const std::string& message) {
    return "{\"ok\":false,\"error\":" + JsonString(WideFromUtf8(message)) + "}\n";
}

// Each case's fields read width|height|mode|x|y, then for top the view width, for orbit the
// distance, pitch and heading, and last the --character and --attributes flags as 0 or 1.
// Positions are in centimetres: the default centre of 512 m becomes 51200, and --width 300 becomes
// 30000.
TEST(RenderJob, OneViewFromTheOptions) {
    // Traced: --orbit alone gives 1280x720, distance 6000 cm (60 m), pitch 0.610865238 rad (35
    // degrees) and heading 0. In the last case pitch 89 and heading 450 become 1.55334303 and
    // 7.85398163 rad, so the heading is not wrapped past 360. Its --width -1 passes because an
    // orbit view carries no width. A single --size 512 gives a square, and 640X480 is read with a
    // capital X.
    const struct {
        std::vector<std::wstring> options;
        std::string fields;  // after the picture path
    } cases[] = {
        // Top view of the whole map around its centre (512 m, 512 m).
        {{}, "|1280|1280|top|51200|51200|0|0|0"},
        {{L"--orbit"}, "|1280|720|orbit|51200|51200|6000|0.610865238|0|0|0"},
        // The right and bottom edges are still on the map.
        {{L"--width", L"300", L"--size", L"512", L"--center", L"1024,1024"}, "|512|512|top|102400|102400|30000|0|0"},
        {{L"--orbit", L"--heading", L"450", L"--pitch", L"89", L"--distance", L"2", L"--center", L"0,12.5", L"--size",
          L"640X480", L"--character", L"--attributes", L"--width", L"-1"},
         "|640|480|orbit|0|1250|200|1.55334303|7.85398163|1|1"},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so the editor's received lines and the picture folder of
        // one case never reach the next.
        JobFixture fixture;
        // The "new folder" does not exist before the run; the last check in the loop shows that
        // the run makes it.
        const std::wstring picture = fixture.pictures + L"\\new folder\\a.png";
        const auto run = RunCompact(fixture.Words({L"render", L"forest", L"--out", picture}, c.options));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // On success the editor's reply is embedded under "job" and the picture path is listed
        // under "images".
        EXPECT_EQ(run.output, "{\"ok\":true,\"job\":{\"ok\":true},\"images\":[" + JsonString(picture) + "]}\n");
        const std::vector<std::string> lines = fixture.editor.ReceivedJobLines();
        // Four lines: the first is not checked here, then assets, map and a single render step.
        ASSERT_EQ(lines.size(), 4u) << c.fields;
        EXPECT_EQ(lines[1], "assets=" + Utf8(fixture.root));
        EXPECT_EQ(lines[2], "map=" + Utf8(fixture.map));
        EXPECT_EQ(lines[3], "render=" + Utf8(picture) + c.fields);
        EXPECT_TRUE(qor::test::FileExists(fixture.pictures + L"\\new folder"));
    }
}

TEST(RenderJob, RefusedBeforeTheEditorStarts) {
    JobFixture fixture;
    const std::wstring png = fixture.pictures + L"\\a.png";
    const struct {
        std::vector<std::wstring> words;
        std::int32_t exitCode;
        std::string message;
    } cases[] = {
        {{L"render", L"forest"}, 1, "render needs --out <file.png> (or --views <file>)"},
        {{L"render", L"forest", L"--out", L"a.jpg"}, 1, "pictures are written as .png: a.jpg"},
        {{L"render", L"forest", L"--out", fixture.pictures + L"\\x|y.png"},
         1,
         "a path for an editor job must not contain a line break or '|': " + Utf8(fixture.pictures) + "\\x|y.png"},
        {{L"render", L"forest", L"--out", fixture.pictures + L"\\line\nbreak.png"},
         1,
         "a path for an editor job must not contain a line break or '|': " + Utf8(fixture.pictures) +
             "\\line\nbreak.png"},
        {{L"render", L"forest", L"--out", png, L"--center", L"100"},
         1,
         "--center X,Y needs 2 comma separated numbers, for example 512,480"},
        {{L"render", L"forest", L"--out", png, L"--center", L"1024.01,0"},
         1,
         "view centre 1024.01,0 is outside the map"},
        {{L"render", L"forest", L"--out", png, L"--center", L"5,-0.01"}, 1, "view centre 5,-0.01 is outside the map"},
        {{L"render", L"forest", L"--out", png, L"--width", L"-1"}, 1, "--width must be positive"},
        {{L"render", L"forest", L"--out", png, L"--orbit", L"--distance", L"1"},
         1,
         "orbit: distance 2..50000 m, pitch 1..89 degrees"},
        {{L"render", L"forest", L"--out", png, L"--orbit", L"--pitch", L"0"},
         1,
         "orbit: distance 2..50000 m, pitch 1..89 degrees"},
        {{L"render", L"forest", L"--out", png, L"--size", L"15x100"}, 1, "--size must be between 16x16 and 8192x8192"},
        {{L"render", L"forest", L"--out", png, L"--size", L"8193x100"},
         1,
         "--size must be between 16x16 and 8192x8192"},
        {{L"render", L"forest", L"--out", png, L"--size", L"512x"}, 1, "--size: '' is not a number"},
        // Both sides are read as numbers before either is range-checked.
        {{L"render", L"forest", L"--out", png, L"--size", L"15xtall"}, 1, "--size: 'tall' is not a number"},
        {{L"render", L"forest", L"--out", png, L"--timeout", L"9"}, 1, "--timeout must be 10..86400 seconds"},
        // The map is loaded before anything else is looked at.
        {{L"render", L"nowhere", L"--size", L"1"},
         2,
         "map not found: nowhere (give the map folder or a name listed by 'DivozeCli maps')"},
    };
    for (const auto& c : cases) {
        // A refused run prints only the error object: exit 1 for a bad option or path, exit 2 for
        // a map that cannot be found.
        const auto run = RunCompact(fixture.Words(c.words));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_EQ(run.output, ErrorOutput(c.message));
    }
    // One fixture serves every case, so this check and the next one cover all the runs above; the
    // path with a line break must not leave a file behind.
    EXPECT_FALSE(qor::test::FileExists(fixture.pictures + L"\\line\nbreak.png"));
    EXPECT_FALSE(fixture.editor.Started());
}

TEST(RenderJob, ViewsFileRendersEveryViewInOneJob) {
    JobFixture fixture;
    const std::wstring views = fixture.editor.temp / L"views";
    // The file mixes a comment line, a blank line, leading spaces, an upper-case TOP, CRLF and LF
    // endings, a quoted path with a space, and trailing extra words, and all of these are
    // accepted. Picture paths are taken relative to the folder of the views file.
    ASSERT_TRUE(qor::test::WriteFileBytes(views + L"\\list.txt",
                                          "# pictures beside this file\r\n"
                                          "a.png TOP 100 200 1024x768\r\n"
                                          "\r\n"
                                          "  b.png top 100 200 300 1024x768\n"
                                          "\"sub folder\\c.png\" orbit 100 200 60 35 90 640x480 ignored\r\n"
                                          "d.png top 1024 1024 0 800x600 ignored\r\n"));
    const auto run = RunCompact(fixture.Words({L"render", L"forest", L"--views", views + L"\\list.txt"}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string folder = Utf8(views);
    // a.png: x 100 m and y 200 m become 10000 and 20000 cm, and 1024x768 is read as the size
    // because the optional width is left out. b.png's width 300 becomes 30000. c.png's distance
    // 60, pitch 35 and heading 90 become 6000, 0.610865238 and 1.57079633. d.png's width 0 matches
    // the default. All four renders go into one job after one map line.
    EXPECT_EQ(fixture.Steps(), (std::vector<std::string>{
                                   "map=" + Utf8(fixture.map),
                                   "render=" + folder + "\\a.png|1024|768|top|10000|20000|0|0|0",
                                   "render=" + folder + "\\b.png|1024|768|top|10000|20000|30000|0|0",
                                   "render=" + folder +
                                       "\\sub folder\\c.png|640|480|orbit|10000|20000|6000|0.610865238|"
                                       "1.57079633|0|0",
                                   "render=" + folder + "\\d.png|800|600|top|102400|102400|0|0|0",
                               }));
    // The images are listed in the order of the file.
    EXPECT_EQ(run.output, "{\"ok\":true,\"job\":{\"ok\":true},\"images\":[" + JsonString(views + L"\\a.png") + "," +
                              JsonString(views + L"\\b.png") + "," + JsonString(views + L"\\sub folder\\c.png") + "," +
                              JsonString(views + L"\\d.png") + "]}\n");
    EXPECT_TRUE(qor::test::FileExists(views + L"\\sub folder"));
}

// Every case rewrites the same file. The cases show the order of the checks: the .png ending comes
// before the mode, and the length of an orbit line before its numbers. The file is read through
// before any editor starts, because b.png's size 99999 refuses a file whose first line is good.
TEST(RenderJob, ViewsFileErrors) {
    JobFixture fixture;
    const std::wstring file = fixture.editor.temp / L"views.txt";
    // The prefix is followed by the offending line exactly as it was written.
    const std::string usage =
        "views line needs: out.png top X Y [WIDTH] [WxH] or out.png orbit X Y DIST PITCH HEADING [WxH]: ";
    const struct {
        std::string content;
        std::string message;
    } cases[] = {
        {"# nothing but a comment\r\n\r\n", "the views file has no views"},
        {"a.png top 1\r\n", usage + "a.png top 1"},
        {"a.txt side 1 2\r\n", "pictures are written as .png: a.txt"},
        {"a.png side 1 2\r\n", "view mode must be top or orbit: a.png side 1 2"},
        {"a.png orbit 1 2 60 35\r\n", "orbit view needs: out.png orbit X Y DISTANCE PITCH HEADING [WxH]"},
        {"a.png orbit 1 2 60 35 east\r\n", "heading: 'east' is not a number"},
        {"a.png top one 2\r\n", "view x: 'one' is not a number"},
        {"a.png top 1 2 \"\" 512\r\n", "view width: '' is not a number"},
        {"a.png top 1 2\r\nb.png top 1 2 5000 99999\r\n", "--size must be between 16x16 and 8192x8192"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(qor::test::WriteFileBytes(file, c.content));
        const auto run = RunCompact(fixture.Words({L"render", L"forest", L"--views", file}));
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_EQ(run.output, ErrorOutput(c.message));
    }
    // A views file that cannot be read ends with exit 2, like a missing map, and not with 1.
    const std::wstring missing = fixture.editor.temp / L"none.txt";
    const auto run = RunCompact(fixture.Words({L"render", L"forest", L"--views", missing}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, ErrorOutput("cannot read " + Utf8(missing)));
    EXPECT_FALSE(fixture.editor.Started());
}

// The asset line carries width|height|id, then heading and pitch in radians, then zoom, and there
// is no map line. The defaults are 768x768, heading 0.401425728 (23 degrees), pitch field
// -0.174532925 (-10 degrees) and zoom 1. The pitch field has the opposite sign of --pitch: -89
// becomes 1.55334303 and 89 becomes -1.55334303.
TEST(RenderAssetJob, OneAssetLineWithoutAMap) {
    const struct {
        std::vector<std::wstring> options;
        std::string fields;  // after the picture path
    } cases[] = {
        {{}, "|768|768|5|0.401425728|-0.174532925|1"},
        {{L"--zoom", L"0.1", L"--pitch", L"-89", L"--heading", L"0", L"--size", L"640x480"},
         "|640|480|5|0|1.55334303|0.1"},
        {{L"--zoom", L"20", L"--pitch", L"89"}, "|768|768|5|0.401425728|-1.55334303|20"},
    };
    for (const auto& c : cases) {
        JobFixture fixture;
        const std::wstring picture = fixture.pictures + L"\\asset.png";
        // No map is named; the id 5 goes straight into the job.
        const auto run = RunCompact(fixture.Words({L"render-asset", L"5", L"--out", picture}, c.options));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output, "{\"ok\":true,\"job\":{\"ok\":true},\"image\":" + JsonString(picture) + "}\n");
        // Steps() skips the first two lines, so the asset line is the only step.
        EXPECT_EQ(fixture.Steps(), std::vector<std::string>{"asset=" + Utf8(picture) + c.fields});
    }
}

// 4294967296 is 2^32, one past the largest unsigned 32-bit value, and it is refused like 0 and -1.
// A word that is not a number gets its own message. Zoom 0.09 and pitch -90 lie just outside their
// ranges, and a single --size 8193 is checked as a square.
TEST(RenderAssetJob, RefusedBeforeTheEditorStarts) {
    JobFixture fixture;
    const std::wstring png = fixture.pictures + L"\\a.png";
    const struct {
        std::vector<std::wstring> words;
        std::string message;
    } cases[] = {
        {{L"render-asset"}, "missing <id> (see DivozeCli help)"},
        {{L"render-asset", L"0", L"--out", png}, "invalid property id"},
        {{L"render-asset", L"-1", L"--out", png}, "invalid property id"},
        {{L"render-asset", L"4294967296", L"--out", png}, "invalid property id"},
        {{L"render-asset", L"oak", L"--out", png}, "property id: 'oak' is not a number"},
        {{L"render-asset", L"5"}, "render-asset needs --out <file.png>"},
        {{L"render-asset", L"5", L"--out", png, L"--zoom", L"0.09"}, "--zoom 0.1..20, --pitch -89..89"},
        {{L"render-asset", L"5", L"--out", png, L"--pitch", L"-90"}, "--zoom 0.1..20, --pitch -89..89"},
        {{L"render-asset", L"5", L"--out", png, L"--size", L"8193"}, "--size must be between 16x16 and 8192x8192"},
    };
    for (const auto& c : cases) {
        const auto run = RunCompact(fixture.Words(c.words));
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_EQ(run.output, ErrorOutput(c.message));
    }
    EXPECT_FALSE(fixture.editor.Started());
}

TEST(BakeShadowsJob, MapShadowsAndSaveWithAbsolutePathsForARelativeRoot) {
    JobFixture fixture;
    // The editor runs in its own folder: a relative root must reach it as a full path.
    const qor::cli::test::ScopedCurrentFolder current(fixture.editor.temp.Path());
    // --assets is the relative "vira work", resolved against the current folder set just above.
    const auto run =
        RunCompact({L"bake-shadows", L"forest", L"--assets", L"vira work", L"--editor", fixture.editor.exe});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "{\"ok\":true,\"job\":{\"ok\":true}}\n");
    const std::vector<std::string> lines = fixture.editor.ReceivedJobLines();
    // Five lines: the first is not checked, then assets, map, shadows=1 and save=1, in that order.
    ASSERT_EQ(lines.size(), 5u);
    // The root comes out as the full path although it was given relative to the current folder.
    EXPECT_EQ(lines[1], "assets=" + Utf8(fixture.root));
    EXPECT_EQ(lines[2], "map=" + Utf8(fixture.map));
    EXPECT_EQ(lines[3], "shadows=1");
    EXPECT_EQ(lines[4], "save=1");
}

TEST(BakeShadowsJob, MissingEditorIsNamed) {
    JobFixture fixture;
    // The editor path points into a folder that is never created; the result is exit 3, and the
    // message names the full path that was given.
    const std::wstring editor = fixture.editor.temp / L"elsewhere\\DivozeMapEditor.exe";
    const auto run = RunCompact({L"bake-shadows", L"forest", L"--assets", fixture.root, L"--editor", editor});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.output, ErrorOutput("DivozeMapEditor.exe not found: " + Utf8(editor) +
                                      " (put DivozeCli.exe next to it or use --editor)"));
}

// An empty value before '|' means no --out was given. Edge 0 is both the default and accepted when
// given, while 64 and 4096 are the ends of the accepted range.
TEST(MinimapsJob, OutputFolderAndEdge) {
    const struct {
        std::vector<std::wstring> options;
        std::string value;  // of the minimaps line, "<out>" standing for the output folder
    } cases[] = {
        {{}, "|0"},
        {{L"--edge", L"0"}, "|0"},
        {{L"--edge", L"64", L"--out", L"atlas out"}, "<out>|64"},
        {{L"--edge", L"4096", L"--out", L"atlas out"}, "<out>|4096"},
    };
    for (const auto& c : cases) {
        JobFixture fixture;
        // Changes the current folder so that the relative --out "atlas out" resolves under the
        // temp folder.
        const qor::cli::test::ScopedCurrentFolder current(fixture.editor.temp.Path());
        const auto run = RunCompact(fixture.Words({L"minimaps", L"forest"}, c.options));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::string value = c.value;
        const std::wstring out = fixture.editor.temp / L"atlas out";
        // rfind from position 0 is a starts-with test; the five characters of "<out>" are replaced
        // by the full folder path, and the run must also have created that folder.
        if (value.rfind("<out>", 0) == 0) {
            value.replace(0, 5, Utf8(out));
            EXPECT_TRUE(qor::test::FileExists(out));
        }
        EXPECT_EQ(fixture.Steps(), (std::vector<std::string>{"map=" + Utf8(fixture.map), "minimaps=" + value}));
    }

    JobFixture fixture;
    // -64 is refused while 0 was accepted above, so 0 is a separate case from the 64..4096 range.
    for (const wchar_t* edge : {L"63", L"4097", L"-64"}) {
        const auto run = RunCompact(fixture.Words({L"minimaps", L"forest", L"--edge", edge}));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.output, ErrorOutput("--edge must be 64..4096 pixels (longest atlas side)"));
    }
    EXPECT_FALSE(fixture.editor.Started());
}

// Only render loads the map. A setting with MapSize 0 0 stops it with exit 2 and the loader's
// message, while bake-shadows and minimaps pass the folder on to the editor, which answers ok.
TEST(JobCommands, AMapThatDoesNotLoadStopsOnlyRender) {
    JobFixture fixture;
    // The setting file alone makes the folder count as a map, even though it cannot be loaded.
    qor::cli::test::WriteSettingFile(fixture.root + L"\\broken", "MapSize 0 0\r\n");
    auto run = RunCompact(fixture.Words({L"render", L"broken", L"--out", fixture.pictures + L"\\a.png"}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, ErrorOutput("Map could not be loaded: MapSize in setting.txt is invalid or unsupported."));
    EXPECT_FALSE(fixture.editor.Started());

    for (const wchar_t* command : {L"bake-shadows", L"minimaps"}) {
        run = RunCompact(fixture.Words({command, L"broken"}));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // at(0) fails the test with an exception if no steps arrived, rather than reading past the
        // end; the map line keeps the path as root plus "\broken".
        EXPECT_EQ(fixture.Steps().at(0), "map=" + Utf8(fixture.root) + "\\broken");
    }
}

}  // namespace
}  // namespace qor::cli
