// The GFX studio's extras on a real client tree: pages and drop receivers, the refusal of the
// character controls without complete class folders, slow motion and pause, a file dropped into
// every slot, the bones the equipment hangs on, a preset round trip, the Space combo, the
// equipped character and two pages in every language, the skill sweep (GfxExtrasSweep.cpp) and
// that the map stayed as it was.
//
// Sections: report | clock and keys | bones | the routine.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "editor/capture/GfxExtrasChecks.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/capture/MapSnapshot.h"
#include "editor/capture/ScratchGfxPreset.h"
#include "editor/capture/WindowCapture.h"
#include "editor/gfx/GfxControls.h"
#include "editor/gfx/GfxPaths.h"
#include "editor/gfx/GfxPresets.h"
#include "editor/gfx/GfxStudioPages.h"

namespace qor {

// ---- report ----

void GfxExtrasRun::Flag(const std::string& key, bool value) const {
    // Keys are written without the prefix, so Flag("six_pages", true) prints the line
    // gfx_extra_six_pages=1.
    report << "gfx_extra_" << key << '=' << (value ? 1 : 0) << '\n';
    report.flush();
}

// Joins onto `root`, not onto MapRoot, so client paths keep naming the real asset tree while the
// routine points MapRoot at the missing-assets folder.
std::wstring GfxExtrasRun::Client(const wchar_t* relative) const { return JoinPath(root, relative); }

namespace {

// The same name is typed into the studio's name field for the save, loaded back by name, and
// handed to ScratchGfxPreset, which removes it at the end.
constexpr wchar_t kPresetName[] = L"GFX extras QA";
// Page buttons have consecutive ids starting at kGfxFirstPageButton, so the last one is first +
// count - 1; the six_pages check looks for it and for the one before it.
constexpr int kLastPageButton = kGfxFirstPageButton + kGfxPageCount - 1;
// Slot numbers for EquipGfxFile, each matching the file dropped into it below; the sweep drops an
// animation into slot 4.
constexpr int kSlotArmor = 1;
constexpr int kSlotWeapon = 3;
constexpr int kSlotWings = 5;
constexpr int kSlotWeaponShining = 6;
constexpr int kSlotArmorShining = 7;
// The checks expect this slider position to advance the clock by kSlowStep per kFrame of frame
// time, which is 0.01 for every 0.04.
constexpr LPARAM kSlowMotionPosition = 25;
constexpr float kFrame = 0.04f;
constexpr float kSlowStep = 0.01f;
// Label ids on page 4 (attachments) and page 5 (playback); each must carry text in every language.
constexpr std::array<int, 5> kAttachmentLabels = {1060, 1063, 1066, 1069, 1072};
constexpr std::array<int, 6> kPlaybackLabels = {1005, 1050, 1053, 1055, 1056, 1086};

// ---- clock and keys ----

bool MovedBy(float before, float after, float step) { return std::fabs(after - before - step) < 0.0001f; }

// The Space checks rely on index 0 being the key that drives the attack; the other six stay
// released.
std::array<bool, 7> SpaceKeys(bool held) {
    std::array<bool, 7> keys{};
    keys[0] = held;
    return keys;
}

// ---- bones ----

struct BoneTranslations {
    // True only when all four bones were read; after an early miss some vectors may already be
    // filled.
    bool found = false;
    D3DXVECTOR3 root{};
    D3DXVECTOR3 right{};
    D3DXVECTOR3 left{};
    D3DXVECTOR3 weapon{};
};

// Each bone's translation is taken from the matrix's fourth row (_41, _42, _43); the first bone
// the model lacks ends the read with `found` still false.
BoneTranslations ReadBones(const GfxActor& actor, const std::string& weaponBone) {
    BoneTranslations bones;
    if (!actor.BaseModel) return bones;
    // The c_str pointer stays valid because `weaponBone` outlives the loop.
    const std::array<std::pair<const char*, D3DXVECTOR3*>, 4> asked = {{{"Bip01", &bones.root},
                                                                        {"Bip01 R Hand", &bones.right},
                                                                        {"Bip01 L Hand", &bones.left},
                                                                        {weaponBone.c_str(), &bones.weapon}}};
    for (const auto& bone : asked) {
        D3DXMATRIX matrix;
        if (!actor.BaseModel->GetBoneMatrix(bone.first, matrix)) return bones;
        *bone.second = D3DXVECTOR3(matrix._41, matrix._42, matrix._43);
    }
    bones.found = true;
    return bones;
}

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

// False as soon as any control is missing or empty, since GetDlgItemTextW returns 0 in both cases;
// texts longer than the buffer are cut, and only the first character matters here.
bool TextsPresent(HWND studio, const int* ids, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        wchar_t text[1024] = {};
        if (GetDlgItemTextW(studio, ids[i], text, 1024) == 0 || text[0] == L'\0') return false;
    }
    return true;
}

}  // namespace

// ---- the routine ----

void EditorApp::RunGfxExtrasChecks(std::ostream& report) {
    // Without a capture path this is not a capture run, and nothing is written or changed.
    if (CapturePath.empty()) return;
    GfxExtrasRun run{*this, report, MapRoot};
    // The test preset goes into the presets file: only a file of this capture run's own folder.
    const std::wstring presetsFile = GfxPresetsFilePath();
    // The preset save must not touch a presets file outside this capture run's folder, so the run
    // stops right after reporting the flag.
    const bool owned = IsPathInsideFolder(presetsFile, FolderOfPath(CapturePath));
    run.Flag("owned_preset_fixture", owned);
    if (!owned) return;

    // Taken before the studio opens, so map_data_unchanged compares against the map as it was
    // before any step.
    const MapSnapshot savedMap = SnapshotOf(Document);
    // A copy: the interactive skill step clears app.CapturePath for each preview frame and
    // restores it afterwards.
    const std::wstring capturePath = CapturePath;
    const std::wstring startLanguage = CurrentLanguageCode();
    OpenGfxStudio();
    const HWND studio = GfxStudio.window;

    run.Flag("six_pages", studio != nullptr && GetDlgItem(studio, kLastPageButton - 1) != nullptr &&
                              GetDlgItem(studio, kLastPageButton) != nullptr);
    auto acceptsFiles = [](HWND window) {
        return window != nullptr && (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
    };
    run.Flag("drop_receivers_enabled", acceptsFiles(MainWindow) && acceptsFiles(studio));
    run.Flag("controls_default_on_with_resources", GfxCharacterControls && GfxControlsWanted);

    // Default state, then the class base builds the character; GfxMode on and unpaused so the
    // updates below advance its clock.
    Gfx = GfxState();
    ApplyGfxClassBase();
    GfxMode = true;
    GfxPaused = false;
    run.Flag("real_character_loaded", GfxCharacter != nullptr);
    if (!GfxCharacter) return;

    run.Flag("complete_trees_detected", GfxControlsAvailable);
    // MapRoot points at a folder that has no class trees; enabling the controls there must fail
    // and leave them off. MapRoot is restored before the motion lookup uses the real tree.
    run.root = MapRoot;
    MapRoot = JoinPath(FolderOfPath(capturePath), L"missing-assets");
    run.Flag("incomplete_tree_blocked", !SetGfxCharacterControls(true) && !GfxCharacterControls);
    MapRoot = run.root;
    // Race 0, group 0, skill index 4, grade 0 on the warrior folder must resolve to exactly
    // gitu.GR2; the comparison is case-sensitive.
    const MsaMotion mapped = LoadSkillMotion(run.root, run.Client(L"pc/warrior"), 0, 0, 4, 0);
    run.Flag("motion_msa_mapping", std::filesystem::path(mapped.MotionFile).filename().wstring() == L"gitu.GR2");

    OnGfxStudioCommand(kLastPageButton, 0);
    // TBM_SETPOS moves the thumb without notifying the dialog, so the thumb-track command is
    // passed in by hand for the studio to read the new position.
    if (studio != nullptr) SendDlgItemMessageW(studio, kGfxSpeedSlider, TBM_SETPOS, TRUE, kSlowMotionPosition);
    OnGfxStudioCommand(kGfxSpeedSlider, TB_THUMBTRACK);
    // Reads 0 once the character is gone, so a lost character counts as a clock that did not move.
    auto clock = [this] { return GfxCharacter ? GfxCharacter->Clock : 0.0f; };
    float before = clock();
    UpdateGfxCharacterControls(kFrame, false);
    run.Flag("slowmotion_clock", MovedBy(before, clock(), kSlowStep));
    GfxPaused = true;
    before = clock();
    UpdateGfxCharacterControls(kFrame, false);
    // Exact equality: a paused frame must leave the clock untouched.
    run.Flag("pause_freezes_clock", clock() == before);
    GfxPaused = false;
    UpdateGfxCharacterControls(kFrame, false);
    // `before` still holds the value from before the paused frame, so the resumed frame must add
    // exactly one slow step, with no catch-up for the paused time.
    run.Flag("resume_no_jump", MovedBy(before, clock(), kSlowStep));

    run.Flag("drop_armor", EquipGfxFile(kSlotArmor, run.Client(L"pc/warrior/warrior_4-1.gr2")));
    // The armor status text is logged so a failed drop shows its reason.
    report << "gfx_extra_armor_status: " << WideToUtf8(StatusText) << '\n';
    run.Flag("drop_weapon", EquipGfxFile(kSlotWeapon, run.Client(L"item/weapon/sword_01.gr2")));
    run.Flag("drop_wings", EquipGfxFile(kSlotWings, run.Client(L"pc/warrior/wings/wing01.gr2")));
    run.Flag("drop_weapon_shining", EquipGfxFile(kSlotWeaponShining, run.Client(L"effect/003_koa_weapon/003_koa.mse")));
    run.Flag("drop_armor_shining", EquipGfxFile(kSlotArmorShining, run.Client(L"effect/003_koa_armor/costume.mse")));
    // No bone was chosen for the wings or the armor shine, so both must fall back to "Bip01".
    run.Flag("wings_default_bip01", Gfx.WingBone == "Bip01");
    run.Flag("armor_shining_default_bip01", Gfx.ArmorShiningBone == "Bip01");

    // Gfx.Bone names the weapon's bone. A root height above 50 counts as above ground, and the
    // weapon must lie nearer the right hand than the left.
    const BoneTranslations bones = GfxCharacter ? ReadBones(*GfxCharacter, Gfx.Bone) : BoneTranslations();
    run.Flag("armor_shining_above_ground", bones.found && bones.root.y > 50.0f);
    run.Flag("weapon_bound_to_anatomical_right",
             bones.found && Distance(bones.weapon, bones.left) > Distance(bones.weapon, bones.right));
    // Kept to prove the failed drop below did not replace the actor object.
    const GfxActor* actor = GfxCharacter.get();
    run.Flag("all_equipment_slots_alive", actor != nullptr && actor->ArmorModel && actor->WeaponModel &&
                                              actor->WingModel && actor->WeaponShiningEffect &&
                                              actor->ArmorShiningEffect);
    const bool invalidTaken = EquipGfxFile(kSlotArmor, run.Client(L"missing.gr2"));
    run.Flag("invalid_drop_preserves_actor", !invalidTaken && actor != nullptr && GfxCharacter.get() == actor);

    // Removed at the end, just before the studio refresh.
    ScratchGfxPreset preset(presetsFile, kPresetName);
    // Set both in the editor state and on the live actor; these are the values the round trip must
    // bring back.
    Gfx.AnimationSpeed = 0.25f;
    Gfx.SkillGrade = 3;
    if (GfxCharacter) {
        GfxCharacter->State.AnimationSpeed = 0.25f;
        GfxCharacter->State.SkillGrade = 3;
    }
    // A named save is the automatic one, which capture mode skips: the name goes through the
    // studio's name field as a user's save does.
    if (studio != nullptr) SetDlgItemTextW(studio, kGfxPresetNameField, kPresetName);
    SaveGfxPreset(std::wstring());
    LoadGfxPreset(kPresetName);
    // The reload must also keep the drops made above: the wing and shining paths and a rebuilt
    // wing model.
    run.Flag("preset_roundtrip", Gfx.AnimationSpeed == 0.25f && Gfx.SkillGrade == 3 && !Gfx.Wings.empty() &&
                                     !Gfx.WeaponShining.empty() && !Gfx.ArmorShining.empty() && GfxCharacter &&
                                     GfxCharacter->WingModel);

    // Cleared so the first Space press starts a fresh attack.
    if (GfxCharacter) GfxCharacter->ActionRunning = false;
    SetGfxCharacterControls(true);
    auto attacking = [this] { return GfxCharacter && GfxCharacter->ActionRunning; };
    // The first argument stands for window focus: the same press with false must be ignored.
    ProcessGfxKeys(true, SpaceKeys(true));
    const std::wstring firstMotion = GfxCharacter ? GfxCharacter->CurrentMotion : std::wstring();
    const float firstStart = GfxCharacter ? GfxCharacter->ActionStart : 0.0f;
    run.Flag("space_starts_attack", attacking());
    // Just past the action's end, so the next press with Space held chains the next combo step,
    // which must start later with a different motion file.
    if (GfxCharacter) GfxCharacter->Clock = GfxCharacter->ActionEnd + 0.01f;
    ProcessGfxKeys(true, SpaceKeys(true));
    run.Flag("held_space_advances_combo", attacking() && GfxCharacter->ActionStart > firstStart &&
                                              !NamesSameFile(GfxCharacter->CurrentMotion, firstMotion));
    // Released Space past the end of the action must stop the attack and reset the combo index to
    // 0.
    ProcessGfxKeys(true, SpaceKeys(false));
    if (GfxCharacter) GfxCharacter->Clock = GfxCharacter->ActionEnd + 0.01f;
    ProcessGfxKeys(true, SpaceKeys(false));
    run.Flag("released_space_stops_attack", !attacking() && GfxCharacter && GfxCharacter->ComboIndex == 0);
    ProcessGfxKeys(false, SpaceKeys(true));
    run.Flag("unfocused_space_ignored", !attacking());
    GfxPaused = true;
    ProcessGfxKeys(true, SpaceKeys(true));
    run.Flag("paused_space_ignored", !attacking());
    GfxPaused = false;
    if (!GfxCharacter) return;

    // A fixed clock and camera give the same equipped picture on every run.
    GfxCharacter->Clock = 1.2f;
    AdvanceGfxAnimations();
    Camera.Yaw = -0.34159279f;
    Camera.Pitch = 0.12f;
    Camera.Distance = 650.0f;
    run.Flag("equipment_render_capture", CaptureBackBufferPng{this, capturePath}(L".equipped.png"));

    // For each language, retranslate the studio, then show pages 4 and 5. A page is captured only
    // when its labels are present, to a file such as capturePath + ".page-5-<code>.png", flagged
    // as localized_page_5_<code>.
    for (const wchar_t* language : LanguageCodes) {
        SetLanguage(language);
        RetranslateWindowTree(studio);
        for (int page : {4, 5}) {
            ShowGfxStudioPage(page);
            const bool texts = page == 4 ? TextsPresent(studio, kAttachmentLabels.data(), kAttachmentLabels.size())
                                         : TextsPresent(studio, kPlaybackLabels.data(), kPlaybackLabels.size());
            const std::wstring suffix = std::to_wstring(page) + L"-" + language;
            const bool captured =
                texts && CaptureWindowToPng(Device, studio, capturePath + L".page-" + suffix + L".png");
            run.Flag("localized_page_" + std::to_string(page) + "_" + WideToUtf8(language), texts && captured);
        }
    }
    // Restores the starting language and the studio's texts.
    SetLanguage(startLanguage);
    RetranslateWindowTree(studio);

    // Both steps rebuild the character and change Gfx; the map must still equal the snapshot after
    // them.
    RunGfxSkillSweep(run);
    RunGfxInteractiveSkill(run, capturePath);
    run.Flag("map_data_unchanged", MapUnchanged(savedMap, Document));
    // Before the refresh, so the studio's preset list no longer offers the test preset.
    preset.Remove();
    RefreshGfxStudio();
}

}  // namespace qor
