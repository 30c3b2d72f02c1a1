// The GFX studio's clicks and list choices: the switches, the client root, the slots of the
// character, presets, the NPC page's figures and the focus button. The Playback page and the
// wings, shining and attachment controls are GfxPlaybackCommands.cpp.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/TextHelpers.h"
#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/gfx/GfxPaths.h"
#include "editor/gfx/GfxPresets.h"
#include "editor/gfx/GfxStudioPages.h"
#include "editor/ui/DialogItemText.h"

namespace qor {

namespace {

// WM_HSCROLL's request while the slider's thumb is dragged: the drag is not over yet.
constexpr int kThumbDragging = TB_THUMBTRACK;
// BN_CLICKED and CBN_SELCHANGE are the two notifications the handler below tells apart; any other
// notification only reaches the status line at the end.
constexpr int kClicked = BN_CLICKED;
constexpr int kSelectionChanged = CBN_SELCHANGE;

// The folder a dialog starts in: the first of the two that is set.
const std::wstring& FirstSet(const std::wstring& preferred, const std::wstring& fallback) {
    return preferred.empty() ? fallback : preferred;
}

// The sign is checked before the cast, so -1 from a combo with no selection fails instead of
// wrapping to a huge unsigned value.
bool ValidIndex(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

// GFX mode with the maps tab and no search, so that the view shows the map.
void ShowMapsForGfx(EditorApp& app) {
    app.GfxMode = true;
    app.LibraryTab = 0;
    // The search is cleared first, so RebuildLibraryList runs with no search text.
    app.SearchText.clear();
    app.RebuildLibraryList();
}

}  // namespace

void EditorApp::OnGfxStudioCommand(int controlId, int notification) {
    // Nothing runs while FillingControls is set. It is checked again after the playback handler,
    // which returns true for the controls it handles itself.
    if (FillingControls) return;
    if (OnGfxPlaybackCommand(controlId, notification) || FillingControls) return;
    const HWND studio = GfxStudio.window;

    if (controlId == kGfxArmorSlider || controlId == kGfxWeaponSlider) {
        // The slider position is hundredths of the strength, so position 150 gives 1.5.
        const LRESULT position = SendDlgItemMessageW(studio, controlId, TBM_GETPOS, 0, 0);
        (controlId == kGfxArmorSlider ? Gfx.ArmorSpecular : Gfx.WeaponSpecular) = static_cast<float>(position) / 100.0f;
        ApplyGfxSpecular();
        // During a thumb drag only the preview changes; the recent preset is written once the
        // slider sends any other request, such as the end of the drag.
        if (notification != kThumbDragging) StoreRecentGfxPreset();
        return;
    }

    if (notification == kClicked) {
        if (controlId == kGfxAttachmentToggle) {
            GfxStudio.attachmentOptions = !GfxStudio.attachmentOptions;
            // The Equipment page is shown again so that it follows the new flag.
            ShowGfxStudioPage(kGfxEquipmentPage);
            return;
        }
        // A page button maps to its page by offset, so kGfxFirstPageButton + 2 shows page 2.
        if (controlId >= kGfxFirstPageButton && controlId < kGfxFirstPageButton + kGfxPageCount) {
            ShowGfxStudioPage(controlId - kGfxFirstPageButton);
            return;
        }
        if (controlId == kGfxFocusPreview) {
            FocusGfxPreview();
            return;
        }
        if (controlId == kGfxResetReflections) {
            Gfx.ArmorSpecular = 1.0f;
            Gfx.WeaponSpecular = 1.0f;
            ApplyGfxSpecular();
            StoreRecentGfxPreset();
            // RefreshGfxStudio follows so that the studio shows the reset values.
            RefreshGfxStudio();
            return;
        }
        // This is read once for the check boxes below; with no studio window it reads as
        // unchecked.
        const bool checked = studio != nullptr && IsDlgButtonChecked(studio, controlId) == BST_CHECKED;
        switch (controlId) {
            case 991: {
                // The folder is applied only when PickFolder returns true.
                std::wstring folder;
                if (PickFolder(L"Entpackten Client-root mit npclist.txt und *.msm w\u00e4hlen", folder)) {
                    ApplyGfxClientRoot(folder);
                }
                break;
            }
            // Applies the text of the client-root field as it stands.
            case 992: ApplyGfxClientRoot(GetDialogItemText(studio, kGfxClientRootField)); break;
            case kGfxModeBox:
                // Switching off only clears the flag. Switching on also turns off the map tools,
                // shows the maps tab and builds the class base when no character exists yet.
                GfxMode = checked;
                if (checked) {
                    SwitchOffMapTools();
                    ShowMapsForGfx(*this);
                    if (!GfxCharacter) ApplyGfxClassBase();
                }
                break;
            case kGfxGreenScreenBox:
                GreenScreen = checked;
                break;
            case kGfxShowCharacterBox:
                GfxCharacterShown = checked;
                // SaveSettings runs right away here, unlike for the other switches.
                ShowCharacter = checked;
                SaveSettings();
                break;
            case kGfxPauseBox:
                GfxPaused = checked;
                break;
            case 952: {
                const std::wstring file =
                    ShowOpenFileDialog(studio, L"Race Data (*.msm)\0*.msm\0", L"MSM R\u00fcstungen und Frisuren",
                                       FirstSet(ClientRoot, FolderOfPath(Gfx.Base)));
                if (!file.empty()) {
                    LoadMsmRaceData(file, false);
                    RefreshGfxStudio();
                }
                break;
            }
            // Each of these buttons passes ChooseGfxSlotFile a slot number from 0 to 4.
            case 958: ChooseGfxSlotFile(0); break;
            case 954: ChooseGfxSlotFile(1); break;
            case 956: ChooseGfxSlotFile(2); break;
            case 957: ChooseGfxSlotFile(3); break;
            case 960: ChooseGfxSlotFile(4); break;
            case 961:
                // The clear buttons empty a slot and rebuild the character; armor and hair also
                // lose their skin swaps, so no earlier remaps stay behind.
                Gfx.Armor.clear();
                Gfx.ArmorSkins.clear();
                RebuildGfxActor();
                RefreshGfxStudio();
                break;
            case 962:
                Gfx.Hair.clear();
                Gfx.HairSkins.clear();
                RebuildGfxActor();
                RefreshGfxStudio();
                break;
            case 963:
                Gfx.Weapon.clear();
                RebuildGfxActor();
                RefreshGfxStudio();
                break;
            case 964:
                // The bone field is stored as ANSI text, the form in which GfxState keeps bone
                // names.
                Gfx.Bone = WideToAnsi(GetDialogItemText(studio, kGfxWeaponBoneField));
                RebuildGfxActor();
                RefreshGfxStudio();
                break;
            case 968: SaveGfxPreset(std::wstring()); break;
            case 969: {
                // A negative selection fails ValidIndex and loads nothing.
                const int preset = GetComboSelection(studio, 967);
                if (ValidIndex(preset, GfxPresetNames.size())) {
                    // The load refills the list the name is taken from.
                    const std::wstring name = GfxPresetNames[static_cast<std::size_t>(preset)];
                    LoadGfxPreset(name);
                }
                break;
            }
            case 970: RequestGfxScreenshot(); break;
            case 973: {
                const std::wstring file = ShowOpenFileDialog(studio, L"NPC List (*.txt)\0*.txt\0",
                                                             L"npclist.txt ausw\u00e4hlen", FirstSet(ClientRoot, MapRoot));
                if (!file.empty()) {
                    LoadNpcList(file);
                    RefreshGfxStudio();
                }
                break;
            }
            case 975: AddGfxFigure(); break;
            case 978:
                if (ValidIndex(SelectedGfxFigure, GfxFigures.size())) {
                    // Ownership is moved out before the erase, so DestroyGfxActor gets the figure
                    // after it has left the list. The selection is reset because later figures
                    // shift down by one.
                    std::unique_ptr<GfxActor> removed = std::move(GfxFigures[static_cast<std::size_t>(SelectedGfxFigure)]);
                    GfxFigures.erase(GfxFigures.begin() + SelectedGfxFigure);
                    DestroyGfxActor(removed);
                    SelectedGfxFigure = -1;
                    RefreshGfxStudio();
                }
                break;
            case 979:
                if (ValidIndex(SelectedGfxFigure, GfxFigures.size())) {
                    const GfxActor& figure = *GfxFigures[static_cast<std::size_t>(SelectedGfxFigure)];
                    // The motion dialog starts in the folder of the figure's own base model.
                    const std::wstring motion = ShowOpenFileDialog(studio, L"Motion (*.gr2)\0*.gr2\0", L"NPC Animation",
                                                                   FolderOfPath(figure.State.Base));
                    if (!motion.empty() && ReplaceGfxFigureMotion(SelectedGfxFigure, motion)) RefreshGfxStudio();
                }
                break;
            case 983: MoveSelectedGfxFigure(); break;
            default: break;
        }
    } else if (notification == kSelectionChanged) {
        switch (controlId) {
            case kGfxClassList:
            case kGfxGenderList:
                // Either combo rebuilds from both. A negative class selection falls back to race
                // 0, and only gender item 1 means female.
                Gfx.Race = std::max(GetComboSelection(studio, kGfxClassList), 0);
                Gfx.Female = GetComboSelection(studio, kGfxGenderList) == 1;
                ApplyGfxClassBase();
                break;
            case 953:
            case 955: {
                const bool armor = controlId == 953;
                const std::vector<MsmPart>& parts = armor ? GfxArmorParts : GfxHairParts;
                // For example, combo item 3 picks parts[2]; the placeholder gives -1 and changes
                // nothing.
                const int part = GetComboSelection(studio, controlId) - 1;  // item 0 is the placeholder
                if (ValidIndex(part, parts.size())) {
                    // The chosen part supplies both the model file and its skin list, replacing
                    // any earlier swaps.
                    const MsmPart& chosen = parts[static_cast<std::size_t>(part)];
                    (armor ? Gfx.Armor : Gfx.Hair) = chosen.ModelFile;
                    (armor ? Gfx.ArmorSkins : Gfx.HairSkins) = chosen.Skins;
                    RebuildGfxActor();
                }
                break;
            }
            case 959: {
                const int motion = GetComboSelection(studio, 959);
                if (ValidIndex(motion, GfxMotions.size())) {
                    // The equip may refill the list the path is taken from.
                    const std::wstring path = GfxMotions[static_cast<std::size_t>(motion)];
                    EquipGfxFile(4, path);
                }
                break;
            }
            case kGfxFigureList:
                // The value is stored as the combo returns it, even when negative; each use of it
                // in this file checks it with ValidIndex.
                SelectedGfxFigure = GetComboSelection(studio, kGfxFigureList);
                ShowSelectedGfxFigure();
                break;
            case 977: {
                const int motion = GetComboSelection(studio, 977);
                if (ValidIndex(SelectedGfxFigure, GfxFigures.size()) && ValidIndex(motion, GfxFigureMotions.size())) {
                    const std::wstring path = GfxFigureMotions[static_cast<std::size_t>(motion)];
                    // The return value is not used here; on failure the status text already holds
                    // the build error.
                    ReplaceGfxFigureMotion(SelectedGfxFigure, path);
                }
                break;
            }
            default: break;
        }
    }
    // This line is reached by every click and selection change that did not return early, and by
    // any other notification.
    ShowGfxStudioStatus();
}

// Builds a new actor from a copy of the figure's state with the new motion. A failed build leaves
// the old figure untouched and puts the error in the status text.
bool EditorApp::ReplaceGfxFigureMotion(int index, const std::wstring& motion) {
    if (!ValidIndex(index, GfxFigures.size())) return false;
    std::unique_ptr<GfxActor>& slot = GfxFigures[static_cast<std::size_t>(index)];
    GfxState state = slot->State;
    state.Animation = motion;
    std::wstring error;
    std::unique_ptr<GfxActor> built = BuildGfxActor(state, error);
    if (!built) {
        StatusText = error;
        return false;
    }
    // Position, yaw and label are carried over, since they are not part of the state the build
    // used.
    built->Position[0] = slot->Position[0];
    built->Position[1] = slot->Position[1];
    built->Position[2] = slot->Position[2];
    built->Yaw = slot->Yaw;
    built->Label = slot->Label;
    // After the swap, `built` holds the old actor, which is destroyed; the list slot keeps the new
    // one.
    std::swap(slot, built);
    DestroyGfxActor(built);
    return true;
}

void EditorApp::MoveSelectedGfxFigure() {
    if (!ValidIndex(SelectedGfxFigure, GfxFigures.size())) return;
    const HWND studio = GfxStudio.window;
    float x = 0.0f;
    float y = 0.0f;
    float turn = 0.0f;
    // All three fields must parse, or nothing moves.
    if (!ParseLeadingFloat(GetDialogItemText(studio, kGfxFigureX), x) ||
        !ParseLeadingFloat(GetDialogItemText(studio, kGfxFigureY), y) ||
        !ParseLeadingFloat(GetDialogItemText(studio, kGfxFigureTurn), turn)) {
        StatusText = L"Ung\u00fcltige NPC-Koordinaten.";
        return;
    }
    // The fields hold metres of the game; the world has 100 units to the metre.
    const float worldX = x * 100.0f;
    const float worldY = y * 100.0f;
    if (!std::isfinite(worldX) || !std::isfinite(worldY) || !std::isfinite(turn) ||
        !Document.ContainsPoint(worldX, worldY)) {
        StatusText = L"NPC-Koordinaten liegen au\u00dferhalb der Map.";
        return;
    }
    GfxActor& figure = *GfxFigures[static_cast<std::size_t>(SelectedGfxFigure)];
    figure.Position[0] = worldX;
    // Position[1] is the height, taken from the ground at that point; the map's second coordinate
    // goes into Position[2].
    figure.Position[1] = GroundHeightAt(worldX, worldY);
    figure.Position[2] = worldY;
    // The turn is stored as typed, without clamping.
    figure.Yaw = turn;
}

void EditorApp::FocusGfxPreview() {
    // Ends any search; the maps tab is set only when a map is loaded.
    SearchActive = false;
    if (IsMapLoaded()) ShowMapsForGfx(*this);
    // Character controls are switched on only when a character exists and the controls are
    // available; GfxControlsWanted records the request.
    if (GfxCharacter && GfxControlsAvailable) {
        GfxControlsWanted = true;
        SetGfxCharacterControls(true);
    }
    if (GfxStudio.window != nullptr) {
        // The boxes are synced to the flags, because this path can change them without a click on
        // the boxes.
        CheckDlgButton(GfxStudio.window, kGfxModeBox, GfxMode ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(GfxStudio.window, kGfxControlsBox, GfxCharacterControls ? BST_CHECKED : BST_UNCHECKED);
    }
    ShowGfxStudioStatus();
    // WASD, Space and 1-6 reach the map view only while the main window has the keyboard.
    if (MainWindow != nullptr) {
        SetForegroundWindow(MainWindow);
        SetFocus(MainWindow);
    }
}

}  // namespace qor
