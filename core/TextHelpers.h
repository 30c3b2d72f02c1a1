#pragma once
// Narrow text helpers shared by the map-file readers. Lower-casing folds only ASCII
// A to Z; the programs never set a locale.

#include <string>
#include <string_view>
#include <vector>

namespace qor {

// Without leading and trailing blanks, tabs, CR and LF.
std::string TrimWhitespace(std::string_view text);
std::string ToLowerNarrow(std::string_view text);
// ANSI code page to wide; when the conversion yields nothing, every byte becomes one character.
std::wstring AnsiToWideWithFallback(std::string_view text);
// Wide to the ANSI code page; characters outside it become the code page's default character or
// a best-fit look-alike. Never for a name a game file holds: see NarrowNameForFile.
std::string WideToAnsi(std::wstring_view text);
// Wide to the ANSI code page without best-fit or default characters: true only when the bytes
// read back as exactly `text`; false (and `narrow` empty) when a character has no exact form.
bool WideToAnsiExact(std::wstring_view text, std::string& narrow);

// One line of a text split at LF: its bytes include the LF (the last line may have none).
struct TextLine {
    std::size_t start = 0;
    std::size_t end = 0;    // one past the LF
    std::string_view text;  // start..end
};
std::vector<TextLine> SplitLinesKeepingEnds(std::string_view text);

// "\r\n", "\n" or "" as the line ends.
std::string_view LineEnding(std::string_view line);

// Fixed notation with six decimals, as the game's text files hold numbers.
std::string FormatFixed6(double value);

}  // namespace qor
