/*
 * Maps each user file kind to a current and a legacy name in a fixed table and picks which path to
 * use in a folder. A file found only under its legacy name is moved to the current name. Also
 * creates UTF-16 profile files, finds the running program's folder and reads the map root setting.
 */
#include "core/UserFiles.h"

#include <windows.h>

#include <filesystem>

#include "core/DevicePaths.h"
#include "core/FileIo.h"
#include "core/ProfileFiles.h"

namespace qor {

namespace {

struct UserFileNames {
    const wchar_t* current;
    const wchar_t* legacy;
};

constexpr UserFileNames kUserFiles[kUserFileKindCount] = {
    {L"DivozeMapEditor.ini", L"RevizerMapStudio.ini"},
    {L"DivozeAssetCache.tsv", L"RevizerAssetCache.tsv"},
    {L"DivozeFavorites.txt", L"RevizerFavorites.txt"},
    {L"DivozeTextureFavorites.txt", L"RevizerTextureFavorites.txt"},
    {L"DivozeMapFavorites.txt", L"RevizerMapFavorites.txt"},
    {L"DivozeGfxPresets.ini", L"RevizerGfxPresets.ini"},
    {L"DivozeEffectColors.ini", L"RevizerEffectColors.ini"},
};

const UserFileNames& NamesOf(UserFileKind kind) {
    const int index = static_cast<int>(kind);
    // A kind outside the table falls back to the settings entry at index 0 instead of reading past
    // the array.
    return kUserFiles[index >= 0 && index < kUserFileKindCount ? index : 0];
}

bool IsNotFound(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
           error == ERROR_BAD_PATHNAME || error == ERROR_INVALID_DRIVE;
}

}  // namespace

const wchar_t* UserFileCurrentName(UserFileKind kind) { return NamesOf(kind).current; }
const wchar_t* UserFileLegacyName(UserFileKind kind) { return NamesOf(kind).legacy; }

std::wstring UserFilePath(const std::wstring& folder, UserFileKind kind) {
    const std::wstring current = JoinPath(folder, NamesOf(kind).current);
    const std::wstring legacy = JoinPath(folder, NamesOf(kind).legacy);
    const bool legacyIsFile = IsRegularFile(legacy);
    const DWORD attributes = GetFileAttributesW(current.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // A directory or device under the current name does not count as the file; the legacy file
        // is then used if there is one, else the current path anyway.
        const bool currentIsFile = (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
        return currentIsFile || !legacyIsFile ? current : legacy;
    }
    // Any other failure, such as denied access, leaves the current name's state unknown, so
    // nothing is moved and an existing legacy file is used.
    if (!IsNotFound(GetLastError())) return legacyIsFile ? legacy : current;
    if (!legacyIsFile) return current;
    // MoveFileW without replace: a file that appeared meanwhile under the current name wins.
    return MoveFileW(legacy.c_str(), current.c_str()) ? current : legacy;
}

void CreateUnicodeProfileFile(const std::wstring& file) {
    // CREATE_NEW fails when the file exists, and that failure is what leaves an existing profile
    // untouched.
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    const unsigned char bom[2] = {0xFF, 0xFE};
    DWORD written = 0;
    WriteFile(handle, bom, sizeof bom, &written, nullptr);
    CloseHandle(handle);
}

std::wstring ExecutableFolder() {
    wchar_t buffer[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // Forcing the last character to NUL keeps the buffer terminated even when the path filled it.
    buffer[MAX_PATH - 1] = L'\0';
    return std::filesystem::path(buffer).parent_path().wstring();
}

std::wstring ReadMapRootSetting(const std::wstring& settingsFile) {
    const std::wstring root = ReadProfileText(settingsFile, L"Project", L"MapRoot", kDefaultMapRoot);
    return NamesNoFile(root) ? std::wstring() : root;
}

}  // namespace qor
