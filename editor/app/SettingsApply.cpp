// Taking over the settings window's folders: every folder is checked before any is stored, and
// a new asset folder reloads everything that was read from the old one.

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "core/DevicePaths.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ToolWindows.h"

namespace qor {

namespace {

namespace fs = std::filesystem;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A drive letter with colon and separator, or a root name (a UNC or device path).
bool IsAbsoluteFolderText(const std::wstring& text) {
    if (text.size() >= 3 && ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z')) &&
        text[1] == L':' && IsSeparator(text[2])) {
        return true;
    }
    return text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1]);
}

bool HasParentComponent(const std::wstring& text) {
    for (const fs::path& part : fs::path(text)) {
        if (part == L"..") return true;
    }
    return false;
}

// Lexically normal with backslashes and no separator at the end, except after a root.
std::wstring NormalisedFolder(const std::wstring& text) {
    fs::path folder = fs::path(text).lexically_normal();
    if (!folder.has_filename() && !folder.relative_path().empty()) folder = folder.parent_path();
    std::wstring normal = folder.wstring();
    for (wchar_t& c : normal) {
        if (c == L'/') c = L'\\';
    }
    return normal;
}

// The refusal for one output folder text, or null when it is accepted (empty: no folder).
const wchar_t* OutputFolderRefusal(const std::wstring& text) {
    if (text.empty()) return nullptr;
    if (!IsAbsoluteFolderText(text) || fs::path(text).relative_path().empty()) {
        return L"Ausgabeziele müssen absolute Ordnerpfade sein (kein Laufwerksstamm).";
    }
    // Files are written below this folder: a device is never a folder address.
    if (NamesWindowsDevice(text)) return L"Ein Ausgabeziel ist keine zugängliche Ordneradresse.";
    std::error_code error;
    const fs::file_status status = fs::status(fs::path(text), error);
    const bool decided = status.type() == fs::file_type::not_found || status.type() == fs::file_type::directory;
    if (!decided) return L"Ein Ausgabeziel ist keine zugängliche Ordneradresse.";
    if (HasParentComponent(text)) return L"Bitte einen eindeutigen Pfad ohne '..' angeben.";
    return nullptr;
}

}  // namespace

bool EditorApp::ApplySettings(std::wstring& message) {
    const HWND window = ToolWindows.settings;
    if (window == nullptr) return false;
    const std::wstring assetFolder = ReadDialogText(window, 1211);
    std::error_code error;
    if (!IsAbsoluteFolderText(assetFolder) || NamesWindowsDevice(assetFolder) ||
        !fs::is_directory(fs::path(assetFolder), error)) {
        message = L"Bitte einen vorhandenen absoluten Asset-Ordner wählen.";
        return false;
    }
    const std::wstring outputs[3] = {ReadDialogText(window, 1261), ReadDialogText(window, 1271),
                                     ReadDialogText(window, 1281)};
    for (const std::wstring& output : outputs) {
        if (const wchar_t* refusal = OutputFolderRefusal(output)) {
            message = refusal;
            return false;
        }
    }
    const std::wstring newRoot = NormalisedFolder(assetFolder);
    const bool rootChanges = newRoot != NormalisedFolder(MapRoot);
    // Into the file first: a folder that would read back as another one is refused here, before
    // the editor works with it.
    if (!StoreSettingTexts({{L"Project", L"MapRoot", rootChanges ? newRoot : MapRoot},
                            {L"Output", L"ServerAttrDirectory", outputs[0]},
                            {L"Output", L"MinimapDirectory", outputs[1]},
                            {L"Output", L"EnvironmentDirectory", outputs[2]}},
                           message)) {
        return false;
    }
    ServerAttrDirectory = outputs[0];
    MinimapDirectory = outputs[1];
    EnvironmentDirectory = outputs[2];
    LowercaseFileNames = IsDialogButtonChecked(window, 1291);
    InvertMouseHorizontal = IsDialogButtonChecked(window, 618);
    InvertMouseVertical = IsDialogButtonChecked(window, 619);
    InvertPanHorizontal = IsDialogButtonChecked(window, 620);
    InvertPanVertical = IsDialogButtonChecked(window, 621);

    if (rootChanges) ChangeAssetFolder(newRoot);

    SaveSettings();
    message = L"Einstellungen übernommen.";
    StatusText = message;
    return true;
}

void EditorApp::ChangeAssetFolder(const std::wstring& folder) {
    EndObjectDrag(false);
    CommitInspectorValueEntry();
    CommitPendingEdit();
    MapRoot = folder;
    // Effect checks of the old folder say nothing about the new one.
    EffectChecks.Cancel();
    EffectCheckResults.clear();
    EffectQueueNeedsRebuild = true;
    EffectPendingRow = -1;
    ClearSceneModels();
    ReleaseThumbnailTextures();
    PreviewModel.Release();
    PreviewEffect.reset();
    PreviewTree.reset();
    Catalogue.Clear();
    SelectedObjectRow = -1;
    ScanMapLibrary();
    LoadMapCharacter();
    if (IsMapLoaded()) {
        LoadTerrainTextures();
        LoadEnvironment();
        BuildTerrainMeshes();
        LoadSceneObjects(true);
    }
    if (LibraryTab == 1) {
        if (!Catalogue.loaded) {
            ReloadAssetCatalogue(false);
        } else {
            RebuildLibraryList();
        }
    } else if (LibraryTab == 2) {
        ShowTextureLibrary();
    } else {
        RebuildLibraryList();
    }
}

}  // namespace qor
