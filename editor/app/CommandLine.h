#pragma once
// The editor's command line (only "--job <file>" is understood) and its environment variables.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qor {

// The path after the last "--job" (any case) among the words, the program name first.
// "--job" as the last word is ignored, and so is everything when fewer than three words
// are given. Empty when there is no job.
std::wstring JobPathFromArguments(const std::vector<std::wstring>& words);

// The words of the process's own command line, the program name first.
std::vector<std::wstring> ProcessCommandLineWords();

// The variable's value as read into a buffer of `capacity` characters; false when it is not
// set or too long for that buffer (an over-long value counts as unset).
bool ReadEnvironmentValue(const wchar_t* name, std::size_t capacity, std::wstring& value);

// The variable as a zero-filled buffer of `capacity` characters reads it: false when the read
// gives nothing (not set, or set to an empty value); a value too long for the buffer is set but
// leaves the buffer, and so `value`, empty.
bool ReadEnvironmentBuffer(const wchar_t* name, std::size_t capacity, std::wstring& value);

// A property id written in decimal digits only; 0 for anything else, an empty text or a number
// beyond 32 bits.
std::uint32_t ParseDecimalId(const std::wstring& text);

}  // namespace qor
