/*
 * Answers file-status questions through GetFileAttributesW and writes whole files through
 * CreateFileW and WriteFile, turning each failure into a system error code. AttributesOrThrow is
 * the shared probe behind PathExistsOrThrow and IsRegularFileOrThrow. It throws only for errors
 * that IsNotFound does not count as absence. A path that NamesNoFile rejects never reaches the
 * system, either in the probe or in the writer.
 */
#include "core/CheckedFiles.h"

#include <windows.h>

#include <filesystem>
#include <system_error>

#include "core/DevicePaths.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

// Missing files or folders and names the system cannot hold all mean "not there", so they give
// false instead of an exception.
bool IsNotFound(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_DIRECTORY:
            return true;
        default:
            return false;
    }
}

// The attributes, or INVALID_FILE_ATTRIBUTES when nothing is there.
DWORD AttributesOrThrow(const std::wstring& path) {
    // A NUL or device path is reported as absent without asking the system.
    if (NamesNoFile(path)) return INVALID_FILE_ATTRIBUTES;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (!IsNotFound(error)) {
            throw std::filesystem::filesystem_error("status", std::filesystem::path(path),
                                                    std::error_code(static_cast<int>(error), std::system_category()));
        }
    }
    return attributes;
}

}  // namespace

bool PathExistsOrThrow(const std::wstring& path) { return AttributesOrThrow(path) != INVALID_FILE_ATTRIBUTES; }

bool IsRegularFileOrThrow(const std::wstring& path) {
    const DWORD attributes = AttributesOrThrow(path);
    // A device attribute disqualifies the path just as a directory does.
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool WriteWholeFile(const std::wstring& path, std::string_view bytes, WriteMode mode, unsigned long& error) {
    error = ERROR_SUCCESS;
    if (NamesNoFile(path)) {
        error = ERROR_INVALID_NAME;
        return false;
    }
    const DWORD disposition = mode == WriteMode::kCreateNew ? CREATE_NEW : CREATE_ALWAYS;
    // Share mode 0 keeps other openers out while the file is written.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    const auto fail = [&error, file](DWORD code) {
        // WriteFile can report success with nothing written, which leaves no error code, so
        // ERROR_WRITE_FAULT stands in for it.
        error = code != ERROR_SUCCESS ? code : ERROR_WRITE_FAULT;
        CloseHandle(file);
        return false;
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::size_t left = bytes.size() - written;
        // Chunks of at most 1 GiB keep each count within a DWORD; for example, 3 GiB goes out in
        // three writes.
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD put = 0;
        // A zero-byte write counts as failure, so the loop cannot spin without progress.
        if (!WriteFile(file, bytes.data() + written, chunk, &put, nullptr) || put == 0) return fail(GetLastError());
        written += put;
    }
    // Only kTruncateAndFlush flushes; kCreateNew relies on the close.
    if (mode == WriteMode::kTruncateAndFlush && !FlushFileBuffers(file)) return fail(GetLastError());
    // Closing can still report a failed delayed write, so it is checked too.
    if (!CloseHandle(file)) {
        error = GetLastError();
        return false;
    }
    return true;
}

std::wstring ErrorText(const std::error_code& error) { return AnsiToWideWithFallback(TrimWhitespace(error.message())); }

}  // namespace qor
