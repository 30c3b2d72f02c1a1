#pragma once
// The editor's settings file (DivozeMapEditor.ini) and the other user files next to the
// program: the legacy-name clean-up, reading and writing the settings, the folder test and
// the check for the Granny runtime.

#include <string>
#include <vector>

#include "core/ProfileFiles.h"

namespace qor {

class EditorApp;

// The settings file of the program's folder, resolved again on every call (a legacy file
// may have been moved meanwhile).
std::wstring SettingsFilePath();
// "projects" next to the program (not created here).
std::wstring ProjectsFolder();
// "exports" next to the program, where single maps are exported (not created here).
std::wstring ExportsFolder();

// Moves every user file that exists only under its legacy name, then deletes the left-over
// backups in "_legacy_user_files" whose file has been moved, and removes that folder when it
// ends up empty. Failures are ignored.
void MigrateLegacyUserFiles(const std::wstring& folder);

// True when `path` lies below `folder` (case-insensitive, after canonical forms); false for the
// folder itself, for a sibling whose name merely begins with the folder's name and for empties.
bool IsPathInsideFolder(const std::wstring& path, const std::wstring& folder);

// LoadSettings and SaveSettings on the user files of `folder` in place of the program's folder.
// A file in the code page is converted to UTF-16 first. A value that would not read back as it
// is keeps what the file held, and the save then returns false.
void LoadSettingsFromFolder(EditorApp& app, const std::wstring& folder);
bool SaveSettingsToFolder(const EditorApp& app, const std::wstring& folder);

// Stores the texts in the settings file of `folder` before the editor takes them over, all or
// none (WriteProfileTextsExactly). False, with a message that names the value, when one could
// not be stored unchanged: the file then reads as before.
bool StoreSettingTextsInFolder(const std::wstring& folder, const std::vector<ProfileText>& texts,
                               std::wstring& message);

// The values SaveSettings writes (the language aside), taken from the editor and put back,
// for routines that change settings for a while.
struct StoredSettingValues {
    std::wstring mapRoot;
    std::vector<std::wstring> texts;
    std::vector<bool> flags;
    std::vector<float> rowHeights;
    unsigned noiseHoles = 0;
};
StoredSettingValues TakeStoredSettings(const EditorApp& app);
// Assigns the values only; reloading what depends on them is the caller's.
void PutBackStoredSettings(EditorApp& app, const StoredSettingValues& values);

// "nicht gefunden" without the file, its product version "a.b.c.d", or "DLL erkannt" when the
// file holds no readable version.
std::wstring GrannyRuntimeStatus(const std::wstring& dllPath);

}  // namespace qor
