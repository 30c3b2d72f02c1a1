// Runs the real DivozeCli.exe and checks what a script sees: the bytes on standard output
// and the exit code.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli/CliText.h"
#include "cli/HelpText.h"
#include "core/FileIo.h"
#include "demo/DemoAssetRoot.h"
#include "tests/cli/CliFixtures.h"
#include "tests/support/ConsoleRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestShare.h"

namespace qor::cli {
namespace {

using ProgramRun = qor::test::ConsoleRun;

// DIVOZE_CLI_EXE is the build location of the program, turned into a Windows path.
std::wstring ProgramPath() { return qor::test::WindowsBuildPath(DIVOZE_CLI_EXE); }

// Each run gets a fresh temporary folder, which lives only as long as this call and is passed to
// RunConsoleProgram as the output folder. The result holds the exit code and the captured standard
// output.
ProgramRun RunProgram(const std::vector<std::wstring>& words) {
    const qor::test::TempFolder output;
    return qor::test::RunConsoleProgram(ProgramPath(), words, output.Path());
}

// Standard output stays in text mode, so every line feed arrives as CR LF.
std::string AsPrinted(const std::string& text) {
    std::string printed;
    for (char c : text) {
        // A CR is put before each LF, so "a\nb" becomes "a\r\nb"; a CR already in the text is
        // kept, so "\r\n" would come out as "\r\r\n".
        if (c == '\n') printed += '\r';
        printed += c;
    }
    return printed;
}

// The same compact error object as the in-process tests, in the form it takes after text-mode
// printing.
std::string ErrorJson(const std::string& message) {
    return AsPrinted("{\"ok\":false,\"error\":\"" + message + "\"}\n");
}

const std::string kHelp = AsPrinted(std::string("Divoze Map Editor CLI 0.5.19\n\n") + kHelpText);

// The real program keeps the dispatcher's exit codes: 1 for a bare run, 0 for help, and 0 when
// --help follows a command even with an unknown option before it.
TEST(DivozeCliProgram, HelpAndItsExitCodes) {
    const ProgramRun bare = RunProgram({});
    EXPECT_EQ(bare.exitCode, 1u);
    EXPECT_EQ(bare.output, kHelp);

    const ProgramRun help = RunProgram({L"help"});
    EXPECT_EQ(help.exitCode, 0u);
    EXPECT_EQ(help.output, kHelp);

    const ProgramRun commandHelp = RunProgram({L"export", L"--bogus", L"x", L"--help"});
    EXPECT_EQ(commandHelp.exitCode, 0u);
    EXPECT_EQ(commandHelp.output, kHelp);
}

// The umlaut case checks that a non-ASCII command word reaches the program as UTF-16 and is
// printed back as UTF-8 bytes (C3 BC). A --compact after the repeated --timeout does not change
// the single-line error form.
TEST(DivozeCliProgram, FailuresPrintOneErrorObject) {
    const struct {
        std::vector<std::wstring> words;
        DWORD exitCode;
        std::string message;
    } cases[] = {
        {{L"Info2"}, 1, "unknown command 'info2'. Run 'DivozeCli help' for the list of commands."},
        {{L"maps", L"--out", L"x"}, 1, "unknown option --out for this command (see DivozeCli help)"},
        {{L"--out"}, 1, "option --out needs a value"},
        {{L"render", L"map", L"--timeout", L"20", L"--timeout", L"30", L"--compact"},
         2,
         "map not found: map (give the map folder or a name listed by 'DivozeCli maps')"},
        {{L"unbekannt-\u00FC"},
         1,
         "unknown command 'unbekannt-\xC3\xBC'. Run 'DivozeCli help' for the list of commands."},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunProgram(c.words);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_EQ(run.output, ErrorJson(c.message));
    }
}

// The default editor and the user files are next to the program that runs, not the caller.
TEST(DivozeCliProgram, VersionNamesThePathsBesideTheProgram) {
    const qor::test::TempFolder temp;
    const std::wstring program = ProgramPath();
    // The program's folder is everything before the last backslash of its path; the editor, the
    // user files and the projects folder are all expected there.
    const std::wstring folder = program.substr(0, program.find_last_of(L'\\'));
    const std::wstring editor = folder + L"\\DivozeMapEditor.exe";
    const ProgramRun run = RunProgram({L"version", L"--assets", temp.Path(), L"--compact"});
    EXPECT_EQ(run.exitCode, 0u);
    // editor_found is read from the file system, so the test holds whether or not an editor was
    // built beside the program. The fresh temp folder holds no asset root, so asset_root_found is
    // false.
    EXPECT_EQ(run.output, AsPrinted("{\"ok\":true,\"version\":\"0.5.19\",\"editor\":" + test::JsonString(editor) +
                                    ",\"editor_found\":" + (qor::IsRegularFile(editor) ? "true" : "false") +
                                    ",\"asset_root\":" + test::JsonString(temp.Path()) +
                                    ",\"asset_root_found\":false,\"user_files\":" + test::JsonString(folder) +
                                    ",\"projects\":" + test::JsonString(folder + L"\\projects") + "}\n"));
}

// What a new user sees first: the demo root's maps listed and summarised with object names.
TEST(DivozeCliProgram, MapsAndInfoOnTheDemoRoot) {
    const qor::test::TempFolder temp;
    const std::wstring root = temp / L"vira work";
    std::wstring message;
    ASSERT_TRUE(WriteDemoAssetRoot(root, message));
    // The fake editor sets the editor folder, where the run must leave DivozeAssetCache.tsv.
    const std::wstring editor = test::WriteFakeEditor(temp / L"editor");
    const std::vector<std::wstring> paths = {L"--assets", root, L"--editor", editor, L"--compact"};
    // Appends the same root, editor and --compact after the command words of each run.
    auto words = [&paths](std::vector<std::wstring> command) {
        command.insert(command.end(), paths.begin(), paths.end());
        return command;
    };

    const ProgramRun maps = RunProgram(words({L"maps"}));
    EXPECT_EQ(maps.exitCode, 0u);
    const std::string island = "{\"name\":\"demo_island\",\"sectors\":\"1x1\",\"project\":false,\"path\":" +
                               test::JsonString(root + L"\\demo_island") + "}";
    const std::string valley = "{\"name\":\"demo_valley\",\"sectors\":\"2x2\",\"project\":false,\"path\":" +
                               test::JsonString(root + L"\\demo_valley") + "}";
    // The whole maps line is compared, so the order demo_island then demo_valley and the order of
    // members are both fixed.
    EXPECT_EQ(maps.output, AsPrinted("{\"ok\":true,\"asset_root\":" + test::JsonString(root) +
                                     ",\"count\":2,\"maps\":[" + island + "," + valley + "]}\n"));

    const ProgramRun info = RunProgram(words({L"info", L"demo_valley"}));
    EXPECT_EQ(info.exitCode, 0u) << info.output;
    // rfind at position 0 can only match at the start, so this checks that the output begins with
    // this prefix.
    EXPECT_EQ(info.output.rfind("{\"ok\":true,\"map\":\"demo_valley\",", 0), 0u) << info.output;
    EXPECT_NE(info.output.find("\"present_sectors\":4,"), std::string::npos) << info.output;
    EXPECT_EQ(info.output.find("\"missing\":true"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("\"issues\":[]}"), std::string::npos) << info.output;
    // Each of the three demo property ids must show up with a count, and no count may be zero.
    for (const std::uint32_t id : {kDemoHouseId, kDemoPineId, kDemoCampfireId}) {
        EXPECT_NE(info.output.find("{\"id\":" + std::to_string(id) + ",\"count\":"), std::string::npos) << id;
    }
    EXPECT_EQ(info.output.find("\"count\":0"), std::string::npos);
    EXPECT_TRUE(qor::IsRegularFile(temp / L"editor\\DivozeAssetCache.tsv"));
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // scanned again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The export's folder is named after the time it was made.
void ReplaceExportFolderName(std::string& text) {
    // After each prefix, overwrites as many characters as the sample stamp has (15) with "<time>".
    // The next search starts one past the prefix.
    const std::string name = "demo_valley_export_";
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        text.replace(at + name.size(), std::string("20261216-091051").size(), "<time>");
    }
}

// Every file of the one export folder in `out`, by its path below that folder, with its bytes;
// the paths of the run in the texts replaced.
std::map<std::wstring, std::string> ExportedFiles(const std::wstring& out,
                                                  const std::function<void(std::string&)>& normalise) {
    // Every entry directly in `out` is taken as an export folder and walked with error codes, so a
    // missing `out` gives an empty map instead of an exception. Keys are relative to their export
    // folder.
    std::map<std::wstring, std::string> files;
    std::error_code ec;
    for (const auto& exportFolder : std::filesystem::directory_iterator(out, ec)) {
        for (auto it = std::filesystem::recursive_directory_iterator(exportFolder.path(), ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            std::string bytes = qor::test::ReadFileBytes(it->path().wstring());
            // Paths of the run are replaced before the bytes are stored, so the local and network
            // exports can be compared byte for byte.
            normalise(bytes);
            files[std::filesystem::relative(it->path(), exportFolder.path()).wstring()] = bytes;
        }
    }
    return files;
}

// A map maker's asset root on a file server works as the same folder under a drive letter:
// the object library, validation and the export see the same files.
TEST(DivozeCliOnAShare, TheDemoRootOnAShareWorksAsUnderADriveLetter) {
    // The test is skipped when no share is open. Local() and Network() name one folder, by drive
    // letter and by share path.
    std::optional<qor::test::TestShare> share = qor::test::TestShare::Open();
    if (!share) GTEST_SKIP() << "no test share";
    std::wstring message;
    ASSERT_TRUE(WriteDemoAssetRoot(share->Local() + L"\\vira work", message));
    const qor::test::TempFolder temp;

    struct Outputs {
        std::vector<std::string> printed;
        std::map<std::wstring, std::string> exported;
    };
    // Runs the same five commands on one root, each root with its own editor and output folder. It
    // returns the normalised printed outputs and the exported files.
    auto runAll = [&](const std::wstring& root, const std::wstring& name) {
        // Each root has its own user files, so that no object library is shared between them.
        const std::wstring editor = test::WriteFakeEditor(temp / (name + L"-editor"));
        const std::wstring out = temp / (name + L"-out");
        Outputs outputs;
        // The root, the output folder and the editor folder as the texts of a run name them.
        auto normalise = [&](std::string& text) {
            // Each path is replaced both in its JSON-escaped form (JsonString without its quotes)
            // and as raw UTF-8, since a path can appear in either form.
            for (const auto& [path, placeholder] : {std::pair{root, "<root>"}, {out, "<out>"}, {editor, "<editor>"}}) {
                const std::string json = test::JsonString(path);
                ReplaceAll(text, json.substr(1, json.size() - 2), placeholder);
                ReplaceAll(text, Utf8FromWide(path), placeholder);
            }
            ReplaceExportFolderName(text);
        };
        const std::vector<std::vector<std::wstring>> commands = {
            {L"assets", L"rescan"},
            {L"assets", L"types"},
            {L"validate", L"demo_valley"},
            {L"info", L"demo_valley"},
            {L"export", L"demo_valley", L"--out", out},
        };
        // `words` is a copy, so appending the shared options leaves `commands` unchanged.
        for (std::vector<std::wstring> words : commands) {
            words.insert(words.end(), {L"--assets", root, L"--editor", editor, L"--compact"});
            const ProgramRun run = RunProgram(words);
            EXPECT_EQ(run.exitCode, 0u) << run.output;
            std::string printed = run.output;
            normalise(printed);
            outputs.printed.push_back(printed);
        }
        outputs.exported = ExportedFiles(out, normalise);
        return outputs;
    };
    const Outputs local = runAll(share->Local() + L"\\vira work", L"local");
    const Outputs network = runAll(share->Network() + L"\\vira work", L"network");

    // printed[1] is "assets types" and printed[4] is the export. The demo root must give a total
    // of 7 and more than ten exported files, so an empty result cannot pass the comparisons below.
    EXPECT_NE(local.printed[1].find("\"total\":7"), std::string::npos) << local.printed[1];
    EXPECT_NE(local.printed[4].find("\"ok\":true"), std::string::npos) << local.printed[4];
    EXPECT_GT(local.exported.size(), 10u);
    // After normalisation, the run through the share must print byte for byte what the local run
    // printed, command by command.
    for (std::size_t i = 0; i < local.printed.size(); ++i) EXPECT_EQ(network.printed[i], local.printed[i]);
    EXPECT_EQ(network.exported.size(), local.exported.size());
    // Each local file must exist in the network export with the same bytes; together with the size
    // check, the two sets of files are equal.
    for (const auto& [name, bytes] : local.exported) {
        const auto found = network.exported.find(name);
        if (found == network.exported.end()) {
            ADD_FAILURE() << "not exported from the share: " << Utf8FromWide(name);
        } else {
            EXPECT_EQ(found->second, bytes) << Utf8FromWide(name);
        }
    }
}

}  // namespace
}  // namespace qor::cli
