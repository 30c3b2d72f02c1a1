/*
 * Splits one line of the game's narrow text files into tokens, a quoted value and numbers, all as
 * views into that line. Numbers are read by copying at most kNumberWindow characters after the
 * leading white space into a terminated string and handing it to strtof or strtol. The caller's
 * view is then advanced by the skipped spaces plus the characters the C library consumed.
 */
#include "editor/gfx/GameTextLine.h"

#include <cstdlib>
#include <string>
#include "core/NumberText.h"

namespace qor {

namespace {

// Long runs of digits or blanks are cut: no number of these files needs more.
constexpr std::size_t kNumberWindow = kMaxNumberChars;

std::size_t LeadingSpaces(std::string_view rest) {
    std::size_t start = 0;
    while (start < rest.size() && IsGameTextSpace(rest[start])) ++start;
    return start;
}

// The number's text as a terminated copy, so the C library never reads beyond the line.
std::string NumberWindow(std::string_view rest) { return std::string(rest.substr(LeadingSpaces(rest), kNumberWindow)); }

}  // namespace

bool IsGameTextSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// If rest holds only white space, start and end both reach its size, so the token is empty and
// rest becomes empty.
std::string_view NextGameToken(std::string_view& rest) {
    std::size_t start = LeadingSpaces(rest);
    std::size_t end = start;
    while (end < rest.size() && !IsGameTextSpace(rest[end])) ++end;
    const std::string_view token = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return token;
}

std::string_view QuotedGameValue(std::string_view line) {
    const std::size_t first = line.find('"');
    const std::size_t last = line.rfind('"');
    // A missing quote gives npos from both finds, and a single quote gives first == last, so both
    // cases fall into this check; for a"b"c the result is b.
    if (first == std::string_view::npos || last == first) return {};
    return line.substr(first + 1, last - first - 1);
}

bool ReadGameFloat(std::string_view& rest, float& value) {
    const std::string window = NumberWindow(rest);
    char* end = nullptr;
    const float read = std::strtof(window.c_str(), &end);
    // strtof leaves end at the start of the window when no number is there, so rest is not
    // touched.
    if (end == window.c_str()) return false;
    value = read;
    // end - window.c_str() counts characters inside the copy, which begins after the spaces. For
    // rest "  1.5 x" the window is "1.5 x" and end lies 3 in, so 2 + 3 characters are cut and rest
    // becomes " x".
    rest.remove_prefix(LeadingSpaces(rest) + static_cast<std::size_t>(end - window.c_str()));
    return true;
}

bool ReadGameInteger(std::string_view& rest, long& value) {
    const std::string window = NumberWindow(rest);
    char* end = nullptr;
    const long read = std::strtol(window.c_str(), &end, 10);
    if (end == window.c_str()) return false;
    value = read;
    rest.remove_prefix(LeadingSpaces(rest) + static_cast<std::size_t>(end - window.c_str()));
    return true;
}

}  // namespace qor
