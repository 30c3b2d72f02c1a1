#pragma once
// The parts of one line of the game's narrow text files (.msa, .msm, npclist.txt): white
// space separated tokens, the quoted value and numbers after the key. Everything works on
// views of the line and never reads past its end.

#include <string_view>

namespace qor {

// Blank, tab, CR, LF, vertical tab and form feed, as the C library's isspace in the C locale.
bool IsGameTextSpace(char c);

// The next token of `rest`, which then holds what follows it; empty when only white space is left.
std::string_view NextGameToken(std::string_view& rest);

// The text between the first and the last double quote of the line; empty with fewer than two.
std::string_view QuotedGameValue(std::string_view line);

// A number at the start of `rest` (leading white space skipped), as strtof and strtol read it;
// `rest` then holds what follows the number. False, and `rest` unchanged, when none is there.
bool ReadGameFloat(std::string_view& rest, float& value);
bool ReadGameInteger(std::string_view& rest, long& value);

}  // namespace qor
