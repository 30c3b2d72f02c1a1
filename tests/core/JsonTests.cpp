/*
 * Tests the JSON writer: how AppendJsonNumber and AppendJsonString render numbers and strings, how
 * the JsonValue factories and Set build values, and how ToText and Serialize lay values out,
 * compact or pretty. Small helpers build numbers, strings, raw values, arrays and objects from
 * initializer lists, so each case reads like the JSON it should produce. The pretty cases fix the
 * byte limits below which a container stays on one line. Their padding puts the compact text
 * exactly on a limit or one byte past it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/Json.h"

namespace qor {
namespace {

JsonValue Num(double value) { return JsonValue::FromNumber(value); }
JsonValue Str(std::string value) { return JsonValue::FromText(std::move(value)); }

// Raw values carry ready JSON text that the writer copies unchanged; an empty text writes null.
JsonValue Raw(std::string text) {
    JsonValue v;
    v.kind = JsonKind::Raw;
    v.text = std::move(text);
    return v;
}

JsonValue Arr(std::initializer_list<JsonValue> items) {
    JsonValue v = JsonValue::MakeArray();
    for (const JsonValue& item : items) v.Push(item);
    return v;
}

JsonValue Obj(std::initializer_list<std::pair<const char*, JsonValue>> members) {
    JsonValue v = JsonValue::MakeObject();
    for (const auto& member : members) v.Set(member.first, member.second);
    return v;
}

// Holds the numbers 1 to count. In the layout cases, 8 versus 9 items decides which one-line limit
// an object gets.
JsonValue Numbers(int count) {
    JsonValue v = JsonValue::MakeArray();
    for (int i = 1; i <= count; ++i) v.Push(Num(i));
    return v;
}

// Filler of exact length, used to put a compact size on a limit.
std::string Pad(size_t length) { return std::string(length, 'x'); }

std::string NumberText(double value) {
    std::string out;
    AppendJsonNumber(out, value);
    return out;
}

// Non-integers are rounded to three decimals with trailing zeros dropped, so 1.0004 gives 1 and
// -0.0004 gives 0 without a sign. Large integers such as 1e20 are written in full, never with an
// exponent, and infinities and NaN become null.
TEST(JsonNumber, WritesIntegersExactlyAndOtherwiseAtMostThreeDecimals) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {5, "5"},
        {-3, "-3"},
        {2.5, "2.5"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {2.25, "2.25"},
        {1.0004, "1"},
        {-0.0004, "0"},
        {-0.0, "0"},
        {-0.5, "-0.5"},
        {1234567.891, "1234567.891"},
        {4294967295.0, "4294967295"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1000000000000000"},
        {1e15 + 0.5, "1000000000000000.5"},
        {1e20, "100000000000000000000"},
        {-1e20, "-100000000000000000000"},
        {inf, "null"},
        {-inf, "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText(c.value), c.text) << "value " << c.value;
    }
}

TEST(JsonNumber, LargestDoubleIsWrittenInFullWithoutDecimalPoint) {
    // The largest double, about 1.8e308, has 309 integer digits, all written out with no exponent
    // or point.
    const std::string text = NumberText(std::numeric_limits<double>::max());
    EXPECT_EQ(text.size(), 309u);
    EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(text.substr(0, 6), "179769");
}

TEST(JsonNumber, DecimalCommaLocaleStillWritesPoint) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because the pointer setlocale returns may be overwritten by the next
    // call.
    const std::string saved = previous ? previous : "C";
    // Tries the Windows form and then the BCP-47 form of a German locale with a decimal comma; the
    // test is skipped if neither exists.
    if (!std::setlocale(LC_NUMERIC, "German_Germany.1252") && !std::setlocale(LC_NUMERIC, "de-DE")) {
        GTEST_SKIP() << "no German locale available";
    }
    const std::string text = NumberText(2.5);
    // Restored before checking, so later tests run in the previous locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, "2.5");
}

TEST(JsonString, EscapesControlBytesQuoteAndBackslashOnly) {
    const struct {
        std::string bytes;
        std::string literal;
    } cases[] = {
        {"a\"b\\\t\x01", "\"a\\\"b\\\\\\t\\u0001\""},
        {"\n\r", "\"\\n\\r\""},
        {"\b\f\x1f", "\"\\u0008\\u000c\\u001f\""},
        {std::string("\0", 1), "\"\\u0000\""},
        {"/\x7f", "\"/\x7f\""},
        {"\xC3\xA4\xE2\x82\xAC", "\"\xC3\xA4\xE2\x82\xAC\""},
        {"\xFF", "\"\xFF\""},  // not valid UTF-8, still passed through byte for byte
        {"", "\"\""},
    };
    for (const auto& c : cases) {
        std::string out = "prefix";
        AppendJsonString(out, c.bytes);
        EXPECT_EQ(out, "prefix" + c.literal);
    }
}

TEST(JsonValue, ConstructorsSetKindAndValue) {
    EXPECT_EQ(JsonValue().ToText(false), "null");
    EXPECT_EQ(JsonValue::FromBool(true).ToText(false), "true");
    EXPECT_EQ(JsonValue::FromBool(false).ToText(false), "false");
    // INT_MIN and UINT_MAX must come out digit for digit.
    EXPECT_EQ(JsonValue::FromInt(INT_MIN).ToText(false), "-2147483648");
    EXPECT_EQ(JsonValue::FromUnsigned(UINT_MAX).ToText(false), "4294967295");

    // A null C string gives an empty String, not JSON null.
    const JsonValue fromNull = JsonValue::FromCString(nullptr);
    EXPECT_EQ(fromNull.kind, JsonKind::String);
    EXPECT_EQ(fromNull.ToText(false), "\"\"");
    EXPECT_EQ(JsonValue::FromCString("\xC3\xA4").text, "\xC3\xA4");
}

TEST(JsonValue, FromWideConvertsToUtf8AndRejectsBrokenText) {
    EXPECT_EQ(JsonValue::FromWide(L"Gr\u00F6\u00DFe \u20AC").text,
              "Gr\xC3\xB6\xC3\x9F"
              "e \xE2\x82\xAC");
    EXPECT_EQ(JsonValue::FromWide(L"\U0001F600").text, "\xF0\x9F\x98\x80");

    const JsonValue loneSurrogate =
        JsonValue::FromWide(std::wstring(L"a\xD800"
                                         L"b"));
    EXPECT_EQ(loneSurrogate.kind, JsonKind::String);
    EXPECT_EQ(loneSurrogate.text, "");

    const JsonValue empty = JsonValue::FromWide(L"");
    EXPECT_EQ(empty.kind, JsonKind::String);
    EXPECT_EQ(empty.text, "");
}

// Set turns a null value into an object, replaces an existing key where it stands and returns a
// reference to the stored value. A new key, including one that differs only in case, is appended
// at the end.
TEST(JsonValue, SetReplacesInPlaceAppendsNewKeysAndMakesObjects) {
    JsonValue v;
    v.Set("a", Num(1));
    EXPECT_EQ(v.kind, JsonKind::Object);
    v.Set("b", Num(2));
    v.Set("c", Num(3));
    JsonValue& replaced = v.Set("b", Str("two"));
    EXPECT_EQ(&replaced, &v.members[1].second);
    v.Set("B", Num(4));  // keys compare byte-wise, so this is a new member
    EXPECT_EQ(v.ToText(false), "{\"a\":1,\"b\":\"two\",\"c\":3,\"B\":4}");

    JsonValue object = JsonValue::MakeObject();
    // The chained Set acts on member x, a number, and turns it into an object too.
    object.Set("x", Num(1)).Set("inner", JsonValue::FromBool(true));
    EXPECT_EQ(object.ToText(false), "{\"x\":{\"inner\":true}}");
}

TEST(JsonValue, RawValueIsCopiedUnchangedAndEmptyRawIsNull) {
    // An empty raw gives null in both modes; other raw text is copied as is, its spaces and
    // newlines included, even into compact output.
    EXPECT_EQ(Raw("").ToText(true), "null");
    EXPECT_EQ(Arr({Raw(""), Raw("{\"a\": [1, 2]}")}).ToText(false), "[null,{\"a\": [1, 2]}]");
    JsonValue answer = Obj({{"ok", JsonValue::FromBool(true)}});
    answer.Set("result", Raw("{\n  \"x\": 1\n}"));
    EXPECT_EQ(answer.ToText(true), "{\"ok\":true,\"result\":{\n  \"x\": 1\n}}");
}

struct LayoutCase {
    const char* name;
    JsonValue value;
    size_t compactSize;  // 0: not checked
    std::string pretty;
};

// Shown limits: an object holding only scalars, or arrays of up to 8 items, stays on one line up
// to 240 compact bytes. An object with a 9-item array or a raw member, and an array of objects or
// raw values, gets 110. A broken container puts each member on its own line, indented two blanks
// with a blank after the colon, while members that fit stay compact.
TEST(JsonPretty, KeepsShortContainersOnOneLine) {
    const std::vector<LayoutCase> cases = {
        {"scalar object", Obj({{"ok", JsonValue::FromBool(true)}, {"n", Num(3)}}), 0, "{\"ok\":true,\"n\":3}"},
        {"empty containers", Obj({{"e", JsonValue::MakeObject()}, {"f", JsonValue::MakeArray()}}), 0,
         "{\"e\":{},\"f\":[]}"},
        {"flat object at 240 bytes", Obj({{"s", Str(Pad(232))}}), 240, "{\"s\":\"" + Pad(232) + "\"}"},
        {"flat object at 241 bytes", Obj({{"s", Str(Pad(233))}}), 241, "{\n  \"s\": \"" + Pad(233) + "\"\n}"},
        {"flat object with 8-item array at 240 bytes", Obj({{"a", Numbers(8)}, {"s", Str(Pad(210))}}), 240,
         "{\"a\":[1,2,3,4,5,6,7,8],\"s\":\"" + Pad(210) + "\"}"},
        {"object with 9-item array at 110 bytes", Obj({{"a", Numbers(9)}, {"s", Str(Pad(78))}}), 110,
         "{\"a\":[1,2,3,4,5,6,7,8,9],\"s\":\"" + Pad(78) + "\"}"},
        {"object with 9-item array at 111 bytes", Obj({{"a", Numbers(9)}, {"s", Str(Pad(79))}}), 111,
         "{\n  \"a\": [1,2,3,4,5,6,7,8,9],\n  \"s\": \"" + Pad(79) + "\"\n}"},
        {"object with raw member at 111 bytes", Obj({{"r", Raw("1")}, {"s", Str(Pad(97))}}), 111,
         "{\n  \"r\": 1,\n  \"s\": \"" + Pad(97) + "\"\n}"},
        {"array of objects at 110 bytes", Arr({Obj({{"s", Str(Pad(100))}})}), 110, "[{\"s\":\"" + Pad(100) + "\"}]"},
        {"array of objects at 111 bytes", Arr({Obj({{"s", Str(Pad(101))}})}), 111,
         "[\n  {\"s\":\"" + Pad(101) + "\"}\n]"},
        {"array of raw values at 111 bytes", Arr({Raw("\"" + Pad(107) + "\"")}), 111, "[\n  \"" + Pad(107) + "\"\n]"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The compact size is asserted first, so wrong padding cannot make a boundary case test
        // the wrong side of the limit.
        if (c.compactSize != 0) {
            ASSERT_EQ(c.value.ToText(false).size(), c.compactSize);
        }
        EXPECT_EQ(c.value.ToText(true), c.pretty);
    }
}

// An array of scalars never breaks: 1000 numbers, more than 3000 bytes, still print on one line.
TEST(JsonPretty, ScalarArrayStaysOnOneLineWhateverItsLength) {
    const JsonValue numbers = Numbers(1000);
    EXPECT_TRUE(numbers.FitsOnOneLine());
    EXPECT_EQ(numbers.ToText(true), numbers.ToText(false));
    EXPECT_GT(numbers.ToText(false).size(), 3000u);
}

TEST(JsonPretty, NestedContainersIndentTwoBlanksPerLevel) {
    const JsonValue value = Obj({
        {"title", Str(Pad(60))},
        {"inner", Obj({{"a", Num(1)}, {"b", Arr({Num(1), Num(2)})}})},
        {"groups", Arr({Obj({{"id", Num(1)}, {"pad", Str(Pad(100))}}), Obj({{"id", Num(2)}})})},
    });
    // The whole object is too long for one line, so it breaks. inner fits and prints compact.
    // groups holds objects and exceeds 110 bytes, so it breaks with its items one level deeper.
    const std::string expected =
        "{\n"
        "  \"title\": \"" +
        Pad(60) +
        "\",\n"
        "  \"inner\": {\"a\":1,\"b\":[1,2]},\n"
        "  \"groups\": [\n"
        "    {\"id\":1,\"pad\":\"" +
        Pad(100) +
        "\"},\n"
        "    {\"id\":2}\n"
        "  ]\n"
        "}";
    EXPECT_EQ(value.ToText(true), expected);
    // Compact output holds no blanks or newlines, since the padding holds none either.
    EXPECT_EQ(value.ToText(false).find_first_of(" \n"), std::string::npos);

    // A deeper start depth indents relative to it.
    std::string out;
    // With start depth 2, the items are indented six blanks and the closing bracket four.
    Arr({Obj({{"s", Str(Pad(101))}})}).Serialize(out, 2, true);
    EXPECT_EQ(out, "[\n      {\"s\":\"" + Pad(101) + "\"}\n    ]");
}

}  // namespace
}  // namespace qor
