// The feedback-fix checks: the object-drag help line and the settings window's Output page in
// every language, the lowercase export setting and the names of exported files, the
// environment copy, the screen directions of the perspective camera, the orbit and pan feel
// for every inversion setting, and that the map and the saved inversion settings survive the
// run. They run only where the settings file is the capture folder's own; the settings file
// is given back its bytes at the end.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3dx9.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>

#include "assets/LowercaseNames.h"
#include "assets/WideText.h"
#include "core/CheckedFiles.h"
#include "core/FileIo.h"
#include "core/Translation.h"
#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "editor/capture/CaptureIsolation.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/WindowCapture.h"

namespace qor {

namespace {

namespace fs = std::filesystem;

// Dialog control ids looked up in the help and settings windows, and page indices for
// ShowSettingsPage.
constexpr int kHelpDragBlock = 1121;
constexpr int kOutputNote = 1290;
constexpr int kLowercaseBox = 1291;
constexpr int kLowercaseNote = 1292;
constexpr int kApplyButton = 1298;
constexpr int kCloseButton = 1299;
constexpr int kGeneralPage = 0;
constexpr int kOutputPage = 2;
// A mixed-case relative name, so lowercase export shows as a changed file name.
constexpr wchar_t kOutputName[] = L"Textures/Example.DDS";
// Built with an explicit length of 12. Without it, construction would stop at the first zero byte
// and keep only the 8 bytes "DDS data".
const std::string kPayload("DDS data\x00\x81\x41\x00", 12);
const std::string kReplacement("replacement");
// An environment script with a mixed-case texture path. The exported copy is checked for
// "textures/sky.dds".
const std::string kEnvironmentText =
    "ScriptType EnvrionmentData\r\nSkyTexture \"D:/vira work/Textures/Sky.DDS\"\r\n";

// The four inversion combinations: horizontal outer, vertical inner.
constexpr bool kCombinations[4][2] = {{false, false}, {false, true}, {true, false}, {true, true}};

// For example, horizontal true and vertical false gives "_horizontal_inverted_vertical_normal".
std::string InversionLabel(bool horizontal, bool vertical) {
    return std::string(horizontal ? "_horizontal_inverted" : "_horizontal_normal") +
           (vertical ? "_vertical_inverted" : "_vertical_normal");
}

// Text longer than 2047 characters is cut off by the fixed buffer.
std::wstring ControlText(HWND control) {
    wchar_t text[2048] = {};
    GetWindowTextW(control, text, 2048);
    return text;
}

bool HasStyle(HWND control, LONG style) {
    return control != nullptr && (GetWindowLongW(control, GWL_STYLE) & style) != 0;
}

// The control carries its untranslated label and shows that label's translation, visibly.
bool ShowsTranslatedLabel(HWND control) {
    // The property holds a pointer to the source label. A hidden control, or one without the
    // property, fails.
    if (control == nullptr || !HasStyle(control, WS_VISIBLE)) return false;
    const auto* label = static_cast<const std::wstring*>(GetPropW(control, kSourceLabelProperty));
    return label != nullptr && TranslateExact(*label) == ControlText(control);
}

// Returning TRUE keeps EnumChildWindows going through every descendant.
BOOL CALLBACK RetranslateChild(HWND child, LPARAM) {
    RetranslateWindow(child);
    return TRUE;
}

// Maps the control's screen rectangle, as two points, into the window's client coordinates and
// requires it to lie fully inside. A null control or a failed call counts as not fitting.
bool InsideClient(HWND window, HWND control) {
    RECT client{}, rect{};
    if (control == nullptr || !GetClientRect(window, &client) || !GetWindowRect(control, &rect)) return false;
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect.left >= 0 && rect.top >= 0 && rect.right <= client.right && rect.bottom <= client.bottom;
}

bool FileHolds(const std::wstring& path, const std::string& bytes) {
    std::string read;
    return ReadWholeFile(path, read) && read == bytes;
}

// Every file and folder name below `root` is its own lower-case export form.
bool NamesBelowAreLowercase(const fs::path& root) {
    // Only entries below root are tested, not root itself. A walk error ends the loop and makes
    // the result false.
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::wstring name = it->path().filename().wstring();
        if (name != LowercaseExportPath(name)) return false;
    }
    return !error;
}

// The capture folder lists an entry of exactly this name (the comparison keeps case).
bool ListedWithCase(const fs::path& folder, const std::wstring& name) {
    // Compares listed names with case, since Windows path lookups ignore case and would accept a
    // wrongly cased name.
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().wstring() == name) return true;
    }
    return false;
}

// Projects with an identity world matrix into a fixed 800×600 viewport. It returns pixel x and y,
// with depth in z.
D3DXVECTOR3 ScreenPoint(const ViewCamera& camera, const D3DXVECTOR3& point) {
    D3DVIEWPORT9 viewport{0, 0, 800, 600, 0.0f, 1.0f};
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    D3DXVECTOR3 screen(0.0f, 0.0f, 0.0f);
    D3DXVec3Project(&screen, &point, &viewport, &camera.Projection, &camera.View, &world);
    return screen;
}

bool Near(float value, float expected, float tolerance) { return std::fabs(value - expected) < tolerance; }

// The settings file's bytes, written back when the run ends: the scenario saves the settings
// several times, and the file must end the run as it began.
class SettingsFileKeeper {
public:
    // existed_ records whether the read succeeded. The destructor deletes a file that was absent
    // at the start and otherwise writes the captured bytes back. Copying is deleted, so only one
    // keeper restores the file.
    explicit SettingsFileKeeper(std::wstring path) : path_(std::move(path)) { existed_ = ReadWholeFile(path_, bytes_); }
    ~SettingsFileKeeper() {
        if (!existed_) {
            DeleteFileW(path_.c_str());
            return;
        }
        unsigned long error = 0;
        WriteWholeFile(path_, bytes_, WriteMode::kTruncateAndFlush, error);
    }
    SettingsFileKeeper(const SettingsFileKeeper&) = delete;
    SettingsFileKeeper& operator=(const SettingsFileKeeper&) = delete;

private:
    std::wstring path_;
    std::string bytes_;
    bool existed_ = false;
};

}  // namespace

// Every flag key gets the prefix "feedback_". Without an isolated settings file or a loaded map,
// only the isolation flag is written.
void EditorApp::RunFeedbackFixChecks(std::ostream& report) {
    const auto flag = [&report](const std::string& key, bool value) {
        WriteFlagLine{report}(("feedback_" + key).c_str(), value);
    };
    const bool isolated = CaptureFolderHoldsSettings(CapturePath);
    flag("isolated_configuration", isolated);
    if (!isolated || !IsMapLoaded()) return;

    const std::wstring settingsFile = SettingsFilePath();
    // Destroyed when the function returns, after the final SaveSettings and the inversion reads.
    // So those reads see the saved file, and the original bytes come back only afterwards.
    const SettingsFileKeeper keeper(settingsFile);
    const fs::path captureFolder(CaptureFolderOf(CapturePath));
    const std::wstring savedLanguage = CurrentLanguageCode();
    // Compared at the end to show that none of the checks added an unsaved map change.
    const auto savedChanges = Document.UnsavedChangeCount();
    const float savedPreviewYaw = PreviewYaw, savedPreviewPitch = PreviewPitch;
    const bool savedLowercase = LowercaseFileNames, savedTopView = Camera.TopView;
    const D3DXVECTOR3 savedTarget = Camera.Target;
    const bool savedPanH = InvertPanHorizontal, savedPanV = InvertPanVertical;
    const bool savedMouseH = InvertMouseHorizontal, savedMouseV = InvertMouseVertical;
    const bool savedGfx = GfxMode;
    const int savedTab = LibraryTab;
    const float savedYaw = Camera.Yaw, savedPitch = Camera.Pitch, savedDistance = Camera.Distance;
    const std::wstring savedEnvironmentDirectory = EnvironmentDirectory;
    const bool helpWasOpen = ToolWindows.help != nullptr;

    // The object-drag line of the help window in every language.
    ShowHelpWindow();
    ShowHelpPage(1);
    for (const wchar_t* code : LanguageCodes) {
        const std::string suffix = "_" + WideToUtf8(code);
        SetLanguage(code);
        // The page is shown again after each language switch, so the drag block holds text in the
        // new language.
        ShowHelpPage(1);
        wchar_t buffer[2048] = {};
        if (ToolWindows.help != nullptr) GetDlgItemTextW(ToolWindows.help, kHelpDragBlock, buffer, 2048);
        const std::wstring text = buffer;
        flag("object_drag_help_localized" + suffix,
             text.find(L"Alt + LMB\t" + TranslateExact(L"Objekt direkt verschieben")) != std::wstring::npos);
        std::size_t lineFeeds = 0;
        for (const wchar_t c : text) lineFeeds += c == L'\n' ? 1 : 0;
        // Six line feeds mean seven rows.
        flag("object_drag_help_keeps_seven_rows" + suffix, !text.empty() && lineFeeds == 6);
        flag("object_drag_help_capture" + suffix,
             CaptureWindowToPng(Device, ToolWindows.help, CapturePath + L".object-help-" + code + L".png"));
    }
    // The help window is closed only if this run opened it.
    if (!helpWasOpen && ToolWindows.help != nullptr) SendMessageW(ToolWindows.help, WM_CLOSE, 0, 0);

    // The Output page of the settings window in every language.
    ShowSettingsWindow();
    ShowSettingsPage(kOutputPage);
    const HWND settings = ToolWindows.settings;
    const auto control = [&settings](int id) { return settings != nullptr ? GetDlgItem(settings, id) : nullptr; };
    // The setting must start off, and the Output page's box must exist and be unchecked.
    flag("lowercase_default_off", !LowercaseFileNames && control(kLowercaseBox) != nullptr &&
                                      IsDlgButtonChecked(settings, kLowercaseBox) != BST_CHECKED);
    for (const wchar_t* code : LanguageCodes) {
        const std::string suffix = "_" + WideToUtf8(code);
        SetLanguage(code);
        if (settings != nullptr) {
            // Retranslates the window and each child control after the language switch, so the
            // labels follow the new language.
            RetranslateWindow(settings);
            EnumChildWindows(settings, RetranslateChild, 0);
        }
        flag("settings_labels" + suffix,
             ShowsTranslatedLabel(control(kLowercaseBox)) && ShowsTranslatedLabel(control(kLowercaseNote)));
        // Starts false with no settings window. Otherwise each of the five controls must fit
        // inside the client area.
        bool fit = settings != nullptr;
        for (const int id : {kOutputNote, kLowercaseBox, kLowercaseNote, kApplyButton, kCloseButton}) {
            fit = fit && InsideClient(settings, control(id));
        }
        flag("settings_controls_fit" + suffix, fit);
        flag("settings_capture" + suffix,
             CaptureWindowToPng(Device, settings, CapturePath + L".settings-output-" + code + L".png"));
    }
    ShowSettingsPage(kGeneralPage);
    // On the General page, the lowercase box must exist but be hidden.
    flag("output_option_hides_on_general", control(kLowercaseBox) != nullptr && !HasStyle(control(kLowercaseBox), WS_VISIBLE));

    // The lowercase setting: saved with its box, read back by a reload.
    ShowSettingsPage(kOutputPage);
    // Checks the box, then sends the command its click would send. The setting must be on and
    // written as LowercaseFileNames=1 under [Output].
    if (settings != nullptr) CheckDlgButton(settings, kLowercaseBox, BST_CHECKED);
    OnSettingsCommand(kLowercaseBox, 0);
    flag("lowercase_setting_saved",
         LowercaseFileNames && GetPrivateProfileIntW(L"Output", L"LowercaseFileNames", 0, settingsFile.c_str()) == 1);
    // Cleared in memory so that only LoadSettings can turn it back on.
    LowercaseFileNames = false;
    LoadSettings();
    flag("lowercase_setting_reloaded", LowercaseFileNames);

    // Output names with and without lowercase export.
    const std::wstring mapName = Document.mapName;
    const fs::path lowercaseRoot = captureFolder / L"CasePreservedOutputRoot";
    std::wstring message;
    // Lowercase export is on here. The output path below the map name is lower-cased, while the
    // root folder keeps its mixed case, which ListedWithCase confirms.
    const bool lowercaseSaved = WriteMapOutput(kOutputName, kPayload, lowercaseRoot.wstring(), message);
    flag("lowercase_output_saved", lowercaseSaved);
    const std::wstring expected = JoinPath(lowercaseRoot.wstring(), LowercaseExportPath(JoinPath(mapName, kOutputName)));
    flag("lowercase_output_bytes_unchanged", lowercaseSaved && FileHolds(expected, kPayload));
    flag("only_generated_names_lowercased", lowercaseSaved && IsRegularFile(expected) &&
                                                ListedWithCase(captureFolder, L"CasePreservedOutputRoot") &&
                                                NamesBelowAreLowercase(lowercaseRoot));

    const fs::path defaultRoot = captureFolder / L"DefaultExportNames";
    // With lowercase off, Example.DDS keeps its case under root/mapName/Textures. With lowercase
    // then turned on, writing over that existing mixed-case output must be refused, leaving the
    // payload bytes in place.
    LowercaseFileNames = false;
    const bool defaultSaved = WriteMapOutput(kOutputName, kPayload, defaultRoot.wstring(), message);
    flag("default_output_saved", defaultSaved);
    flag("default_export_case_preserved", defaultSaved && ListedWithCase(defaultRoot / mapName / L"Textures", L"Example.DDS"));
    LowercaseFileNames = true;
    flag("existing_mixed_case_output_rejected", !WriteMapOutput(kOutputName, kReplacement, defaultRoot.wstring(), message));
    flag("rejected_output_keeps_existing_bytes",
         defaultSaved && FileHolds(JoinPath(defaultRoot.wstring(), JoinPath(mapName, kOutputName)), kPayload));

    // The environment copy, lower-cased with the paths inside it.
    {
        // A copy of the document is exported, so the map's own environment fields stay unchanged.
        // The export folder is redirected into the capture folder and restored later.
        MapDocument copy(Document);
        copy.environmentText = kEnvironmentText;
        copy.environmentChanged = true;
        LowercaseFileNames = true;
        EnvironmentDirectory = (captureFolder / L"EnvironmentCopyRoot").wstring();
        const bool saved = ExportEnvironmentCopy(copy, message);
        flag("environment_copy_saved", saved);
        std::string written;
        const bool read = ReadWholeFile(
            JoinPath(EnvironmentDirectory, LowercaseExportPath(JoinPath(mapName, L"Environment.msenv"))), written);
        flag("environment_copy_paths_match_lowercase",
             saved && read && written.find("textures/sky.dds") != std::string::npos);
    }

    // Screen directions of the perspective camera.
    Camera.TopView = false;
    Camera.Yaw = 0.0f;
    Camera.Pitch = 0.7f;
    Camera.Distance = 3500.0f;
    UpdateViewMatrices();
    {
        const D3DXVECTOR3 t = Camera.Target;
        const D3DXVECTOR3 centre = ScreenPoint(Camera, t);
        flag("perspective_east_is_screen_right", ScreenPoint(Camera, t + D3DXVECTOR3(250.0f, 0.0f, 0.0f)).x > centre.x);
        flag("perspective_south_is_screen_down", ScreenPoint(Camera, t + D3DXVECTOR3(0.0f, 0.0f, 250.0f)).y > centre.y);
        const float yaw = Camera.Yaw;
        // At yaw 0, forward is (0, 0, -250) and right is (250, 0, 0). Forward must move up the
        // screen and right must move right.
        const D3DXVECTOR3 forward(std::sin(yaw) * 250.0f, 0.0f, -std::cos(yaw) * 250.0f);
        const D3DXVECTOR3 right(std::cos(yaw) * 250.0f, 0.0f, std::sin(yaw) * 250.0f);
        flag("walking_forward_and_right_match_view",
             ScreenPoint(Camera, t + forward).y < centre.y && ScreenPoint(Camera, t + right).x > centre.x);
    }

    // The orbit and pan drags as the main window's mouse handler sees them.
    const auto drag = [this](bool& dragging, int x, int y, WPARAM button) {
        DragStart = POINT{400, 400};
        dragging = true;
        OnMouseMove(x, y, button);
        dragging = false;
    };
    for (const auto& combination : kCombinations) {
        const bool h = combination[0], v = combination[1];
        const std::string label = InversionLabel(h, v);
        InvertMouseHorizontal = h;
        InvertMouseVertical = v;
        // sh is +1 when horizontal is inverted. Normal map orbit expects yaw 0.4 − 0.07 = 0.33;
        // normal pitch with sv = 1 expects 0.7 − 0.12 = 0.58.
        const float sh = h ? 1.0f : -1.0f;
        const float sv = v ? -1.0f : 1.0f;
        for (const bool gfx : {false, true}) {
            GfxMode = gfx;
            LibraryTab = 0;
            Camera.Yaw = 0.4f;
            Camera.Pitch = 0.7f;
            drag(OrbitDragging, 410, 420, MK_RBUTTON);
            const std::string prefix = (gfx ? "gfx_orbit" : "map_orbit") + label;
            flag(prefix + "_legacy_horizontal_feel", Near(Camera.Yaw, 0.4f + sh * 10.0f * 0.007f, 1e-5f));
            flag(prefix + "_vertical_unchanged", Near(Camera.Pitch, 0.7f - sv * 20.0f * 0.006f, 1e-5f));
        }
        // Tab 1 sends the same drag to the asset preview instead. The normal case expects yaw 0.4
        // − 0.09 = 0.31 and pitch 0.2 + 0.14 = 0.34.
        LibraryTab = 1;
        GfxMode = false;
        PreviewYaw = 0.4f;
        PreviewPitch = 0.2f;
        drag(OrbitDragging, 410, 420, MK_RBUTTON);
        flag("asset_orbit" + label + "_legacy_horizontal_feel", Near(PreviewYaw, 0.4f + sh * 10.0f * 0.009f, 1e-5f));
        flag("asset_orbit" + label + "_vertical_unchanged", Near(PreviewPitch, 0.2f + sv * 20.0f * 0.007f, 1e-5f));
    }

    LibraryTab = 0;
    GfxMode = false;
    Camera.Yaw = 0.0f;
    Camera.Pitch = 0.7f;
    InvertPanHorizontal = false;
    InvertPanVertical = false;
    const D3DXVECTOR3 panStart = Camera.Target;
    // The pan step per pixel is at least 2 and grows with distance. At distance 3500, step is
    // 4.55, so the (20, 30) drag expects about -91 in x and -136.5 in z at yaw 0.
    const float step = std::max(2.0f, Camera.Distance * 0.0013f);
    const auto panMoved = [&](float expectedX, float expectedZ) {
        return Near(Camera.Target.x - panStart.x, expectedX, 0.1f) && Near(Camera.Target.z - panStart.z, expectedZ, 0.1f);
    };
    drag(PanDragging, 420, 430, MK_MBUTTON);
    flag("middle_pan_uses_correct_camera_basis", panMoved(-20.0f * step, -30.0f * step));
    for (const auto& combination : kCombinations) {
        const bool h = combination[0], v = combination[1];
        InvertPanHorizontal = h;
        InvertPanVertical = v;
        // The target is reset before each combination. Each inverted axis flips the sign of the
        // expected offset on that axis.
        Camera.Target = panStart;
        drag(PanDragging, 420, 430, MK_MBUTTON);
        flag("middle_pan_unchanged" + InversionLabel(h, v),
             panMoved((h ? 20.0f : -20.0f) * step, (v ? 30.0f : -30.0f) * step));
    }

    // The effect preview's own right-button orbit.
    {
        // The zoom is restored as well as yaw and pitch. The editor is closed only if this block
        // opened it.
        const float keptYaw = EffectEditor.previewYaw, keptPitch = EffectEditor.previewPitch;
        const float keptZoom = EffectEditor.previewZoom;
        const bool editorWasOpen = EffectEditor.window != nullptr;
        OpenEffectEditor();
        const HWND preview = EffectEditor.canvas;
        flag("effect_preview_window_created", preview != nullptr && IsWindow(preview));
        if (preview != nullptr && IsWindow(preview)) {
            EffectEditor.previewYaw = 0.4f;
            EffectEditor.previewPitch = 0.2f;
            // A right-button drag of (10, 20) pixels. The expected 0.32 and 0.36 are consistent
            // with 0.008 per pixel: yaw goes down and pitch goes up.
            SendMessageW(preview, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 100));
            SendMessageW(preview, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(110, 120));
            SendMessageW(preview, WM_RBUTTONUP, 0, MAKELPARAM(110, 120));
            flag("effect_preview_legacy_horizontal_feel", Near(EffectEditor.previewYaw, 0.32f, 1e-5f));
            flag("effect_preview_vertical_unchanged", Near(EffectEditor.previewPitch, 0.36f, 1e-5f));
        }
        EffectEditor.previewYaw = keptYaw;
        EffectEditor.previewPitch = keptPitch;
        EffectEditor.previewZoom = keptZoom;
        if (!editorWasOpen && EffectEditor.window != nullptr) SendMessageW(EffectEditor.window, WM_CLOSE, 0, 0);
    }

    flag("map_data_not_modified", Document.UnsavedChangeCount() == savedChanges);

    // The box is reset along with the setting, so the later SaveSettings call and the settings
    // window do not disagree.
    LowercaseFileNames = savedLowercase;
    if (ToolWindows.settings != nullptr) {
        CheckDlgButton(ToolWindows.settings, kLowercaseBox, savedLowercase ? BST_CHECKED : BST_UNCHECKED);
    }
    EnvironmentDirectory = savedEnvironmentDirectory;
    Camera.TopView = savedTopView;
    Camera.Target = savedTarget;
    InvertPanHorizontal = savedPanH;
    InvertPanVertical = savedPanV;
    InvertMouseHorizontal = savedMouseH;
    InvertMouseVertical = savedMouseV;
    Camera.Yaw = savedYaw;
    Camera.Pitch = savedPitch;
    Camera.Distance = savedDistance;
    GfxMode = savedGfx;
    LibraryTab = savedTab;
    PreviewYaw = savedPreviewYaw;
    PreviewPitch = savedPreviewPitch;
    SetLanguage(savedLanguage);
    // Writes the restored settings. The inversion flags below read them back from the file before
    // the keeper restores its bytes.
    SaveSettings();
    UpdateViewMatrices();
    if (ToolWindows.settings != nullptr) SendMessageW(ToolWindows.settings, WM_CLOSE, 0, 0);

    // The default is the opposite of the saved value, so a missing key makes the flag false.
    flag("saved_horizontal_inversion_preserved",
         (GetPrivateProfileIntW(L"Input", L"InvertMouseHorizontal", savedMouseH ? 0 : 1, settingsFile.c_str()) != 0) ==
             savedMouseH);
    flag("saved_vertical_inversion_preserved",
         (GetPrivateProfileIntW(L"Input", L"InvertMouseVertical", savedMouseV ? 0 : 1, settingsFile.c_str()) != 0) ==
             savedMouseV);
}

}  // namespace qor
