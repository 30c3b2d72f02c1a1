/*
 * Parses a base-10 number at the start of text. Both public readers share ReadMagnitude, which
 * skips white space, takes one sign and accumulates digits into 64 bits. Each reader then applies
 * the sign within its own range.
 */
#include "assets/LeadingNumber.h"

namespace qor {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The magnitude and sign; false when there are no digits or the magnitude needs more than 64 bits.
bool ReadMagnitude(std::string_view text, std::uint64_t& magnitude, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t firstDigit = i;
    magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // This overflow test runs before the multiply. Appending digit 5 to 1844674407370955161
        // passes, because (UINT64_MAX−5)/10 equals 1844674407370955161. Digit 6 fails.
        if (magnitude > (UINT64_MAX - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    // A sign or white space alone yields false.
    return i > firstDigit;
}

}  // namespace

bool ReadLeadingUnsigned64(std::string_view text, std::uint64_t& value) {
    std::uint64_t magnitude = 0;
    bool negative = false;
    if (!ReadMagnitude(text, magnitude, negative)) return false;
    value = negative ? 0 - magnitude : magnitude;
    return true;
}

bool ReadLeadingInt32(std::string_view text, std::int32_t& value) {
    std::uint64_t magnitude = 0;
    bool negative = false;
    if (!ReadMagnitude(text, magnitude, negative)) return false;
    constexpr std::uint64_t kLargest = INT32_MAX;
    // The negative range is one larger, so "-2147483648" is accepted.
    if (magnitude > (negative ? kLargest + 1 : kLargest)) return false;
    // The negation goes through int64, where 2147483648 fits, before narrowing.
    value = negative ? static_cast<std::int32_t>(0 - static_cast<std::int64_t>(magnitude))
                     : static_cast<std::int32_t>(magnitude);
    return true;
}

}  // namespace qor
