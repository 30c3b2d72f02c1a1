// The effect editor checks: a mesh effect and a weapon effect of the asset root edited, saved
// and reloaded through the editor window, with its colour palette, presets, outside-change
// guard, backups and preview fit. Everything the editor writes goes into the fixture folder:
// its presets file is pointed there for the run and back to the user's file afterwards.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/UserFiles.h"
#include "editor/app/EditorApp.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/SelectionEffectSections.h"
#include "editor/effects/EffectEditorWindow.h"

namespace qor {

namespace fs = std::filesystem;

namespace {

constexpr wchar_t kMeshEffect[] = L"3d/sword_red.mse";
constexpr wchar_t kMeshFile[] = L"3d/sura.mde";
// A sword's shine: a few small particles along the blade, so its visible pixels are sparse.
constexpr wchar_t kWeaponEffect[] = L"effect/weapon/sword_shining.mse";
constexpr wchar_t kPresetName[] = L"Test-Violett";
constexpr int kMainIconResource = 101;

// Turns the relative asset path's forward slashes into native separators before appending it to
// MapRoot. For example, root plus "3d/sura.mde" gives root\3d\sura.mde.
std::wstring BelowRoot(const EditorApp& app, const wchar_t* relative) {
    return (fs::path(app.MapRoot) / fs::path(relative).make_preferred()).wstring();
}

// Returns an empty string when the read fails, so callers can compare contents directly without a
// separate error path.
std::string FileBytes(const std::wstring& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) bytes.clear();
    return bytes;
}

// Writes straight into the editor's adjustment and always turns colour override on. It does not
// refresh or mark the editor dirty, so callers follow with RefreshEffectEditor, and set dirty
// themselves where a save must see a change.
void SetAdjustment(EditorApp& app, float width, float length, float red, float green, float blue) {
    EffectAdjustment& adjustment = app.EffectEditor.adjustment;
    adjustment.width = width;
    adjustment.length = length;
    adjustment.colorOverride = true;
    adjustment.red = red, adjustment.green = green, adjustment.blue = blue;
}

// SendMessageW is synchronous: the control's press and release handlers have finished, and changed
// the adjustment, before the caller's next line checks it.
void ClickControl(HWND control, int x, int y) {
    SendMessageW(control, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The largest channel. It is used to tell whether a click on the value bar made the colour darker.
float Brightest(const EffectAdjustment& a) { return std::max({a.red, a.green, a.blue}); }

// This is an exact float comparison, so it holds only when the three channels come back exactly as
// they were assigned.
bool ColourIs(const EffectAdjustment& a, float red, float green, float blue) {
    return a.red == red && a.green == green && a.blue == blue;
}

// Some regular file below the backup folder holds exactly `bytes`.
bool BackupHolds(const fs::path& folder, const std::string& bytes) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && FileBytes(it->path().wstring()) == bytes) return true;
    }
    return false;
}

// Loads the mesh effect, adjusts it, and saves the result into the fixture folder. It then checks
// that the script and mesh on disk are untouched and that the preview now holds mesh elements.
void RunMeshEffect(EditorApp& app, std::ostream& report, const fs::path& fixture) {
    const WriteFlagLine flag{report};
    EffectEditorState& editor = app.EffectEditor;
    std::wstring message;
    flag("mesh_shining_load", app.LoadEffectIntoEditor(BelowRoot(app, kMeshEffect), message));
    // The load flag is already written. If the document is still empty, only the message follows,
    // and none of the other mesh flags appear in the report.
    if (editor.document.Empty()) {
        report << "mesh_error=" << WideToUtf8(message) << '\n';
        return;
    }
    // The source text, mesh bytes and source path are taken before any adjustment. The later
    // comparison can then show that the save wrote only into the fixture.
    const std::string sourceScript = editor.document.text;
    const std::wstring meshPath = BelowRoot(app, kMeshFile);
    const std::string meshBytes = FileBytes(meshPath);
    const std::wstring sourcePath = editor.document.sourcePath;

    SetAdjustment(app, 0.7f, 2.5f, 0.3f, 0.8f, 1.0f);
    app.RefreshEffectEditor();
    flag("mesh_shining_native_save_reload",
         app.SaveEffectFromEditor((fixture / L"mesh_shining_edited.mse").wstring(), message));
    // Compares the file on disk with the editor's loaded text, so it holds only if the document
    // text equals the file's exact bytes.
    flag("mesh_shining_original_assets_unchanged",
         FileBytes(meshPath) == meshBytes && FileBytes(sourcePath) == sourceScript);
    flag("mesh_shining_scaled_sidecar_loaded",
         editor.previewEffect != nullptr && !editor.previewEffect->meshElements.empty());
}

// Runs the weapon effect through the palette, presets, save, the outside-change guard with backup,
// preset persistence after reopening, and the preview fit. Each stage builds on the adjustment and
// files left by the stage before.
void RunWeaponEffect(EditorApp& app, std::ostream& report, const fs::path& fixture) {
    const WriteFlagLine flag{report};
    EffectEditorState& editor = app.EffectEditor;
    EffectAdjustment& adjustment = editor.adjustment;
    std::wstring message;
    const std::wstring sourcePath = BelowRoot(app, kWeaponEffect);
    flag("weapon_shining_load", app.LoadEffectIntoEditor(sourcePath, message));
    if (editor.document.Empty()) {
        report << "effect_error=" << WideToUtf8(message) << '\n';
        return;
    }
    const std::string sourceScript = editor.document.text;

    HWND palette = GetDlgItem(editor.window, kEffectHueField);
    // The flag expects this click on the hue field to set a colour override with blue above red
    // and to mark the editor dirty.
    ClickControl(palette, 202, 12);
    flag("palette_direct_color", adjustment.colorOverride && editor.dirty && adjustment.blue > adjustment.red);
    // The brightest channel before clicking the value bar. The click must lower it.
    const float brightest = Brightest(adjustment);
    ClickControl(GetDlgItem(editor.window, kEffectValueBar), 12, 45);
    flag("palette_brightness", brightest > Brightest(adjustment));
    // A full copy is taken so the Tab key press can be shown to leave all three channels exactly
    // as they were.
    const EffectAdjustment beforeTab = adjustment;
    SendMessageW(palette, WM_KEYDOWN, VK_TAB, 0);
    flag("palette_tab_does_not_change_color", ColourIs(adjustment, beforeTab.red, beforeTab.green, beforeTab.blue));
    // Setting the text runs the field's change handling. The expected values are 0xA6 = 166, 0x40
    // = 64 and 0xFF = 255, each divided by 255. Red is compared with a tolerance; green and blue
    // are compared exactly.
    SetDlgItemTextW(editor.window, kEffectHex, L"#A640FF");
    flag("palette_hex_color", std::fabs(adjustment.red - 166.0f / 255.0f) < 0.00001f &&
                                  adjustment.green == 64.0f / 255.0f && adjustment.blue == 1.0f);

    SetAdjustment(app, 1.0f, 3.0f, 0.65f, 0.25f, 1.0f);
    // SetAdjustment does not mark the document changed, so dirty is set here before the refresh
    // and the preset save.
    editor.dirty = true;
    app.RefreshEffectEditor();
    // The preset is saved under this name into editor.presetsPath, which RunEffectEditorChecks
    // pointed at the fixture's colors.ini.
    SetDlgItemTextW(editor.window, kEffectPresetName, kPresetName);
    app.OnEffectEditorCommand(kEffectPresetSave, 0);
    std::error_code error;
    flag("color_preset_saved", fs::is_regular_file(fs::path(editor.presetsPath), error));
    // Overwrites the colour with white, so only Apply can bring back 0.65, 0.25, 1.0.
    adjustment.red = adjustment.green = adjustment.blue = 1.0f;
    app.OnEffectEditorCommand(kEffectPresetApply, 0);
    flag("color_preset_applied", ColourIs(adjustment, 0.65f, 0.25f, 1.0f));

    const std::wstring edited = (fixture / L"weapon_edited.mse").wstring();
    flag("native_shining_save_reload", app.SaveEffectFromEditor(edited, message));
    flag("shining_source_byte_identical", FileBytes(sourcePath) == sourceScript);
    // After a successful save, size and length must be back at 1 and the dirty mark cleared.
    flag("effect_save_resets_factors", adjustment.size == 1.0f && adjustment.length == 1.0f && !editor.dirty);
    // A neutral adjustment with colour override off, applied to the saved document, must reproduce
    // its text byte for byte.
    EffectAdjustment neutral;
    neutral.colorOverride = false;
    neutral.longAxis = 2;
    flag("mse_editor_neutral_reedit", editor.document.ApplyAdjustment(neutral) == editor.document.text);

    {
        std::ofstream append(fs::path(edited), std::ios::binary | std::ios::app);
        append << "\n# owned external change\n";
    }
    const std::string changed = FileBytes(edited);
    // The file changed after it was loaded, so the save must be refused and the changed bytes left
    // as they are.
    flag("external_mse_change_guard", !app.SaveEffectFromEditor(edited, message));
    flag("external_mse_change_not_overwritten", FileBytes(edited) == changed);
    // Reloading makes the changed file the new baseline. A save after a width change must then
    // overwrite it and keep the changed bytes in a backup below the fixture.
    flag("external_mse_reload", app.LoadEffectIntoEditor(edited, message));
    adjustment.width = 0.9f;
    app.RefreshEffectEditor();
    const bool overwritten = app.SaveEffectFromEditor(edited, message);
    flag("overwrite_owned_mse_with_backup", overwritten);
    if (!overwritten) report << "overwrite_error=" << WideToUtf8(message) << '\n';
    flag("effect_backup_byte_identical", BackupHolds(fixture / L"_revizer_backup", changed));

    // Closes the window and empties the in-memory presets, so the reopened editor can only find
    // the preset by reading presetsPath again.
    SendMessageW(editor.window, WM_CLOSE, 0, 0);
    editor.presets.clear();
    app.OpenEffectEditor();
    const auto preset = std::find_if(editor.presets.begin(), editor.presets.end(),
                                     [](const EffectColorPreset& p) { return p.name == kPresetName; });
    flag("color_preset_persists_reopen",
         preset != editor.presets.end() && preset->red == 0.65f && preset->green == 0.25f && preset->blue == 1.0f);

    // Renders one paused frame at clock 0.8, then applies a new size and requests framing. Four
    // more renders give the framing countdown time to reach 0 and the zoom time to drop below 0.8.
    editor.previewClock = 0.8f;
    editor.paused = true;
    app.RenderEffectEditorPreview();
    SetAdjustment(app, 0.8f, 2.25f, 0.65f, 0.25f, 1.0f);
    app.RefreshEffectEditor();
    app.OnEffectEditorCommand(kEffectFrame, 0);
    for (int pass = 0; pass < 4; ++pass) app.RenderEffectEditorPreview();
    flag("sparse_shining_visible_pixel_fit", editor.framingCountdown == 0 && editor.previewZoom < 0.8f);
}

}  // namespace

// Creates the fixture folder and redirects the presets file into it. It then opens the editor,
// checks the main window title and the embedded icon, runs the mesh and weapon scenarios, and
// finally points the presets path back at the user's file.
void RunEffectEditorChecks(EditorApp& app, std::ostream& report, const std::wstring& fixtureFolder) {
    const WriteFlagLine flag{report};
    const fs::path fixture(fixtureFolder);
    std::error_code error;
    // Errors are collected instead of thrown, and the is_directory check decides. This also covers
    // a folder that already existed.
    fs::create_directories(fixture, error);
    if (!fs::is_directory(fixture, error)) {
        report << "effect_error=the fixture folder could not be created\n";
        return;
    }

    EffectEditorState& editor = app.EffectEditor;
    // Set before OpenEffectEditor, so presets are read from the fixture and every preset save
    // lands there.
    editor.presetsPath = (fixture / L"colors.ini").wstring();
    app.OpenEffectEditor();
    wchar_t title[256] = {};
    GetWindowTextW(app.MainWindow, title, 256);
    flag("divoze_window_name", std::wstring(title).find(L"Divoze Map Editor") != std::wstring::npos);
    flag("embedded_application_icons",
         LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kMainIconResource)) != nullptr);

    RunMeshEffect(app, report, fixture);
    RunWeaponEffect(app, report, fixture);

    // Reached whenever the redirect above took place, including when a scenario stops early on a
    // failed load.
    editor.presetsPath = UserFilePath(ExecutableFolder(), UserFileKind::kEffectColors);
}

}  // namespace qor
