// The environment window: live edits of the active map's light, fog, skybox and screen
// filter. Every change shows at once and reaches the disk with the next save of the map.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3dx9.h>
// clang-format on

#include <algorithm>
#include <array>
#include <string>

#include "editor/gfx/GfxPaths.h"
#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/app/ToolWindows.h"
#include "editor/ui/ThemedControls.h"

namespace qor {

namespace {

// Every row below the two header rows is created this many pixels above its table y and then moved
// down by this amount with the other children, so it lands on its final place; e.g. the light
// checkbox at y 77 is created at 39.
constexpr int kHeaderShift = 38;  // the name line and load button sit above the rest
// Skybox face buttons use ids 820 to 825; subtracting this gives the face index 0 to 5 used for
// kFaceLabels, SkyboxFaceNames and SkyboxTextures, so 823 is face 3, "Right".
constexpr int kFirstSkyboxFace = 820;
// The static note under the save button; after a save it shows the status text instead of its
// table text.
constexpr int kSaveNote = 851;
// The header label that receives the environment's display name.
constexpr int kNameLabel = 853;
// Fallback labels, in face index order, for faces whose path has no file name.
constexpr wchar_t kFaceLabels[6][7] = {L"Front", L"Back", L"Left", L"Right", L"Top", L"Bottom"};

// Texts filled from the live environment instead of the table.
enum class Fill { kNone, kName, kFace, kFixed2 };

// One control of the window: class, id, initial text, rectangle, extra style and the source of its
// text; the table holds no checked state, so checkboxes are set after creation.
struct EnvironmentRow {
    const wchar_t* className;
    int id;  // -1: a label without an id
    const wchar_t* text;
    int x, y, width, height;  // final places
    DWORD style;
    Fill fill;
};

// In creation order: the first two are added last, after the rest moved down.
constexpr EnvironmentRow kEnvironmentRows[] = {
    {L"STATIC", kNameLabel, L"", 12, 14, 282, 26, 0, Fill::kName},
    {L"BUTTON", 852, L"Environment laden", 306, 10, 158, 30, BS_PUSHBUTTON, Fill::kNone},
    {L"BUTTON", 800, L"Directional Light", 12, 77, 452, 24, BS_AUTOCHECKBOX, Fill::kNone},
    {L"BUTTON", 801, L"Material Diffuse", 12, 110, 144, 28, BS_PUSHBUTTON, Fill::kNone},
    {L"BUTTON", 802, L"Material Ambient", 164, 110, 144, 28, BS_PUSHBUTTON, Fill::kNone},
    {L"BUTTON", 803, L"Material Emissive", 316, 110, 144, 28, BS_PUSHBUTTON, Fill::kNone},
    {L"BUTTON", 804, L"Light Diffuse", 12, 143, 144, 28, BS_PUSHBUTTON, Fill::kNone},
    {L"BUTTON", 805, L"Light Ambient", 164, 143, 144, 28, BS_PUSHBUTTON, Fill::kNone},
    {L"BUTTON", 806, L"Char Diffuse", 316, 143, 144, 28, BS_PUSHBUTTON, Fill::kNone},
    {L"BUTTON", 807, L"Char Ambient", 12, 176, 144, 28, BS_PUSHBUTTON, Fill::kNone},
    {L"STATIC", -1, L"Lichtrichtung X / Höhe Y / Tiefe Z:", 12, 218, 452, 20, 0, Fill::kNone},
    {L"EDIT", 810, L"", 12, 242, 144, 25, ES_AUTOHSCROLL, Fill::kFixed2},
    {L"EDIT", 811, L"", 164, 242, 144, 25, ES_AUTOHSCROLL, Fill::kFixed2},
    {L"EDIT", 812, L"", 316, 242, 144, 25, ES_AUTOHSCROLL, Fill::kFixed2},
    {L"BUTTON", 813, L"Fog aktiv", 12, 281, 140, 24, BS_AUTOCHECKBOX, Fill::kNone},
    {L"BUTTON", 816, L"Fog-Farbe", 316, 278, 140, 28, BS_PUSHBUTTON, Fill::kNone},
    {L"STATIC", -1, L"Near / Far (cm):", 12, 316, 140, 24, 0, Fill::kNone},
    {L"EDIT", 814, L"", 164, 312, 140, 25, ES_AUTOHSCROLL, Fill::kFixed2},
    {L"EDIT", 815, L"", 316, 312, 140, 25, ES_AUTOHSCROLL, Fill::kFixed2},
    {L"BUTTON", 829, L"Skybox Texturmodus", 12, 350, 452, 24, BS_AUTOCHECKBOX, Fill::kNone},
    {L"BUTTON", 820, L"", 12, 382, 144, 27, BS_PUSHBUTTON, Fill::kFace},
    {L"BUTTON", 821, L"", 164, 382, 144, 27, BS_PUSHBUTTON, Fill::kFace},
    {L"BUTTON", 822, L"", 316, 382, 144, 27, BS_PUSHBUTTON, Fill::kFace},
    {L"BUTTON", 823, L"", 12, 414, 144, 27, BS_PUSHBUTTON, Fill::kFace},
    {L"BUTTON", 824, L"", 164, 414, 144, 27, BS_PUSHBUTTON, Fill::kFace},
    {L"BUTTON", 825, L"", 316, 414, 144, 27, BS_PUSHBUTTON, Fill::kFace},
    {L"STATIC", -1, L"Skybox Scale X / Y / Z:", 12, 452, 452, 20, 0, Fill::kNone},
    {L"EDIT", 830, L"", 12, 476, 144, 25, ES_AUTOHSCROLL, Fill::kFixed2},
    {L"EDIT", 831, L"", 164, 476, 144, 25, ES_AUTOHSCROLL, Fill::kFixed2},
    {L"EDIT", 832, L"", 316, 476, 144, 25, ES_AUTOHSCROLL, Fill::kFixed2},
    {L"BUTTON", 840, L"Screen Filter", 12, 513, 140, 25, BS_AUTOCHECKBOX, Fill::kNone},
    {L"BUTTON", 841, L"Filter-Farbe", 164, 512, 140, 28, BS_PUSHBUTTON, Fill::kNone},
    {L"EDIT", 842, L"", 316, 513, 140, 25, ES_AUTOHSCROLL, Fill::kFixed2},
    {L"BUTTON", 850, L"Map + privates Environment speichern", 12, 553, 452, 32, BS_PUSHBUTTON, Fill::kNone},
    {L"STATIC", kSaveNote,
     L"Änderungen sind sofort sichtbar und gelten nur für diese Map.\nGeteilte Environment-Dateien werden nicht "
     L"überschrieben.",
     12, 596, 452, 42, 0, Fill::kNone},
};

// The number an edit field shows, by id.
float FieldValue(const MapEnvironment& environment, int id) {
    // Each case maps an edit field id to its value; the default serves 842, the filter alpha, and
    // any other id falls into it as well.
    switch (id) {
        case 810:
        case 811:
        case 812:
            // 810 to 812 are X, Y and Z of the light direction, e.g. 811 reads index 1.
            return environment.LightDirection[static_cast<std::size_t>(id - 810)];
        case 814:
            return environment.FogNear;
        case 815:
            return environment.FogFar;
        case 830:
        case 831:
        case 832:
            return environment.SkyboxScale[static_cast<std::size_t>(id - 830)];
        default:
            return environment.FilterColor[3];
    }
}

// face is an index 0 to 5; only the last component of the stored path is shown, and an empty name
// falls back to the fixed label.
std::wstring FaceLabel(const MapEnvironment& environment, int face) {
    const std::wstring name = FileNameOfPath(environment.SkyboxFaceNames[static_cast<std::size_t>(face)]);
    return name.empty() ? kFaceLabels[face] : name;
}

void SetChecked(HWND window, int id, bool checked) {
    CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

// The red, green and blue of a colour that a button edits; alpha stays.
struct ColourTarget {
    // Pointers into the live environment, so writing through them changes the map's colour
    // directly; they are only valid while that environment object is.
    float* red;
    float* green;
    float* blue;
};

// Chooses the colour a button edits; D3DCOLORVALUE members and ColourFloats elements 0 to 2 are
// both exposed as three float pointers, and the default serves 841, the filter colour.
ColourTarget ColourOf(MapEnvironment& environment, int id) {
    const auto array = [](ColourFloats& c) { return ColourTarget{&c[0], &c[1], &c[2]}; };
    const auto value = [](D3DCOLORVALUE& c) { return ColourTarget{&c.r, &c.g, &c.b}; };
    switch (id) {
        case 801:
            return value(environment.Material.Diffuse);
        case 802:
            return value(environment.Material.Ambient);
        case 803:
            return value(environment.Material.Emissive);
        case 804:
            return array(environment.BackgroundDiffuse);
        case 805:
            return array(environment.BackgroundAmbient);
        case 806:
            return array(environment.CharacterDiffuse);
        case 807:
            return array(environment.CharacterAmbient);
        case 816:
            return array(environment.FogColor);
        default:
            return array(environment.FilterColor);
    }
}

// Truncated, low eight bits: the dialog's start colour.
BYTE ColourByte(float c) { return static_cast<BYTE>(static_cast<int>(c * 255.0f) & 0xFF); }

}  // namespace

// Builds the window for the loaded map or brings an existing one forward; only one exists at a
// time, recorded in ToolWindows.environment.
void EditorApp::ShowEnvironmentWindow() {
    if (!IsMapLoaded()) {
        StatusText = L"Zuerst eine Map öffnen.";
        return;
    }
    if (ToolWindows.environment != nullptr) {
        SetForegroundWindow(ToolWindows.environment);
        return;
    }
    // Falls back to the running program's module handle when no instance was stored.
    HINSTANCE instance = Instance != nullptr ? Instance : GetModuleHandleW(nullptr);
    RegisterToolWindowClass(instance, kEnvironmentClass);
    // Stays set while controls are created and filled, and is cleared on each path out, including
    // a failed creation.
    FillingControls = true;
    // 490 by 688 pixels, owned by the main window, with this app passed as the creation parameter.
    const HWND window = CreateWindowTranslated(WS_EX_TOOLWINDOW, kEnvironmentClass,
                                               L"Environment · Live Preview (aktive Map)", WS_CAPTION | WS_SYSMENU,
                                               CW_USEDEFAULT, CW_USEDEFAULT, 490, 688, MainWindow, nullptr, instance,
                                               this);
    if (window == nullptr) {
        FillingControls = false;
        return;
    }
    ToolWindows.environment = window;
    ApplyToolWindowChrome(window);
    // Builds one row lifted by dy; edit fields get the live number with two decimals and face
    // buttons their file or fallback label.
    const auto create = [&](const EnvironmentRow& row, int dy) {
        std::wstring text = row.text;
        if (row.fill == Fill::kFixed2) text = FormatFixed2(FieldValue(Environment, row.id));
        if (row.fill == Fill::kFace) text = FaceLabel(Environment, row.id - kFirstSkyboxFace);
        CreateThemedControl(window, row.className, text.c_str(), row.id, row.x, row.y - dy, row.width, row.height,
                            row.style);
        // Names from files are shown as they are.
        if (row.fill == Fill::kName) SetDlgItemTextVerbatim(window, row.id, Environment.DisplayName.c_str());
        if (row.fill == Fill::kFace) SetDlgItemTextVerbatim(window, row.id, text.c_str());
    };
    // The first two table rows form the header: the name label and the load button.
    constexpr std::size_t kHeaderRows = 2;
    // Creating the other rows first and shifting them afterwards keeps the header out of the
    // shift, because it does not exist yet when the children move.
    for (std::size_t index = kHeaderRows; index < std::size(kEnvironmentRows); ++index) {
        create(kEnvironmentRows[index], kHeaderShift);
    }
    ShiftToolWindowChildren(window, kHeaderShift);
    // Header rows are created at their table y, with no lift.
    for (std::size_t index = 0; index < kHeaderRows; ++index) create(kEnvironmentRows[index], 0);
    // Checkbox states are copied from the live environment once all controls exist.
    SetChecked(window, 800, Environment.BackgroundLightEnable);
    SetChecked(window, 813, Environment.FogEnable);
    SetChecked(window, 829, Environment.SkyboxTextureMode);
    SetChecked(window, 840, Environment.FilterEnable);
    FillingControls = false;
    // In capture and job modes the window is built but stays hidden.
    if (!IsCaptureMode() && !IsJobMode()) ShowWindow(window, SW_SHOW);
}

// Turns a control notification into a change of the live environment and applies it; edits arrive
// as EN_CHANGE, button clicks as notification 0.
void EditorApp::OnEnvironmentCommand(int controlId, int notification) {
    const HWND window = ToolWindows.environment;
    // Any other notification, or no loaded map, changes nothing.
    if (!IsMapLoaded() || (notification != 0 && notification != EN_CHANGE)) return;
    MapEnvironment& environment = Environment;
    if (notification == EN_CHANGE) {
        switch (controlId) {
            case 810:
            case 811:
            case 812:
                // A change in any of the three fields rereads all three, passing each current
                // value to ReadDialogFloat along with the field id.
                for (int axis = 0; axis < 3; ++axis) {
                    float& value = environment.LightDirection[static_cast<std::size_t>(axis)];
                    value = ReadDialogFloat(window, 810 + axis, value);
                }
                break;
            case 814:
            case 815:
                // Near is kept at 0 or more and far at least 1 above near; e.g. near 500 with far
                // 300 stores far as 501. The field texts are not rewritten, so they can show
                // numbers other than the stored ones.
                environment.FogNear = std::max(ReadDialogFloat(window, 814, environment.FogNear), 0.0f);
                environment.FogFar =
                    std::max(ReadDialogFloat(window, 815, environment.FogFar), environment.FogNear + 1.0f);
                break;
            case 830:
            case 831:
            case 832: {
                float& value = environment.SkyboxScale[static_cast<std::size_t>(controlId - 830)];
                // A skybox scale is never stored below 1.
                value = std::max(ReadDialogFloat(window, controlId, value), 1.0f);
                break;
            }
            case 842:
                // Filter alpha is kept within 0 to 1, e.g. a typed 1.5 stores 1.
                environment.FilterColor[3] = std::clamp(ReadDialogFloat(window, 842, environment.FilterColor[3]), 0.0f,
                                                        1.0f);
                break;
            default:
                // Edits of other fields leave the environment alone and skip the live update.
                return;
        }
        ApplyLiveEnvironmentChange();
        return;
    }
    switch (controlId) {
        case 800:
            // Checkboxes are BS_AUTOCHECKBOX, so the click has already toggled them and their
            // state is read back.
            environment.BackgroundLightEnable = IsDialogButtonChecked(window, 800);
            break;
        case 813:
            environment.FogEnable = IsDialogButtonChecked(window, 813);
            break;
        case 829:
            environment.SkyboxTextureMode = IsDialogButtonChecked(window, 829);
            break;
        case 840:
            environment.FilterEnable = IsDialogButtonChecked(window, 840);
            break;
        case 801:
        case 802:
        case 803:
        case 804:
        case 805:
        case 806:
        case 807:
        case 816:
        case 841: {
            // The dialog opens on the current colour; a cancelled dialog returns before anything
            // changes.
            const ColourTarget target = ColourOf(environment, controlId);
            // E.g. a stored 0.5 starts the dialog at byte 127; a chosen 128 is stored as 128 /
            // 255, about 0.502, and alpha keeps its value.
            COLORREF colour = RGB(ColourByte(*target.red), ColourByte(*target.green), ColourByte(*target.blue));
            if (!ChooseColour(colour, window)) return;
            *target.red = GetRValue(colour) / 255.0f;
            *target.green = GetGValue(colour) / 255.0f;
            *target.blue = GetBValue(colour) / 255.0f;
            break;
        }
        case 820:
        case 821:
        case 822:
        case 823:
        case 824:
        case 825: {
            std::wstring path;
            if (!PickOpenFile(L"Skybox (*.dds;*.tga;*.png)", L"*.dds;*.tga;*.png", window, path)) return;
            IDirect3DTexture9* texture = nullptr;
            // The file becomes a new texture before anything is replaced, so a failed load or a
            // missing device keeps the old face.
            if (Device == nullptr || FAILED(D3DXCreateTextureFromFileW(Device, path.c_str(), &texture)) ||
                texture == nullptr) {
                return;  // a face that fails to load is ignored
            }
            const std::size_t face = static_cast<std::size_t>(controlId - kFirstSkyboxFace);
            // The old texture is released only once the new one exists; then texture, full path
            // and button label all move to the new file.
            ReleaseInterface(environment.SkyboxTextures[face]);
            environment.SkyboxTextures[face] = texture;
            environment.SkyboxFaceNames[face] = path;
            SetDlgItemTextVerbatim(window, controlId, FileNameOfPath(path).c_str());
            break;
        }
        case 850:
            // Saving applies the live state first, writes the map and puts the resulting status
            // text into the note; the early return avoids a second live update.
            ApplyLiveEnvironmentChange();
            SaveActiveMap(false);
            SetDlgItemTextVerbatim(window, kSaveNote, ShownStatusText().c_str());
            return;
        case 852: {
            std::wstring path;
            if (!PickOpenFile(L"Environment (*.env;*.msenv)", L"*.env;*.msenv", window, path)) return;
            std::wstring message;
            // A failed import leaves the live environment and this window as they were and shows
            // the reason.
            if (ImportEnvironmentFile(path, message)) {
                // Built again, so every control shows the imported values.
                ToolWindows.environment = nullptr;
                DestroyWindow(window);
                ShowEnvironmentWindow();
            } else {
                AskUser(message, L"Environment laden", MB_OK | MB_ICONWARNING, IDOK, window);
            }
            return;
        }
        default:
            return;
    }
    // Every button branch that breaks rather than returns ends here with one live update.
    ApplyLiveEnvironmentChange();
}

}  // namespace qor
