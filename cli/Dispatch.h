#pragma once
// One run of the console program: arguments in, one JSON object (or the help text) and an
// exit code out.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Json.h"

namespace qor::cli {

// Runs the command named by the words (without the program path) and fills `output` with
// the text to print. Every cli::Error and standard exception becomes an error object.
std::int32_t DispatchCommand(const std::vector<std::wstring>& words, std::string& output);

// The value as JSON text, indented unless `pretty` is false.
std::string JsonText(const JsonValue& value, bool pretty);

}  // namespace qor::cli
