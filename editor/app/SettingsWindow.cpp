// The settings window: three pages (general, mouse, output) with the asset folder, the mouse
// axes and the output folders. Check boxes take effect at once; folders only through apply.

#include <windows.h>

#include <algorithm>

#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ToolWindows.h"
#include "editor/ui/ThemedControls.h"

namespace qor {

namespace {

// The page radio buttons use ids 1200..1202 in page order, so a page index is the id minus this
// base (1201 gives page 1). Both OnSettingsCommand and ShowSettingsPage rely on this.
constexpr int kFirstPageButton = 1200;
constexpr int kAssetFolderEdit = 1211;
constexpr int kUpdateCheckButton = 1214;
constexpr int kSeamPreviewBox = 1215;
// The four invert boxes use ids 618..621, outside the 12xx block, so ShownOnPage tests this range
// on its own for the mouse page.
constexpr int kFirstInvertBox = 618;
constexpr int kLastInvertBox = 621;
constexpr int kLowercaseBox = 1291;
constexpr int kApplyButton = 1298;
constexpr int kCloseButton = 1299;

// The three output rows follow one rule: label 1260 + 10·i, edit + 1, picker + 2, "Standard" + 3.
#define OUTPUT_ROW(i, label)                                                                  \
    {L"STATIC", 1260 + 10 * (i), label, 16, 65 + 69 * (i), 582, 22, 0},                       \
        {L"EDIT", 1261 + 10 * (i), L"", 16, 92 + 69 * (i), 386, 30, ES_AUTOHSCROLL},          \
        {L"BUTTON", 1262 + 10 * (i), L"Wählen", 412, 92 + 69 * (i), 92, 30, BS_PUSHBUTTON}, { \
        L"BUTTON", 1263 + 10 * (i), L"Standard", 514, 92 + 69 * (i), 88, 30, BS_PUSHBUTTON    \
    }

// Ids are grouped by page: 1210..1216 general, 1220..1222 and 618..621 mouse, 1260..1292 output.
// ShownOnPage hides a control whose id falls outside every range on all pages. Positions repeat
// across pages because only one page is visible at a time.
constexpr ToolControlRow kSettingsControls[] = {
    {L"BUTTON", 1200, L"Allgemein", 16, 14, 189, 32, BS_AUTORADIOBUTTON},
    {L"BUTTON", 1201, L"Maus", 217, 14, 189, 32, BS_AUTORADIOBUTTON},
    {L"BUTTON", 1202, L"Ausgabe", 418, 14, 189, 32, BS_AUTORADIOBUTTON},
    // General
    {L"STATIC", 1210, L"ASSET-ORDNER", 16, 68, 582, 22, 0},
    {L"EDIT", kAssetFolderEdit, L"", 16, 98, 440, 30, ES_AUTOHSCROLL},
    {L"BUTTON", 1212, L"Ordner wählen", 468, 98, 134, 30, BS_PUSHBUTTON},
    {L"STATIC", 1213,
     L"Basisordner der entpackten Assets (vira work).\nGeladene Maps bleiben beim Wechsel geöffnet.\nFavoriten und "
     L"eigene Projekte bleiben erhalten.",
     16, 150, 582, 90, 0},
    {L"BUTTON", kUpdateCheckButton, L"Check for updates", 16, 250, 285, 32, BS_PUSHBUTTON},
    {L"BUTTON", kSeamPreviewBox, L"Seamless terrain preview (patched clients)", 16, 292, 582, 32, BS_AUTOCHECKBOX},
    {L"STATIC", 1216, L"Preview only. Old-client view is the default. Map data and exports stay unchanged.", 16, 329,
     582, 30, 0},
    // Mouse
    {L"STATIC", 1220, L"KAMERA DREHEN · RECHTE MAUSTASTE", 16, 68, 582, 22, 0},
    {L"BUTTON", 618, L"Horizontal spiegeln", 16, 100, 285, 32, BS_AUTOCHECKBOX},
    {L"BUTTON", 619, L"Vertikal spiegeln", 313, 100, 289, 32, BS_AUTOCHECKBOX},
    {L"STATIC", 1221, L"KAMERA VERSCHIEBEN · MAUSRAD GEDRÜCKT", 16, 158, 582, 22, 0},
    {L"BUTTON", 620, L"Horizontal spiegeln", 16, 190, 285, 32, BS_AUTOCHECKBOX},
    {L"BUTTON", 621, L"Vertikal spiegeln", 313, 190, 289, 32, BS_AUTOCHECKBOX},
    {L"STATIC", 1222, L"Drehen und Verschieben sind unabhängig.\nScrollen / Zoom wird nicht gespiegelt.", 16, 254, 582,
     44, 0},
    // Output
    OUTPUT_ROW(0, L"SERVER_ATTR · Zielordner"),
    OUTPUT_ROW(1, L"ATLAS & MINIMAPS · Zielordner"),
    OUTPUT_ROW(2, L"ENVIRONMENT · zusätzlicher Exportordner"),
    {L"BUTTON", kLowercaseBox, L"Lowercase export file and folder names", 16, 274, 582, 32, BS_AUTOCHECKBOX},
    {L"STATIC", 1292, L"Exported copies only. Source files and saved maps keep their names.", 16, 310, 582, 34, 0},
    {L"STATIC", 1290,
     L"Jedes Ziel bekommt einen Unterordner mit dem Mapnamen.\nLeer: Map-Ordner; Environment bleibt map-eigen + "
     L"optional Exportkopie.",
     16, 346, 582, 38, 0},
    {L"BUTTON", kApplyButton, L"Übernehmen", 302, 392, 144, 32, BS_PUSHBUTTON},
    {L"BUTTON", kCloseButton, L"Schließen", 458, 392, 144, 32, BS_PUSHBUTTON},
};

#undef OUTPUT_ROW

void SetCheck(HWND window, int id, bool on) { CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Whether a control belongs to the page, or to every page.
bool ShownOnPage(int id, int page) {
    // The page buttons, apply and close stay visible on every page, so switching pages never hides
    // the way back or out.
    if ((id >= 1200 && id <= 1202) || id == kApplyButton || id == kCloseButton) return true;
    switch (page) {
        case 0:
            return id >= 1210 && id <= 1216;
        case 1:
            return (id >= 1220 && id <= 1222) || (id >= kFirstInvertBox && id <= kLastInvertBox);
        default:
            // Any page other than 0 or 1 shows the output controls; ShowSettingsPage clamps to
            // 0..2 before calling.
            return id >= 1260 && id <= 1292;
    }
}

}  // namespace

// A second call reuses the open window and brings it forward instead of building another. In
// capture or job mode the window is created but never shown.
void EditorApp::ShowSettingsWindow() {
    const bool hidden = IsCaptureMode() || IsJobMode();
    if (ToolWindows.settings != nullptr) {
        if (!hidden) ShowWindow(ToolWindows.settings, SW_SHOW);
        SetForegroundWindow(ToolWindows.settings);
        return;
    }
    HINSTANCE instance = Instance != nullptr ? Instance : GetModuleHandleW(nullptr);
    RegisterToolWindowClass(instance, kSettingsClass);
    // While FillingControls is set, OnToolWindowCommand drops the notifications that filling the
    // fields causes. It is also cleared on the failure path, or every tool window command would
    // stay ignored.
    FillingControls = true;
    const HWND window =
        CreateWindowTranslated(WS_EX_TOOLWINDOW, kSettingsClass, L"Einstellungen", WS_CAPTION | WS_SYSMENU,
                               CW_USEDEFAULT, CW_USEDEFAULT, 636, 478, MainWindow, nullptr, instance, this);
    if (window == nullptr) {
        FillingControls = false;
        return;
    }
    // ShowSettingsPage reads the handle from ToolWindows.settings, so it must be stored before
    // that call.
    ToolWindows.settings = window;
    ApplyToolWindowChrome(window);
    CreateToolControls(window, kSettingsControls);
    // Folders are shown as stored, not translated.
    SetDlgItemTextW(window, kAssetFolderEdit, MapRoot.c_str());
    SetDlgItemTextW(window, 1261, ServerAttrDirectory.c_str());
    SetDlgItemTextW(window, 1271, MinimapDirectory.c_str());
    SetDlgItemTextW(window, 1281, EnvironmentDirectory.c_str());
    SetCheck(window, kSeamPreviewBox, TerrainSeamPreview);
    SetCheck(window, 618, InvertMouseHorizontal);
    SetCheck(window, 619, InvertMouseVertical);
    SetCheck(window, 620, InvertPanHorizontal);
    SetCheck(window, 621, InvertPanVertical);
    SetCheck(window, kLowercaseBox, LowercaseFileNames);
    FillingControls = false;
    // settingsPage is not cleared when the window closes, so reopening shows the page last
    // visited.
    ShowSettingsPage(ToolWindows.settingsPage);
    if (!hidden) ShowWindow(window, SW_SHOW);
}

void EditorApp::ShowSettingsPage(int page) {
    const HWND window = ToolWindows.settings;
    if (window == nullptr) return;
    // An out-of-range page such as 5 becomes 2, the output page, and the clamped value is the one
    // stored.
    page = std::clamp(page, 0, 2);
    ToolWindows.settingsPage = page;
    for (HWND child : DirectChildren(window)) {
        ShowWindow(child, ShownOnPage(GetDlgCtrlID(child), page) ? SW_SHOW : SW_HIDE);
    }
    // The shown page's button is checked and the others cleared, so the radio state also matches
    // when the page is set from code rather than by a click.
    for (int button = 0; button < 3; ++button) SetCheck(window, kFirstPageButton + button, button == page);
}

void EditorApp::OnSettingsCommand(int controlId, int notification) {
    const HWND window = ToolWindows.settings;
    // Only notification 0 (a button click) is handled. Edit change notifications are dropped, so
    // typing in a folder field stores nothing until apply.
    if (notification != 0 || window == nullptr) return;
    switch (controlId) {
        case 618:
        case 619:
        case 620:
        case 621:
            // All four flags are read back whichever box changed, then saved at once; these boxes
            // take effect without apply.
            InvertMouseHorizontal = IsDialogButtonChecked(window, 618);
            InvertMouseVertical = IsDialogButtonChecked(window, 619);
            InvertPanHorizontal = IsDialogButtonChecked(window, 620);
            InvertPanVertical = IsDialogButtonChecked(window, 621);
            SaveSettings();
            return;
        case 1200:
        case 1201:
        case 1202:
            ShowSettingsPage(controlId - kFirstPageButton);
            return;
        case 1212:
        case 1262:
        case 1272:
        case 1282: {
            // Each picker's edit has the id just before it (1212 gives 1211, 1262 gives 1261). The
            // edit's text is passed in, and the field changes only when PickFolder returns true;
            // nothing is stored until apply.
            std::wstring folder = ReadDialogText(window, controlId - 1);
            if (PickFolder(L"Ordner wählen", folder)) SetDlgItemTextW(window, controlId - 1, folder.c_str());
            return;
        }
        case kUpdateCheckButton:
            Updates.RequestCheck();
            ShowUpdatesWindow();
            return;
        case kSeamPreviewBox:
            SetSeamlessTerrainPreview(IsDialogButtonChecked(window, kSeamPreviewBox));
            return;
        case 1263:
        case 1273:
        case 1283:
            // Each "Standard" button clears the edit two ids before it (1263 gives 1261). Only the
            // field changes; the stored folder stays until apply.
            SetDlgItemTextW(window, controlId - 2, L"");
            return;
        case kLowercaseBox:
            LowercaseFileNames = IsDialogButtonChecked(window, kLowercaseBox);
            SaveSettings();
            return;
        case kApplyButton: {
            std::wstring message;
            // On success the apply button's caption changes to a confirmation. On failure
            // ApplySettings' message is shown over this window, and the fields keep what was
            // typed.
            if (ApplySettings(message)) {
                SetDlgItemTextTranslated(window, kApplyButton, L"Übernommen");
            } else {
                AskUser(message, L"Einstellungen", MB_OK | MB_ICONWARNING, IDOK, window);
            }
            return;
        }
        case kCloseButton:
            // Closing goes through WM_CLOSE so ToolWindowProc clears ToolWindows.settings before
            // destroying the window.
            SendMessageW(window, WM_CLOSE, 0, 0);
            return;
        default:
            return;
    }
}

}  // namespace qor
