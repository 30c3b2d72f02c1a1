/*
 * Reads and writes the editor's settings file through the private-profile functions, driven by one
 * table that ties each section and key to an EditorApp member holding a folder text, a flag or a
 * row height. LoadSettingsFromFolder first tidies legacy user files and their obsolete backups,
 * then reads language, MapRoot, each table entry and the noise-hole count; SaveSettingsToFolder
 * writes the same entries back in table order. TakeStoredSettings and PutBackStoredSettings
 * snapshot and restore those members by walking the same table. The EditorApp members pick the
 * folder in use, skip saving while user-file saves are held and report the granny2.dll version.
 */
#include "editor/app/SettingsFile.h"

#include <windows.h>

#include <cstddef>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/DevicePaths.h"
#include "core/FileIo.h"
#include "core/ProfileFiles.h"
#include "core/Translation.h"
#include "core/UserFiles.h"
#include "editor/app/CommandLine.h"
#include "editor/app/EditorApp.h"
#include "editor/app/UserFileSaveHold.h"

namespace qor {

namespace {

// Folder of backups of legacy-named user files; obsolete backups are deleted from it, and it is
// removed once empty.
constexpr wchar_t kLegacyBackupFolder[] = L"_legacy_user_files";
// Placed between a legacy name and the digits of a backup name.
constexpr wchar_t kBackupInfix[] = L".backup-";
// Start of the message; the value that WriteProfileTextsExactly refused is appended.
constexpr wchar_t kSettingNotStorable[] =
    L"Der Ordner lässt sich nicht unverändert in der Einstellungsdatei speichern: ";

// One stored setting: exactly one of the member pointers is set.
struct StoredSetting {
    const wchar_t* section;
    const wchar_t* key;
    // Set for a folder text, read and written as is.
    std::wstring EditorApp::*text;
    // Set for a 0/1 flag; flagDefault is used when the file has no value.
    bool EditorApp::*flag;
    // Set for a row height, stored as whole pixels.
    float EditorApp::*rowHeight;
    bool flagDefault;
};

// In the order the settings file is written (MapRoot and Language are handled apart,
// Brush.NoiseHoles comes last).
constexpr StoredSetting kStoredSettings[] = {
    {L"Project", L"ClientRoot", &EditorApp::ClientRoot, nullptr, nullptr, false},
    {L"Output", L"ServerAttrDirectory", &EditorApp::ServerAttrDirectory, nullptr, nullptr, false},
    {L"Output", L"MinimapDirectory", &EditorApp::MinimapDirectory, nullptr, nullptr, false},
    {L"Output", L"EnvironmentDirectory", &EditorApp::EnvironmentDirectory, nullptr, nullptr, false},
    {L"Output", L"LowercaseFileNames", nullptr, &EditorApp::LowercaseFileNames, nullptr, false},
    {L"Input", L"InvertMouseHorizontal", nullptr, &EditorApp::InvertMouseHorizontal, nullptr, true},
    {L"Input", L"InvertMouseVertical", nullptr, &EditorApp::InvertMouseVertical, nullptr, true},
    {L"Input", L"InvertPanHorizontal", nullptr, &EditorApp::InvertPanHorizontal, nullptr, false},
    {L"Input", L"InvertPanVertical", nullptr, &EditorApp::InvertPanVertical, nullptr, false},
    {L"UI", L"LeftPanelExpanded", nullptr, &EditorApp::LeftPanelExpanded, nullptr, true},
    {L"UI", L"RightPanelExpanded", nullptr, &EditorApp::RightPanelExpanded, nullptr, true},
    {L"UI", L"ShowCharacter", nullptr, &EditorApp::ShowCharacter, nullptr, true},
    {L"UI", L"TerrainSeamPreview", nullptr, &EditorApp::TerrainSeamPreview, nullptr, false},
    {L"UI", L"ObjectRowHeight", nullptr, nullptr, &EditorApp::ObjectRowHeight, false},
    {L"UI", L"TextureRowHeight", nullptr, nullptr, &EditorApp::TextureRowHeight, false},
    {L"UI", L"OwnMaps", nullptr, &EditorApp::OwnMaps, nullptr, false},
    {L"UI", L"ResourceMapFavorites", nullptr, &EditorApp::ResourceMapFavorites, nullptr, false},
    {L"UI", L"OwnMapFavorites", nullptr, &EditorApp::OwnMapFavorites, nullptr, false},
};

// Row heights in pixels; a missing key loads as 52.
constexpr unsigned kRowHeightMin = 52, kRowHeightMax = 132;
// Bounds of Brush.NoiseHoles; a missing key loads as 6.
constexpr unsigned kNoiseHolesMin = 1, kNoiseHolesMax = 32;

// Clamps into [low, high], e.g. 200 with 52..132 gives 132.
unsigned ClampUnsigned(unsigned value, unsigned low, unsigned high) {
    return value < low ? low : (value > high ? high : value);
}

// The capture variables, read into buffers of their fixed sizes.
constexpr std::size_t kLanguageVariableCapacity = 16;
constexpr std::size_t kSeamsVariableCapacity = 8;

unsigned ReadUnsigned(const std::wstring& file, const wchar_t* section, const wchar_t* key, unsigned fallback) {
    // GetPrivateProfileIntW returns fallback when the key is absent.
    return GetPrivateProfileIntW(section, key, static_cast<INT>(fallback), file.c_str());
}

// Row heights are whole pixels; anything out of range (or not a number) is written clamped.
unsigned WholeRowHeight(float height) {
    if (!(height >= static_cast<float>(kRowHeightMin))) return kRowHeightMin;
    if (height >= static_cast<float>(kRowHeightMax)) return kRowHeightMax;
    // Truncates, e.g. 75.9 is written as 75.
    return static_cast<unsigned>(height);
}

bool AllAsciiDigits(const std::wstring& text) {
    // An empty suffix is not digits, so "<name>.backup-" alone never matches.
    if (text.empty()) return false;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
    }
    return true;
}

// A backup "<legacy name>.backup-<digits>" whose user file has been moved to its current name.
bool IsObsoleteLegacyBackup(const std::wstring& folder, const std::wstring& fileName) {
    for (int index = 0; index < kUserFileKindCount; ++index) {
        const auto kind = static_cast<UserFileKind>(index);
        const std::wstring prefix = std::wstring(UserFileLegacyName(kind)) + kBackupInfix;
        // The name must be the prefix followed only by digits, e.g. "<legacy>.backup-17".
        if (fileName.compare(0, prefix.size(), prefix) != 0 || !AllAsciiDigits(fileName.substr(prefix.size()))) {
            continue;
        }
        // A backup is obsolete only if the current-name file exists as a regular file and nothing
        // remains at the legacy name.
        if (IsRegularFile(JoinPath(folder, UserFileCurrentName(kind))) &&
            GetFileAttributesW(JoinPath(folder, UserFileLegacyName(kind)).c_str()) == INVALID_FILE_ATTRIBUTES) {
            return true;
        }
    }
    return false;
}

// Resolves the path as far as it exists, keeping the raw text on error, then uses backslashes and
// lower-cases it so the prefix test in IsPathInsideFolder ignores case.
std::wstring CanonicalLowerCase(const std::wstring& text) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::path(text), error);
    if (error || path.empty()) path = std::filesystem::path(text);
    std::wstring result = path.make_preferred().wstring();
    if (!result.empty()) CharLowerBuffW(&result[0], static_cast<DWORD>(result.size()));
    return result;
}

}  // namespace

std::wstring SettingsFilePath() { return UserFilePath(ExecutableFolder(), UserFileKind::kSettings); }

std::wstring ProjectsFolder() { return JoinPath(ExecutableFolder(), L"projects"); }
std::wstring ExportsFolder() { return JoinPath(ExecutableFolder(), L"exports"); }

void MigrateLegacyUserFiles(const std::wstring& folder) {
    // Each kind's path is resolved and the result discarded, before any backup is judged against
    // the current names.
    for (int index = 0; index < kUserFileKindCount; ++index) UserFilePath(folder, static_cast<UserFileKind>(index));

    const std::wstring backups = JoinPath(folder, kLegacyBackupFolder);
    const DWORD attributes = GetFileAttributesW(backups.c_str());
    // A missing backup folder, a file of that name, or a link is left alone.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return;
    }
    // Names first, deletions after, so that the listing is not changed under the search.
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(JoinPath(backups, L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Folders and links inside are skipped; only plain files can be deleted.
            if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
                files.emplace_back(found.cFileName);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    for (const std::wstring& name : files) {
        if (IsObsoleteLegacyBackup(folder, name)) DeleteFileW(JoinPath(backups, name).c_str());
    }
    // RemoveDirectoryW succeeds only on an empty folder, so a folder still holding backups stays.
    RemoveDirectoryW(backups.c_str());
}

bool IsPathInsideFolder(const std::wstring& path, const std::wstring& folder) {
    const std::wstring inner = CanonicalLowerCase(path);
    std::wstring outer = CanonicalLowerCase(folder);
    if (inner.empty() || outer.empty()) return false;
    // The trailing separator stops "c:\maps" from matching "c:\maps2\x"; the folder itself is not
    // counted as inside it.
    if (outer.back() != L'\\' && outer.back() != L'/') outer += L'\\';
    return inner.compare(0, outer.size(), outer) == 0;
}

void LoadSettingsFromFolder(EditorApp& app, const std::wstring& folder) {
    MigrateLegacyUserFiles(folder);
    const std::wstring file = UserFilePath(folder, UserFileKind::kSettings);

    // An unknown stored language falls back to "en"; a language from the environment variable,
    // when present, overrides the stored one.
    if (!SetLanguage(ReadProfileText(file, L"UI", L"Language", L"en", 16))) SetLanguage(L"en");
    std::wstring language;
    if (ReadEnvironmentValue(L"DIVOZE_CAPTURE_LANGUAGE", kLanguageVariableCapacity, language)) SetLanguage(language);

    // MapRoot has its own reader and is not part of the table.
    app.MapRoot = ReadMapRootSetting(file);
    for (const StoredSetting& setting : kStoredSettings) {
        if (setting.text) {
            // Every text setting is a folder: one that names no file is unset.
            std::wstring folderText = ReadProfileText(file, setting.section, setting.key, L"");
            if (NamesNoFile(folderText)) folderText.clear();
            app.*setting.text = std::move(folderText);
        } else if (setting.flag) {
            // Any nonzero number reads as true; a missing key takes flagDefault, e.g.
            // InvertMouseHorizontal defaults to on.
            app.*setting.flag = ReadUnsigned(file, setting.section, setting.key, setting.flagDefault ? 1 : 0) != 0;
        } else {
            // Clamped to whole pixels, e.g. 200 loads as 132 and a missing key as 52.
            app.*setting.rowHeight = static_cast<float>(ClampUnsigned(
                ReadUnsigned(file, setting.section, setting.key, kRowHeightMin), kRowHeightMin, kRowHeightMax));
        }
        // Only while CapturePath is set; checked right after the table entry so the override
        // replaces the value just read.
        if (setting.flag == &EditorApp::TerrainSeamPreview && !app.CapturePath.empty()) {
            // Empty reads as unset; too long for the buffer reads as set with nothing in it.
            std::wstring seams;
            if (ReadEnvironmentBuffer(L"DIVOZE_CAPTURE_TERRAIN_SEAMS", kSeamsVariableCapacity, seams)) {
                // Only a leading '1' turns it on; any other first character turns it off.
                app.TerrainSeamPreview = !seams.empty() && seams[0] == L'1';
            }
        }
    }
    // Read last with default 6 and clamped to 1..32, e.g. 0 loads as 1.
    app.Brush.NoiseHoles =
        ClampUnsigned(ReadUnsigned(file, L"Brush", L"NoiseHoles", 6), kNoiseHolesMin, kNoiseHolesMax);
}

bool SaveSettingsToFolder(const EditorApp& app, const std::wstring& folder) {
    const std::wstring file = UserFilePath(folder, UserFileKind::kSettings);
    // A file written by hand is in the code page, which keeps no letter outside it.
    EnsureUnicodeProfileFile(file);

    bool stored = true;
    // Every key is still attempted after a failure; stored only records whether all writes
    // succeeded.
    const auto write = [&](const wchar_t* section, const wchar_t* key, const std::wstring& value) {
        if (!WriteProfileTextExactly(file, section, key, value)) stored = false;
    };
    // While CapturePath is set the language key in the file is left as it is.
    if (app.CapturePath.empty()) write(L"UI", L"Language", CurrentLanguageCode());
    // An empty MapRoot leaves the stored key untouched instead of writing an empty value.
    if (!app.MapRoot.empty()) write(L"Project", L"MapRoot", app.MapRoot);
    for (const StoredSetting& setting : kStoredSettings) {
        if (setting.text) {
            write(setting.section, setting.key, app.*setting.text);
        } else if (setting.flag) {
            write(setting.section, setting.key, app.*setting.flag ? L"1" : L"0");
        } else {
            write(setting.section, setting.key, std::to_wstring(WholeRowHeight(app.*setting.rowHeight)));
        }
    }
    write(L"Brush", L"NoiseHoles", std::to_wstring(app.Brush.NoiseHoles));
    return stored;
}

bool StoreSettingTextsInFolder(const std::wstring& folder, const std::vector<ProfileText>& texts,
                               std::wstring& message) {
    const std::wstring file = UserFilePath(folder, UserFileKind::kSettings);
    EnsureUnicodeProfileFile(file);
    const std::size_t refused = WriteProfileTextsExactly(file, texts);
    // A result equal to texts.size() means every text was stored; any smaller one is the index of
    // the refused text quoted in the message.
    if (refused == texts.size()) return true;
    message = std::wstring(kSettingNotStorable) + texts[refused].value;
    return false;
}

// One list per kind in table order; PutBackStoredSettings walks the same table and takes the next
// value of each kind in turn.
StoredSettingValues TakeStoredSettings(const EditorApp& app) {
    StoredSettingValues values;
    values.mapRoot = app.MapRoot;
    for (const StoredSetting& setting : kStoredSettings) {
        if (setting.text) values.texts.push_back(app.*setting.text);
        else if (setting.flag) values.flags.push_back(app.*setting.flag);
        else values.rowHeights.push_back(app.*setting.rowHeight);
    }
    values.noiseHoles = app.Brush.NoiseHoles;
    return values;
}

// Lists shorter than the table leave the remaining members unchanged.
void PutBackStoredSettings(EditorApp& app, const StoredSettingValues& values) {
    app.MapRoot = values.mapRoot;
    std::size_t text = 0, flag = 0, rowHeight = 0;
    for (const StoredSetting& setting : kStoredSettings) {
        if (setting.text) {
            if (text < values.texts.size()) app.*setting.text = values.texts[text++];
        } else if (setting.flag) {
            if (flag < values.flags.size()) app.*setting.flag = values.flags[flag++];
        } else if (rowHeight < values.rowHeights.size()) {
            app.*setting.rowHeight = values.rowHeights[rowHeight++];
        }
    }
    app.Brush.NoiseHoles = values.noiseHoles;
}

std::wstring GrannyRuntimeStatus(const std::wstring& dllPath) {
    // Three kinds of result: the not-found text, the text for a file without readable version
    // data, or the product version as four numbers.
    if (GetFileAttributesW(dllPath.c_str()) == INVALID_FILE_ATTRIBUTES) return L"nicht gefunden";
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(dllPath.c_str(), &ignored);
    if (size == 0) return L"DLL erkannt";
    std::vector<unsigned char> data(size, 0);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT infoSize = 0;
    if (!GetFileVersionInfoW(dllPath.c_str(), 0, size, data.data()) ||
        !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &infoSize) || !info ||
        infoSize < sizeof(VS_FIXEDFILEINFO)) {
        return L"DLL erkannt";
    }
    return std::to_wstring(HIWORD(info->dwProductVersionMS)) + L"." +
           std::to_wstring(LOWORD(info->dwProductVersionMS)) + L"." +
           std::to_wstring(HIWORD(info->dwProductVersionLS)) + L"." + std::to_wstring(LOWORD(info->dwProductVersionLS));
}

void EditorApp::LoadSettings() {
    LoadSettingsFromFolder(*this, SettingsFolderInUse());
    SettingsLoaded = true;
}

void EditorApp::SaveSettings() {
    // While user-file saves are held nothing is written, and StoreSettingTexts reports success
    // without storing.
    if (UserFileSavesHeld()) return;
    SaveSettingsToFolder(*this, SettingsFolderInUse());
}

bool EditorApp::StoreSettingTexts(const std::vector<ProfileText>& texts, std::wstring& message) {
    if (UserFileSavesHeld()) return true;
    return StoreSettingTextsInFolder(SettingsFolderInUse(), texts, message);
}

std::wstring EditorApp::SettingsFolderInUse() const {
    // An empty SettingsFolder means the executable's folder.
    return SettingsFolder.empty() ? ExecutableFolder() : SettingsFolder;
}

void EditorApp::DetectGrannyRuntime() {
    GrannyStatus = GrannyRuntimeStatus(JoinPath(ExecutableFolder(), L"granny2.dll"));
}

std::wstring EditorApp::UserFileInExeFolder(UserFileKind kind) const {
    // A scratch favourites file, when set, replaces the one in the executable folder; every other
    // kind resolves there.
    if (kind == UserFileKind::kFavorites && !ScratchFavoritesFile.empty()) return ScratchFavoritesFile;
    return UserFilePath(ExecutableFolder(), kind);
}

}  // namespace qor
