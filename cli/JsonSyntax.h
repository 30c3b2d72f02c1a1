#pragma once
// A syntax check for JSON text that the console program embeds without reading it.

#include <string_view>

namespace qor::cli {

// Exactly one JSON object, starting at the first byte, followed by nothing but JSON white
// space; UTF-8 throughout. Nesting deeper than 256 levels is refused.
bool IsSingleJsonObject(std::string_view text);

}  // namespace qor::cli
