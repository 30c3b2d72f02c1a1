#pragma once
// File status queries that tell "not there" apart from real failures, and whole-file
// writes that report every failure, for the code that creates and replaces map files. A path
// that names no file (NamesNoFile) is not found, and is never written.

#include <string>
#include <string_view>
#include <system_error>

namespace qor {

// "Not found" (the path or a folder on it missing, or a name that cannot exist) is false;
// any other failure of the query throws std::filesystem::filesystem_error ("status").
bool PathExistsOrThrow(const std::wstring& path);
bool IsRegularFileOrThrow(const std::wstring& path);

enum class WriteMode {
    kCreateNew,         // fails when anything is already at the path
    kTruncateAndFlush,  // creates or truncates, and flushes to the disk before closing
};

// Writes `bytes` as the whole file. False when creating, writing, flushing or closing
// failed; `error` then holds the system error code. A file left half written is not removed.
bool WriteWholeFile(const std::wstring& path, std::string_view bytes, WriteMode mode, unsigned long& error);

// The system's text for an error (ANSI code page), as wide text without the line end.
std::wstring ErrorText(const std::error_code& error);

}  // namespace qor
