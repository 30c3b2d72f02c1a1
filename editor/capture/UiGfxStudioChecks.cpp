// The GFX studio section of the UI checks: every class and gender, three female warrior armours
// with a foreign animation, armour, hair and weapon on the skeleton, the studio window with its
// preset, switches, client root, armour choice, check box and pages, and the client's NPC list.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "assets/ExportWork.h"
#include "core/TextHelpers.h"
#include "editor/app/EditorApp.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/capture/Fixtures.h"
#include "editor/capture/GfxLayoutProbes.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/ScratchGfxPreset.h"
#include "editor/capture/UiChecks.h"
#include "editor/capture/WindowCapture.h"
#include "editor/gfx/GfxActor.h"
#include "editor/gfx/GfxPresets.h"
#include "editor/gfx/GfxStudioPages.h"
#include "editor/gfx/MsmRaceData.h"

namespace qor {

namespace {

namespace fs = std::filesystem;

// Female warrior armour shapes of the race data, by item id.
constexpr const wchar_t* kWarriorArmorIds[] = {L"45191", L"45212", L"45215"};
// A foreign animation, relative to the map root like the sword below; UnderRoot joins it and turns
// its forward slashes into the platform's separators.
constexpr wchar_t kWeddingMotion[] = L"pc2/warrior/wedding/slap_hit.gr2";
constexpr wchar_t kSword[] = L"item/weapon/sword_01.gr2";
// Seconds into the animation at which a pose is compared with the pose at 0 seconds; an equal
// deform hash at both times counts as no movement.
constexpr float kIdleTime = 0.65f;
// Sent to OnGfxStudioCommand after the run's root is typed into kGfxClientRootField, as the
// command that takes the typed root.
constexpr int kClientRootCommand = 992;
constexpr int kClientRootHint = 994;
// The empty client root in use while the run's own root is typed into the studio.
constexpr wchar_t kOtherRootPrefix[] = L"qor-other-client-root-";
constexpr wchar_t kClientRootHintText[] = L"npclist.txt & MSM: Client-root.\nGR2 und Texturen: Asset-Ordner.";
// The studio's own outer height on a screen that has room for it; it shrinks to smaller work areas.
constexpr int kStudioOuterHeight = 740;
// A control only the character, the animation and the NPC page shows, in page order.
constexpr int kPageMarkers[] = {kGfxClassList, kGfxMotionList, kGfxNpcList};

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool IsRegular(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Example: root C:\client and L"item/weapon/sword_01.gr2" give C:\client\item\weapon\sword_01.gr2.
std::wstring UnderRoot(const std::wstring& root, const wchar_t* relative) {
    return (fs::path(root) / fs::path(relative).make_preferred()).wstring();
}

// The deformed-position hash of `model` after posing it at `seconds`; 0 without a model.
std::uint64_t PoseHash(Gr2Model* model, float seconds) {
    // A null model gives 0, so two null models compare as an unchanged pose.
    if (model == nullptr) return 0;
    model->Animate(seconds, false);
    return model->deformHash;
}

// The base first: the skinned armour takes its bones.
void PoseBaseAndArmor(GfxActor& actor, float seconds) {
    PoseHash(actor.BaseModel.get(), seconds);
    PoseHash(actor.ArmorModel.get(), seconds);
}

// Tries each race with both genders (2 x kGfxRaceCount pairs) and writes one line per pair. A pair
// that fails to load makes gfx_all_races_loaded 0 but leaves gfx_idle_poses_change alone. Any
// loaded base whose pose at kIdleTime hashes the same as at 0 makes gfx_idle_poses_change 0.
void RunClassChecks(EditorApp& app, EditorApp::UiCheckRun& run) {
    bool allLoaded = true;
    bool idleChanges = true;
    for (int race = 0; race < kGfxRaceCount; ++race) {
        for (int female = 0; female < 2; ++female) {
            // A fresh state for each pair, so armour, hair or animation from the previous pair
            // cannot carry over.
            app.Gfx = GfxState();
            app.Gfx.Race = race;
            app.Gfx.Female = female == 1;
            app.ApplyGfxClassBase();
            // The built character must carry the requested race and gender, so a character left
            // from an earlier pair does not pass.
            const bool passed = app.GfxCharacter && app.GfxCharacter->State.Race == race &&
                                app.GfxCharacter->State.Female == (female == 1);
            if (passed) {
                Gr2Model* base = app.GfxCharacter->BaseModel.get();
                const std::uint64_t rest = PoseHash(base, 0.0f);
                if (PoseHash(base, kIdleTime) == rest) idleChanges = false;
            }
            allLoaded = allLoaded && passed;
            // Example: race 2, female 1 that loaded gives the line gfx_race_2_female_1=1.
            run.report << "gfx_race_" << race << "_female_" << female << '=' << (passed ? 1 : 0) << '\n';
        }
    }
    const WriteFlagLine flag{run.report};
    flag("gfx_all_races_loaded", allLoaded);
    flag("gfx_idle_poses_change", idleChanges);
}

// Builds a throw-away actor for each listed armour on the female default class, then a second one
// with the foreign animation. Every key gets a presence line; only an actor with an armour model
// gets the animation, capture and wedding lines.
void RunWarriorArmorChecks(EditorApp& app, EditorApp::UiCheckRun& run) {
    app.Gfx = GfxState();
    app.Gfx.Female = true;
    app.ApplyGfxClassBase();
    for (const wchar_t* id : kWarriorArmorIds) {
        const std::string key = "female_warrior_armor_" + WideToAnsi(id);
        std::wstring message;
        std::unique_ptr<GfxActor> armored;
        // An id missing from the parts leaves armored null and message empty, so its _error line
        // carries no text.
        if (const MsmPart* part = FindMsmPartById(app.GfxArmorParts, id)) {
            GfxState state = app.Gfx;
            state.Armor = part->ModelFile;
            state.ArmorSkins = part->Skins;
            armored = app.BuildGfxActor(state, message);
        }
        const bool hasArmor = armored && armored->ArmorModel;
        run.report << key << '=' << (hasArmor ? 1 : 0) << '\n';
        if (!hasArmor) {
            run.report << key << "_error=" << WideToAnsi(message) << '\n';
            DestroyGfxActor(armored);
            continue;
        }
        // Rest hash at 0 seconds, then the pose at kIdleTime; _animated is 1 only when the
        // armour's deform hash differs between the two.
        PoseBaseAndArmor(*armored, 0.0f);
        const std::uint64_t rest = armored->ArmorModel->deformHash;
        PoseBaseAndArmor(*armored, kIdleTime);
        run.report << key << "_animated=" << (armored->ArmorModel->deformHash != rest ? 1 : 0) << '\n';
        run.report << key << "_rest_difference=" << armored->ArmorModel->bindDeviation << '\n';
        // Example: run.base X and id 45191 write X.warrior-45191.png.
        run.report << key << "_capture="
                   << RenderPreviewToPng(app.Device, *armored->ArmorModel, run.base + L".warrior-" + id + L".png")
                   << '\n';

        // A copy of the armoured state keeps its armour and skins; only the animation is swapped.
        // A failed build overwrites the shared message.
        GfxState wedding = armored->State;
        wedding.Animation = UnderRoot(app.MapRoot, kWeddingMotion);
        std::unique_ptr<GfxActor> dancing = app.BuildGfxActor(wedding, message);
        run.report << key << "_wedding_animation=" << (dancing ? 1 : 0) << '\n';
        if (dancing) {
            PoseBaseAndArmor(*dancing, kIdleTime);
            const bool captured =
                dancing->ArmorModel &&
                RenderPreviewToPng(app.Device, *dancing->ArmorModel, run.base + L".warrior-" + id + L"-wedding.png");
            run.report << key << "_wedding_capture=" << captured << '\n';
        }
        DestroyGfxActor(dancing);
        DestroyGfxActor(armored);
    }
}

// Builds the default class, then one throw-away actor each for the first armour part and the first
// hair part; an empty list writes no flag for it. An armed actor that builds replaces
// app.GfxCharacter, and that is the character the studio checks open on.
void RunAttachmentChecks(EditorApp& app, EditorApp::UiCheckRun& run) {
    const WriteFlagLine flag{run.report};
    app.Gfx = GfxState();
    app.ApplyGfxClassBase();
    std::wstring message;
    // The member pointers let one lambda fill either Armor and ArmorSkins or Hair and HairSkins.
    const auto bindsPart = [&](const MsmPart& part, std::wstring GfxState::*path,
                               std::vector<SkinRemap> GfxState::*skins) {
        GfxState state = app.Gfx;
        state.*path = part.ModelFile;
        state.*skins = part.Skins;
        // message is captured by reference, so the error line after a failed binding reads this
        // build's text.
        std::unique_ptr<GfxActor> built = app.BuildGfxActor(state, message);
        const bool bound = built != nullptr;
        DestroyGfxActor(built);
        return bound;
    };
    if (!app.GfxArmorParts.empty()) {
        const bool bound = bindsPart(app.GfxArmorParts.front(), &GfxState::Armor, &GfxState::ArmorSkins);
        flag("gfx_msm_armor_skin_binding", bound);
        if (!bound) run.report << "gfx_armor_error=" << WideToAnsi(message) << '\n';
    }
    if (!app.GfxHairParts.empty()) {
        const bool bound = bindsPart(app.GfxHairParts.front(), &GfxState::Hair, &GfxState::HairSkins);
        flag("gfx_msm_hair_skin_binding", bound);
        if (!bound) run.report << "gfx_hair_error=" << WideToAnsi(message) << '\n';
    }

    GfxState armed = app.Gfx;
    armed.Weapon = UnderRoot(app.MapRoot, kSword);
    std::unique_ptr<GfxActor> weapon = app.BuildGfxActor(armed, message);
    D3DXMATRIX hand;
    // hand itself is unused; the flag needs a built actor, a base model and a bone of the name in
    // State.Bone.
    flag("gfx_weapon_hand_bone",
         weapon && weapon->BaseModel && weapon->BaseModel->GetBoneMatrix(weapon->State.Bone.c_str(), hand));
    // When the armed build fails, GfxCharacter stays as ApplyGfxClassBase left it; a null
    // character skips the studio checks.
    if (weapon) {
        DestroyGfxActor(app.GfxCharacter);
        app.GfxCharacter = std::move(weapon);
    }
}

// Three raw inputs go to the owner-drawn pause box, each expected to toggle GfxPaused. Mouse flips
// it, space flips it back, BM_CLICK flips it again. Each later flag therefore depends on the
// earlier toggles having happened.
void RunPauseBoxChecks(EditorApp& app, EditorApp::UiCheckRun& run) {
    const WriteFlagLine flag{run.report};
    const HWND studio = app.GfxStudio.window;
    const bool paused = app.GfxPaused;
    const HWND box = GetDlgItem(studio, kGfxPauseBox);
    // Client coordinates inside the box for both the press and the release.
    const LPARAM inside = MAKELPARAM(10, 10);
    SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    SendMessageW(box, WM_LBUTTONUP, 0, inside);
    flag("owner_draw_checkbox_mouse_toggles_and_notifies",
         app.GfxPaused != paused && (IsDlgButtonChecked(studio, kGfxPauseBox) == BST_CHECKED) == app.GfxPaused);
    SendMessageW(box, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(box, WM_KEYUP, VK_SPACE, 0);
    flag("owner_draw_checkbox_space_toggles_and_notifies", app.GfxPaused == paused);
    SendMessageW(box, BM_CLICK, 0, 0);
    flag("owner_draw_checkbox_bm_click_toggles", app.GfxPaused != paused);
    // Sets the box back to its starting state and sends the box's command, as a click's
    // notification would.
    CheckDlgButton(studio, kGfxPauseBox, paused ? BST_CHECKED : BST_UNCHECKED);
    app.OnGfxStudioCommand(kGfxPauseBox, 0);
}

// Needs app.GfxCharacter to be non-null; it is dereferenced first, and the caller checks it. The
// steps run on one open studio in order: preset, switches, client root, armour choice, invalid
// root, height, pause box, pages, final capture. The window is then destroyed and its handle
// cleared.
void RunStudioWindowChecks(EditorApp& app, EditorApp::UiCheckRun& run) {
    const WriteFlagLine flag{run.report};
    app.Gfx = app.GfxCharacter->State;
    app.OpenGfxStudio();
    const HWND studio = app.GfxStudio.window;

    // The preset is saved under a name of its own and taken out again, with the backup the save
    // made beside the file; older backups of the user stay.
    const std::wstring preset = FixtureName(L"QA-", app.TickCount());
    ScratchGfxPreset scratch(app.GfxPresetsFilePath(), preset);
    SetDlgItemTextW(studio, kGfxPresetNameField, preset.c_str());
    // The name goes in through the field; the call's own argument is empty.
    app.SaveGfxPreset(std::wstring());
    // A load that finds no preset keeps the character it had, which would only be compared with
    // itself: the preset must be in the file and the load must build a new character from it.
    const bool written = !ReadPresetValue(app.GfxPresetsFilePath(), kGfxPresetSectionPrefix + preset, L"Base").empty();
    const GfxActor* before = app.GfxCharacter.get();
    const GfxState saved = app.GfxCharacter ? app.GfxCharacter->State : app.Gfx;
    // Armor is cleared before the load and is not among the compared fields.
    app.Gfx.Armor.clear();
    app.LoadGfxPreset(preset);
    flag("gfx_preset_round_trip", written && app.GfxCharacter && app.GfxCharacter.get() != before &&
                                      SamePath(app.GfxCharacter->State.Base, saved.Base) &&
                                      SamePath(app.GfxCharacter->State.Hair, saved.Hair) &&
                                      SamePath(app.GfxCharacter->State.Weapon, saved.Weapon) &&
                                      SamePath(app.GfxCharacter->State.Animation, saved.Animation));

    // Each box is checked and its command sent; the flag also needs the terrain brush and
    // placement off afterwards.
    for (const int box : {kGfxModeBox, kGfxGreenScreenBox}) {
        SendDlgItemMessageW(studio, box, BM_SETCHECK, BST_CHECKED, 0);
        app.OnToolWindowCommand(studio, box, 0);
    }
    flag("gfx_greenscreen_controls", app.GfxMode && app.GreenScreen && !app.TerrainBrushOn && !app.Placement.placing);

    scratch.Remove();

    // The run's own client root, typed into the studio while another root is in use (an empty
    // folder of the run's own, with no NPCs and no armours); a run that names none has no root to
    // take.
    bool rootApplied = false;
    if (!run.captureClientRoot.empty()) {
        // create_directory fails on an existing folder, and then the root step is skipped and
        // rootApplied stays false.
        const std::wstring other = (fs::path(run.folder) / FixtureName(kOtherRootPrefix, app.TickCount())).wstring();
        std::error_code error;
        if (fs::create_directory(other, error) && app.ApplyGfxClientRoot(other)) {
            SetDlgItemTextW(studio, kGfxClientRootField, run.captureClientRoot.c_str());
            app.OnGfxStudioCommand(kClientRootCommand, 0);
            // The typed root is compared in its resolved form, as FinalPathOrSelf gives it.
            rootApplied = SamePath(app.ClientRoot, FinalPathOrSelf(run.captureClientRoot));
        }
        if (IsOwnedFixture(other, run.folder, kOtherRootPrefix)) fs::remove(other, error);
    }
    // Without a capture root this flag is always 0; with one, the root must also bring NPCs and
    // armour parts.
    flag("gfx_configurable_root", rootApplied && !app.NpcCatalogue.empty() && !app.GfxArmorParts.empty());

    // A copy of the first part with one more skin remap is appended, while the state names the
    // first part's file and skins exactly. The studio must then select index 1 rather than the
    // variant with the same model file. Both the list and the state are restored afterwards.
    if (!app.GfxArmorParts.empty()) {
        const GfxState kept = app.Gfx;
        MsmPart variant = app.GfxArmorParts.front();
        variant.Skins.push_back({L"qa-source.dds", L"qa-target.dds"});
        app.GfxArmorParts.push_back(std::move(variant));
        app.Gfx.Armor = app.GfxArmorParts.front().ModelFile;
        app.Gfx.ArmorSkins = app.GfxArmorParts.front().Skins;
        app.RefreshGfxStudio();
        flag("gfx_msm_choice_matches_skin_variant",
             SendDlgItemMessageW(studio, kGfxArmorList, CB_GETCURSEL, 0, 0) == 1);
        app.GfxArmorParts.pop_back();
        app.Gfx = kept;
        app.RefreshGfxStudio();
    }

    const std::wstring root = app.ClientRoot;
    // The path is never created, so the apply must fail and ClientRoot must stay as it was.
    flag("gfx_invalid_root_rejected",
         !app.ApplyGfxClientRoot((fs::path(run.folder) / L"not-a-root-directory").wstring()) &&
             fs::path(app.ClientRoot) == fs::path(root));

    // Set just before the measurement, so the height flag is taken with this two-line hint in
    // place.
    SetDlgItemTextW(studio, kClientRootHint, kClientRootHintText);
    RECT outer{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    const bool measured = GetWindowRect(studio, &outer) != FALSE &&
                          GetMonitorInfoW(MonitorFromWindow(studio, MONITOR_DEFAULTTONEAREST), &monitor) != FALSE;
    // Example: a work area 1040 high gives room 740, one 700 high gives 700.
    const LONG room = std::min<LONG>(monitor.rcWork.bottom - monitor.rcWork.top, kStudioOuterHeight);
    flag("gfx_compact_window_height", measured && outer.bottom - outer.top <= room);

    RunPauseBoxChecks(app, run);

    bool separate = true;
    // For each page, its page button must be checked and only its own marker visible. On page 1
    // kGfxMotionList shows while kGfxClassList and kGfxNpcList are hidden.
    for (int page = 0; page < 3; ++page) {
        app.ShowGfxStudioPage(page);
        separate = separate && SendDlgItemMessageW(studio, kGfxFirstPageButton + page, BM_GETCHECK, 0, 0) == 1;
        for (int owner = 0; owner < 3; ++owner) {
            separate = separate && DialogItemVisible(studio, kPageMarkers[owner]) == (owner == page);
        }
        run.report << "gfx_page_" << page << "_capture="
                   << CaptureWindowToPng(app.Device, studio,
                                         run.base + L".studio-page-" + std::to_wstring(page) + L".png")
                   << '\n';
    }
    flag("gfx_character_animation_npc_pages_separate", separate);
    // Back on the character page for the final capture.
    app.ShowGfxStudioPage(0);
    flag("dark_gfx_capture", CaptureWindowToPng(app.Device, studio, run.base + L".studio.png"));
    DestroyWindow(studio);
    app.GfxStudio.window = nullptr;
}

// Reads npclist.txt from the capture root and, when it has entries, builds the first NPC's model
// with a wait.gr2 beside it as animation if that file exists. It ends by turning off GFX mode and
// the green screen and by returning the library to tab 0 with no search.
void RunNpcListChecks(EditorApp& app, EditorApp::UiCheckRun& run) {
    // Without the run's client root there is no list to read.
    if (!run.captureClientRoot.empty()) app.LoadNpcList(UnderRoot(run.captureClientRoot, L"npclist.txt"));
    // Without a capture root the count is 0 even when the catalogue still holds NPCs of the user's
    // root.
    const std::size_t entries = run.captureClientRoot.empty() ? 0 : app.NpcCatalogue.size();
    run.report << "gfx_npclist_entries=" << entries << '\n';
    if (entries > 0) {
        GfxState npc;
        npc.Base = app.NpcCatalogue.front().ModelFile;
        const fs::path wait = fs::path(npc.Base).parent_path() / L"wait.gr2";
        if (IsRegular(wait)) npc.Animation = wait.wstring();
        std::wstring message;
        std::unique_ptr<GfxActor> figure = app.BuildGfxActor(npc, message);
        WriteFlagLine{run.report}("gfx_npclist_model_load", figure != nullptr);
        DestroyGfxActor(figure);
    }
    app.GfxMode = false;
    app.GreenScreen = false;
    app.LibraryTab = 0;
    app.SearchText.clear();
    app.RebuildLibraryList();
}

}  // namespace

// The order matters: the attachment checks leave the character that the studio checks open on. The
// NPC checks run even when the studio checks are skipped, and they reset the GFX and library
// state.
void EditorApp::RunUiGfxStudioChecks(UiCheckRun& run) {
    RunClassChecks(*this, run);
    RunWarriorArmorChecks(*this, run);
    RunAttachmentChecks(*this, run);
    if (GfxCharacter) RunStudioWindowChecks(*this, run);
    RunNpcListChecks(*this, run);
}

}  // namespace qor
