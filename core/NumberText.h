#pragma once
// Numbers read from the text files that map makers pass around. A number is read from at most
// kMaxNumberChars characters: no file needs more, and the C library's conversion costs far
// more than linear time in a number of hundreds of thousands of digits.

#include <cstddef>
#include <string>
#include <string_view>

namespace qor {

constexpr std::size_t kMaxNumberChars = 256;

// `text` with every run of more than kMaxNumberChars digits cut to that many, for readers that
// take numbers from a stream. Text without such a run comes back unchanged.
std::string CapNumberRuns(std::string_view text);

// strtof over the first kMaxNumberChars characters of `text`; when the number fills them, the
// digits that follow are taken as read too. `consumed` is the number's length (0 for none).
float ReadCappedFloat(std::string_view text, std::size_t& consumed);

}  // namespace qor
