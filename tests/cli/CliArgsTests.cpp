/*
 * Checks the argument parser and the helpers that read its result. Words beginning with -- become
 * lower-cased options that take the next word or the text after '=', known flag and help spellings
 * become flags, and everything else stays a positional, in order. Errors carry a message and the
 * usage exit code.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/CliErrors.h"
#include "tests/cli/CliTestSupport.h"

namespace qor::cli {
namespace {

using Options = std::vector<std::pair<std::wstring, std::wstring>>;

using test::ErrorOf;

// Positionals keep their case, '--out=' gives an empty value, and an option takes the next word
// even when it looks like an option. -h and /? mean --help, but -H, --, -x and /h stay
// positionals, and a repeated option keeps every value in order.
TEST(ParseArguments, Cases) {
    const struct {
        std::vector<std::wstring> words;
        std::vector<std::wstring> positionals;
        Options options;
        std::set<std::wstring> flags;
    } cases[] = {
        {{L"INFO", L"Map", L"--Out=x"}, {L"INFO", L"Map"}, {{L"--out", L"x"}}, {}},
        {{L"export", L"--out="}, {L"export"}, {{L"--out", L""}}, {}},
        {{L"--out", L"--compact"}, {}, {{L"--out", L"--compact"}}, {}},
        {{L"--compact=1", L"--orbit=1"}, {}, {{L"--compact", L"1"}, {L"--orbit", L"1"}}, {}},
        {{L"--out", L"a=b", L"--DRY-RUN", L"--Help"}, {}, {{L"--out", L"a=b"}}, {L"--dry-run", L"--help"}},
        {{L"-h", L"x"}, {L"x"}, {}, {L"--help"}},
        {{L"/?"}, {}, {}, {L"--help"}},
        {{L"-H", L"--", L"-x", L"/h"}, {L"-H", L"--", L"-x", L"/h"}, {}, {}},
        {{L"render", L"--timeout", L"20", L"--timeout", L"30"},
         {L"render"},
         {{L"--timeout", L"20"}, {L"--timeout", L"30"}},
         {}},
    };
    for (const auto& c : cases) {
        const ParsedArgs args = ParseArguments(c.words);
        EXPECT_EQ(args.positionals, c.positionals) << c.words.front();
        EXPECT_EQ(args.options, c.options) << c.words.front();
        EXPECT_EQ(args.flags, c.flags) << c.words.front();
    }
}

TEST(ParseArguments, MissingValueNamesTheLowerCasedOption) {
    // The option is the last word, so there is no value to take.
    const Error error = ErrorOf([] { ParseArguments({L"info", L"map", L"--OUT"}); });
    EXPECT_EQ(error.message, "option --out needs a value");
    EXPECT_EQ(error.exitCode, kExitUsage);
}

TEST(ParsedArgs, LastValueWinsAndAllValuesKeepTheirOrder) {
    // --op and --timeout each appear twice, and --compact at the end is a flag, not an option.
    const ParsedArgs args =
        ParseArguments({L"edit", L"--op", L"a", L"--timeout", L"20", L"--op", L"b", L"--timeout", L"30", L"--compact"});
    EXPECT_EQ(args.OptionValue(L"--timeout"), L"30");
    EXPECT_EQ(args.OptionValue(L"--size", L"fallback"), L"fallback");
    EXPECT_EQ(args.OptionValues(L"--op"), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_TRUE(args.HasOption(L"--op"));
    EXPECT_FALSE(args.HasOption(L"--compact"));
    EXPECT_TRUE(args.HasFlag(L"--compact"));
    EXPECT_FALSE(args.HasFlag(L"--op"));
}

TEST(CheckCommandOptions, AcceptsGlobalAndListedNamesAndRejectsTheFirstOther) {
    const std::vector<std::wstring> allowed = {L"--out", L"--lowercase"};
    // --assets and --editor are accepted without being listed, as are the flags --compact and -h.
    EXPECT_NO_THROW(CheckCommandOptions(ParseArguments({L"export", L"--ASSETS", L"a", L"--editor", L"e", L"--out", L"o",
                                                        L"--lowercase", L"--compact", L"-h"}),
                                        allowed));

    // Options are looked at before flags, whatever their order on the command line.
    const Error error = ErrorOf([&] {
        CheckCommandOptions(ParseArguments({L"export", L"--dry-run", L"--size", L"1"}), allowed);
    });
    EXPECT_EQ(error.message, "unknown option --size for this command (see DivozeCli help)");
    EXPECT_EQ(error.exitCode, kExitUsage);

    // --rescan parses as a flag here, and an unlisted flag gets the same unknown-option message.
    const Error rescan = ErrorOf([&] { CheckCommandOptions(ParseArguments({L"export", L"--rescan"}), allowed); });
    EXPECT_EQ(rescan.message, "unknown option --rescan for this command (see DivozeCli help)");
}

TEST(RequirePositional, GivesTheWordOrNamesThePlaceholder) {
    const ParsedArgs args = ParseArguments({L"info", L"Map A"});
    // Index 0 is the command word, so 1 is the first argument after it and 2 is past the end.
    EXPECT_EQ(RequirePositional(args, 1, "<map>"), L"Map A");
    const Error error = ErrorOf([&] { RequirePositional(args, 2, "<id>"); });
    EXPECT_EQ(error.message, "missing <id> (see DivozeCli help)");
    EXPECT_EQ(error.exitCode, kExitUsage);
}

}  // namespace
}  // namespace qor::cli
