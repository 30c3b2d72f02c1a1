#pragma once
// The per-user files that live next to the programs, each with a current and a legacy
// name, and the folder of the running program.

#include <string>

namespace qor {

// Index into the fixed table of user files.
enum class UserFileKind : int {
    kSettings = 0,          // DivozeMapEditor.ini
    kAssetCache = 1,        // DivozeAssetCache.tsv
    kFavorites = 2,         // DivozeFavorites.txt
    kTextureFavorites = 3,  // DivozeTextureFavorites.txt
    kMapFavorites = 4,      // DivozeMapFavorites.txt
    kGfxPresets = 5,        // DivozeGfxPresets.ini
    kEffectColors = 6,      // DivozeEffectColors.ini
};
constexpr int kUserFileKindCount = 7;

const wchar_t* UserFileCurrentName(UserFileKind kind);
const wchar_t* UserFileLegacyName(UserFileKind kind);

// The path of the user file in `folder`. A file that exists only under its legacy name is
// moved to the current name first; when that move fails, the legacy path is returned. Never
// throws.
std::wstring UserFilePath(const std::wstring& folder, UserFileKind kind);

// Creates `file` holding only a UTF-16 byte order mark, so that the profile functions keep it
// in UTF-16: a fresh profile file would be written in the ANSI code page, turning any text
// outside it into "?". Does nothing when the file exists.
void CreateUnicodeProfileFile(const std::wstring& file);

// The folder that holds the running program file.
std::wstring ExecutableFolder();

// The editor's asset root when its settings file names none.
constexpr const wchar_t* kDefaultMapRoot = L"D:\\vira work";

// The key MapRoot of section Project of the settings file: the default when the file or the
// key is missing, an empty text when the key is present but empty or names no file (a device).
std::wstring ReadMapRootSetting(const std::wstring& settingsFile);

}  // namespace qor
