// The GFX extras checks' skill steps: every skill of every class, gender, group and grade played
// with the controls on, and one skill played interactively and drawn.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <ostream>
#include <string>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "editor/app/EditorApp.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/capture/GfxExtrasChecks.h"
#include "editor/gfx/GfxControls.h"
#include "editor/gfx/GfxPaths.h"

namespace qor {

namespace {

// 2 groups × 4 grades × 6 skills gives 48 tries per class and gender; the sweep passes only if at
// least 80 skills had a motion file in all.
constexpr int kSkillGroups = 2;
constexpr int kSkillGrades = 4;
constexpr int kSkillsPerGroup = 6;
constexpr int kLeastSkills = 80;
constexpr int kPreviewFrames = 10;

// `available` counts skills with a motion file, and `played` those of them that played. `allOk`
// falls on any failed play, base or attack, and `missingSafe` falls when a skill without a motion
// still played.
struct SkillTotals {
    int available = 0;
    int played = 0;
    bool allOk = true;
    bool missingSafe = true;
};

// After a play: half-way through the motion the base must have been deformed, and past its end
// the action must be over.
void FinishPlay(EditorApp& app, GfxActor& actor, SkillTotals& totals) {
    // 0.2 after the start counts as inside the motion; a non-zero deform hash shows skinning ran.
    // A zero-length update past the end must then find the action over.
    actor.Clock = actor.ActionStart + 0.2f;
    app.AdvanceGfxAnimations();
    const bool deformed = actor.BaseModel && actor.BaseModel->deformHash != 0;
    actor.Clock = actor.ActionEnd + 0.01f;
    app.UpdateGfxCharacterControls(0.0f, false);
    totals.allOk = totals.allOk && deformed && !actor.ActionRunning;
}

void PlayEverySkill(GfxExtrasRun& run, GfxActor& actor, int race, bool female, SkillTotals& totals) {
    EditorApp& app = run.app;
    // Motion lookups use the folder of the actor's base model.
    const std::wstring baseFolder = FolderOfPath(actor.State.Base);
    for (int group = 0; group < kSkillGroups; ++group) {
        for (int grade = 0; grade < kSkillGrades; ++grade) {
            for (int skill = 1; skill <= kSkillsPerGroup; ++skill) {
                // Set in both the editor and the actor so the play and the lookup see the same
                // pair; PlayGfxSkill takes the skill 1-based, LoadSkillMotion takes it 0-based.
                actor.State.SkillGroup = app.Gfx.SkillGroup = group;
                actor.State.SkillGrade = app.Gfx.SkillGrade = grade;
                // Cleared so the previous skill's action cannot block this play.
                actor.ActionRunning = false;
                const bool available =
                    !LoadSkillMotion(run.root, baseFolder, race, group, skill - 1, grade).MotionFile.empty();
                const bool played = app.PlayGfxSkill(skill);
                // Available and played: counted and finished. Available but not played: failure
                // line and skip. Played without a motion: `missingSafe` falls, but the play is
                // still finished. Neither: skip.
                if (available) {
                    ++totals.available;
                    if (!played) {
                        totals.allOk = false;
                        run.report << "gfx_extra_skill_failure: " << race << '/' << female << '/' << group << '/'
                                   << skill << '\n';
                        continue;
                    }
                    ++totals.played;
                } else if (played) {
                    totals.missingSafe = false;
                } else {
                    continue;
                }
                FinishPlay(app, actor, totals);
            }
        }
    }
}

}  // namespace

void RunGfxSkillSweep(GfxExtrasRun& run) {
    EditorApp& app = run.app;
    SkillTotals totals;
    for (int race = 0; race < kGfxRaceCount; ++race) {
        for (int female = 0; female < 2; ++female) {
            // Each race and gender starts from default state; a missing character or refused
            // controls logs a failure and moves on to the next.
            app.Gfx = GfxState();
            app.Gfx.Race = race;
            app.Gfx.Female = female != 0;
            app.ApplyGfxClassBase();
            app.GfxMode = true;
            run.report << "gfx_extra_class_status: " << race << '/' << female << ' ' << WideToUtf8(app.StatusText)
                       << '\n';
            const bool posed =
                app.GfxCharacter && app.GfxCharacter->BaseModel && app.GfxCharacter->BaseModel->worldPose != nullptr;
            run.report << "gfx_extra_class_base: " << WideToUtf8(app.Gfx.Base) << " motion "
                       << WideToUtf8(app.Gfx.Animation) << " has " << (posed ? 1 : 0) << '\n';
            if (!app.GfxCharacter || !app.SetGfxCharacterControls(true)) {
                run.report << "gfx_extra_control_failure: " << race << '/' << female << ' '
                           << WideToUtf8(app.StatusText) << '\n';
                totals.allOk = false;
                continue;
            }
            GfxActor& actor = *app.GfxCharacter;
            PlayEverySkill(run, actor, race, female != 0, totals);
            actor.ActionRunning = false;
            // Skill 0 is the plain attack, as the failure line names it.
            const bool attacked = app.PlayGfxSkill(0);
            if (!attacked) run.report << "gfx_extra_attack_failure: " << race << '/' << female << '\n';
            totals.allOk = totals.allOk && attacked;
            actor.ActionRunning = false;
            app.UpdateGfxCharacterControls(0.0f, true);
        }
    }
    // Logged as e.g. "gfx_extra_skills_played: 90 / 90"; the flag also needs both numbers equal
    // and at least 80.
    run.report << "gfx_extra_skills_played: " << totals.played << " / " << totals.available << '\n';
    run.Flag("all_available_skills_play",
             totals.allOk && totals.played == totals.available && totals.available >= kLeastSkills);
    run.Flag("missing_skills_safe", totals.missingSafe);
}

void RunGfxInteractiveSkill(GfxExtrasRun& run, const std::wstring& capturePath) {
    EditorApp& app = run.app;
    // Controls off and state reset first, so the flag measures a fresh enable.
    app.GfxCharacterControls = false;
    app.Gfx = GfxState();
    app.ApplyGfxClassBase();
    run.Flag("interactive_enable", app.SetGfxCharacterControls(true));
    const bool played = app.PlayGfxSkill(1);
    // Playing skill 1 must have started at least one visual effect.
    run.Flag("skill_visual_events_loaded", played && app.GfxCharacter && !app.GfxCharacter->ActiveEffects.empty());
    if (app.GfxCharacter) {
        GfxActor& actor = *app.GfxCharacter;
        const float start = actor.ActionStart;
        // Frames i = 0..8 render at start + 0.00 .. start + 0.16 with CapturePath empty, restored
        // after each; only the tenth, at start + 0.18, is saved.
        for (int i = 0; i < kPreviewFrames - 1; ++i) {
            actor.Clock = start + 0.02f * static_cast<float>(i);
            app.AdvanceGfxAnimations();
            app.CapturePath.clear();
            app.RenderFrame();
            app.CapturePath = capturePath;
        }
        // The last frame is saved inside the frame: the swap chain discards it after Present.
        actor.Clock = start + 0.02f * static_cast<float>(kPreviewFrames - 1);
        app.AdvanceGfxAnimations();
        run.Flag("targetless_skill_render", CaptureBackBufferPng{&app, capturePath}(L".skill-preview.png"));
    }
    // Dropping an animation file into slot 4 must switch the controls off and make that file the
    // actor's animation.
    const std::wstring wait = run.Client(L"pc/warrior/general/wait.gr2");
    const bool equipped = app.EquipGfxFile(4, wait);
    run.Flag("manual_animation_leaves_controls", equipped && !app.GfxCharacterControls && app.GfxCharacter &&
                                                     NamesSameFile(app.GfxCharacter->State.Animation, wait));
    // Disabling must report success and leave no action running.
    const bool off = app.SetGfxCharacterControls(false);
    run.Flag("interactive_disable",
             off && !app.GfxCharacterControls && app.GfxCharacter && !app.GfxCharacter->ActionRunning);
}

}  // namespace qor
