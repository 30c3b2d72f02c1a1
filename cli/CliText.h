#pragma once
// Text conversions, the quoted-word splitter and the file readers of the console program.
// Every message, JSON string and job line it writes is UTF-8.

#include <string>
#include <vector>

namespace qor::cli {

// Each gives an empty text for an empty input and when the conversion fails.
std::string Utf8FromWide(const std::wstring& text);  // an unpaired surrogate becomes U+FFFD
std::wstring WideFromUtf8(const std::string& text);  // invalid bytes become U+FFFD
std::wstring WideFromAnsi(const std::string& text);  // the ANSI code page, for texts of the map files

// Words separated by blanks and tabs outside double quotes. The quotes themselves are dropped:
// a quoted part joins its neighbours into one word, and "" alone is one empty word. When
// `quoted` is given it receives, per word, whether the word contained a quote.
// Fails (exit 1) on a missing closing quote.
std::vector<std::wstring> SplitQuotedWords(const std::wstring& line, std::vector<bool>* quoted = nullptr);

// All bytes of a file, without a UTF-8 byte order mark. Fails (exit 2) when it cannot be read.
std::string ReadWholeFile(const std::wstring& path);

// The lines of an operation or views file: CR LF or LF ends, leading blanks and tabs skipped,
// blank lines and lines starting with "#" left out.
std::vector<std::wstring> ReadOperationLines(const std::wstring& path);

}  // namespace qor::cli
