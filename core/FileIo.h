#pragma once
// Plain file reads for the map core. Failures are results, never exceptions. A path that names
// no file (NamesNoFile: it holds a NUL or reaches a device) is never handed to the system: every
// call here answers for it as for a missing file.

#include <cstdint>
#include <string>

namespace qor {

// Owns a Win32 file handle (kept as void* so that this header needs no windows.h).
class FileHandle {
public:
    explicit FileHandle(void* handle) : handle_(handle) {}
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool Valid() const;
    void* Get() const { return handle_; }

private:
    void* handle_;
};

// An existing file for reading (and writing), shared with other readers and writers.
FileHandle OpenExistingFile(const std::wstring& path, bool forWriting);
// Reads until `count` bytes or the end of the file; false on a read error.
bool ReadUpTo(void* handle, char* dest, std::size_t count, std::size_t& got);

// folder + "\\" + name, without doubling a separator the folder already ends with. The result
// keeps the folder's root (a drive, a share, the current drive's root, or none): the name's
// leading separators are dropped. An empty folder gives the name as it is.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

// An existing file that is not a folder or a device.
bool IsRegularFile(const std::wstring& path);
bool IsDirectory(const std::wstring& path);
// Size of a regular file; false when it cannot be read.
bool QueryFileSize(const std::wstring& path, std::uint64_t& size);
// The whole file; false (and empty bytes) when it cannot be opened or read.
bool ReadWholeFile(const std::wstring& path, std::string& bytes);
// The same, also false when the file is larger than `maxBytes` (nothing is read then).
bool ReadWholeFileAtMost(const std::wstring& path, std::uint64_t maxBytes, std::string& bytes);
// Exactly `count` bytes from `offset` into `dest`; false when the file is shorter or unreadable.
bool ReadFileRange(const std::wstring& path, std::uint64_t offset, void* dest, std::size_t count);
// Whether two paths name one file as the file system sees it: the same file when both can be
// opened, else the same full path with letter case ignored as the system ignores it.
bool NamesSameFile(const std::wstring& a, const std::wstring& b);
// Copies `source` to `target`, replacing a file already there; false on failure, with the
// system's error code left for GetLastError. (std::filesystem::copy_file cannot be trusted to
// replace an existing target with this toolchain.)
bool CopyFileOver(const std::wstring& source, const std::wstring& target);

}  // namespace qor
