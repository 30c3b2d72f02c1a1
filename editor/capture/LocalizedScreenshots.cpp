// Localized screenshots: for every interface language a folder of pictures of the map view, the
// texture library, a selected tree, the GFX studio, the help pages, the settings window and the
// effect editor, so that each translation can be looked at in place. Report "languages.txt" in
// the capture folder.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3dx9.h>
// clang-format on

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/capture/CaptureAnswers.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/capture/CaptureIsolation.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/WindowCapture.h"
#include "editor/ui/Toolbar.h"
#include "editor/view/TreeModel.h"

namespace qor {

namespace {

namespace fs = std::filesystem;

// Trees with a radius above 1100 are skipped when choosing the subject of the selection picture.
constexpr float kMaxTreeRadius = 1100.0f;
constexpr float kSelectionPitch = 0.8f;
constexpr float kSelectionYaw = 0.6f;
// The selection camera stands at least 4000 units back, or five radii for larger trees. For
// example, radius 1000 gives 5000.
constexpr float kMinSelectionDistance = 4000.0f;
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr int kFitPreviewCommand = 1422;
constexpr int kPreviewRenders = 4;
constexpr std::int32_t kEffectCaptureFrame = 6;
constexpr float kEffectClock = 0.8f;
// The banner must be 414 wide only when the client is at least 1360 wide. Narrower windows pass
// the banner_414px_slot flag regardless.
constexpr float kHeaderBannerWidth = 414.0f;
constexpr int kFullHeaderWidth = 1360;
constexpr wchar_t kSwordEffect[] = L"affect\\sword_shining.mse";
constexpr wchar_t kSelectionStatus[] =
    L"Objekt anklicken \u00b7 Strg + Klick: hinzuf\u00fcgen / abw\u00e4hlen \u00b7 Ziehen: Auswahlrahmen.";

struct SavedCamera {
    D3DXVECTOR3 target;
    float distance, pitch, yaw;
};

// A file-system step that failed: the scenario cannot go on, so the report says why and ends.
void WriteFileSystemError(std::ostream& report, const std::error_code& error, const fs::path& path) {
    report << "filesystem_error=" << error.message() << ": " << WideToUtf8(path.wstring()) << '\n';
}

}  // namespace

void EditorApp::RunLocalizedScreenshots() {
    const std::wstring folder = CaptureFolderOf(CapturePath);
    // CapturePath is redirected for the effect editor's own capture. This copy puts it back right
    // after that capture and again at the end.
    const std::wstring restore = CapturePath;
    std::ofstream report = OpenReportStream((fs::path(folder) / L"languages.txt").wstring(), true, true);
    const RunningReport running(*this, report);
    const WriteFlagLine flag{report};
    const LocalizedBackBufferPng capture{this, restore, report};
    const std::wstring savedLanguage = CurrentLanguageCode();
    const SavedCamera saved{Camera.Target, Camera.Distance, Camera.Pitch, Camera.Yaw};

    flag("banner_414px_slot",
         ClientWidth < kFullHeaderWidth || BannerRect.right - BannerRect.left == kHeaderBannerWidth);
    // The language button must start right of the banner, and the language-menu toolbar button
    // right of the language button. The size test guards the index.
    flag("banner_flag_no_overlap", LanguageButtonRect.left >= BannerRect.right &&
                                       ToolbarButtonRects.size() > kLanguageMenuButton &&
                                       ToolbarButtonRects[kLanguageMenuButton].left > LanguageButtonRect.right);
    if (!Catalogue.loaded) ReloadAssetCatalogue(false);

    // Drops cached text textures and re-applies the current language to the main window and four
    // tool windows. It runs after each SetLanguage and again after the saved language returns.
    auto retranslate = [this] {
        ReleaseTextTextures();
        for (HWND window :
             {MainWindow, GfxStudio.window, EffectEditor.window, ToolWindows.help, ToolWindows.settings}) {
            RetranslateWindowTree(window);
        }
    };

    // Each language writes into a folder named by its code. A folder that cannot be created writes
    // filesystem_error and leaves the loop; the restore after the loop still runs.
    for (const wchar_t* code : LanguageCodes) {
        const std::string key = WideToUtf8(code);
        const fs::path languageFolder = fs::path(folder) / code;
        std::error_code error;
        fs::create_directories(languageFolder, error);
        if (error) {
            WriteFileSystemError(report, error, languageFolder);
            break;
        }
        SetLanguage(code);
        retranslate();

        // The effect editor is closed at the start of each language, with dirty cleared before its
        // window is destroyed. OpenEffectEditor below then opens it under the new language.
        if (EffectEditor.window != nullptr) {
            EffectEditor.dirty = false;
            DestroyWindow(EffectEditor.window);
            EffectEditor.window = nullptr;
        }

        // Every language starts from the same view.
        LibraryTab = 0;
        Placement.placing = false;
        TerrainBrushOn = false;
        TexturePaintingOn = false;
        Camera.TopView = false;
        GfxMode = false;
        ToolWindows.mapToolsShown = false;
        PlaceMapToolsPanel();
        Selection.Clear();
        Camera.Target = saved.target;
        Camera.Distance = saved.distance;
        Camera.Pitch = saved.pitch;
        Camera.Yaw = saved.yaw;
        SearchText.clear();
        SearchActive = false;
        StatusText = L"Geladen: " + Document.mapName;
        RebuildLibraryList();
        LayoutUi();
        capture((languageFolder / L"editor-map.png").wstring());

        ShowTextureLibrary();
        // With at least one texture slot, the first slot's texture is selected for the picture.
        // With none, SelectedTexture keeps its earlier value.
        if (!Document.textureSlots.empty()) SelectedTexture = Document.textureSlots.front().texturePath.Openable();
        capture((languageFolder / L"editor-textures.png").wstring());
        // Tab, painting and search go back to the map list before the tree picture.
        LibraryTab = 0;
        TexturePaintingOn = false;
        SearchText.clear();
        SearchActive = false;
        RebuildLibraryList();

        // The tree nearest the saved camera target; the first in object order wins a tie.
        int chosen = -1;
        float best = std::numeric_limits<float>::max();
        const TreeModel* chosenTree = nullptr;
        for (std::size_t i = 0; i < Document.placedObjects.size(); ++i) {
            const MapObject& object = Document.placedObjects[i];
            if (object.deleted) continue;
            const auto tree = SceneModels.trees.find(object.propertyId);
            if (tree == SceneModels.trees.end() || tree->second == nullptr || tree->second->radius > kMaxTreeRadius) {
                continue;
            }
            // Ground-plane distance: the object's worldY is compared with the target's z. Squared
            // values rank just as well without a square root.
            const float dx = object.worldX - saved.target.x, dy = object.worldY - saved.target.z;
            const float distance = dx * dx + dy * dy;
            if (distance < best) {
                best = distance;
                chosen = static_cast<int>(i);
                chosenTree = tree->second.get();
            }
        }
        // With no eligible tree, nothing is selected and the camera keeps the saved view. The
        // status text and the picture are still taken.
        if (chosen >= 0) {
            const MapObject& object = Document.placedObjects[static_cast<std::size_t>(chosen)];
            Selection.Clear();
            Selection.selected.insert(chosen);
            Selection.primary = chosen;
            D3DXMATRIX rotation;
            // The tree's local centre is rotated by the object's heading and tilts, converted from
            // degrees to radians, with tiltY negated. It is then added to the object's position to
            // aim the camera at the tree's middle.
            D3DXMatrixRotationYawPitchRoll(&rotation, object.heading * kDegrees, object.tiltX * kDegrees,
                                           -object.tiltY * kDegrees);
            D3DXVECTOR3 centre;
            D3DXVec3TransformCoord(&centre, &chosenTree->centre, &rotation);
            Camera.Target = D3DXVECTOR3(object.worldX, object.worldHeight, object.worldY) + centre;
            Camera.Pitch = kSelectionPitch;
            Camera.Yaw = kSelectionYaw;
            Camera.Distance = std::max(kMinSelectionDistance, 5.0f * chosenTree->radius);
        }
        StatusText = kSelectionStatus;
        capture((languageFolder / L"editor-selection.png").wstring());
        Selection.Clear();

        OpenGfxStudio();
        report << "gfx_" << key << '='
               << CaptureWindowToPng(Device, GfxStudio.window, (languageFolder / L"editor-gfx.png").wstring()) << '\n';

        ShowHelpWindow();
        // Help pages 0 to 2 are each shown and captured, and the capture result is written as
        // help_<page>_<code>.
        for (int page = 0; page < 3; ++page) {
            ShowHelpPage(page);
            const std::wstring name = L"help-" + std::to_wstring(page) + L".png";
            report << "help_" << page << '_' << key << '='
                   << CaptureWindowToPng(Device, ToolWindows.help, (languageFolder / name).wstring()) << '\n';
        }
        // Both the help and settings windows are destroyed after their pictures and their handles
        // cleared, so each language's Show call starts from a null handle.
        if (ToolWindows.help != nullptr) DestroyWindow(ToolWindows.help);
        ToolWindows.help = nullptr;

        ShowSettingsWindow();
        report << "settings_" << key << '='
               << CaptureWindowToPng(Device, ToolWindows.settings, (languageFolder / L"settings.png").wstring())
               << '\n';
        if (ToolWindows.settings != nullptr) DestroyWindow(ToolWindows.settings);
        ToolWindows.settings = nullptr;

        // Pictures left in this folder by an earlier run must not answer for this one.
        const fs::path own = languageFolder / L"capture.effect-editor.png";
        const fs::path effects = languageFolder / L"editor-effects.png";
        // The error code is not reset between the two removals: after a failure, the second
        // removal is skipped and the loop breaks. Removing a file that does not exist reports no
        // error.
        for (const fs::path& stale : {own, effects}) {
            if (!error) fs::remove(stale, error);
        }
        if (error) {
            WriteFileSystemError(report, error, effects);
            break;
        }

        OpenEffectEditor();
        std::wstring message;
        // A failed effect load writes effect_error and moves to the next language, with no effect
        // flag for this one.
        if (!LoadEffectIntoEditor((fs::path(MapRoot) / kSwordEffect).wstring(), message)) {
            report << "effect_error=" << WideToUtf8(message) << '\n';
            continue;
        }
        // Fixed width, length and colour values, so every language's effect picture shows the same
        // tinted effect.
        EffectEditor.adjustment.width = 0.8f;
        EffectEditor.adjustment.length = 2.25f;
        EffectEditor.adjustment.colorOverride = true;
        EffectEditor.adjustment.red = 0.65f;
        EffectEditor.adjustment.green = 0.25f;
        EffectEditor.adjustment.blue = 1.0f;
        RefreshEffectEditor();
        // The preview is paused at clock 0.8 and fitted, then rendered four times before the
        // capture frame.
        EffectEditor.paused = true;
        EffectEditor.previewClock = kEffectClock;
        OnEffectEditorCommand(kFitPreviewCommand, 0);
        for (int i = 0; i < kPreviewRenders; ++i) RenderEffectEditorPreview();
        // The editor's own capture runs on the capture frame: a capture path in the language
        // folder puts it there.
        const std::int32_t counter = CaptureFrameCounter;
        CapturePath = (languageFolder / L"capture").wstring();
        // The saved counter is put back afterwards, so the editor's frame counting continues as
        // before.
        CaptureFrameCounter = kEffectCaptureFrame;
        RenderEffectEditorPreview();
        CapturePath = restore;
        CaptureFrameCounter = counter;
        const bool ownWritten = fs::exists(own, error);
        if (!error && ownWritten) {
            // The editor's own picture is copied over editor-effects.png and then removed. A
            // failed copy stores the Windows last error so the check below reports it.
            if (CopyFileOver(own.wstring(), effects.wstring())) {
                fs::remove(own, error);
            } else {
                error.assign(static_cast<int>(GetLastError()), std::system_category());
            }
        }
        bool present = false;
        if (!error) {
            // A missing file is an answer, not a failure.
            const fs::file_status status = fs::status(effects, error);
            // For a missing file the status is known (not found), so the error is cleared and
            // present stays false. Only an unknown status remains an error.
            if (fs::status_known(status)) error.clear();
            present = fs::is_regular_file(status);
        }
        if (error) {
            WriteFileSystemError(report, error, own);
            break;
        }
        flag(("effect_" + key).c_str(), present);
    }

    // Runs also after a break: the user's language and capture path come back before the windows
    // are retranslated.
    SetLanguage(savedLanguage);
    CapturePath = restore;
    retranslate();
    EffectEditor.dirty = false;
}

}  // namespace qor
