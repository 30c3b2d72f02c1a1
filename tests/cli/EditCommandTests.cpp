/*
 * Runs the edit command through the fixture's runner and checks how --op texts and --ops file
 * lines are gathered, parsed and applied in order. It checks that any failure leaves the map
 * folder byte for byte as it was, and what a successful save reports and writes. EditFixture
 * writes a one-entry library and a small map; ExpectNothingSaved snapshots the folder with
 * FolderContents before each run and compares it after. Further tests cover dry runs, the
 * property-id check, a save blocked by a held file, and texture-add on roots below a "vira work"
 * folder, locally and on a share.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "cli/CliText.h"
#include "cli/MapUnits.h"
#include "core/FileIo.h"
#include "core/MapCreation.h"
#include "core/MapLoading.h"
#include "core/TextHelpers.h"
#include "demo/DemoAssetRoot.h"
#include "tests/cli/EditCommandFixtures.h"
#include "tests/cli/MapQueryFixtures.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TestShare.h"

namespace qor::cli {
namespace {

using test::CliRun;
using test::EditErrorOutput;
using test::FolderContents;

// A library that knows property id 5, and a 256 x 256 m map "m" with two objects of id 5:
// i0 at (100, 110) and i1 at (120, 110).
struct EditFixture : test::MapQueryFixture {
    // The folder of map "m" under the fixture's root; the nothing-saved checks snapshot this
    // folder.
    std::wstring folder = root + L"\\m";
    // The file given to --ops; a test writes it with WriteOps before the run that reads it.
    std::wstring opsFile = temp / L"ops.txt";

    // The property file must exist before any edit, so that "add 5" passes the id check. The
    // placement order makes the two houses objects 0 and 1.
    EditFixture() {
        test::WritePropertyFile(root, L"property/building/house.prb", 5, "House", "building", "buildingfile",
                                "building/house.gr2");
        SaveMap(L"m", 1, 1, [](MapDocument& document) {
            test::Place(document, 5, 100, 110);
            test::Place(document, 5, 120, 110);
        });
    }

    // Runs "edit m" followed by `options`.
    CliRun Edit(const std::vector<std::wstring>& options) const { return Run({L"edit", L"m"}, options); }

    // ASSERT in a void helper only leaves the helper; the calling test goes on.
    void WriteOps(const std::string& text) const { ASSERT_TRUE(qor::test::WriteFileBytes(opsFile, text)); }
};

// The "op" members of the output, in order.
std::vector<std::string> OperationTexts(const std::string& output) {
    std::vector<std::string> texts;
    // Captures each op text up to the next double quote.
    const std::regex pattern("\\{\"op\":\"([^\"]*)\"");
    for (std::sregex_iterator it(output.begin(), output.end(), pattern), end; it != end; ++it) {
        texts.push_back((*it)[1].str());
    }
    return texts;
}

// The folder that a save message names after "Backup: ".
std::wstring BackupFolderOf(const std::string& output) {
    std::smatch match;
    // Captures the JSON string content after "Backup: " up to its closing quote, letting escaped
    // characters through. An output without a backup gives an empty path.
    if (!std::regex_search(output, match, std::regex("Backup: ((?:[^\"\\\\]|\\\\.)*)\""))) return {};
    std::string path = match[1].str();
    // Each doubled backslash of the JSON text becomes one, so the path can be checked on disk.
    path = std::regex_replace(path, std::regex("\\\\\\\\"), "\\");
    return WideFromUtf8(path);
}

// A run that fails before or during its operations: its error object, and a map folder
// that is byte for byte what it was.
struct EditFailure {
    std::vector<std::wstring> words;
    std::string fileText;  // written to the --ops file first when not empty
    // The expected exit code and the message expected in the compact error object.
    std::int32_t exitCode;
    std::wstring message;
};

// The ops file is written only when the case has text, so a case without text leaves the last
// written file in place. The snapshot is taken per case, right before its run.
void ExpectNothingSaved(const EditFixture& fixture, const std::vector<EditFailure>& cases) {
    for (const EditFailure& c : cases) {
        if (!c.fileText.empty()) fixture.WriteOps(c.fileText);
        const auto before = FolderContents(fixture.folder);
        const CliRun run = fixture.Run(c.words);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_EQ(run.output, EditErrorOutput(c.message, "\n"));
        // Comparing with == keeps the wide-string maps out of the failure text. A new backup
        // folder counts as a change, just as a changed byte does.
        EXPECT_TRUE(FolderContents(fixture.folder) == before) << run.output;
    }
}

// --op texts come first in the order given, then the file's lines. Comment and blank lines are
// dropped, leading whitespace is trimmed, and CR LF is accepted. So "remove 0" removes the first
// original house, and "move last" moves the latest add, "ADD 5 200 200". That leaves 2 + 2 - 1 = 3
// objects, with one save.
TEST(EditCommand, RunsOpTextsThenFileLinesAndSavesOnce) {
    EditFixture fixture;
    fixture.WriteOps("  # moved after the new object\r\n\r\n\tremove 0\r\nmove last 50 60\n#\n");
    const CliRun run = fixture.Edit({L"--ops", fixture.opsFile, L"--op", L"add 5 30 40", L"--op", L"ADD 5 200 200"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(OperationTexts(run.output),
              (std::vector<std::string>{"add 5 30 40", "ADD 5 200 200", "remove 0", "move last 50 60"}));
    EXPECT_EQ(run.output.rfind("{\"ok\":true,\"map\":\"m\",\"operations\":[{\"op\":\"add 5 30 40\",\"object\":{", 0),
              0u)
        << run.output;
    EXPECT_NE(run.output.find("{\"op\":\"remove 0\",\"removed\":1},{\"op\":\"move last 50 60\",\"moved\":1}],"
                              "\"objects\":3,\"saved\":true,\"message\":\"1 sector(s) saved. Backup: "),
              std::string::npos)
        << run.output;
    // The backup folder named in the save message must exist.
    EXPECT_TRUE(IsDirectory(BackupFolderOf(run.output))) << run.output;

    MapDocument saved;
    std::wstring message;
    ASSERT_TRUE(LoadMap(saved, fixture.folder, message)) << message;
    EXPECT_EQ(LiveObjectIndices(saved).size(), 3u);
    // Stored positions are 100 units per metre here: the move to 50,60 m reads back as 5000,6000.
    const auto moved = std::find_if(saved.placedObjects.begin(), saved.placedObjects.end(),
                                    [](const MapObject& o) { return o.worldX == 5000.0f && o.worldY == 6000.0f; });
    EXPECT_NE(moved, saved.placedObjects.end());
}

TEST(EditCommand, FailingOperationSavesNothing) {
    EditFixture fixture;
    // Copied because the expected message of the environment case includes the root.
    const std::wstring root = fixture.root;
    // Operations are numbered from 1 in the order they are gathered, and the message quotes the
    // failing text as given. For example, "remove 0,1" then "remove 1" fails at operation 2,
    // because object 1 is gone already. A comma decimal and nan are not numbers, while 1e300
    // parses but is out of range.
    ExpectNothingSaved(
        fixture,
        {
            {{L"edit", L"m", L"--op", L"   "}, "", 1, L"operation 1 (   ): empty operation. Nothing was saved."},
            {{L"edit", L"m", L"--op", L"add \"5 30 40"},
             "",
             1,
             L"operation 1 (add \"5 30 40): missing closing quote in: add \"5 30 40. Nothing was saved."},
            {{L"edit", L"m", L"--op", L"add 5 30 40", L"--op", L"raise 10 10 radius=5 amount=1", L"--op", L"Dig 1 2"},
             "",
             1,
             L"operation 3 (Dig 1 2): unknown operation 'dig' (see DivozeCli help). Nothing was saved."},
            // The first failure ends the run; later texts are not even parsed.
            {{L"edit", L"m", L"--op", L"add 5 30 40", L"--op", L"raise 10 10 radius=5 amount=0", L"--op", L"\""},
             "",
             1,
             L"operation 2 (raise 10 10 radius=5 amount=0): amount must be a positive height in metres. Nothing was "
             L"saved."},
            {{L"edit", L"m", L"--op", L"raise 10 10 radius=5 amount=1,5"},
             "",
             1,
             L"operation 1 (raise 10 10 radius=5 amount=1,5): amount: '1,5' is not a number. Nothing was saved."},
            {{L"edit", L"m", L"--op", L"raise 10 10 radius=nan amount=1"},
             "",
             1,
             L"operation 1 (raise 10 10 radius=nan amount=1): radius: 'nan' is not a number. Nothing was saved."},
            {{L"edit", L"m", L"--op", L"raise 10 10 radius=1e300 amount=1"},
             "",
             2,
             L"operation 1 (raise 10 10 radius=1e300 amount=1): radius must be between 0.5 and 4096 m. Nothing was "
             L"saved."},
            {{L"edit", L"m", L"--op", L"add 77 30 40"},
             "",
             2,
             L"operation 1 (add 77 30 40): unknown property id 77; find ids with 'DivozeCli assets search' (force=1 "
             L"places it anyway). Nothing was saved."},
            {{L"edit", L"m", L"--op", L"add 5 300 40"},
             "",
             2,
             L"operation 1 (add 5 300 40): position 300,40 is outside the map (256 x 256 m). Nothing was saved."},
            {{L"edit", L"m", L"--op", L"remove 0,1", L"--op", L"remove 1"},
             "",
             2,
             L"operation 2 (remove 1): object 1 was removed. Nothing was saved."},
            {{L"edit", L"m", L"--op", L"move last 1 1"},
             "",
             1,
             L"operation 1 (move last 1 1): 'last' needs an 'add' earlier in the same edit call. Nothing was saved."},
            // No texture set could be loaded for this map.
            {{L"edit", L"m", L"--op", L"paint 1 10 10 radius=5"},
             "",
             2,
             L"operation 1 (paint 1 10 10 radius=5): the map's TextureSet could not be loaded (check --assets); "
             L"texture "
             L"operations are blocked to protect the map. Nothing was saved."},
            // Odd characters in a file name are no path.
            {{L"edit", L"m", L"--ops", fixture.opsFile},
             "environment \"..\\*?<>|.msenv\"\n",
             2,
             L"operation 1 (environment \"..\\*?<>|.msenv\"): file not found: ..\\*?<>|.msenv (absolute path or "
             L"relative to the asset root " +
                 root + L"). Nothing was saved."},
            // A "#" after other text belongs to the operation.
            {{L"edit", L"m", L"--op", L"add 5 30 40", L"--ops", fixture.opsFile},
             "remove 0 # old house\n",
             1,
             L"operation 2 (remove 0 # old house): remove: wrong number of values (see DivozeCli help). Nothing was "
             L"saved."},
            // Bytes that are no UTF-8 become U+FFFD.
            {{L"edit", L"m", L"--ops", fixture.opsFile},
             "dig\xFF 1\n",
             1,
             L"operation 1 (dig\xFFFD 1): unknown operation 'dig\xFFFD' (see DivozeCli help). Nothing was saved."},
            // A dry run fails the same way.
            {{L"edit", L"m", L"--op", L"raise 10 10 radius=5 amount=0", L"--dry-run"},
             "",
             1,
             L"operation 1 (raise 10 10 radius=5 amount=0): amount must be a positive height in metres. Nothing was "
             L"saved."},
        });
}

// Failures while gathering carry no operation prefix and no "Nothing was saved.": no texts at all,
// a file of only comments and blanks, a missing map (found even before texts are checked), or an
// --ops path that is missing or a folder.
TEST(EditCommand, GatheringFailuresComeBeforeAnyOperation) {
    EditFixture fixture;
    // The name holds ?, | and *, which Windows does not allow in file names, so this file cannot
    // exist.
    const std::wstring missing = fixture.temp / L"no such?|file*.txt";
    const std::wstring opsFolder = fixture.temp / L"ops folder";
    ASSERT_TRUE(CreateDirectoryW(opsFolder.c_str(), nullptr));
    ExpectNothingSaved(
        fixture,
        {
            {{L"edit", L"m"}, "", 1, L"edit needs at least one --op \"...\" or --ops <file>"},
            {{L"edit", L"m", L"--ops", fixture.opsFile},
             "# nothing\r\n\r\n   \t\n",
             1,
             L"edit needs at least one --op \"...\" or --ops <file>"},
            // The map is loaded before the texts are looked at.
            {{L"edit", L"nowhere"},
             "",
             2,
             L"map not found: nowhere (give the map folder or a name listed by 'DivozeCli maps')"},
            // Unreadable files fail unwrapped, even after good --op texts.
            {{L"edit", L"m", L"--op", L"add 5 30 40", L"--ops", missing}, "", 2, L"cannot read " + missing},
            {{L"edit", L"m", L"--op", L"add 5 30 40", L"--ops", opsFolder}, "", 2, L"cannot read " + opsFolder},
        });
}

// A dry run reports the same per-operation results and the final count (2 after one add and one
// remove), with saved false and a note. An edit that changes nothing reports saved true and "No
// changes to save.", and also adds no backup folder.
TEST(EditCommand, DryRunAndUnchangedMapWriteNothing) {
    EditFixture fixture;
    const auto before = FolderContents(fixture.folder);
    const CliRun dry = fixture.Edit({L"--dry-run", L"--op", L"add 5 30 40", L"--op", L"remove 0"});
    EXPECT_EQ(dry.exitCode, 0) << dry.output;
    EXPECT_NE(dry.output.find("{\"op\":\"remove 0\",\"removed\":1}],\"objects\":2,\"saved\":false,"
                              "\"note\":\"dry run: nothing was written\"}\n"),
              std::string::npos)
        << dry.output;
    EXPECT_TRUE(FolderContents(fixture.folder) == before);

    const CliRun unchanged = fixture.Edit({L"--op", L"remove-near 10 10 1"});
    EXPECT_EQ(unchanged.exitCode, 0) << unchanged.output;
    EXPECT_EQ(unchanged.output,
              "{\"ok\":true,\"map\":\"m\",\"operations\":[{\"op\":\"remove-near 10 10 1\",\"removed\":0}],"
              "\"objects\":2,\"saved\":true,\"message\":\"No changes to save.\"}\n");
    EXPECT_TRUE(FolderContents(fixture.folder) == before);
}

// Only "add 77" with the library and without force fails (exit 2). Giving force, even force=0, or
// running with --no-catalog lets the unknown id through.
TEST(EditCommand, PropertyIdsAreCheckedOnlyWithTheLibrary) {
    EditFixture fixture;
    const struct {
        std::vector<std::wstring> options;
        std::int32_t exitCode;
    } cases[] = {
        {{L"--op", L"add 77 30 40"}, 2},
        {{L"--op", L"add 77 30 40 force=0"}, 0},
        {{L"--op", L"add 77 30 40", L"--no-catalog"}, 0},
        {{L"--op", L"add 5 30 40"}, 0},
    };
    for (const auto& c : cases) {
        // --dry-run is appended to each case, so no case changes the map for the next one.
        std::vector<std::wstring> options = c.options;
        options.push_back(L"--dry-run");
        const CliRun run = fixture.Edit(options);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    }
    // Without the library the object has no name.
    const CliRun unnamed = fixture.Edit({L"--op", L"add 5 30 40", L"--no-catalog", L"--dry-run"});
    EXPECT_EQ(unnamed.output.find("\"name\""), std::string::npos) << unnamed.output;
    const CliRun named = fixture.Edit({L"--op", L"add 5 30 40", L"--dry-run"});
    EXPECT_NE(named.output.find("\"name\":\"House\""), std::string::npos) << named.output;
}

TEST(EditCommand, SaveMessageKeepsTheMapFolderAsItIs) {
    // "Objekte" is a word of the translation table.
    EditFixture fixture;
    fixture.SaveMap(L"Objekte", 1, 1, [](MapDocument&) {});
    // The backup path in the message must keep the map folder's name as written and lie in its
    // _revizer_backup folder.
    const CliRun run = fixture.Run({L"edit", L"Objekte", L"--op", L"add 5 30 40"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::wstring backup = BackupFolderOf(run.output);
    EXPECT_EQ(backup.rfind(fixture.root + L"\\Objekte\\_revizer_backup\\", 0), 0u) << run.output;
    EXPECT_TRUE(IsDirectory(backup)) << run.output;
}

TEST(EditCommand, FailedSaveIsReported) {
    EditFixture fixture;
    // The height file of sector 0,0 of map "m"; its bytes are kept to check that a failed save
    // leaves it untouched.
    const std::wstring heights = fixture.folder + L"\\" + SectorFolderName(0, 0) + L"\\height.raw";
    const std::string before = qor::test::ReadFileBytes(heights);
    CliRun run;
    {
        // Readable, so the backup copy works, but not replaceable.
        qor::test::HeldFile held(heights, FILE_SHARE_READ);
        ASSERT_TRUE(held.Held());
        // The handle is held only inside this block and closed before the checks. While it is
        // held, the save's replace step fails with error 5.
        run = fixture.Edit({L"--op", L"raise 10 10 radius=5 amount=1"});
    }
    // A failed save is exit 2, names the preserved file, and leaves the height bytes unchanged.
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_EQ(
        run.output,
        EditErrorOutput(L"Saving failed: Could not replace the file atomically (error 5). Backup preserved: " + heights,
                        "\n"));
    EXPECT_EQ(qor::test::ReadFileBytes(heights), before);
}

// texture-add as a user tries it, on the demo map: under a root below a folder named "vira work"
// the added texture reads back and the root's five slots keep their texts; a texture of another
// client, of a name that the root has too, is saved only in a form that reads back as that
// client's file (its short form), else refused with nothing written.
TEST(EditCommand, AddedTexturesReadBackAsTheFilesChosen) {
    const qor::test::TempFolder temp;
    const std::wstring editor = test::WriteFakeEditor(temp / L"editor");
    // `inner` lies one level below a "vira work" folder, and `client` is itself one. `other` is a
    // file with the root's own relative name, terrain/demo_grass.dds, under a third "vira work".
    const std::wstring inner = temp / L"deep\\vira work\\inner";
    const std::wstring client = temp / L"client\\vira work";
    const std::wstring other = temp / L"other\\vira work\\terrain\\demo_grass.dds";
    std::wstring message;
    ASSERT_TRUE(WriteDemoAssetRoot(inner, message)) << Utf8FromWide(message);
    ASSERT_TRUE(WriteDemoAssetRoot(client, message)) << Utf8FromWide(message);
    ASSERT_TRUE(qor::test::WriteFileBytes(other, "DDS other pixels"));
    // Appends the root and the editor, then runs in compact form.
    const auto run = [&](const std::wstring& root, std::vector<std::wstring> words) {
        words.insert(words.end(), {L"--assets", root, L"--editor", editor});
        return test::RunCompact(words);
    };
    // Cuts the textures array out of the info output, from its key up to the objects key.
    const auto textures = [&](const std::wstring& root) {
        const std::string output = run(root, {L"info", L"demo_valley"}).output;
        const std::size_t start = output.find("\"textures\":[");
        return output.substr(start, output.find("],\"objects\"") - start);
    };

    const CliRun added = run(inner, {L"edit", L"demo_valley", L"--op", L"texture-add terrain/demo_rock.dds"});
    ASSERT_EQ(added.exitCode, 0) << added.output;
    const std::string set = qor::test::ReadFileBytes(inner + L"\\demo_valley\\TextureSet.txt");
    // The five original slots keep their "d:\vira work\terrain\demo_<name>.dds" text and CR LF,
    // even though the root lies elsewhere.
    for (const char* name : {"grass", "dirt", "rock", "sand", "meadow"}) {
        EXPECT_NE(set.find(std::string("\"d:\\vira work\\terrain\\demo_") + name + ".dds\"\r\n"), std::string::npos)
            << set;
    }
    const std::string readBack = textures(inner);
    // The added texture is slot 6 and reads back as the relative name given; no slot is reported
    // missing.
    EXPECT_NE(readBack.find("{\"n\":6,\"file\":\"terrain/demo_rock.dds\""), std::string::npos) << readBack;
    EXPECT_EQ(readBack.find("missing"), std::string::npos) << readBack;

    const auto before = FolderContents(client + L"\\demo_valley");
    const CliRun foreign = run(client, {L"edit", L"demo_valley", L"--op", L"texture-add \"" + other + L"\""});
    // Either outcome passes. A refused save must be exit 2 with "Saving failed: " and an unchanged
    // map folder; a save that succeeds must make slot 6 open the other file's bytes.
    if (foreign.exitCode != 0) {
        EXPECT_EQ(foreign.exitCode, 2) << foreign.output;
        EXPECT_NE(foreign.output.find("Saving failed: "), std::string::npos) << foreign.output;
        EXPECT_TRUE(FolderContents(client + L"\\demo_valley") == before);
        return;
    }
    MapDocument document;
    ASSERT_TRUE(LoadMap(document, client + L"\\demo_valley", message)) << Utf8FromWide(message);
    // The slots are resolved against the client root. The sixth must open the other client's file,
    // not the root's file of the same name.
    document.LoadTextureSet(client);
    ASSERT_EQ(document.textureSlots.size(), 6u);
    EXPECT_EQ(qor::test::ReadFileBytes(document.textureSlots[5].texturePath.Openable()), "DDS other pixels");
}

// Saved with the asset root on the share, the slots of the root's set keep their texts and the
// added one is written through the share's "vira work"; the map reopens whole, texture set
// included, with that root and with the same folder under the drive letter.
TEST(EditCommandOnAShare, TextureSetSavedWithTheRootOnAShareReopensWhole) {
    std::optional<qor::test::TestShare> share = qor::test::TestShare::Open();
    if (!share) GTEST_SKIP() << "no test share";
    const std::wstring network = share->Network() + L"\\vira work";
    const std::wstring local = share->Local() + L"\\vira work";
    std::wstring message;
    ASSERT_TRUE(WriteDemoAssetRoot(local, message)) << Utf8FromWide(message);
    MapDocument created;
    // The map is created through the drive-letter path and then edited through the share path.
    ASSERT_TRUE(CreateMap(created, local + L"\\m", 1, 1, message)) << Utf8FromWide(message);
    const qor::test::TempFolder temp;
    const std::wstring editor = test::WriteFakeEditor(temp / L"editor");
    const auto run = [&](const std::wstring& root, std::vector<std::wstring> words) {
        words.insert(words.end(), {L"--assets", root, L"--editor", editor});
        return test::RunCompact(words);
    };

    const CliRun added = run(network, {L"edit", L"m", L"--op", L"texture-add terrain/demo_rock.dds"});
    ASSERT_EQ(added.exitCode, 0) << added.output;
    const std::string set = qor::test::ReadFileBytes(local + L"\\m\\TextureSet.txt");
    // Counts the matches of `written` in the saved set file, stepping one past each match.
    const auto count = [&](const std::string& written) {
        std::size_t slots = 0;
        for (std::size_t at = set.find(written); at != std::string::npos; at = set.find(written, at + 1)) ++slots;
        return slots;
    };
    // The five original slots keep their "d:" form, and the added one is written as the share root
    // in the ANSI code page followed by its relative path.
    EXPECT_EQ(count("\"d:\\vira work\\terrain\\demo_"), 5u) << set;
    EXPECT_EQ(count("\"" + WideToAnsi(network) + "\\terrain\\demo_rock.dds\""), 1u) << set;

    std::string shared;
    // Each root must show slot 6 with nothing missing; the first root's textures array is the
    // reference for the second. Validate without the library must print no "texture" at all.
    for (const std::wstring& root : {network, local}) {
        SCOPED_TRACE(Utf8FromWide(root));
        const CliRun info = run(root, {L"info", L"m"});
        ASSERT_EQ(info.exitCode, 0) << info.output;
        const std::size_t start = info.output.find("\"textures\":[");
        const std::string textures = info.output.substr(start, info.output.find("],\"objects\"") - start);
        EXPECT_NE(textures.find("{\"n\":6,\"file\":\"terrain/demo_rock.dds\""), std::string::npos) << textures;
        EXPECT_EQ(textures.find("missing"), std::string::npos) << textures;
        if (shared.empty()) shared = textures;
        EXPECT_EQ(textures, shared);
        EXPECT_EQ(run(root, {L"validate", L"m", L"--no-catalog"}).output.find("texture"), std::string::npos);
    }
}

}  // namespace
}  // namespace qor::cli
