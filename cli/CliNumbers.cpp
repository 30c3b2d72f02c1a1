/*
 * Parses command-line numbers strictly and formats numbers for output. The whole-number and list
 * parsers both go through ParseNumber, so every parse failure is a usage error (exit 1) whose
 * message starts with the caller's label.
 */
#include "cli/CliNumbers.h"

#include <cmath>
#include <cwchar>
#include <locale>
#include <sstream>

#include "cli/CliErrors.h"
#include "cli/CliText.h"

namespace qor::cli {

namespace {

// Above 9e15 a double no longer holds every integer exactly (2^53 is about 9.007e15), so larger
// values are refused rather than cast.
constexpr double kLargestWholeNumber = 9e15;

const char* ListExample(std::size_t count) {
    if (count == 2) return "512,480";
    if (count == 3) return "512,480,30";
    return "0,0,256,256";
}

double RoundToHundredths(double value) { return std::round(value / 0.01) * 0.01; }

}  // namespace

double ParseNumber(const std::wstring& text, const std::string& label) {
    if (!text.empty()) {
        const wchar_t* begin = text.c_str();
        wchar_t* end = nullptr;
        // The programs never set a C locale, so "." is the decimal point here.
        const double value = std::wcstod(begin, &end);
        // Trailing characters such as "12px" leave end short of the text's end; "inf" and "nan"
        // parse fully but are refused as not finite.
        if (end == begin + text.size() && std::isfinite(value)) return value;
    }
    ThrowCliError(label + ": '" + Utf8FromWide(text) + "' is not a number", kExitUsage);
}

std::int64_t ParseWholeNumber(const std::wstring& text, const std::string& label) {
    const double value = ParseNumber(text, label);
    if (value != std::floor(value) || std::fabs(value) > kLargestWholeNumber) {
        ThrowCliError(label + " must be a whole number", kExitUsage);
    }
    return static_cast<std::int64_t>(value);
}

std::vector<double> ParseNumberList(const std::wstring& text, std::size_t count, const std::string& label) {
    std::vector<double> numbers;
    std::size_t start = 0;
    // "1,,2" gives an empty piece that fails as not a number, while "1,2," stops after 2 because
    // start then equals the size.
    while (start < text.size()) {
        std::size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos) comma = text.size();
        numbers.push_back(ParseNumber(text.substr(start, comma - start), label));
        start = comma + 1;
    }
    if (numbers.size() != count) {
        ThrowCliError(
            label + " needs " + std::to_string(count) + " comma separated numbers, for example " + ListExample(count),
            kExitUsage);
    }
    return numbers;
}

std::wstring NumberText(double value) {
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    stream.precision(9);
    stream << value;
    return stream.str();
}

JsonValue PointJson(double x, double y) {
    JsonValue point = JsonValue::MakeObject();
    point.Set("x", JsonValue::FromNumber(RoundToHundredths(x)));
    point.Set("y", JsonValue::FromNumber(RoundToHundredths(y)));
    return point;
}

}  // namespace qor::cli
