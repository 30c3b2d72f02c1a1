#pragma once
// Numbers given on the command line, and numbers written back into messages, job lines and
// JSON positions. Labels name the value in messages (an option such as "--timeout", or a word
// such as "view x").

#include <cstdint>
#include <string>
#include <vector>

#include "core/Json.h"

namespace qor::cli {

// A finite decimal number filling the whole text (leading white space, a sign and an exponent
// allowed). Fails (exit 1) otherwise.
double ParseNumber(const std::wstring& text, const std::string& label);
// As ParseNumber, and integral with a magnitude of at most 9e15.
std::int64_t ParseWholeNumber(const std::wstring& text, const std::string& label);
// Exactly `count` comma-separated numbers; a trailing comma adds none.
std::vector<double> ParseNumberList(const std::wstring& text, std::size_t count, const std::string& label);

// At most nine significant digits, the shorter of plain and exponent notation ("51200",
// "0.5", "1e+09").
std::wstring NumberText(double value);

// {"x": x, "y": y}, each rounded to a multiple of 0.01 (halves away from zero).
JsonValue PointJson(double x, double y);

}  // namespace qor::cli
