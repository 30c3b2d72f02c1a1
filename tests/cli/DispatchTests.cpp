/*
 * Checks the in-process dispatcher that turns command-line words into an exit code and the exact
 * text it writes, along with the help text and the command table it relies on. Each test calls
 * Dispatch, which keeps DispatchCommand's return value and its output together, and compares the
 * bytes against kHelp or an ErrorJson expectation. The cases cover help words anywhere in the
 * list, unknown commands and options, the lowercased command word in messages, lone UTF-16
 * surrogates printed as U+FFFD, indentation of long errors and the switch to English.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/CommandTable.h"
#include "cli/Dispatch.h"
#include "cli/HelpText.h"
#include "core/Translation.h"

namespace qor::cli {
namespace {

// Result of one in-process run: the code DispatchCommand returns and the text it wrote into
// `output` through its reference parameter.
struct DispatchRun {
    std::int32_t exitCode;
    std::string output;
};

// Starts from a value-initialised run, so `output` is empty before DispatchCommand writes to it.
DispatchRun Dispatch(const std::vector<std::wstring>& words) {
    DispatchRun run{};
    run.exitCode = DispatchCommand(words, run.output);
    return run;
}

// The compact error object with its line feed. `message` is pasted in unescaped, so callers pass
// it as it must appear inside the JSON string; that is why the assets case writes the doubled
// backslash itself.
std::string ErrorJson(const std::string& message) { return "{\"ok\":false,\"error\":\"" + message + "\"}\n"; }

// Every help print is the banner line, a blank line, then kHelpText; all help cases compare
// against this exact string.
const std::string kHelp = std::string("Divoze Map Editor CLI 0.5.19\n\n") + kHelpText;

TEST(HelpText, HasItsLinesAndSections) {
    const std::string help = kHelpText;
    // Counting line feeds pins the size of the help, so adding or removing a help line means
    // changing 86 here.
    EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 86);
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.back(), '\n');
    EXPECT_NE(help.find("Exit code: 0 ok, 1 wrong usage, 2 failed (nothing was saved), 3 editor job failed.\n"),
              std::string::npos);
    // The environment variable wins over the settings file, so the help must name it.
    EXPECT_NE(help.find("default: DIVOZE_ASSETS, then MapRoot of DivozeMapEditor.ini"), std::string::npos);
    // Each heading must start a line and follow the one before it, so each search resumes at the
    // last match. A missing heading sets `previous` to npos, so every later search fails as well.
    std::size_t previous = 0;
    for (const char* section : {"UNITS AND AXES", "GLOBAL OPTIONS", "READ", "ASSETS", "EDIT", "NEW MAP AND OUTPUT",
                                "PICTURES AND BAKING", "AI AGENT WORKFLOW", "EXAMPLES"}) {
        const std::size_t at = help.find(std::string("\n") + section, previous);
        EXPECT_NE(at, std::string::npos) << section;
        previous = at;
    }
}

// With no words, or only global options, the help is printed with exit code 1 (wrong usage). An
// explicit help word in any case, or -h, --help or /?, gives 0. A help flag after a command wins
// even over an unknown option or an unknown command.
TEST(DispatchCommand, HelpRules) {
    const struct {
        std::vector<std::wstring> words;
        std::int32_t exitCode;
    } cases[] = {
        {{}, 1},
        {{L"--compact"}, 1},
        {{L"--assets", L"D:\\x"}, 1},
        {{L"help"}, 0},
        {{L"HELP"}, 0},
        {{L"--help"}, 0},
        {{L"-h"}, 0},
        {{L"/?"}, 0},
        {{L"info", L"map", L"--help"}, 0},
        {{L"info", L"-h", L"--bogus", L"x"}, 0},
        {{L"nonsense", L"-h"}, 0},
    };
    for (const auto& c : cases) {
        const DispatchRun run = Dispatch(c.words);
        // The word count is the only label that tells which case failed.
        EXPECT_EQ(run.exitCode, c.exitCode) << c.words.size();
        EXPECT_EQ(run.output, kHelp);
    }
}

// Every failure prints exactly one error object. Exit 1 here comes from parsing or lookup: a
// missing option value, an unknown command or an unknown option. Exit 2 comes from a run that
// parsed but then could not find its map or library. Command words are lowercased in messages
// (Info2 becomes info2), and a repeated --timeout gets past parsing.
TEST(DispatchCommand, ErrorsBecomeOneObjectWithTheirExitCode) {
    const struct {
        std::vector<std::wstring> words;
        std::int32_t exitCode;
        std::string output;
    } cases[] = {
        {{L"--out"}, 1, ErrorJson("option --out needs a value")},
        {{L"Info2", L"map"}, 1, ErrorJson("unknown command 'info2'. Run 'DivozeCli help' for the list of commands.")},
        {{L"version", L"--near", L"1,2,3"},
         1,
         ErrorJson("unknown option --near for this command (see DivozeCli help)")},
        {{L"validate", L"m", L"--rescan"},
         1,
         ErrorJson("unknown option --rescan for this command (see DivozeCli help)")},
        {{L"INFO", L"map", L"--no-catalog", L"--assets", L"a", L"--editor", L"e"},
         2,
         ErrorJson("map not found: map (give the map folder or a name listed by 'DivozeCli maps')")},
        {{L"render", L"m", L"--orbit=1", L"--timeout", L"20", L"--timeout", L"30"},
         2,
         ErrorJson("map not found: m (give the map folder or a name listed by 'DivozeCli maps')")},
        // assets checks the options of its action itself.
        {{L"assets", L"search", L"--type", L"tree", L"--assets", L"nowhere"},
         2,
         ErrorJson("object library not found: nowhere\\\\property (set --assets to your vira work folder)")},
        {{L""}, 1, ErrorJson("unknown command ''. Run 'DivozeCli help' for the list of commands.")},
        // An unpaired surrogate comes out as U+FFFD, so the output stays valid UTF-8.
        {{std::wstring(1, wchar_t(0xDC00)) + L"X"},
         1,
         ErrorJson("unknown command '\xEF\xBF\xBDx'. Run 'DivozeCli help' for the list of commands.")},
        {{L"version", std::wstring(L"--a") + wchar_t(0xD800)}, 1, ErrorJson("option --a\xEF\xBF\xBD needs a value")},
    };
    for (const auto& c : cases) {
        const DispatchRun run = Dispatch(c.words);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.output;
        EXPECT_EQ(run.output, c.output);
    }
}

// A message of 300 characters or more is printed as indented JSON, one member per line. --compact
// after the command brings back the single line.
TEST(DispatchCommand, LongErrorsAreIndentedUnlessCompact) {
    const std::wstring longWord(300, L'x');
    const std::string message =
        "unknown command '" + std::string(300, 'x') + "'. Run 'DivozeCli help' for the list of commands.";
    EXPECT_EQ(Dispatch({longWord}).output, "{\n  \"ok\": false,\n  \"error\": \"" + message + "\"\n}\n");
    EXPECT_EQ(Dispatch({longWord, L"--compact"}).output, ErrorJson(message));
    // A parser error comes before --compact is known, so it stays indented.
    const std::wstring longOption = L"--" + longWord;
    const std::string parserMessage = "option --" + std::string(300, 'x') + " needs a value";
    EXPECT_EQ(Dispatch({L"--compact", longOption}).output,
              "{\n  \"ok\": false,\n  \"error\": \"" + parserMessage + "\"\n}\n");
}

// The language is set to "de" first; after a dispatch the current language must be "en", so
// messages compared in these tests do not depend on earlier state.
TEST(DispatchCommand, SelectsEnglish) {
    ASSERT_TRUE(SetLanguage(L"de"));
    Dispatch({L"version"});
    EXPECT_STREQ(CurrentLanguageCode(), L"en");
}

// The table keeps exactly this order. FindCommand matches the word exactly, so "EDIT" finds
// nothing, although dispatch accepts INFO. AssetsActionOptions gives nullptr for an unknown action
// and an empty list for an action without options.
TEST(CommandTable, EveryCommandWithItsOptions) {
    std::vector<std::wstring> words;
    for (const CommandEntry& entry : CommandTable()) words.push_back(entry.word);
    EXPECT_EQ(words, (std::vector<std::wstring>{L"version", L"maps", L"info", L"objects", L"probe", L"grid",
                                                L"validate", L"assets", L"edit", L"create", L"export", L"server-attr",
                                                L"dds", L"render", L"render-asset", L"bake-shadows", L"minimaps"}));
    ASSERT_NE(FindCommand(L"edit"), nullptr);
    EXPECT_EQ(FindCommand(L"edit")->options,
              (std::vector<std::wstring>{L"--op", L"--ops", L"--dry-run", L"--no-catalog"}));
    EXPECT_EQ(FindCommand(L"EDIT"), nullptr);
    ASSERT_NE(AssetsActionOptions(L"search"), nullptr);
    EXPECT_EQ(*AssetsActionOptions(L"search"), (std::vector<std::wstring>{L"--type", L"--limit"}));
    EXPECT_TRUE(AssetsActionOptions(L"rescan")->empty());
    EXPECT_EQ(AssetsActionOptions(L"delete"), nullptr);
}

}  // namespace
}  // namespace qor::cli
