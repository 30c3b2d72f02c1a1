/*
 * Wraps the Win32 file calls that the map core needs. Each public entry first turns away a path
 * that NamesNoFile flags, then works through the system and reports failure as false or as an
 * invalid handle. FileHandle owns every handle it is given and closes it when it leaves scope, so
 * the readers below can return early. ReadUpTo is the one loop over ReadFile; ReadAll, and through
 * it ReadWholeFileAtMost and ReadFileRange, require it to deliver every requested byte.
 */
#include "core/FileIo.h"

#include <windows.h>

#include <climits>
#include <string_view>

#include "core/DevicePaths.h"

namespace qor {

namespace {

// A short read at the end of the file counts as failure here, unlike in ReadUpTo, so a caller that
// needs an exact count gets false rather than a partly filled buffer.
bool ReadAll(HANDLE handle, char* dest, std::size_t count) {
    std::size_t got = 0;
    return ReadUpTo(handle, dest, count, got) && got == count;
}

}  // namespace

FileHandle::~FileHandle() {
    if (Valid()) CloseHandle(handle_);
}

// CreateFileW reports failure with INVALID_HANDLE_VALUE, but a null handle is also treated as
// empty, so neither value is ever closed.
bool FileHandle::Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

FileHandle OpenExistingFile(const std::wstring& path, bool forWriting) {
    if (NamesNoFile(path)) {
        // Setting the error code lets a caller that reads GetLastError see a name error, as it
        // would after a refused CreateFileW.
        SetLastError(ERROR_INVALID_NAME);
        return FileHandle(INVALID_HANDLE_VALUE);
    }
    const DWORD access = forWriting ? (GENERIC_READ | GENERIC_WRITE) : GENERIC_READ;
    return FileHandle(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool ReadUpTo(void* handle, char* dest, std::size_t count, std::size_t& got) {
    got = 0;
    while (got < count) {
        const std::size_t left = count - got;
        // ReadFile takes a DWORD count, so a request is split into chunks of at most 1 GiB; a 3
        // GiB request becomes three calls.
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD read = 0;
        if (!ReadFile(handle, dest + got, chunk, &read, nullptr)) return false;
        // Zero bytes with no error means the end of the file: the loop stops and returns true,
        // with got below count.
        if (read == 0) break;
        got += read;
    }
    return true;
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    // The name's own leading separators are dropped: a folder "\" and a name "\host\share\x"
    // must not join into a network root, nor "Z:\" and "\\host\share\x" leave the drive.
    const std::size_t start = name.find_first_not_of(L"\\/");
    const std::wstring_view rest =
        start == std::wstring::npos ? std::wstring_view() : std::wstring_view(name).substr(start);
    std::wstring path = folder;
    const wchar_t last = folder.back();
    if (last != L'\\' && last != L'/') path += L'\\';
    path += rest;
    return path;
}

bool IsRegularFile(const std::wstring& path) {
    if (NamesNoFile(path)) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool IsDirectory(const std::wstring& path) {
    if (NamesNoFile(path)) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool QueryFileSize(const std::wstring& path, std::uint64_t& size) {
    if (NamesNoFile(path)) return false;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return false;
    size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    // A 32-bit process cannot hold more than this in one string anyway.
    return ReadWholeFileAtMost(path, 0x7FFFFFFFull, bytes);
}

bool ReadWholeFileAtMost(const std::wstring& path, std::uint64_t maxBytes, std::string& bytes) {
    bytes.clear();
    FileHandle file = OpenExistingFile(path, false);
    if (!file.Valid()) return false;
    LARGE_INTEGER size{};
    // A negative size cannot become a size_t, so it fails like an unreadable file.
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return false;
    if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) return false;
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    if (!ReadAll(file.Get(), bytes.data(), bytes.size())) {
        bytes.clear();
        return false;
    }
    return true;
}

bool ReadFileRange(const std::wstring& path, std::uint64_t offset, void* dest, std::size_t count) {
    FileHandle file = OpenExistingFile(path, false);
    if (!file.Valid()) return false;
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file.Get(), position, nullptr, FILE_BEGIN)) return false;
    return ReadAll(file.Get(), static_cast<char*>(dest), count);
}

namespace {

std::wstring FullPathOf(const std::wstring& path) {
    // Called with no buffer, the function returns the length including the terminating NUL; called
    // with a buffer, it returns the length without it. A second result at or above needed means
    // the answer changed between the calls, and the path is then used as given.
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), needed, &full[0], nullptr);
    if (written == 0 || written >= needed) return path;
    full.resize(written);
    return full;
}

bool FileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
    // FILE_FLAG_BACKUP_SEMANTICS lets folders be opened too, and FILE_READ_ATTRIBUTES asks only
    // for metadata.
    const HANDLE handle =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(handle, &info) != FALSE;
    CloseHandle(handle);
    return known;
}

}  // namespace

bool NamesSameFile(const std::wstring& a, const std::wstring& b) {
    // The system would compare what comes before a NUL, or two devices.
    if (NamesNoFile(a) || NamesNoFile(b)) return false;
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    // The volume serial and the 64-bit file index together pick out one file, so two spellings of
    // one file, or two hard links to it, compare equal.
    if (FileIdentity(a, first) && FileIdentity(b, second)) {
        return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
               first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
    }
    // This is reached when either path cannot be opened, for example a file that does not exist
    // yet; two such paths then match when their full paths differ only in letter case.
    const std::wstring fullA = FullPathOf(a);
    const std::wstring fullB = FullPathOf(b);
    if (fullA.size() > INT_MAX || fullB.size() > INT_MAX) return false;
    return CompareStringOrdinal(fullA.c_str(), static_cast<int>(fullA.size()), fullB.c_str(),
                                static_cast<int>(fullB.size()), TRUE) == CSTR_EQUAL;
}

bool CopyFileOver(const std::wstring& source, const std::wstring& target) {
    if (NamesNoFile(source) || NamesNoFile(target)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    // FALSE for bFailIfExists lets the copy replace an existing target.
    return CopyFileW(source.c_str(), target.c_str(), FALSE) != FALSE;
}

}  // namespace qor
