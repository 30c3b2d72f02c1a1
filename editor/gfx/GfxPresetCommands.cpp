// Saving and loading the GFX studio's presets: the backups of the presets file, the automatic
// preset and the race data that a loaded preset needs.

#include <windows.h>

#include "core/FileIo.h"
#include "core/ProfileFiles.h"
#include "core/TranslatedWindows.h"
#include "core/UserFiles.h"
#include "editor/app/EditorApp.h"
#include "editor/gfx/GfxActor.h"
#include "editor/gfx/GfxPaths.h"
#include "editor/gfx/GfxPresets.h"
#include "editor/gfx/GfxStudioPages.h"
#include "editor/ui/DialogItemText.h"

namespace qor {

namespace {


constexpr const wchar_t* kBackupFailed = L"Preset-Backup fehlgeschlagen; Datei bleibt unverändert.";
constexpr const wchar_t* kWriteFailed = L"Preset konnte nicht vollständig geschrieben werden; Backup bleibt erhalten.";

bool IsNotFound(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

std::wstring EditorApp::GfxPresetsFilePath() const {
    return GfxPresetsFile.empty() ? UserFileInExeFolder(UserFileKind::kGfxPresets) : GfxPresetsFile;
}

void EditorApp::SaveGfxPreset(const std::wstring& name) {
    const bool automatic = !name.empty();
    if (automatic && IsCaptureMode()) return;
    if (!GfxCharacter) {
        StatusText = L"Zuerst einen gültigen Charakter laden.";
        return;
    }
    // What is saved is the set-up that was last built successfully.
    Gfx = GfxCharacter->State;
    const std::wstring presetName =
        SanitizeGfxPresetName(automatic ? name : GetDialogItemText(GfxStudio.window, kGfxPresetNameField));
    if (presetName.empty()) return;

    const std::wstring file = GfxPresetsFilePath();
    const DWORD attributes = GetFileAttributesW(file.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && !IsNotFound(GetLastError())) {
        StatusText = kBackupFailed;
        return;
    }
    if (exists && (!automatic || !AutoPresetBackedUp)) {
        const std::wstring backup = file + kGfxPresetBackupInfix + std::to_wstring(TickCount());
        if (!CopyFileW(file.c_str(), backup.c_str(), TRUE)) {
            StatusText = kBackupFailed;
            return;
        }
    }
    if (automatic) AutoPresetBackedUp = true;

    // Paths outside the ANSI code page survive only in a file the profile functions keep in UTF-16;
    // a file written by hand is converted (the backup keeps its bytes). Should that fail, such a
    // path is refused by its write, never stored as a look-alike.
    EnsureUnicodeProfileFile(file);
    const bool written = WriteGfxPresetSection(file, kGfxPresetSectionPrefix + presetName, Gfx);
    if (!written) {
        StatusText = kWriteFailed;
    } else if (!automatic) {
        StatusText = L"Preset gespeichert: " + presetName;
    }
    if (!automatic) RefreshGfxStudio();
}

void EditorApp::StoreRecentGfxPreset() {
    if (GfxCharacter && !IsCaptureMode()) SaveGfxPreset(kRecentGfxPreset);
}

void EditorApp::LoadGfxPreset(const std::wstring& name) {
    const std::wstring file = GfxPresetsFilePath();
    Gfx = ReadGfxPresetSection(file, kGfxPresetSectionPrefix + name);

    // The race data may set another base model; the preset's own values win.
    const GfxState preset = Gfx;
    const std::wstring className = GfxClassName(Gfx.Race);
    std::wstring candidates[2];
    if (!ClientRoot.empty()) candidates[0] = JoinPath(ClientRoot, className + (Gfx.Female ? L"_w.msm" : L"_m.msm"));
    // Without a base folder there is no second place (never the current directory).
    const std::wstring baseFolder = FolderOfPath(Gfx.Base);
    if (!baseFolder.empty()) candidates[1] = JoinPath(baseFolder, className + L".msm");
    for (const std::wstring& candidate : candidates) {
        if (!candidate.empty() && IsRegularFile(candidate)) {
            LoadMsmRaceData(candidate, true);
            break;
        }
    }
    Gfx = preset;

    RebuildGfxActor();
    // The motions offered are those of the class shown: the preset's, or the kept figure's
    // when the preset could not be built.
    GfxMotions = ListGfxMotions(FolderOfPath(Gfx.Base));
    RefreshGfxStudio();
    if (GfxStudio.window != nullptr) SetDlgItemTextTranslated(GfxStudio.window, kGfxPresetNameField, name.c_str());
}

}  // namespace qor
