/*
 * Checks the wide-text helpers: ASCII-only case folding, UTF-8 conversion both ways with U+FFFD
 * for input that cannot convert, trimming of blanks and one outer quote pair, and case-blind
 * comparison ordered by unsigned code units.
 */
#include <gtest/gtest.h>

#include <string>

#include "assets/WideText.h"

namespace qor {
namespace {

TEST(WideText, ToLowerCaseFoldsOnlyAsciiLetters) { EXPECT_EQ(ToLowerCase(L"\u00C4BC_xYz[@]"), L"\u00C4bc_xyz[@]"); }

TEST(WideText, Utf8RoundTripAndReplacementCharacters) {
    EXPECT_EQ(Utf8ToWide(""), L"");
    EXPECT_EQ(WideToUtf8(L""), "");
    EXPECT_EQ(Utf8ToWide("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC"), L"Gr\u00FC\u00DF \u20AC");
    EXPECT_EQ(WideToUtf8(L"Gr\u00FC\u00DF \u20AC"), "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC");
    EXPECT_EQ(Utf8ToWide("a\xFF"
                         "b"),
              L"a\uFFFDb");
    // A lone high surrogate (0xD800) has no UTF-8 form, so it comes out as the three-byte
    // replacement character.
    EXPECT_EQ(WideToUtf8(std::wstring(L"a") + wchar_t(0xD800) + L"b"),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(WideText, TrimQuotedValue) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  \"tree\\oak.spt\" \r\n", "tree\\oak.spt"},
        {"\t plain \t", "plain"},
        {"\"a\"b\"", "a\"b"},  // only the outer pair goes
        {"\"\"", ""},
        {"\"", "\""},
        {"\"open", "\"open"},
        {" \r\n\t", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TrimQuotedValue(c.in), c.out) << c.in;
}

TEST(WideText, CompareIgnoringAsciiCaseUsesUnsignedCodeUnits) {
    EXPECT_LT(CompareIgnoringAsciiCase(L"a_b", L"aab"), 0);
    // Folding goes to lower case: '_' (0x5F) stays below 'a' (0x61), whereas folding to upper
    // would put it above 'A' (0x41).
    EXPECT_LT(CompareIgnoringAsciiCase(L"A_B", L"aab"), 0);
    EXPECT_EQ(CompareIgnoringAsciiCase(L"Tree", L"tREE"), 0);
    EXPECT_LT(CompareIgnoringAsciiCase(L"ab", L"abc"), 0);
    EXPECT_GT(CompareIgnoringAsciiCase(L"\u00E4", L"\u00C4"), 0);  // not folded
    // U+FF21 (65313) is above 'z' (122) as an unsigned unit, so it sorts after.
    EXPECT_GT(CompareIgnoringAsciiCase(L"\uFF21", L"z"), 0);
}

}  // namespace
}  // namespace qor
