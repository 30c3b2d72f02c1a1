// The character controls of the GFX studio: switching them, the per-frame step with its keys,
// attacks in combos and skills with the effects of their motions.

#include "editor/gfx/GfxControls.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/FileIo.h"
#include "core/TextHelpers.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/gfx/GfxPaths.h"

namespace qor {

namespace fs = std::filesystem;

namespace {

// Skill motion names indexed by race 0..3, group 0..1 and skill 0..5. GfxSkillName clamps each
// index into range.
constexpr const char* kSkillTable[4][2][6] = {
    {{"samyeon", "palbang", "jeongwi", "geomgyeong", "tanhwan", "gihyeol"},
     {"gigongcham", "gyeoksan", "daejin", "cheongeun", "geompung", "noegeom"}},
    {{"swaeryeong", "yonggwon", "gwigeom", "gongpo", "jumagap", "pabeop"},
     {"maryeong", "hwayeom", "muyeong", "heuksin", "tusok", "mahwan"}},
    {{"amseup", "gungsin", "charyun", "eunhyeong", "sangong", "seomjeon"},
     {"yeonsa", "gwangyeok", "hwajo", "gyeonggong", "dokgigung", "seomgwang"}},
    {{"bipabu", "yongpa", "paeryong", "hosin", "boho", "gicheon"},
     {"noejeon", "byeorak", "pokroe", "jeongeop", "kwaesok", "jeungryeok"}},
};

// Indexed by motion mode 0..6. Mode 0 reaches this table only with an empty weapon path, and modes
// 0 and 1 both use "general".
constexpr const char* kMotionFolders[7] = {"general", "general", "onehand_sword", "twohand_sword",
                                           "dualhand_sword", "bow", "fan"};
// 420 is divisible by every combo length 1..7, so the sequence cycles evenly.
constexpr int kComboCycle = 420;
// In a weapon folder, at most combo_01 through combo_07 are looked for.
constexpr int kComboLength = 7;
// Space, then the skill keys 1 to 6.
constexpr int kGfxKeys[7] = {VK_SPACE, '1', '2', '3', '4', '5', '6'};

// Reads through the cache when one is given, otherwise straight from disk.
MsaMotion ReadMotion(MsaMotionCache* cache, const std::wstring& assetRoot, const std::wstring& folder,
                     const std::string& name) {
    return cache != nullptr ? cache->Read(assetRoot, folder, name) : ReadMsaMotion(assetRoot, folder, name);
}

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    return (fs::path(folder) / name).wstring();
}

// True only for two non-empty paths naming the same existing entry; any filesystem error counts as
// different.
bool SameDirectory(const std::wstring& a, const std::wstring& b) {
    std::error_code error;
    return !a.empty() && !b.empty() && fs::equivalent(fs::path(a), fs::path(b), error) && !error;
}

// Removes effects older than kSkillEffectLifetime. Effects whose delayed start is still ahead have
// a negative age and stay.
void DropOldEffects(GfxActor& actor) {
    auto& effects = actor.ActiveEffects;
    const float clock = actor.Clock;
    effects.erase(std::remove_if(effects.begin(), effects.end(),
                                 [clock](const ActiveSkillEffect& e) { return clock - e.StartTime > kSkillEffectLifetime; }),
                  effects.end());
}

}  // namespace

const char* GfxSkillName(int race, int group, int skill) {
    // Example: race 7, group 1 and skill -2 clamp to [3][1][0].
    return kSkillTable[std::clamp(race, 0, 3)][std::clamp(group, 0, 1)][std::clamp(skill, 0, 5)];
}

// Mode 0 picks the folder from the lower-cased weapon file name, testing "bow", "dagger",
// "twohand", "bell" and "fan" in that order. So "Twohand_Bow.gr2" gives "bow", because "bow" is
// tested first. Other modes are clamped to 0..6, so -1 gives "general" and 9 gives "fan".
std::string GfxWeaponMotionFolder(int motionMode, const std::wstring& weaponPath) {
    if (motionMode == 0 && !weaponPath.empty()) {
        std::string name = WideToAnsi(fs::path(weaponPath).stem().wstring());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name.find("bow") != std::string::npos) return "bow";
        if (name.find("dagger") != std::string::npos) return "dualhand_sword";
        if (name.find("twohand") != std::string::npos) return "twohand_sword";
        if (name.find("bell") != std::string::npos) return "bell";
        if (name.find("fan") != std::string::npos) return "fan";
        // A weapon name with none of those parts falls back to one-handed sword motions.
        return "onehand_sword";
    }
    return kMotionFolders[std::clamp(motionMode, 0, 6)];
}

// Reads the consecutive combo scripts of the weapon folder and returns the one for comboIndex,
// cycling through them.
MsaMotion LoadComboMotion(const std::wstring& assetRoot, const std::wstring& baseFolder, const std::string& weaponFolder,
                          int comboIndex, MsaMotionCache* cache) {
    const std::wstring folder = Join(baseFolder, AnsiToWideWithFallback(weaponFolder));
    std::vector<MsaMotion> combos;
    for (int i = 1; i <= kComboLength; ++i) {
        MsaMotion motion = ReadMotion(cache, assetRoot, folder, "combo_0" + std::to_string(i));
        // Stops at the first missing number, so combo_04 is never read when combo_03 is absent.
        if (motion.MotionFile.empty()) break;
        combos.push_back(std::move(motion));
    }
    // Negative indexes count as 0. With three combos, index 5 gives the third one, combo_03.
    if (!combos.empty()) return combos[static_cast<std::size_t>(std::max(comboIndex, 0)) % combos.size()];
    const std::wstring general = Join(baseFolder, L"general");
    MsaMotion motion;
    // Without combos, the first script found wins, in this order: attack and attack_1 in the
    // weapon folder, then the same two in "general". If none exists, an empty motion is returned.
    for (const auto& [where, name] : {std::pair<std::wstring, const char*>{folder, "attack"}, {folder, "attack_1"},
                                      {general, "attack"}, {general, "attack_1"}}) {
        motion = ReadMotion(cache, assetRoot, where, name);
        if (!motion.MotionFile.empty()) break;
    }
    return motion;
}

MsaMotion LoadSkillMotion(const std::wstring& assetRoot, const std::wstring& baseFolder, int race, int group, int skill,
                          int grade, MsaMotionCache* cache) {
    std::string name = GfxSkillName(race, group, skill);
    // Grades below 1 use the plain name. Grade 1 adds "_2", grade 2 adds "_3", and grade 3 or more
    // adds "_4".
    if (grade >= 1) name += "_" + std::to_string(std::clamp(grade, 1, 3) + 1);
    return ReadMotion(cache, assetRoot, Join(baseFolder, L"skill"), name);
}

// Reads from disk without a cache and returns false at the first gap it finds.
bool CheckGfxControlResources(const std::wstring& assetRoot) {
    for (const wchar_t* gender : {L"pc", L"pc2"}) {
        for (int race = 0; race < kGfxRaceCount; ++race) {
            const fs::path folder = fs::path(assetRoot) / gender / GfxClassName(race);
            const std::wstring className = GfxClassName(race);
            // Either the class model or its "_novice" variant is enough.
            if (!IsRegularFile((folder / (className + L".gr2")).wstring()) && !IsRegularFile((folder / (className + L"_novice.gr2")).wstring())) {
                return false;
            }
            const std::wstring general = (folder / L"general").wstring();
            if (ReadMsaMotion(assetRoot, general, "wait").MotionFile.empty() ||
                ReadMsaMotion(assetRoot, general, "run").MotionFile.empty()) {
                return false;
            }
            if (ReadMsaMotion(assetRoot, general, "attack").MotionFile.empty() &&
                ReadMsaMotion(assetRoot, general, "attack_1").MotionFile.empty()) {
                return false;
            }
            const std::wstring skills = (folder / L"skill").wstring();
            for (int group = 0; group < 2; ++group) {
                // Only skills 0..4 of each group are required; the sixth is not checked.
                for (int skill = 0; skill < 5; ++skill) {
                    if (ReadMsaMotion(assetRoot, skills, GfxSkillName(race, group, skill)).MotionFile.empty()) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

// Turning on needs three things: complete resources, a base model loaded from the class folder of
// the chosen race and gender, and a first animation on its skeleton. If any is missing, the
// controls stay off, a status message is set and false is returned.
bool EditorApp::SetGfxCharacterControls(bool on) {
    if (on) {
        GfxControlsAvailable = CheckGfxControlResources(MapRoot);
        const bool folderMatches = SameDirectory(FolderOfPath(Gfx.Base), GfxClassFolder(MapRoot, Gfx.Race, Gfx.Female));
        if (GfxControlsAvailable && folderMatches && GfxCharacter && GfxCharacter->BaseModel &&
            GfxCharacter->BaseModel->animations[0] != nullptr) {
            GfxCharacterControls = true;
            // Cleared so the first frame's press edges compare against no held keys.
            GfxKeyStates.fill(false);
            // Scripts may have changed on disk since the controls were last on.
            GfxMotionScripts.Clear();
            // The controls need GFX mode and a visible character. Search and map tools are
            // switched off so the keys reach the character.
            GfxMode = true;
            GfxCharacterShown = true;
            SearchActive = false;
            SwitchOffMapTools();
            return true;
        }
        GfxCharacterControls = false;
        StatusText = Translate(L"Controls require complete pc / pc2 character and motion resources.");
        return false;
    }
    // Turning off always returns true. It stops the running action, resets the combo, drops the
    // effects and plays the studio's chosen animation again.
    GfxCharacterControls = false;
    GfxKeyStates.fill(false);
    if (GfxCharacter) {
        GfxActor& actor = *GfxCharacter;
        actor.ActionRunning = false;
        actor.ComboIndex = 0;
        actor.ActiveEffects.clear();
        // CurrentMotion changes only when the animation actually played, so a failed load keeps
        // the last motion recorded.
        if (actor.BaseModel && actor.BaseModel->PlayAnimationFile(actor.State.Animation, actor.Clock, true)) {
            actor.CurrentMotion = actor.State.Animation;
        }
    }
    return true;
}

void EditorApp::UpdateGfxCharacterControls(float frameSeconds, bool moving) {
    if (!GfxMode || GfxPaused) return;
    // Clocks advance first, so ProcessGfxKeys compares ActionEnd against this frame's time. After
    // that come the idle motion and effect clean-up, and the models are posed last.
    AdvanceGfxClocks(frameSeconds);
    // With the key seam answering, a test stands in for the focused window.
    const bool focused =
        KeyHeldSeam ? true : (MainWindow != nullptr && GetForegroundWindow() == MainWindow && GetFocus() == MainWindow);
    // Ctrl and Alt block the keys, so a shortcut does not also start a skill. An active search or
    // a typed inspector field blocks them too.
    const bool keysAllowed = focused && !SearchActive && TypedInspectorField < 0 && !KeyIsDown(VK_CONTROL) &&
                             !KeyIsDown(VK_MENU);
    std::array<bool, 7> keys{};
    // Keys are read even when blocked, so GfxKeyStates keeps tracking them. A key held through a
    // blocked frame therefore does not fire once keys are allowed again.
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = KeyIsDown(kGfxKeys[i]);
    ProcessGfxKeys(keysAllowed, keys);

    if (GfxCharacterControls && GfxCharacter) {
        GfxActor& actor = *GfxCharacter;
        // Idle motions are chosen only between actions, so run or wait never cuts off an attack.
        if (!actor.ActionRunning && actor.BaseModel) {
            const std::string motionName = moving ? "run" : "wait";
            const std::wstring baseFolder = FolderOfPath(actor.State.Base);
            const std::wstring weaponFolder =
                Join(baseFolder, AnsiToWideWithFallback(GfxWeaponMotionFolder(actor.State.MotionMode, actor.State.Weapon)));
            const MsaMotion* motion = &GfxMotionScripts.Read(MapRoot, weaponFolder, motionName);
            // Falls back to the class's general folder when the weapon folder has no such script.
            if (motion->MotionFile.empty()) motion = &GfxMotionScripts.Read(MapRoot, Join(baseFolder, L"general"), motionName);
            // Only a different file is played, so a looping wait or run does not restart every
            // frame.
            if (!motion->MotionFile.empty() && motion->MotionFile != actor.CurrentMotion &&
                actor.BaseModel->PlayAnimationFile(motion->MotionFile, actor.Clock, true)) {
                actor.CurrentMotion = motion->MotionFile;
            }
        }
        DropOldEffects(actor);
    }
    AdvanceGfxAnimations();
}

void EditorApp::ProcessGfxKeys(bool keysAllowed, const std::array<bool, 7>& keys) {
    if (GfxCharacter) {
        GfxActor& actor = *GfxCharacter;
        // The action ends once the clock reaches the end time set by PlayGfxSkill.
        if (actor.ActionRunning && actor.Clock >= actor.ActionEnd) actor.ActionRunning = false;
        // Releasing space or losing key access restarts the combo at its first attack.
        if (!keysAllowed || !keys[0]) actor.ComboIndex = 0;
        if (keysAllowed && GfxCharacterControls && !GfxPaused) {
            for (int k = 1; k <= 6; ++k) {
                // Skill keys fire on the press edge only. They are tried before space, so a skill
                // started this frame blocks the attack.
                if (keys[k] && !GfxKeyStates[k]) PlayGfxSkill(k);
            }
            // Space repeats the attack while held, each one starting when the last has ended.
            if (keys[0] && GfxCharacter && !GfxCharacter->ActionRunning) PlayGfxSkill(0);
        }
    }
    // Stored after handling, even on blocked frames, to give the next frame's press edges.
    GfxKeyStates = keys;
}

// Index 0 starts the combo attack and indexes 1..6 start skill index-1. Returns false when the
// state forbids an action or the motion cannot be played.
bool EditorApp::PlayGfxSkill(int index) {
    if (!GfxMode || !GfxCharacterControls || GfxPaused || !GfxCharacter || index < 0 || index > 6 ||
        GfxCharacter->ActionRunning || !GfxCharacter->BaseModel) {
        return false;
    }
    GfxActor& actor = *GfxCharacter;
    const GfxState& s = actor.State;
    const std::wstring baseFolder = FolderOfPath(s.Base);
    const MsaMotion motion =
        index == 0 ? LoadComboMotion(MapRoot, baseFolder, GfxWeaponMotionFolder(s.MotionMode, s.Weapon), actor.ComboIndex,
                                     &GfxMotionScripts)
                   : LoadSkillMotion(MapRoot, baseFolder, s.Race, s.SkillGroup, index - 1, s.SkillGrade, &GfxMotionScripts);
    // On failure nothing else changes, so the combo index stays where it was.
    if (motion.MotionFile.empty() || !actor.BaseModel->PlayAnimationFile(motion.MotionFile, actor.Clock, false)) {
        StatusText = Translate(L"Animation file is missing or incompatible.");
        return false;
    }
    // Attacks count the combo up, wrapping at kComboCycle. A skill resets it, so the next attack
    // starts again with the first combo.
    actor.ComboIndex = index == 0 ? (actor.ComboIndex + 1) % kComboCycle : 0;
    actor.CurrentMotion = motion.MotionFile;
    actor.ActionRunning = true;
    actor.ActionStart = actor.Clock;
    // The end time uses the duration of the motion just played, so this must come after
    // PlayAnimationFile.
    actor.ActionEnd = actor.Clock + actor.BaseModel->MotionDuration();

    DropOldEffects(actor);
    // Old effects beyond kMaxSkillEffects are trimmed before the new ones are added.
    if (actor.ActiveEffects.size() > kMaxSkillEffects) {
        // Oldest first: the list is kept in start order.
        actor.ActiveEffects.erase(actor.ActiveEffects.begin(),
                                  actor.ActiveEffects.end() - static_cast<std::ptrdiff_t>(kMaxSkillEffects));
    }
    for (const MsaEvent& event : motion.Events) {
        std::unique_ptr<MseEffect> effect = MakeMseEffect();
        // An effect that fails to load or has nothing drawable is skipped without a message.
        if (!effect->Load(Device, event.EffectFile, MapRoot) || !effect->HasDrawableContent()) continue;
        effect->recordsMotion = true;
        effect->ClearMatrixHistory();
        ActiveSkillEffect started;
        started.Effect = std::move(effect);
        started.Bone = event.Bone;
        // Event times are relative to the motion: an event at 0.3 s, with the clock at 10, starts
        // at 10.3.
        started.StartTime = actor.Clock + event.StartTime;
        // The game's z-up axes into the editor's y-up axes.
        started.Offset[0] = event.X;
        // Example: an event at (1, 2, 3) gets the offset (1, 3, -2).
        started.Offset[1] = event.Z;
        started.Offset[2] = -event.Y;
        started.Following = event.Following;
        started.Attaching = event.Attaching;
        actor.ActiveEffects.push_back(std::move(started));
    }
    return true;
}

}  // namespace qor
