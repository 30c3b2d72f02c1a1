// The edit command run as the real DivozeCli.exe on copies of the demo valley.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/EnvironmentBlocks.h"
#include "core/EnvironmentFaceNames.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"
#include "demo/DemoAssetRoot.h"
#include "tests/cli/EditCommandFixtures.h"
#include "tests/support/ConsoleRun.h"
#include "tests/support/TempFolder.h"

namespace qor::cli {
namespace {

namespace fs = std::filesystem;
using qor::test::ConsoleRun;
using test::EditErrorOutput;
using test::FolderContents;

// The demo root (its library knows the valley's ids) and fresh copies of the valley, a
// 512 x 512 m map with 24 objects (i0 the campfire at 192, 224), five terrain textures and
// a lake around (300, 304).
struct EditProgramFixture {
    // Every path the test uses lives in this folder. The asset root's name holds a blank, so each
    // run hands the program a path with a space in it.
    qor::test::TempFolder temp;
    std::wstring root = temp / L"vira work";
    // Path of the fake editor made in the constructor, passed to every run with --editor.
    std::wstring editor;
    // Numbers the valley copies. CopyOfValley raises it before use, so the first copy is valley-1
    // and no two copies share a folder.
    int copies = 0;

    // Writes the demo asset root once per fixture. EXPECT rather than ASSERT lets the test go on
    // after a failed write, and the writer's message is printed with the failure.
    EditProgramFixture() {
        std::wstring message;
        EXPECT_TRUE(WriteDemoAssetRoot(root, message)) << message;
        editor = test::WriteFakeEditor(temp / L"editor");
    }

    // Copies the demo valley recursively from the asset root to temp\maps\valley-N, making the
    // maps folder on the first call. The second call, for example, yields ...\maps\valley-2,
    // untouched by any edit made to valley-1.
    std::wstring CopyOfValley() {
        const fs::path copy = fs::path(temp / L"maps") / (L"valley-" + std::to_wstring(++copies));
        fs::create_directories(copy.parent_path());
        fs::copy(fs::path(root) / kDemoValleyMap, copy, fs::copy_options::recursive);
        return copy.wstring();
    }

    // Builds the argument list edit <map> <options> --assets <root> --editor <editor> --compact
    // and runs the built console program with the temp folder as its working folder. The output
    // patterns in the tests match JSON with no blanks between members.
    ConsoleRun Edit(const std::wstring& map, const std::vector<std::wstring>& options) const {
        std::vector<std::wstring> words = {L"edit", map};
        words.insert(words.end(), options.begin(), options.end());
        words.insert(words.end(), {L"--assets", root, L"--editor", editor, L"--compact"});
        return qor::test::RunConsoleProgram(qor::test::WindowsBuildPath(DIVOZE_CLI_EXE), words, temp.Path());
    }
};

// Turns each operation text into the pair --op <text>, keeping their order: {"a", "b"} becomes
// --op a --op b.
std::vector<std::wstring> OpOptions(const std::vector<std::wstring>& ops) {
    std::vector<std::wstring> options;
    for (const std::wstring& op : ops) options.insert(options.end(), {L"--op", op});
    return options;
}

// Each row runs its operations on a fresh copy of the valley, so a row's edits never reach another
// row's map.
TEST(EditProgram, EveryOperationWordOnItsOwnCopy) {
    EditProgramFixture fixture;
    // A positive count without leading zeros, so a success row that changed nothing ("0") does not
    // match.
    const std::string count = "[1-9][0-9]*";
    const struct {
        std::vector<std::wstring> ops;
        DWORD exitCode;
        std::string members;  // a pattern the output holds, for a run that succeeds
        std::wstring error;   // the whole message, for a run that fails
    } rows[] = {
        {{L"add 10001 100 100 rot=45"},
         0,
         R"("object":\{"i":24,"id":10001,"name":"Demo House","type":"building","x":100,"y":100,"z":[0-9.]+,"rot":45\})",
         L""},
        {{L"add 20001 50 50", L"move LAST 60 70"}, 0, R"(\{"op":"move LAST 60 70","moved":1\})", L""},
        {{L"remove 5,5"}, 0, R"(\{"op":"remove 5,5","removed":1\}\],"objects":23,)", L""},
        {{L"remove-near 192 224 5"}, 0, R"("removed":1\})", L""},
        {{L"set 0 z=80 rot=90"}, 0, R"("objects":\[\{"i":0,"id":30001,[^}]*"z":80,[^}]*"rot":90\}\])", L""},
        {{L"set 0 z=80", L"ground all"}, 0, R"("grounded":)" + count, L""},
        {{L"rotate-random 1,2,3 seed=7"}, 0, R"("rotated":3\})", L""},
        {{L"raise 300 300 radius=10 amount=2"}, 0, R"("changed_points":)" + count, L""},
        {{L"lower 100 400 radius=10 amount=2 square"}, 0, R"("changed_points":)" + count, L""},
        {{L"flatten 84 88 radius=10 height=52 hard"}, 0, R"("changed_points":)" + count, L""},
        {{L"smooth 84 88 radius=20 repeat=3"}, 0, R"("changed_points":)" + count, L""},
        {{L"noise 300 300 radius=10 depth=1"}, 0, R"("changed_points":)" + count, L""},
        {{L"paint 2 300 300 radius=10"}, 0, R"("changed_tiles":)" + count, L""},
        {{L"texture-add terrain/demo_rock.DDS"}, 0, R"("n":6,"file":"terrain/demo_rock\.DDS")", L""},
        {{L"texture-replace 5 terrain/demo_grass.dds"}, 0, R"("n":5,"file":"terrain/demo_grass\.dds")", L""},
        {{L"texture-remove 5 replace=1"}, 0, R"("textures":4\})", L""},
        {{L"attr block+water,nopvp 300 300 radius=4"}, 0, R"("changed_cells":)" + count, L""},
        {{L"attr-reset"}, 0, R"("cleared_cells":)" + count, L""},
        {{L"water 300 60 radius=8 above=2"}, 0, R"("changed_cells":)" + count + R"(,"level":[0-9.]+\})", L""},
        {{L"water-erase 300 304 radius=8"}, 0, R"("changed_cells":)" + count, L""},
        {{L"environment environment/_2nd.msenv"}, 0, R"("environment":"environment/_2nd\.msenv")", L""},
        // Failures: exit 1 for a malformed operation, 2 for a change the map refuses.
        {{L"raise 300 300 radius=5 amount=0"},
         1,
         "",
         L"operation 1 (raise 300 300 radius=5 amount=0): amount must be a positive height in metres. Nothing was "
         L"saved."},
        {{L"add 10001 100 100", L"raise 300 300 radius=10 amount=2", L"dig 1 2"},
         1,
         "",
         L"operation 3 (dig 1 2): unknown operation 'dig' (see DivozeCli help). Nothing was saved."},
        {{L"raise 300 300 radius=5 amount=1,5"},
         1,
         "",
         L"operation 1 (raise 300 300 radius=5 amount=1,5): amount: '1,5' is not a number. Nothing was saved."},
        {{L"set 0 color=red"},
         1,
         "",
         L"operation 1 (set 0 color=red): set: unknown setting color=. Nothing was saved."},
        {{L"add 99 100 100"},
         2,
         "",
         L"operation 1 (add 99 100 100): unknown property id 99; find ids with 'DivozeCli assets search' (force=1 "
         L"places it anyway). Nothing was saved."},
        {{L"raise 300 300 radius=1e300 amount=1"},
         2,
         "",
         L"operation 1 (raise 300 300 radius=1e300 amount=1): radius must be between 0.5 and 4096 m. Nothing was "
         L"saved."},
        {{L"add 10001 600 100"},
         2,
         "",
         L"operation 1 (add 10001 600 100): position 600,100 is outside the map (512 x 512 m). Nothing was saved."},
        {{L"remove 99"},
         2,
         "",
         L"operation 1 (remove 99): object index 99 does not exist (list them with 'objects'). Nothing was saved."},
        {{L"texture-remove 1"},
         2,
         "",
         L"operation 1 (texture-remove 1): texture 1 is still painted on the map: give replace=<m> (the last "
         L"texture cannot be removed). Nothing was saved."},
        {{L"environment sky*?.msenv"},
         2,
         "",
         L"operation 1 (environment sky*?.msenv): file not found: sky*?.msenv (absolute path or relative to the "
         L"asset root " +
             fixture.root + L"). Nothing was saved."},
    };
    for (const auto& row : rows) {
        const std::wstring map = fixture.CopyOfValley();
        // Snapshot of the copy's files, compared after the run to show whether anything was
        // written.
        const auto before = FolderContents(map);
        const ConsoleRun run = fixture.Edit(map, OpOptions(row.ops));
        EXPECT_EQ(run.exitCode, row.exitCode) << run.output;
        if (row.exitCode != 0) {
            // EditErrorOutput wraps the message with CRLF line ends, and the whole output is
            // compared, not just a part of it.
            EXPECT_EQ(run.output, EditErrorOutput(row.error, "\r\n"));
            // A refused run must leave every file of the copy as it was.
            EXPECT_TRUE(FolderContents(map) == before) << run.output;
            continue;
        }
        // A successful run must show its row's pattern, report saved true and change at least one
        // file of the copy.
        EXPECT_TRUE(std::regex_search(run.output, std::regex(row.members))) << row.members << "\n" << run.output;
        EXPECT_NE(run.output.find(",\"saved\":true,\"message\":\""), std::string::npos) << run.output;
        EXPECT_TRUE(FolderContents(map) != before) << run.output;
    }
}

// Three operations with --dry-run: the run succeeds and reports its results, but the map folder
// stays as it was.
TEST(EditProgram, DryRunWritesNothing) {
    EditProgramFixture fixture;
    const std::wstring map = fixture.CopyOfValley();
    const auto before = FolderContents(map);
    const ConsoleRun run =
        fixture.Edit(map, {L"--op", L"add 10001 100 100", L"--op", L"raise 300 300 radius=10 amount=2", L"--op",
                           L"environment environment/_2nd.msenv", L"--dry-run"});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    // 25 objects are the valley's 24 plus the one the add made, counted in the result although
    // nothing is written; the member sits at the end of the output line.
    EXPECT_NE(run.output.find("],\"objects\":25,\"saved\":false,\"note\":\"dry run: nothing was written\"}\r\n"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(FolderContents(map) == before);
}

// The environment operation takes a file as the editor's "load environment" does: its face names,
// found beside it, name the same files from the map folder and from the copy that Setting.txt
// names, also where the map folder holds a file of the same name with other pixels.
TEST(EditProgram, EnvironmentFacesBesideTheFileNameTheSameFilesFromEveryCopy) {
    EditProgramFixture fixture;
    const std::wstring map = fixture.CopyOfValley();
    // A decoy top face in the map folder with other bytes. The face names written must still lead
    // to the files in the asset root's environment folder, not to this one.
    ASSERT_TRUE(qor::test::WriteFileBytes(map + L"\\demo_sky_top.dds", "other pixels"));
    const ConsoleRun run = fixture.Edit(map, OpOptions({L"environment environment/_2nd.msenv"}));
    ASSERT_EQ(run.exitCode, 0u) << run.output;

    // Expected picture for each face number SkyboxFaceOfKey returns: 0 to 3 the side picture, 4
    // the top, 5 the bottom.
    const wchar_t* const expected[] = {L"side", L"side", L"side", L"side", L"top", L"bottom"};
    // The copies to check are Environment.msenv in the map folder and each file in its environment
    // folder whose name starts with revizer_; exactly two must exist.
    std::vector<std::wstring> copies = {map + L"\\Environment.msenv"};
    for (const auto& entry : fs::directory_iterator(map + L"\\environment")) {
        if (entry.path().filename().wstring().rfind(L"revizer_", 0) == 0) copies.push_back(entry.path().wstring());
    }
    ASSERT_EQ(copies.size(), 2u);
    for (const std::wstring& copy : copies) {
        SCOPED_TRACE(WideToAnsi(copy));
        const std::string text = qor::test::ReadFileBytes(copy);
        int faces = 0;
        // Lines whose first word is not a face key, or that hold no quoted name, are skipped; each
        // other line counts as a face.
        for (const TextLine& line : SplitLinesKeepingEnds(text)) {
            std::istringstream words{std::string(line.text)};
            const int face = SkyboxFaceOfKey(EnvironmentBlocks::FirstWord(words));
            std::size_t start = 0;
            std::size_t length = 0;
            if (face < 0 || !QuotedFaceName(line.text, start, length)) continue;
            ++faces;
            // Resolves the quoted name relative to the asset root and the copy's own folder, and
            // requires the same file as the expected demo_sky picture.
            const std::wstring read = ResolveEnvironmentFile(fixture.root, fs::path(copy).parent_path().wstring(),
                                                             AnsiToWideWithFallback(line.text.substr(start, length)));
            EXPECT_TRUE(NamesSameFile(read, fixture.root + L"\\environment\\demo_sky_" + expected[face] + L".dds"))
                << line.text;
        }
        // Each copy names all six faces.
        EXPECT_EQ(faces, 6);
    }
}

TEST(EditProgram, OpsFileLinesRunAfterOpTexts) {
    EditProgramFixture fixture;
    const std::wstring map = fixture.CopyOfValley();
    // The ops file's name holds a non-ASCII letter, blanks, a # and parentheses, so the path must
    // reach the program whole.
    const std::wstring opsFile = fixture.temp / L"ops files\\\x00C4nderungen #1 (neu).txt";
    // The text starts with a UTF-8 byte order mark and mixes CRLF and LF line ends, blank lines,
    // indented lines, # comment lines and a lower-case last; only the two operation lines may run.
    ASSERT_TRUE(qor::test::WriteFileBytes(opsFile,
                                          "\xEF\xBB\xBF# the new pine\r\n\r\n\t  move last 60 70\r\n"
                                          "  # and the ground under it\nraise 60 70 radius=10 amount=2\n"));
    // --ops comes before --op on the command line, yet the expected order below puts the --op text
    // first and the file's lines after it.
    const ConsoleRun run = fixture.Edit(map, {L"--ops", opsFile, L"--op", L"add 20001 50 50"});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    // objects 25 is the valley's 24 plus the pine that was added and then moved.
    const std::regex order(
        R"(\[\{"op":"add 20001 50 50",.*\{"op":"move last 60 70","moved":1\},\{"op":"raise 60 70 radius=10 amount=2",)"
        R"("changed_points":[1-9][0-9]*\}\],"objects":25,"saved":true,)");
    EXPECT_TRUE(std::regex_search(run.output, order)) << run.output;

    // A file that cannot be read fails before any operation runs, unwrapped.
    const auto before = FolderContents(map);
    // The name holds <, > and ?, which Windows does not allow in file names, so the file can never
    // exist.
    const std::wstring missing = fixture.temp / L"ops files\\no such <file>?.txt";
    const ConsoleRun unread = fixture.Edit(map, {L"--op", L"add 20001 50 50", L"--ops", missing});
    // The message has no operation prefix and no closing sentence, and the --op given first leaves
    // no trace in the folder.
    EXPECT_EQ(unread.exitCode, 2u);
    EXPECT_EQ(unread.output, EditErrorOutput(L"cannot read " + missing, "\r\n"));
    EXPECT_TRUE(FolderContents(map) == before);
}

}  // namespace
}  // namespace qor::cli
