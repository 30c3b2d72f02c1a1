// The map tools panel in the left panel (Goto, auto-save, server attribute file, attribute
// reset, attribute and water brushes, shadow bake) and its commands.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ServerAttr.h"
#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ToolWindows.h"
#include "editor/ui/ThemedControls.h"

namespace qor {

namespace {

// The panel's controls are created with these ids from the table below and OnMapToolsCommand
// switches on the same values, so an id changed here must change in both places.
enum MapToolsControl {
    kGotoX = 601,
    kGotoY = 602,
    kGotoGlobal = 603,
    kGotoButton = 604,
    kAutoSave = 605,
    kServerAttr = 606,
    kResetAttributes = 607,
    kEnvironment = 609,
    kBlockBit = 610,
    kWaterBit = 611,
    kNoPvpBit = 612,
    kReservedBit = 613,
    kPaintAttributes = 614,
    kEraseAttributes = 615,
    kShowOverlay = 616,
    kBrushOff = 617,
    kWaterLevel = 618,
    kGroundPlus200 = 619,
    kPaintWater = 620,
    kEraseWater = 621,
    kRebake = 622,
};

// Texts filled from the live state instead of the table.
enum class Fill { kNone, kBase, kTargetX, kTargetZ, kWaterLevel };

// One control of the panel: its window class, id, default text, position and size in the panel's
// client pixels, extra style bits, and which live value, if any, replaces the default text.
struct MapToolsRow {
    const wchar_t* className;
    int id;  // -1: a label without an id
    const wchar_t* text;
    int x, y, width, height;
    DWORD style;
    Fill fill;
};

// Rows are created in this order. They reach down to y 1033 (989 + 44), well past the 500-pixel
// height the panel is created with, and the panel has a vertical scroll bar.
constexpr MapToolsRow kMapToolsRows[] = {
    {L"STATIC", -1, L"POSITION & AUSGABE", 6, 4, 260, 23, 0, Fill::kNone},
    {L"STATIC", -1, L"", 6, 32, 260, 20, 0, Fill::kBase},
    {L"STATIC", -1, L"Goto · Spielkoordinaten X / Y", 6, 61, 260, 20, 0, Fill::kNone},
    {L"EDIT", kGotoX, L"", 6, 88, 122, 28, ES_AUTOHSCROLL, Fill::kTargetX},
    {L"EDIT", kGotoY, L"", 134, 88, 122, 28, ES_AUTOHSCROLL, Fill::kTargetZ},
    {L"BUTTON", kGotoGlobal, L"Global · inklusive Base", 6, 126, 260, 30, BS_AUTOCHECKBOX, Fill::kNone},
    {L"BUTTON", kGotoButton, L"Zum Punkt springen", 6, 166, 260, 32, BS_PUSHBUTTON, Fill::kNone},
    {L"BUTTON", kAutoSave, L"Auto-Save · 2 Minuten", 6, 214, 260, 32, BS_AUTOCHECKBOX, Fill::kNone},
    {L"STATIC", -1, L"Beide Tabs · beim Start aus", 6, 251, 260, 20, 0, Fill::kNone},
    {L"BUTTON", kServerAttr, L"ServerAttr speichern", 6, 281, 260, 32, BS_PUSHBUTTON, Fill::kNone},
    {L"BUTTON", kResetAttributes, L"Attribute zurücksetzen", 6, 321, 260, 32, BS_PUSHBUTTON, Fill::kNone},
    {L"BUTTON", kEnvironment, L"Environment · Live Preview", 6, 361, 260, 32, BS_PUSHBUTTON, Fill::kNone},
    {L"STATIC", -1, L"ATTRIBUT-PINSEL", 6, 414, 260, 22, 0, Fill::kNone},
    {L"BUTTON", kBlockBit, L"Block", 6, 445, 122, 30, BS_AUTOCHECKBOX, Fill::kNone},
    {L"BUTTON", kWaterBit, L"Water", 134, 445, 122, 30, BS_AUTOCHECKBOX, Fill::kNone},
    {L"BUTTON", kNoPvpBit, L"No-PVP", 6, 483, 122, 30, BS_AUTOCHECKBOX, Fill::kNone},
    {L"BUTTON", kReservedBit, L"Reserviert", 134, 483, 122, 30, BS_AUTOCHECKBOX, Fill::kNone},
    {L"BUTTON", kPaintAttributes, L"Malen", 6, 524, 122, 32, BS_PUSHBUTTON, Fill::kNone},
    {L"BUTTON", kEraseAttributes, L"Radieren", 134, 524, 122, 32, BS_PUSHBUTTON, Fill::kNone},
    {L"BUTTON", kShowOverlay, L"Auswahl anzeigen", 6, 566, 260, 30, BS_AUTOCHECKBOX, Fill::kNone},
    {L"BUTTON", kBrushOff, L"Pinsel aus", 6, 606, 260, 30, BS_PUSHBUTTON, Fill::kNone},
    {L"STATIC", -1, L"WATER SURFACES", 6, 663, 260, 22, 0, Fill::kNone},
    {L"STATIC", -1, L"Water height (raw units, 0–65535)", 6, 695, 260, 24, 0, Fill::kNone},
    {L"EDIT", kWaterLevel, L"", 6, 727, 260, 28, ES_AUTOHSCROLL, Fill::kWaterLevel},
    {L"BUTTON", kGroundPlus200, L"Use ground height + 200", 6, 765, 260, 30, BS_PUSHBUTTON, Fill::kNone},
    {L"BUTTON", kPaintWater, L"Paint water", 6, 805, 260, 30, BS_PUSHBUTTON, Fill::kNone},
    {L"BUTTON", kEraseWater, L"Erase water", 6, 845, 260, 30, BS_PUSHBUTTON, Fill::kNone},
    {L"STATIC", -1, L"Radius / shape on the right. Ctrl+Z/Y: undo/redo.", 6, 886, 260, 42, 0, Fill::kNone},
    {L"BUTTON", kRebake, L"Recalculate shadowmaps", 6, 948, 260, 32, BS_PUSHBUTTON, Fill::kNone},
    {L"STATIC", -1, L"Water and shadows: Ctrl+S to save.", 6, 989, 260, 44, 0, Fill::kNone},
};

// Texts are filled once, when the panel is created; later camera moves do not update the Goto
// fields. Rows with Fill::kNone fall through to the table text.
std::wstring FilledText(const EditorApp& app, const MapToolsRow& row) {
    const MapSettings& settings = app.Document.settings;
    switch (row.fill) {
        case Fill::kBase:
            // The base position is printed as its raw integers with " cm" appended, unlike the
            // Goto fields, which are divided by 100.
            return L"Base: " + std::to_wstring(settings.BasePosition.x) + L", " +
                   std::to_wstring(settings.BasePosition.y) + L" cm";
        case Fill::kTargetX:
            // Goto fields are in game units of 100 world units: a target x of 12345 shows as
            // FormatFixed2(123.45).
            return FormatFixed2(app.Camera.Target.x / 100.0f);
        case Fill::kTargetZ:
            // The Y field shows the camera's Z, because GotoGamePosition writes the typed Y back
            // into Target.z.
            return FormatFixed2(app.Camera.Target.z / 100.0f);
        case Fill::kWaterLevel:
            return std::to_wstring(app.WaterHeight);
        default:
            return row.text;
    }
}

// Turns a bool into BST_CHECKED or BST_UNCHECKED for CheckDlgButton, so the handler can set a box
// from a comparison.
void SetChecked(HWND window, int id, bool checked) {
    CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

// The panel is created on the first call only; every call marks it shown, switches the library to
// tab 0, ends search, and leaves sizing and showing to PlaceMapToolsPanel.
void EditorApp::ShowMapToolsPanel() {
    if (ToolWindows.mapTools == nullptr && MainWindow != nullptr) {
        HINSTANCE instance = Instance != nullptr ? Instance : GetModuleHandleW(nullptr);
        RegisterToolWindowClass(instance, kMapToolsClass);
        // FillingControls stays raised from before the window exists until every control is
        // created and its check state set, and it is lowered whether or not creation succeeded.
        FillingControls = true;
        const int top = static_cast<int>(LeftPanelRect.top);
        const int right = static_cast<int>(LeftPanelRect.right);
        // A window of its own owned by the main window, not a child: the Direct3D view paints
        // over the main window's children under some drivers (Wine among them).
        POINT at{10, top + 52};
        // A WS_POPUP window is positioned in screen coordinates, so the left panel's client point
        // is converted first.
        ClientToScreen(MainWindow, &at);
        // The width right - 20 leaves a 10-pixel margin on each side of the left panel. The height
        // of 500 is only a start: PlaceMapToolsPanel resizes the panel to the left panel's height.
        const HWND panel = CreateWindowTranslated(WS_EX_TOOLWINDOW, kMapToolsClass, L"Map-Werkzeuge",
                                                  WS_POPUP | WS_VSCROLL | WS_CLIPCHILDREN, at.x, at.y, right - 20,
                                                  500, MainWindow, nullptr, instance, this);
        if (panel != nullptr) {
            ToolWindows.mapTools = panel;
            ToolWindows.mapToolsScroll = 0;
            for (const MapToolsRow& row : kMapToolsRows) {
                const std::wstring text = FilledText(*this, row);
                CreateThemedControl(panel, row.className, text.c_str(), row.id, row.x, row.y, row.width, row.height,
                                    row.style);
            }
            SetChecked(panel, kAutoSave, AutoSaveOn);
            SetChecked(panel, kBlockBit, (AttributeOverlayBits & kAttributeBlock) != 0);
            SetChecked(panel, kWaterBit, (AttributeOverlayBits & kAttributeWater) != 0);
            SetChecked(panel, kNoPvpBit, (AttributeOverlayBits & kAttributeNoPvp) != 0);
            // The reserved box mirrors a bit of AttributeOverlayBits and is disabled straight
            // after, so the user can only see that bit, not change it.
            SetChecked(panel, kReservedBit, (AttributeOverlayBits & 8u) != 0);
            EnableWindow(GetDlgItem(panel, kReservedBit), FALSE);
            SetChecked(panel, kShowOverlay, AttributeOverlayOn);
            RECT client{};
            GetClientRect(panel, &client);
            // Sends the panel its starting client size as WM_SIZE, so its window procedure handles
            // the size once before the panel is placed.
            SendMessageW(panel, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        }
        FillingControls = false;
    }
    // This also runs when creation failed; PlaceMapToolsPanel returns at once when there is no
    // panel.
    ToolWindows.mapToolsShown = true;
    LibraryTab = 0;
    SearchActive = false;
    PlaceMapToolsPanel();
}

// Typed values are game units (x 100 gives world units); with global set, the base position is
// subtracted as well. Example: x 12.5, base.x 300, global → 1250 - 300 = 950. Returns false and
// leaves the camera alone when no map is loaded, a value is NaN or infinite, or the point is
// outside the document.
bool EditorApp::GotoGamePosition(float x, float y, bool global) {
    if (!IsMapLoaded() || !std::isfinite(x) || !std::isfinite(y)) return false;
    const IntPair& base = Document.settings.BasePosition;
    const float worldX = x * 100.0f - (global ? static_cast<float>(base.x) : 0.0f);
    const float worldY = y * 100.0f - (global ? static_cast<float>(base.y) : 0.0f);
    if (!Document.ContainsPoint(worldX, worldY)) return false;
    Camera.Target.x = worldX;
    // Game Y goes to the camera's Z; Target.y is left unchanged.
    Camera.Target.z = worldY;
    ClampCameraTarget();
    // Goto always leaves top view, so the jump is seen in the orbit view.
    Camera.TopView = false;
    // The status shows the point after the base was removed, not the typed values.
    StatusText = L"Goto: " + FormatFixed2(worldX / 100.0f) + L" x " + FormatFixed2(worldY / 100.0f);
    return true;
}

void EditorApp::OnMapToolsCommand(int controlId) {
    const HWND panel = ToolWindows.mapTools;
    switch (controlId) {
        case kGotoButton: {
            const float x = ReadDialogFloat(panel, kGotoX, -1.0f);
            const float y = ReadDialogFloat(panel, kGotoY, -1.0f);
            // Any refusal, including an unreadable field, ends in the same warning, because
            // GotoGamePosition reports only true or false.
            if (!GotoGamePosition(x, y, IsDialogButtonChecked(panel, kGotoGlobal))) {
                AskUser(L"Koordinaten liegen außerhalb der Map oder in einem fehlenden Sektor.", L"Goto",
                        MB_OK | MB_ICONWARNING, IDOK);
            }
            break;
        }
        case kAutoSave:
            SwitchAutoSave(IsDialogButtonChecked(panel, kAutoSave));
            break;
        case kServerAttr: {
            std::wstring message;
            const std::string bytes = ExportServerAttr(Document, message);
            // An empty export means ExportServerAttr failed and has set the message; the file is
            // only written when bytes came back. Either way the message goes both to the status
            // line and to a box.
            const bool ok = !bytes.empty() && WriteMapOutput(L"server_attr", bytes, ServerAttrDirectory, message);
            StatusText = message;
            AskUser(message, L"ServerAttr", MB_OK | (ok ? MB_ICONINFORMATION : MB_ICONERROR), IDOK);
            break;
        }
        case kResetAttributes:
            if (AskUser(L"Alle Attribut-Bits dieser Map zurücksetzen? Strg+Z stellt sie wieder her.", L"Reset Attr Map",
                        MB_YESNO | MB_ICONWARNING, IDNO) != IDYES) {
                break;
            }
            CommitPendingEdit();
            // The whole reset is pushed as one undo step, which is what lets Strg+Z restore it as
            // the prompt says.
            PushUndoStep(Document.ResetAttributes());
            StatusText = L"Attr Map zurückgesetzt (noch nicht gespeichert). Strg+Z: wiederherstellen.";
            break;
        case kEnvironment:
            ShowEnvironmentWindow();
            break;
        case kBlockBit:
        case kWaterBit:
        case kNoPvpBit:
            CommitPendingEdit();
            // No-PvP is painted on its own, never together with block or water.
            if (IsDialogButtonChecked(panel, controlId)) {
                if (controlId == kNoPvpBit) {
                    SetChecked(panel, kBlockBit, false);
                    SetChecked(panel, kWaterBit, false);
                } else {
                    SetChecked(panel, kNoPvpBit, false);
                }
            }
            // The mask is rebuilt from all three boxes after they were adjusted, so it always
            // matches what the panel shows.
            AttributeOverlayBits = (IsDialogButtonChecked(panel, kBlockBit) ? kAttributeBlock : 0u) |
                                   (IsDialogButtonChecked(panel, kWaterBit) ? kAttributeWater : 0u) |
                                   (IsDialogButtonChecked(panel, kNoPvpBit) ? kAttributeNoPvp : 0u);
            StatusText = L"Block: Rot · Water: Blau · Block + Water: Violett · No-PVP: Gelb (separat).";
            break;
        case kPaintAttributes:
        case kEraseAttributes:
            CommitPendingEdit();
            // Starting a brush also turns the overlay on and ticks its box, so the painted bits
            // can be seen.
            AttributeOverlayOn = true;
            WaterBrushOn = false;
            AttributeBrushOn = true;
            // Paint and erase share one mode and differ only in this flag.
            AttributeErase = controlId == kEraseAttributes;
            SetChecked(panel, kShowOverlay, true);
            Placement.placing = false;
            TexturePaintingOn = false;
            TerrainBrushOn = false;
            LibraryTab = 0;
            Selection.Clear();
            // Puts the main window in front so keys such as Escape reach the view rather than the
            // panel.
            if (MainWindow != nullptr) SetForegroundWindow(MainWindow);
            StatusText = L"Attribut-Pinsel aktiv. Radius/Form rechts; Linksklick ziehen, Escape beendet.";
            break;
        case kShowOverlay:
            AttributeOverlayOn = IsDialogButtonChecked(panel, kShowOverlay);
            break;
        case kBrushOff:
            CommitPendingEdit();
            // Brush off ends the water and attribute brushes but keeps the overlay and its bits as
            // they are.
            WaterBrushOn = false;
            AttributeBrushOn = false;
            Camera.BrushHover = false;
            break;
        case kGroundPlus200: {
            if (!IsMapLoaded()) break;
            const float ground = Document.TerrainHeightAt(Camera.Target.x, Camera.Target.z);
            // Converts world ground height to raw water units through HeightScale, adds 200 and
            // clamps to 0–65535. Example: ground 1000 with HeightScale 2 gives 700; the fraction
            // is cut off by the cast below.
            const float level = std::clamp(ground / Document.settings.HeightScale + 200.0f, 0.0f, 65535.0f);
            WaterHeight = static_cast<std::int32_t>(level);
            // Only the field and WaterHeight change here; painting still starts from the Paint and
            // Erase water buttons, which read the field again.
            SetDlgItemTextW(panel, kWaterLevel, std::to_wstring(WaterHeight).c_str());
            break;
        }
        case kPaintWater:
        case kEraseWater: {
            const float level = ReadDialogFloat(panel, kWaterLevel, -1.0f);
            // Only whole numbers from 0 to 65535 pass: 12.5 fails the floor check, and the
            // fallback -1 passed to ReadDialogFloat fails the range check.
            if (!IsMapLoaded() || level < 0.0f || level > 65535.0f || level != std::floor(level)) {
                AskUser(L"Open a map and enter a whole water height from 0 to 65535.", L"Water",
                        MB_OK | MB_ICONWARNING, IDOK);
                break;
            }
            CommitPendingEdit();
            WaterBrushOn = true;
            WaterHeight = static_cast<std::int32_t>(level);
            WaterErase = controlId == kEraseWater;
            // Ends an object drag and turns off placement and the other brushes, so only the water
            // brush reacts to the mouse.
            EndObjectDrag(false);
            Placement.placing = false;
            TexturePaintingOn = false;
            TerrainBrushOn = false;
            AttributeBrushOn = false;
            // Water display is turned on so that painted surfaces are visible.
            ShowWater = true;
            Selection.Clear();
            LibraryTab = 0;
            if (MainWindow != nullptr) SetForegroundWindow(MainWindow);
            StatusText = L"Water brush: drag with the left mouse button. Escape/V: stop. Ctrl+S: save.";
            break;
        }
        case kRebake: {
            if (!IsMapLoaded()) break;
            if (AskUser(L"Recalculate shadowmaps for this map? Objects and trees use the original editor light "
                        L"direction. Ctrl+S saves with backups.",
                        L"Recalculate shadowmaps", MB_YESNO | MB_ICONQUESTION, IDNO) != IDYES) {
                break;
            }
            CommitPendingEdit();
            std::wstring message;
            // The bake changes the open map only; on failure its message is shown in a box and the
            // status line stays as it was.
            if (BakeShadows(message)) {
                StatusText = L"Shadowmaps recalculated (not saved yet). Ctrl+S saves with backups.";
            } else {
                AskUser(message, L"Recalculate shadowmaps", MB_OK | MB_ICONERROR, IDOK);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace qor
