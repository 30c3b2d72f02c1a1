#pragma once
// Files written outside the map folder, each with a backup of the file it replaces.

#include <string>
#include <string_view>
#include <vector>

namespace qor {

// A file's bytes in pieces held elsewhere, written one after the other: a large one needs no
// joined copy.
using OutputPieces = std::vector<std::string_view>;

// Writes `bytes` to folder\relativeName through a temporary file. The message is set in
// every case; a target that names a device is refused. Throws std::filesystem::filesystem_error
// when the target cannot be queried.
bool WriteMapOutputFile(const std::wstring& folder, const std::wstring& relativeName, std::string_view bytes,
                        std::wstring& message);
bool WriteMapOutputFile(const std::wstring& folder, const std::wstring& relativeName, const OutputPieces& pieces,
                        std::wstring& message);

// Writes `bytes` to an absolute file path through a fresh temporary file flushed to disk.
// The message is set in every case; a path that names a device is refused.
bool SafeWriteFile(const std::wstring& path, std::string_view bytes, std::wstring& message);
bool SafeWriteFile(const std::wstring& path, const OutputPieces& pieces, std::wstring& message);

// Puts `bytes` in the place of the existing file `target` through a fresh temporary file beside
// it, flushed to disk before the move, so that the file holds either all its old bytes or all
// the new ones. No backup. False when any step failed: the target is then unchanged and no
// temporary file is left.
bool ReplaceFileThroughTemporary(const std::wstring& target, std::string_view bytes);

}  // namespace qor
