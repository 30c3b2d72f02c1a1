/*
 * Checks the number readers and writers of the console program. ParseNumber, ParseWholeNumber and
 * ParseNumberList turn argument text into values, or throw a cli::Error with kExitUsage, which
 * ErrorOf catches here. NumberText and PointJson turn values back into output text. Each test
 * pairs accepted inputs with their exact values, and refused inputs with their exact messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/CliNumbers.h"
#include "tests/cli/CliTestSupport.h"

namespace qor::cli {
namespace {

using test::ErrorOf;

TEST(ParseNumber, AcceptsWholeFiniteTextsOnly) {
    EXPECT_EQ(ParseNumber(L"12", "x"), 12.0);
    EXPECT_EQ(ParseNumber(L"-3.5", "x"), -3.5);
    EXPECT_EQ(ParseNumber(L"+1e3", "x"), 1000.0);
    // A leading space is accepted, yet "7 " below is refused for its trailing space, as are a
    // comma decimal, inf, nan and 1e999, which overflows a double.
    EXPECT_EQ(ParseNumber(L" 7", "x"), 7.0);
    for (const wchar_t* bad : {L"", L"7 ", L"1,5", L"abc", L"inf", L"nan", L"1e999", L"--2"}) {
        const Error error = ErrorOf([&] { ParseNumber(bad, "view x"); });
        EXPECT_EQ(error.message, "view x: '" + std::string(bad, bad + std::wcslen(bad)) + "' is not a number");
        EXPECT_EQ(error.exitCode, kExitUsage);
    }
}

TEST(ParseWholeNumber, Cases) {
    EXPECT_EQ(ParseWholeNumber(L"12", "--id"), 12);
    // Whole means no fraction once parsed, so 12.0 and 1e3 pass; 9e15 in either sign is the
    // largest magnitude these cases accept.
    EXPECT_EQ(ParseWholeNumber(L"12.0", "--id"), 12);
    EXPECT_EQ(ParseWholeNumber(L"1e3", "--id"), 1000);
    EXPECT_EQ(ParseWholeNumber(L" -5", "--id"), -5);
    EXPECT_EQ(ParseWholeNumber(L"9e15", "--id"), 9000000000000000LL);
    EXPECT_EQ(ParseWholeNumber(L"-9e15", "--id"), -9000000000000000LL);
    // 9000000000000001 has no fraction and fits a double exactly, so its refusal comes from the
    // size bound at 9e15, not from rounding.
    for (const wchar_t* notWhole : {L"12.5", L"1e16", L"9000000000000001"}) {
        const Error error = ErrorOf([&] { ParseWholeNumber(notWhole, "--id"); });
        EXPECT_EQ(error.message, "--id must be a whole number");
        EXPECT_EQ(error.exitCode, kExitUsage);
    }
    // Text that is not a number at all gets the not-a-number message rather than the whole-number
    // one.
    EXPECT_EQ(ErrorOf([] { ParseWholeNumber(L"12 ", "--id"); }).message, "--id: '12 ' is not a number");
    EXPECT_EQ(ErrorOf([] { ParseWholeNumber(L"nan", "--id"); }).message, "--id: 'nan' is not a number");
}

TEST(ParseNumberList, Cases) {
    EXPECT_EQ(ParseNumberList(L"512,480", 2, "--center X,Y"), (std::vector<double>{512, 480}));
    // One trailing comma is ignored, but an empty item between two commas is read as '' and
    // refused.
    EXPECT_EQ(ParseNumberList(L"512,480,", 2, "--center X,Y"), (std::vector<double>{512, 480}));
    EXPECT_EQ(ParseNumberList(L"1,2.5,-3", 3, "--near X,Y,R"), (std::vector<double>{1, 2.5, -3}));

    EXPECT_EQ(ErrorOf([] { ParseNumberList(L"512,,480", 2, "--center X,Y"); }).message,
              "--center X,Y: '' is not a number");
    // The label is the same in every row while the example follows the count: 2 gives 512,480, 3
    // gives 512,480,30, and both 1 and 4 give 0,0,256,256; empty text is a wrong count here, not a
    // bad number.
    const struct {
        const wchar_t* text;
        std::size_t count;
        const char* message;
    } wrongCounts[] = {
        {L"512", 2, "--center X,Y needs 2 comma separated numbers, for example 512,480"},
        {L"", 3, "--center X,Y needs 3 comma separated numbers, for example 512,480,30"},
        {L"1,2,3", 4, "--center X,Y needs 4 comma separated numbers, for example 0,0,256,256"},
        {L"1,2,3", 1, "--center X,Y needs 1 comma separated numbers, for example 0,0,256,256"},
    };
    for (const auto& c : wrongCounts) {
        const Error error = ErrorOf([&] { ParseNumberList(c.text, c.count, "--center X,Y"); });
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.exitCode, kExitUsage);
    }
}

TEST(NumberText, NineSignificantDigitsInTheShorterNotation) {
    const double pi = 3.14159265358979323846;
    // 1e9 prints as 1e+09 because that is shorter than 1000000000, while 1234567891 needs ten
    // digits and is cut to nine as 1.23456789e+09; the float literal is exact in binary, so its
    // eight digits all survive.
    const struct {
        double value;
        const wchar_t* text;
    } cases[] = {
        {51200, L"51200"},
        {0.5, L"0.5"},
        {-10 * pi / 180, L"-0.174532925"},
        {1e9, L"1e+09"},
        {123456789, L"123456789"},
        {1234567891, L"1.23456789e+09"},
        {0.0001, L"0.0001"},
        {0.00001, L"1e-05"},
        {-2, L"-2"},
        {51200.125f, L"51200.125"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

TEST(PointJson, RoundsToHundredthsHalvesAwayFromZero) {
    // -0.125 rounds away from zero to -0.13 and 12.345678 to 12.35; whole values are written
    // without decimals.
    EXPECT_EQ(PointJson(12.345678, -0.125).ToText(false), "{\"x\":12.35,\"y\":-0.13}");
    EXPECT_EQ(PointJson(3, 4).ToText(false), "{\"x\":3,\"y\":4}");
}

}  // namespace
}  // namespace qor::cli
