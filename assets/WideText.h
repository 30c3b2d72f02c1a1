#pragma once
// Wide text helpers shared by the catalogue, its files, the map export and the console
// program. Lower-casing folds only ASCII A to Z; every other code unit stays as it is.

#include <string>
#include <string_view>

namespace qor {

std::wstring ToLowerCase(std::wstring_view text);
// The file name's extension with its dot, lower-cased; empty when the name has none.
std::wstring LowerExtension(const std::wstring& path);

// Both paths lexically normalised and lower-cased are equal: the same file named two ways.
bool SameTexturePath(const std::wstring& a, const std::wstring& b);

// The bytes as UTF-8 (malformed sequences become U+FFFD); when that yields nothing, the
// system ANSI code page, and where that fails too one character per byte.
std::wstring Utf8ToWide(std::string_view bytes);
// UTF-8; an unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(std::wstring_view text);

// The bytes decoded in one Windows code page without flags; empty when that fails.
std::wstring DecodeCodePage(unsigned codePage, std::string_view bytes);

// Without leading and trailing blanks, tabs, CR and LF, then without one pair of double
// quotes around the rest (inner quotes stay).
std::string TrimQuotedValue(std::string_view bytes);

// Negative, zero or positive: both texts with ASCII A to Z folded, then compared code unit by
// code unit as unsigned numbers (so "a_b" sorts before "aab").
int CompareIgnoringAsciiCase(std::wstring_view a, std::wstring_view b);

}  // namespace qor
