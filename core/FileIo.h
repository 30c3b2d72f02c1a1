#pragma once
// Plain file reads for the map core. Failures are results, never exceptions.

#include <cstdint>
#include <string>

namespace qor {

// An existing file that is not a folder or a device.
bool IsRegularFile(const std::wstring& path);
bool IsDirectory(const std::wstring& path);
// Size of a regular file; false when it cannot be read.
bool QueryFileSize(const std::wstring& path, std::uint64_t& size);
// The whole file; false (and empty bytes) when it cannot be opened or read.
bool ReadWholeFile(const std::wstring& path, std::string& bytes);
// Exactly `count` bytes from `offset` into `dest`; false when the file is shorter or unreadable.
bool ReadFileRange(const std::wstring& path, std::uint64_t offset, void* dest, std::size_t count);

}  // namespace qor
