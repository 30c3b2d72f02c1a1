// The new-map dialog: a name and a size of 1 to 16 sectors per axis, preselected from the
// size preset. The main window is disabled while it is open, outside capture mode.

#include <windows.h>

#include <algorithm>
#include <string>

#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ToolWindows.h"
#include "editor/ui/ThemedControls.h"

namespace qor {

namespace {

// The size of the client area; AdjustWindowRectEx grows it to the outer size for the style below,
// so the control table's coordinates fit exactly.
constexpr int kClientWidth = 544;
constexpr int kClientHeight = 390;
constexpr DWORD kDialogStyle = WS_CAPTION | WS_SYSMENU;
constexpr DWORD kDialogExStyle = WS_EX_TOOLWINDOW;
constexpr int kNameField = 634;
constexpr int kWidthCombo = 630;
constexpr int kHeightCombo = 631;
// EM_LIMITTEXT caps the name field at this many characters.
constexpr int kMaxNameLength = 96;

// Coordinates are in the dialog's client pixels; the lowest controls end at y 366, inside the
// 390-pixel client height.
constexpr ToolControlRow kNewMapControls[] = {
    {L"STATIC", -1, L"Create your next world.", 24, 20, 496, 25, 0},
    {L"STATIC", -1, L"Map name", 24, 62, 496, 22, 0},
    {L"EDIT", kNameField, L"", 24, 90, 496, 34, ES_AUTOHSCROLL},
    {L"STATIC", -1, L"Breite (X)", 24, 148, 238, 22, 0},
    {L"STATIC", -1, L"Höhe (Y)", 282, 148, 238, 22, 0},
    {L"COMBOBOX", kWidthCombo, L"", 24, 176, 238, 250, CBS_DROPDOWNLIST | WS_VSCROLL},
    {L"COMBOBOX", kHeightCombo, L"", 282, 176, 238, 250, CBS_DROPDOWNLIST | WS_VSCROLL},
    {L"STATIC", -1, L"1–16 sectors per axis. Saved in projects next to the editor.", 24, 224, 496, 42, 0},
    {L"STATIC", 635, L"", 24, 270, 496, 46, 0},
    {L"BUTTON", IDCANCEL, L"Cancel", 24, 330, 158, 36, BS_PUSHBUTTON},
    {L"BUTTON", IDOK, L"Create map", 194, 330, 326, 36, BS_DEFPUSHBUTTON},
};

}  // namespace

void EditorApp::ShowNewMapDialog() {
    // Only one dialog exists at a time: a second call brings the open one to the front.
    if (ToolWindows.newMap != nullptr) {
        SetForegroundWindow(ToolWindows.newMap);
        return;
    }
    HINSTANCE instance = Instance != nullptr ? Instance : GetModuleHandleW(nullptr);
    RegisterToolWindowClass(instance, kNewMapClass);
    RECT outer{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&outer, kDialogStyle, FALSE, kDialogExStyle);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    RECT owner{0, 0, 0, 0};
    if (MainWindow != nullptr) GetWindowRect(MainWindow, &owner);
    // Centres over the main window and clamps at 0. Example: owner left 100 and width 1000, dialog
    // width 560 → x = 320. With no main window the owner rectangle stays all zeros and x and y
    // become 0.
    const int x = std::max(0L, owner.left + (owner.right - owner.left - width) / 2);
    const int y = std::max(0L, owner.top + (owner.bottom - owner.top - height) / 2);

    FillingControls = true;
    const HWND dialog = CreateWindowTranslated(kDialogExStyle, kNewMapClass, L"New map", kDialogStyle, x, y, width,
                                               height, MainWindow, nullptr, instance, this);
    if (dialog == nullptr) {
        FillingControls = false;
        return;
    }
    ToolWindows.newMap = dialog;
    ApplyToolWindowChrome(dialog);
    CreateToolControls(dialog, kNewMapControls);
    SendDlgItemMessageW(dialog, kNameField, EM_LIMITTEXT, kMaxNameLength, 0);
    for (const int combo : {kWidthCombo, kHeightCombo}) {
        // Both lists hold 1 to 16 in order, so a list index is the size minus one.
        for (int size = 1; size <= 16; ++size) {
            SendDlgItemMessageW(dialog, combo, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(std::to_wstring(size).c_str()));
        }
    }
    // Out-of-range presets are clamped first: 0 selects index 0 (size 1), 20 selects index 15
    // (size 16).
    SendDlgItemMessageW(dialog, kWidthCombo, CB_SETCURSEL, static_cast<WPARAM>(std::clamp(NewMapWidth, 1, 16) - 1), 0);
    SendDlgItemMessageW(dialog, kHeightCombo, CB_SETCURSEL, static_cast<WPARAM>(std::clamp(NewMapHeight, 1, 16) - 1),
                        0);
    FillingControls = false;
    // Capture and job runs never show it: nobody is there to close it.
    if (IsCaptureMode() || IsJobMode()) return;
    // The main window is disabled before the dialog is shown, so input goes only to the dialog
    // while it is open.
    if (MainWindow != nullptr) EnableWindow(MainWindow, FALSE);
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    SetFocus(GetDlgItem(dialog, kNameField));
}

}  // namespace qor
