/*
 * Checks ParseEditOperation and the EditOperation queries on its result. Parsing lower-cases the
 * operation word and setting keys but keeps values as typed. It sorts key=value words into
 * settings or flags and keeps the original text unchanged. CheckShape then refuses wrong value
 * counts and unknown keys or flags, and the number readers turn settings into doubles. Every
 * refusal in these tests carries kExitUsage.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/CliErrors.h"
#include "cli/EditOperation.h"
#include "tests/cli/CliTestSupport.h"

namespace qor::cli {
namespace {

using test::ErrorOf;

// square=0 leaves neither a flag nor a setting, while square=YES, a bare SQUARE and erase=true
// each become a flag. A key given twice keeps its later value, radius 8, and leading and trailing
// spaces and tabs are dropped.
TEST(ParseEditOperation, SplitsWordValuesSettingsAndFlags) {
    const struct {
        std::wstring text;
        std::wstring word;
        std::vector<std::wstring> values;
        std::map<std::wstring, std::wstring> settings;
        std::set<std::wstring> flags;
    } cases[] = {
        // Word and keys ignore case; values keep theirs.
        {L"RAISE 10 10 RADIUS=5 Amount=2", L"raise", {L"10", L"10"}, {{L"amount", L"2"}, {L"radius", L"5"}}, {}},
        {L"texture-add Terrain/Grass.DDS", L"texture-add", {L"Terrain/Grass.DDS"}, {}, {}},
        {L"paint 1 10 10 radius=5 square=0", L"paint", {L"1", L"10", L"10"}, {{L"radius", L"5"}}, {}},
        {L"paint 1 10 10 square=YES", L"paint", {L"1", L"10", L"10"}, {}, {L"square"}},
        {L"paint 1 10 10 SQUARE", L"paint", {L"1", L"10", L"10"}, {}, {L"square"}},
        {L"attr block 1 2 erase=true Hard=1", L"attr", {L"block", L"1", L"2"}, {}, {L"erase", L"hard"}},
        // A false value never takes back a flag given earlier.
        {L"flatten 1 2 hard hard=no", L"flatten", {L"1", L"2"}, {}, {L"hard"}},
        {L"raise 1 2 radius=5 radius=8", L"raise", {L"1", L"2"}, {{L"radius", L"8"}}, {}},
        // Quoted words are values, whatever they look like.
        {L"paint \"square\" 1", L"paint", {L"square", L"1"}, {}, {}},
        {L"environment \"my env=1.msenv\"", L"environment", {L"my env=1.msenv"}, {}, {}},
        {L"x key=\"a b\"", L"x", {L"key=a b"}, {}, {}},
        {L"x \"\"", L"x", {L""}, {}, {}},
        {L"\"FLATTEN\" 1", L"flatten", {L"1"}, {}, {}},
        // Only a leading "=" keeps a word a value; the first "=" splits the rest.
        {L"add =5 1", L"add", {L"=5", L"1"}, {}, {}},
        {L"x a=b=c Key=", L"x", {}, {{L"a", L"b=c"}, {L"key", L""}}, {}},
        {L"  move\t last \t 3 4 ", L"move", {L"last", L"3", L"4"}, {}, {}},
    };
    for (const auto& c : cases) {
        const EditOperation operation = ParseEditOperation(c.text);
        // text keeps the input exactly, with spacing and case included.
        EXPECT_EQ(operation.text, c.text);
        EXPECT_EQ(operation.word, c.word) << operation.text;
        EXPECT_EQ(operation.values, c.values) << operation.text;
        EXPECT_EQ(operation.settings, c.settings) << operation.text;
        EXPECT_EQ(operation.flags, c.flags) << operation.text;
    }
}

// Whitespace-only text counts as empty. An open quote repeats the whole text in the message, with
// non-ASCII letters written as UTF-8.
TEST(ParseEditOperation, RefusesEmptyTextsAndOpenQuotes) {
    const struct {
        std::wstring text;
        std::string message;
    } cases[] = {
        {L"", "empty operation"},
        {L"   \t ", "empty operation"},
        {L"add \"10 10", "missing closing quote in: add \"10 10"},
        {L"environment \"\xE4rger.msenv", "missing closing quote in: environment \"\xC3\xA4rger.msenv"},
    };
    for (const auto& c : cases) {
        const Error error = ErrorOf([&] { ParseEditOperation(c.text); });
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.exitCode, kExitUsage);
    }
}

// The two 2s bound the value count, so only exactly two values pass.
TEST(EditOperation, CheckShape) {
    const std::vector<std::wstring> keys = {L"radius", L"amount"};
    const std::vector<std::wstring> flags = {L"square"};
    const struct {
        std::wstring text;
        std::string message;  // empty: accepted
    } cases[] = {
        {L"raise 1 2 radius=5 amount=1 square", ""},
        {L"raise 1 2", ""},
        {L"raise 1", "raise: wrong number of values (see DivozeCli help)"},
        {L"raise 1 2 3", "raise: wrong number of values (see DivozeCli help)"},
        // A quoted flag word is a value and counts.
        {L"raise 1 2 \"square\"", "raise: wrong number of values (see DivozeCli help)"},
        // Keys are checked in key order, after the values.
        {L"RAISE 1 2 Zeta=1 Level=2", "raise: unknown setting level="},
        {L"raise 1 2 hard", "raise: unknown word hard"},
        {L"raise 1 2 ERASE=yes hard", "raise: unknown word erase"},
        // A false flag setting adds nothing to refuse.
        {L"raise 1 2 hard=0", ""},
    };
    // Unknown keys and flags are each reported in sorted order, so level comes before zeta and
    // erase before hard.
    for (const auto& c : cases) {
        const EditOperation operation = ParseEditOperation(c.text);
        if (c.message.empty()) {
            // Accepted shapes must not throw at all.
            EXPECT_NO_THROW(operation.CheckShape(2, 2, keys, flags)) << operation.text;
            continue;
        }
        const Error error = ErrorOf([&] { operation.CheckShape(2, 2, keys, flags); });
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.exitCode, kExitUsage);
    }
}

TEST(EditOperation, ReadsSettings) {
    // 1e1 reads as 10, and empty= keeps its key with an empty value.
    const EditOperation operation = ParseEditOperation(L"flatten 1 2 Radius=1e1 height=-3.5 strength=abc empty= hard");
    EXPECT_TRUE(operation.HasSetting(L"radius"));
    EXPECT_TRUE(operation.HasSetting(L"empty"));
    // Keys are stored lower-case, so this mixed-case lookup misses.
    EXPECT_FALSE(operation.HasSetting(L"Radius"));
    EXPECT_TRUE(operation.HasFlag(L"hard"));
    EXPECT_FALSE(operation.HasFlag(L"square"));
    EXPECT_EQ(operation.NumberSetting(L"radius", 0), 10.0);
    EXPECT_EQ(operation.RequiredNumber(L"height"), -3.5);
    // An absent key yields the given default.
    EXPECT_EQ(operation.NumberSetting(L"amount", 7), 7.0);

    // Both readers refuse a non-number or an empty value, and only RequiredNumber refuses a
    // missing key, naming the operation word.
    const struct {
        std::wstring key;
        bool required;
        std::string message;
    } failures[] = {
        {L"strength", false, "strength: 'abc' is not a number"},
        {L"empty", true, "empty: '' is not a number"},
        {L"amount", true, "flatten needs amount=..."},
    };
    for (const auto& f : failures) {
        const Error error = ErrorOf([&] {
            // NumberSetting has a default, so only the required reader can fail on a missing key.
            if (f.required) {
                operation.RequiredNumber(f.key);
            } else {
                operation.NumberSetting(f.key, 0);
            }
        });
        EXPECT_EQ(error.message, f.message);
        EXPECT_EQ(error.exitCode, kExitUsage);
    }
}

}  // namespace
}  // namespace qor::cli
