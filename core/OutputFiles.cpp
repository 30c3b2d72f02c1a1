#include "core/OutputFiles.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "core/CheckedFiles.h"
#include "core/DevicePaths.h"
#include "core/FileIo.h"

namespace qor {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kWriteChunk = 1u << 20;
constexpr const wchar_t* kBackupFolderName = L"_revizer_backup";

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// "X:\" or "X:/".
bool HasDriveRoot(const std::wstring& path) {
    return path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == L':' && IsSeparator(path[2]);
}

// Length of the "\\server" part of a network path; 0 for any other path.
std::size_t NetworkRootLength(const std::wstring& path) {
    if (path.size() < 3 || !IsSeparator(path[0]) || !IsSeparator(path[1]) || IsSeparator(path[2])) return 0;
    std::size_t end = 2;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    return end;
}

bool IsAbsolutePath(const std::wstring& path) { return HasDriveRoot(path) || NetworkRootLength(path) != 0; }

// Separators made "\", "." dropped, ".." folded. The standard library would take the
// "\\server" of a network path for a root on the current drive, so that part is kept aside.
std::wstring NormalPath(const std::wstring& path) {
    const std::size_t server = NetworkRootLength(path);
    if (server == 0) return fs::path(path).lexically_normal().wstring();
    std::wstring normal = L"\\\\" + path.substr(2, server - 2);
    if (server < path.size()) normal += fs::path(path.substr(server)).lexically_normal().wstring();
    return normal;
}

std::wstring LastComponent(const std::wstring& path) {
    std::size_t start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1])) --start;
    return path.substr(start);
}

// The folder part of a path: up to its last separator, keeping the separator of a drive root.
std::wstring ParentFolder(const std::wstring& path) {
    std::size_t end = path.size();
    while (end > 0 && !IsSeparator(path[end - 1])) --end;
    if (end == 0) return std::wstring();
    return end == 3 && HasDriveRoot(path) ? path.substr(0, 3) : path.substr(0, end - 1);
}

bool CreateParentFolders(const std::wstring& file) {
    const std::wstring parent = ParentFolder(file);
    std::error_code error;
    if (!parent.empty()) fs::create_directories(fs::path(parent), error);
    return !error;
}

// The first component is "..": the name leads out of the folder it is joined to.
bool LeadsOutside(const std::wstring& normalName) {
    return normalName.compare(0, 2, L"..") == 0 && (normalName.size() == 2 || IsSeparator(normalName[2]));
}

// Writes every byte in chunks of at most 1 MiB, flushes and closes the handle. False when a
// write came up short or writing, flushing or closing failed; the handle is closed either way.
bool WriteFlushAndClose(HANDLE file, const OutputPieces& pieces) {
    bool ok = true;
    for (const std::string_view bytes : pieces) {
        for (std::size_t written = 0; ok && written < bytes.size();) {
            const std::size_t left = bytes.size() - written;
            const DWORD chunk = static_cast<DWORD>(left < kWriteChunk ? left : kWriteChunk);
            DWORD put = 0;
            ok = WriteFile(file, bytes.data() + written, chunk, &put, nullptr) && put == chunk;
            written += put;
        }
    }
    ok = ok && FlushFileBuffers(file);
    // Closing can still report a failed delayed write.
    return CloseHandle(file) && ok;
}

bool ReplaceWith(const std::wstring& temporary, const std::wstring& target) {
    return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// Copies the target to `copy`, never over an existing file.
bool CopyToBackup(const std::wstring& target, const std::wstring& copy) {
    return CreateParentFolders(copy) && CopyFileW(target.c_str(), copy.c_str(), TRUE);
}

bool Refuse(std::wstring& message, const wchar_t* text) {
    message = text;
    return false;
}

// Whether the target exists; a failed query throws with the operation word "exists".
bool TargetExists(const std::wstring& target) {
    try {
        return PathExistsOrThrow(target);
    } catch (const fs::filesystem_error& error) {
        throw fs::filesystem_error("exists", error.path1(), error.code());
    }
}

std::atomic<std::uint64_t> safeWriteCalls{0};

// Two calls in one millisecond still get their own backup folder and temporary file.
std::wstring UniqueStamp() { return std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++safeWriteCalls); }

}  // namespace

bool WriteMapOutputFile(const std::wstring& folder, const std::wstring& relativeName, std::string_view bytes,
                        std::wstring& message) {
    return WriteMapOutputFile(folder, relativeName, OutputPieces{bytes}, message);
}

bool WriteMapOutputFile(const std::wstring& folder, const std::wstring& relativeName, const OutputPieces& pieces,
                        std::wstring& message) {
    std::wstring name = relativeName.empty() ? std::wstring() : NormalPath(relativeName);
    // A name written with a leading separator still lands inside the output folder.
    name.erase(0, name.find_first_not_of(L'\\'));
    // A name that comes down to the folder itself ("." or a lone separator) names no file.
    if (folder.empty() || name.empty() || name == L"." || IsAbsolutePath(relativeName) || LeadsOutside(name)) {
        return Refuse(message, L"Ungültiges Map-Ausgabeziel.");
    }
    const std::wstring target = JoinPath(folder, name);
    if (NamesWindowsDevice(target)) return Refuse(message, L"Ungültiges Map-Ausgabeziel.");
    if (!CreateParentFolders(target)) return Refuse(message, L"Ausgabeordner konnte nicht erstellt werden.");

    if (TargetExists(target)) {
        const std::wstring backup = JoinPath(
            JoinPath(JoinPath(folder, kBackupFolderName), L"output-" + std::to_wstring(GetTickCount64())), name);
        if (!CopyToBackup(target, backup)) {
            return Refuse(message, L"Backup fehlgeschlagen; Ausgabe nicht überschrieben.");
        }
    }

    // The temporary file goes whenever it could not take the target's place, so that no
    // half-written copy lies beside the output.
    const std::wstring temporary = target + L".qor.tmp";
    HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Refuse(message, L"Ausgabedatei konnte nicht geschrieben werden.");
    if (!WriteFlushAndClose(file, pieces)) {
        DeleteFileW(temporary.c_str());
        return Refuse(message, L"Ausgabedatei konnte nicht geschrieben werden.");
    }
    if (!ReplaceWith(temporary, target)) {
        DeleteFileW(temporary.c_str());
        return Refuse(message, L"Ausgabedatei konnte nicht ersetzt werden; Backup bleibt erhalten.");
    }
    message = L"Gespeichert: " + target;
    return true;
}

bool SafeWriteFile(const std::wstring& path, std::string_view bytes, std::wstring& message) {
    return SafeWriteFile(path, OutputPieces{bytes}, message);
}

bool SafeWriteFile(const std::wstring& path, const OutputPieces& pieces, std::wstring& message) {
    const std::wstring fileName = LastComponent(path);
    if (!IsAbsolutePath(path) || fileName.empty() || fileName == L"." || fileName == L".." ||
        NamesWindowsDevice(path)) {
        return Refuse(message, L"Ungültiger absoluter Ausgabepfad.");
    }
    const std::wstring target = NormalPath(path);
    if (IsDirectory(target)) return Refuse(message, L"Das Ausgabeziel ist ein Ordner, keine Datei.");
    if (!CreateParentFolders(target)) return Refuse(message, L"Ausgabeordner konnte nicht erstellt werden.");

    const std::wstring stamp = UniqueStamp();
    bool exists = false;
    try {
        exists = PathExistsOrThrow(target);
    } catch (const fs::filesystem_error&) {
        return Refuse(message, L"Ausgabeziel konnte nicht geprüft werden.");
    }
    if (exists) {
        const std::wstring backup = JoinPath(
            JoinPath(JoinPath(ParentFolder(target), kBackupFolderName), L"output-" + stamp), LastComponent(target));
        if (!CopyToBackup(target, backup)) {
            return Refuse(message, L"Backup fehlgeschlagen. Originaldatei bleibt unverändert.");
        }
    }

    const std::wstring temporary = target + L".qor-" + stamp + L".tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Refuse(message, L"Temporäre Ausgabedatei konnte nicht erstellt werden.");
    if (!WriteFlushAndClose(file, pieces) || !ReplaceWith(temporary, target)) {
        DeleteFileW(temporary.c_str());
        return Refuse(message, L"Ausgabe fehlgeschlagen. Vorhandenes Original/Backup bleibt erhalten.");
    }
    message = L"Gespeichert: " + target;
    return true;
}

bool ReplaceFileThroughTemporary(const std::wstring& target, std::string_view bytes) {
    const std::wstring temporary = target + L".qor-" + UniqueStamp() + L".tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    if (!WriteFlushAndClose(file, OutputPieces{bytes}) || !ReplaceWith(temporary, target)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace qor
