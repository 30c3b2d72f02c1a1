// The GFX studio's Playback page (speed, character controls, skill choices) and the Equipment
// page's wings and shining slots with their attachment settings.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/TextHelpers.h"
#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/gfx/GfxStudioPages.h"
#include "editor/ui/DialogItemText.h"

namespace qor {

namespace {

// Bounds a typed wing offset to -1000..1000, the same range ParseWingOffset uses when a preset is
// read back.
constexpr float kWingOffsetLimit = 1000.0f;

// The choose and remove buttons of the wings, weapon shining and armour shining slots.
struct EffectSlot {
    int chooseId;
    int removeId;
    int slot;
    const wchar_t* filter;
};
// The slot numbers 5, 6 and 7 are the ones EffectSlotPath maps to Wings, WeaponShining and
// ArmorShining. Each filter is a list of display-text and pattern pairs separated by NULs. The
// literal's own terminator supplies the closing double NUL.
const EffectSlot kEffectSlots[] = {
    {1061, 1062, 5, L"Wings (*.gr2;*.mse)\0*.gr2;*.mse\0"},
    {1064, 1065, 6, L"Effect (*.mse)\0*.mse\0"},
    {1067, 1068, 7, L"Effect (*.mse)\0*.mse\0"},
};

// Two decimals and an "x", e.g. 1.25 becomes "1.25x".
std::wstring SpeedLabel(float speed) {
    wchar_t text[64] = {};
    std::swprintf(text, 64, L"%.2fx", static_cast<double>(speed));
    return text;
}

// Any slot other than 5 or 6 falls through to ArmorShining, so only the kEffectSlots values should
// be passed.
std::wstring& EffectSlotPath(GfxState& state, int slot) {
    return slot == 5 ? state.Wings : (slot == 6 ? state.WeaponShining : state.ArmorShining);
}

}  // namespace

// Returns true when the control was handled and false so another handler can try it. The slider is
// checked before any notification filter, combo changes only on CBN_SELCHANGE, and everything
// after that only on BN_CLICKED.
bool EditorApp::OnGfxPlaybackCommand(int controlId, int notification) {
    const HWND studio = GfxStudio.window;
    if (controlId == kGfxSpeedSlider) {
        // The slider position is in hundredths of the speed: position 150 gives 1.5, which
        // ClampAnimationSpeed then keeps in range.
        const LRESULT position = SendDlgItemMessageW(studio, kGfxSpeedSlider, TBM_GETPOS, 0, 0);
        Gfx.AnimationSpeed = ClampAnimationSpeed(static_cast<float>(position) / 100.0f);
        // No rebuild: the character's clock reads its own copy every frame.
        if (GfxCharacter) GfxCharacter->State.AnimationSpeed = Gfx.AnimationSpeed;
        // A number: the label must not fall back to its creation text when the language changes.
        if (studio != nullptr) SetDlgItemTextVerbatim(studio, kGfxSpeedLabel, SpeedLabel(Gfx.AnimationSpeed).c_str());
        // While the thumb is being dragged the presets file is not rewritten on every move; the
        // automatic preset is stored only on the final notification.
        if (notification != TB_THUMBTRACK) StoreRecentGfxPreset();
        return true;
    }
    if (notification == CBN_SELCHANGE &&
        (controlId == kGfxSkillGroupList || controlId == kGfxMotionModeList || controlId == kGfxSkillGradeList)) {
        // The selection is clamped to each list's range, the same ranges ReadGfxPresetSection
        // clamps to, so a stray index cannot reach the state.
        const int selection = GetComboSelection(studio, controlId);
        if (controlId == kGfxSkillGroupList) Gfx.SkillGroup = std::clamp(selection, 0, 1);
        if (controlId == kGfxSkillGradeList) Gfx.SkillGrade = std::clamp(selection, 0, 3);
        if (controlId == kGfxMotionModeList) Gfx.MotionMode = std::clamp(selection, 0, 6);
        // All three values are copied whichever list changed, keeping the running character in
        // step with Gfx.
        if (GfxCharacter) {
            GfxCharacter->State.SkillGroup = Gfx.SkillGroup;
            GfxCharacter->State.SkillGrade = Gfx.SkillGrade;
            GfxCharacter->State.MotionMode = Gfx.MotionMode;
        }
        RefreshGfxStudio();
        StoreRecentGfxPreset();
        return true;
    }
    if (notification != BN_CLICKED) return false;

    if (controlId == kGfxControlsBox) {
        // Without a studio window the box counts as unchecked.
        GfxControlsWanted = studio != nullptr && IsDlgButtonChecked(studio, kGfxControlsBox) == BST_CHECKED;
        SetGfxCharacterControls(GfxControlsWanted);
        RefreshGfxStudio();
        ShowGfxStudioStatus();
        return true;
    }
    for (const EffectSlot& slot : kEffectSlots) {
        if (controlId == slot.chooseId) {
            std::wstring path;
            // The file is equipped only when the dialog returns a non-empty path. The status is
            // shown whether or not the user cancelled.
            if (ChooseFile(studio, false, TranslateFileFilter(slot.filter).c_str(), nullptr, MapRoot, path) &&
                !path.empty()) {
                EquipGfxFile(slot.slot, path);
            }
            ShowGfxStudioStatus();
            return true;
        }
        if (controlId == slot.removeId) {
            // Clearing the path and rebuilding removes the effect from the shown figure.
            EffectSlotPath(Gfx, slot.slot).clear();
            RebuildGfxActor();
            RefreshGfxStudio();
            return true;
        }
    }
    if (controlId != kGfxApplyAttachments) return false;

    const GfxState kept = Gfx;
    float offset = 0.0f;
    // ParseLeadingFloat reads only a leading number; infinity and NaN are refused as well as text
    // without a number.
    if (!ParseLeadingFloat(GetDialogItemText(studio, kGfxWingOffsetField), offset) || !std::isfinite(offset)) {
        Gfx = kept;
        StatusText = Translate(L"Invalid wing offset.");
        RefreshGfxStudio();
        ShowGfxStudioStatus();
        return true;
    }
    // An out-of-range offset is pulled to the limit, e.g. 2500 becomes 1000.
    Gfx.WingOffset = std::clamp(offset, -kWingOffsetLimit, kWingOffsetLimit);
    Gfx.WingBone = WideToAnsi(GetDialogItemText(studio, kGfxWingBoneField));
    Gfx.ArmorShiningBone = WideToAnsi(GetDialogItemText(studio, kGfxArmorShiningBoneField));
    // The figure is rebuilt before the studio is refreshed, so the pages show the rebuilt set-up.
    RebuildGfxActor();
    RefreshGfxStudio();
    return true;
}

}  // namespace qor
