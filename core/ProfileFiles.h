#pragma once
// Profile (ini) files that the programs write through the Windows profile functions and that a
// user may also write by hand. The profile functions keep a file in the encoding they find: a
// file with a UTF-16 byte order mark stays UTF-16, any other is rewritten in the ANSI code page,
// where a letter outside it becomes "?" or a best-fit look-alike ('\\' for a fullwidth
// backslash), so that a folder would read back as another folder.

#include <cstddef>
#include <string>
#include <vector>

namespace qor {

// True when `file` begins with the UTF-16 little-endian byte order mark.
bool IsUnicodeProfileFile(const std::wstring& file);

// Makes `file` a UTF-16 profile file before a write: a missing file is created holding only
// the byte order mark; an existing file in another encoding is converted, with every line
// kept (comments and hand-written lines too), so that every value reads back as the profile
// functions read it before. The converted file takes the old one's place in one move, so a
// failure leaves the old file as it was. True when the file is UTF-16 now.
bool EnsureUnicodeProfileFile(const std::wstring& file);

// Writes one key and keeps it only when the profile functions read it back as exactly `value`
// (they trim blanks and quotes, a line break would split the line, and a file in the code page
// takes no letter outside it). Otherwise the key is put back as it read before, or removed when
// it was missing, and false comes back; into a file that is not UTF-16 a value, section or key
// outside the code page is never written.
bool WriteProfileTextExactly(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                             const std::wstring& value);

// One key's text to write.
struct ProfileText {
    const wchar_t* section;
    const wchar_t* key;
    std::wstring value;
};

// All or nothing: writes the keys in order with WriteProfileTextExactly and stops at the first
// that cannot be stored, putting back every key written before it. Returns the index of that
// key, or the number of keys when all are stored.
std::size_t WriteProfileTextsExactly(const std::wstring& file, const std::vector<ProfileText>& texts);

// Text keys are read into buffers of this many characters.
constexpr std::size_t kProfileTextCapacity = 32768;

// The text of one key as the programs read it, through a buffer of `capacity` characters;
// `fallback` when the key or the file is missing.
std::wstring ReadProfileText(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                             const wchar_t* fallback, std::size_t capacity = kProfileTextCapacity);

}  // namespace qor
