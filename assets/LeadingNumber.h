#pragma once
// Numbers at the start of a line of the catalogue's text files, read the way the C library's
// strtoull and strtol read base 10: leading white space skipped, one sign accepted, reading
// stops at the first character that is not a digit.

#include <cstdint>
#include <string_view>

namespace qor {

// False when there are no digits or the digits need more than 64 bits. A minus sign negates
// modulo 2^64, so "-1" gives the largest value.
bool ReadLeadingUnsigned64(std::string_view text, std::uint64_t& value);

// False when there are no digits or the number lies outside the range of a signed 32-bit integer.
bool ReadLeadingInt32(std::string_view text, std::int32_t& value);

}  // namespace qor
