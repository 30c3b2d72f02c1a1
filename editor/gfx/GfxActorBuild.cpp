// Assembling a GFX actor from a set-up, all or nothing, and the editor commands that change
// the playable actor through it.

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "core/FileIo.h"
#include "core/TextHelpers.h"
#include "core/Translation.h"
#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/gfx/GfxControls.h"
#include "editor/gfx/GfxPaths.h"
#include "editor/gfx/GfxPresets.h"
#include "editor/gfx/MsaMotion.h"

namespace qor {

namespace fs = std::filesystem;

namespace {

constexpr int kGfxStudioStatusLine = 990;

// Lower-cased, so ".GR2" and ".Mse" match the checks in BuildGfxActor and EquipGfxFile.
std::wstring LowerExtension(const std::wstring& path) {
    std::wstring extension = fs::path(path).extension().wstring();
    for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towlower(c));
    return extension;
}

// An empty path means no part is worn; it counts as success and leaves the slot untouched.
// Otherwise the slot is filled before loading, so on failure the half-made model stays in the
// actor for the caller's teardown. The part must bind to the base skeleton, and every skin remap
// must apply; the first remap that fails names its target in error.
bool LoadGfxActorPart(IDirect3DDevice9* device, const GfxActor& actor, const std::wstring& path,
                      std::unique_ptr<Gr2Model>& slot, const std::vector<SkinRemap>& skins, std::wstring& error) {
    if (path.empty()) return true;
    slot = MakeGr2Model();
    if (!slot->Load(device, path, error)) return false;
    if (!slot->BindToSkeleton(*actor.BaseModel, &error)) {
        if (error.empty()) error = L"Rüstung/Frisur lässt sich nicht an dieses Charakter-Skelett binden.";
        return false;
    }
    for (const SkinRemap& skin : skins) {
        if (!slot->ReplaceTexture(device, skin.Source, skin.Target)) {
            error = L"MSM-Skin konnte nicht ersetzt werden: " + skin.Target;
            return false;
        }
    }
    return true;
}

// A loaded effect that draws something, recording its motion from a clean history.
bool LoadRecordingEffect(IDirect3DDevice9* device, const std::wstring& path, const std::wstring& assetRoot,
                         std::unique_ptr<MseEffect>& slot) {
    slot = MakeMseEffect();
    // An effect that loads but has nothing drawable is refused as well.
    if (!slot->Load(device, path, assetRoot) || !slot->HasDrawableContent()) return false;
    slot->recordsMotion = true;
    slot->ClearMatrixHistory();
    return true;
}

bool LoadGfxActorEffect(IDirect3DDevice9* device, const std::wstring& path, const std::wstring& assetRoot,
                        std::unique_ptr<MseEffect>& slot) {
    if (path.empty()) return true;
    return LoadRecordingEffect(device, path, assetRoot, slot);
}

// The matrix is discarded; only whether the base skeleton knows the bone is used.
bool BaseHasBone(const GfxActor& actor, const std::string& bone) {
    D3DXMATRIX matrix;
    return actor.BaseModel->GetBoneMatrix(bone.c_str(), matrix);
}

}  // namespace

// Works on a copy of the state and writes defaults into it: Bip01 bones, clamped specular
// strengths and speed, and the weapon bone actually found. Callers read these back from
// actor->State. Every failing step tears the half-built actor down and returns null with error
// set, so the caller's current actor stays as it was.
std::unique_ptr<GfxActor> EditorApp::BuildGfxActor(const GfxState& state, std::wstring& error) {
    auto actor = std::make_unique<GfxActor>();
    GfxState& s = actor->State;
    s = state;
    actor->BaseModel = MakeGr2Model();
    if (s.WingBone.empty()) s.WingBone = "Bip01";
    if (s.ArmorShiningBone.empty()) s.ArmorShiningBone = "Bip01";
    s.ArmorSpecular = ClampSpecularStrength(s.ArmorSpecular);
    s.WeaponSpecular = ClampSpecularStrength(s.WeaponSpecular);

    // DestroyGfxActor applies the destructor's order to whatever parts were loaded so far.
    auto fail = [&actor]() {
        DestroyGfxActor(actor);
        return std::unique_ptr<GfxActor>();
    };
    if (!actor->BaseModel->Load(Device, s.Base, error)) return fail();
    if (!s.Animation.empty() && !actor->BaseModel->SetupAnimation(s.Animation, std::wstring())) {
        error = L"GR2 enthält keine passende Animation oder das Basismodell kein Skelett.";
        return fail();
    }
    // The base is posed at time zero before any part is bound, because bound parts point into the
    // base's pose.
    actor->BaseModel->Animate(0.0f, false);
    if (!LoadGfxActorPart(Device, *actor, s.Armor, actor->ArmorModel, s.ArmorSkins, error) ||
        !LoadGfxActorPart(Device, *actor, s.Hair, actor->HairModel, s.HairSkins, error)) {
        return fail();
    }
    if (!s.Weapon.empty()) {
        actor->WeaponModel = MakeGr2Model();
        if (!actor->WeaponModel->Load(Device, s.Weapon, error)) return fail();
        bool found = false;
        // The state's own bone is tried first, then the usual right-hand names. The first one the
        // skeleton has is written back into s.Bone, so an unknown bone is replaced by the first
        // fallback that exists.
        for (const std::string& bone : {s.Bone, std::string("equip_right_hand"), std::string("equip_right"),
                                        std::string("equip_right_weapon"), std::string("Bip01 R Hand")}) {
            if (BaseHasBone(*actor, bone)) {
                s.Bone = bone;
                found = true;
                break;
            }
        }
        if (!found) {
            error = L"Kein rechter Waffen-Bone im geladenen Charakter/Animation gefunden.";
            return fail();
        }
    }
    // Only parts that were loaded get a sphere map, using the specular strengths clamped above.
    if ((actor->ArmorModel && !actor->ArmorModel->SetSphereMap(Device, MapRoot, s.ArmorSpecular)) ||
        (actor->WeaponModel && !actor->WeaponModel->SetSphereMap(Device, MapRoot, s.WeaponSpecular))) {
        error = L"Specular preview could not be initialized.";
        return fail();
    }
    s.AnimationSpeed = ClampAnimationSpeed(s.AnimationSpeed);
    if (!s.Wings.empty()) {
        // Wings are an effect when the extension is .mse; any other extension is loaded as a GR2
        // model.
        if (LowerExtension(s.Wings) == L".mse") {
            if (!LoadRecordingEffect(Device, s.Wings, MapRoot, actor->WingEffect)) {
                error = L"Wing effect could not be loaded.";
                return fail();
            }
        } else {
            actor->WingModel = MakeGr2Model();
            if (!actor->WingModel->Load(Device, s.Wings, error)) return fail();
            // Wings bound to the skeleton move with it; otherwise they hang from WingBone, which
            // is checked below.
            actor->WingsOnSkeleton = actor->WingModel->BindToSkeleton(*actor->BaseModel, nullptr);
            if (!actor->WingsOnSkeleton) {
                // A failed binding leaves the model static; start again from a clean load.
                actor->WingModel = MakeGr2Model();
                if (!actor->WingModel->Load(Device, s.Wings, error)) return fail();
                const fs::path wings(s.Wings);
                // The unbound wing model looks in the wing file's folder for an MSA motion named
                // after the file's stem plus "_wait". An empty MotionFile skips the animation
                // setup.
                const MsaMotion motion = ReadMsaMotion(MapRoot, wings.parent_path().wstring(),
                                                       WideToAnsi(wings.stem().wstring()) + "_wait");
                if (!motion.MotionFile.empty()) actor->WingModel->SetupAnimation(motion.MotionFile, std::wstring());
            }
        }
        // This check covers both effect wings and unbound wing models, since neither has
        // WingsOnSkeleton set.
        if (!actor->WingsOnSkeleton && !BaseHasBone(*actor, s.WingBone)) {
            error = L"Wing attachment bone was not found.";
            return fail();
        }
    }
    if (!LoadGfxActorEffect(Device, s.WeaponShining, MapRoot, actor->WeaponShiningEffect) ||
        !LoadGfxActorEffect(Device, s.ArmorShining, MapRoot, actor->ArmorShiningEffect)) {
        error = L"Shining effect could not be loaded.";
        return fail();
    }
    // Only the armour shining's bone is checked here; the weapon shining is not checked against a
    // bone.
    if (actor->ArmorShiningEffect && !BaseHasBone(*actor, s.ArmorShiningBone)) {
        error = L"Armor shining attachment bone was not found.";
        return fail();
    }
    // CurrentMotion is set only after everything has loaded.
    actor->CurrentMotion = s.Animation;
    return actor;
}

void EditorApp::ShowGfxStudioStatus() {
    if (GfxStudio.window != nullptr) SetDlgItemTextTranslated(GfxStudio.window, kGfxStudioStatusLine, StatusText.c_str());
}

// On success, the defaults the build filled in replace Gfx, and the old actor is freed before the
// new one takes its place. On failure, Gfx is reset to the state of the actor still shown, if
// there is one; without an actor, Gfx keeps the set-up that failed.
void EditorApp::RebuildGfxActor() {
    std::wstring error;
    std::unique_ptr<GfxActor> built = BuildGfxActor(Gfx, error);
    if (built) {
        Gfx = built->State;
        DestroyGfxActor(GfxCharacter);
        GfxCharacter = std::move(built);
        StatusText = L"GFX-Charakter geladen; Animation und Ausrüstung aktiv.";
        // Control resources are checked again for every new actor, and the controls are switched
        // on only when they are wanted.
        GfxControlsAvailable = CheckGfxControlResources(MapRoot);
        if (GfxControlsWanted) SetGfxCharacterControls(true);
        if (!IsCaptureMode()) SaveGfxPreset(kRecentGfxPreset);
    } else {
        StatusText = L"GFX: " + error;
        if (GfxCharacter) Gfx = GfxCharacter->State;
    }
    ShowGfxStudioStatus();
}

// Race is clamped to 0..kGfxRaceCount-1. For races 0 and 1, female selects pc2; for the higher
// races, male does. For example, race 0 female gives pc2, while race 2 female gives pc.
std::wstring GfxClassFolder(const std::wstring& assetRoot, int race, bool female) {
    const int clamped = std::clamp(race, 0, kGfxRaceCount - 1);
    const bool second = clamped > 1 ? !female : female;
    return (fs::path(assetRoot) / (second ? L"pc2" : L"pc") / GfxClassName(clamped)).wstring();
}

// Resets Gfx to the bare class character. The base is the _novice model if that file exists, else
// the plain one. Hair is the first of three hair files found, the motion is the folder's default,
// and race data comes from the first MSM found, the client's gendered file before the folder's
// own. All of this is set before RebuildGfxActor, which builds from Gfx.
void EditorApp::ApplyGfxClassBase() {
    const std::wstring className = GfxClassName(Gfx.Race);
    const fs::path folder(GfxClassFolder(MapRoot, Gfx.Race, Gfx.Female));
    const fs::path novice = folder / (className + L"_novice.gr2");
    Gfx.Base = IsRegularFile(novice.wstring()) ? novice.wstring() : (folder / (className + L".gr2")).wstring();
    Gfx.Armor.clear();
    Gfx.Weapon.clear();
    Gfx.Hair.clear();
    Gfx.ArmorSkins.clear();
    Gfx.HairSkins.clear();
    Gfx.Wings.clear();
    Gfx.WeaponShining.clear();
    Gfx.ArmorShining.clear();
    Gfx.Bone = "equip_right";
    Gfx.WingBone = "Bip01";
    Gfx.ArmorShiningBone = "Bip01";
    for (const wchar_t* hair : {L"hair\\hair_01_01.gr2", L"hair\\hair_1_1.gr2", L"hair\\hair_01.gr2"}) {
        const std::wstring path = (folder / hair).wstring();
        if (IsRegularFile(path)) {
            Gfx.Hair = path;
            break;
        }
    }
    Gfx.Animation = FindDefaultGfxMotion(folder.wstring());
    GfxMotions = ListGfxMotions(folder.wstring());
    GfxArmorParts.clear();
    GfxHairParts.clear();
    std::vector<std::wstring> raceFiles;
    // Without a client root, only the class folder's MSM is tried.
    if (!ClientRoot.empty()) {
        raceFiles.push_back((fs::path(ClientRoot) / (className + (Gfx.Female ? L"_w.msm" : L"_m.msm"))).wstring());
    }
    raceFiles.push_back((folder / (className + L".msm")).wstring());
    for (const std::wstring& file : raceFiles) {
        if (IsRegularFile(file)) {
            LoadMsmRaceData(file, true);
            break;
        }
    }
    RebuildGfxActor();
    RefreshGfxStudio();
}

void EditorApp::SwitchOffMapTools() {
    // The pending edit is committed before the brush and placement flags are cleared.
    CommitPendingEdit();
    TerrainBrushOn = false;
    TexturePaintingOn = false;
    AttributeBrushOn = false;
    WaterBrushOn = false;
    Placement.placing = false;
    Camera.BrushHover = false;
}

// Slots 0 to 4 are base, armour, hair, weapon and animation, and take only .gr2. Slot 5 is wings
// and takes .gr2 or .mse. Slots 6 and 7 are weapon and armour shining, and take only .mse. Any
// other slot, or a path that is not an existing file, is refused before Gfx changes.
bool EditorApp::EquipGfxFile(int slot, const std::wstring& path) {
    if (!IsRegularFile(path)) return false;
    const std::wstring extension = LowerExtension(path);
    const bool gr2 = extension == L".gr2";
    const bool mse = extension == L".mse";
    const bool fits = (slot >= 0 && slot <= 4) ? gr2 : (slot == 5 ? gr2 || mse : (slot == 6 || slot == 7) && mse);
    if (!fits) return false;

    // This copy is restored if the build fails, so a refused file leaves the previous set-up in
    // Gfx.
    const GfxState kept = Gfx;
    switch (slot) {
        // A new base drops every part, skin and effect, and takes the default motion of the new
        // file's folder.
        case 0:
            Gfx.Base = path;
            Gfx.Armor.clear();
            Gfx.Hair.clear();
            Gfx.Weapon.clear();
            Gfx.Wings.clear();
            Gfx.WeaponShining.clear();
            Gfx.ArmorShining.clear();
            Gfx.ArmorSkins.clear();
            Gfx.HairSkins.clear();
            Gfx.Animation = FindDefaultGfxMotion(FolderOfPath(path));
            break;
        case 1:
            Gfx.Armor = path;
            Gfx.ArmorSkins.clear();
            break;
        case 2:
            Gfx.Hair = path;
            Gfx.HairSkins.clear();
            break;
        case 3: Gfx.Weapon = path; break;
        case 4: Gfx.Animation = path; break;
        case 5:
            Gfx.Wings = path;
            // Choosing a wing file resets its attachment bone to Bip01.
            Gfx.WingBone = "Bip01";
            break;
        case 6: Gfx.WeaponShining = path; break;
        default:
            Gfx.ArmorShining = path;
            if (Gfx.ArmorShiningBone.empty()) Gfx.ArmorShiningBone = "Bip01";
            break;
    }
    std::wstring error;
    std::unique_ptr<GfxActor> built = BuildGfxActor(Gfx, error);
    const bool ok = built != nullptr;
    if (ok) {
        DestroyGfxActor(GfxCharacter);
        GfxCharacter = std::move(built);
        Gfx = GfxCharacter->State;
        GfxMode = true;
        LibraryTab = 0;
        // A new base marks the character controls as wanted and lists the motions of its folder. A
        // chosen animation marks them unwanted and is added to the motion list once.
        if (slot == 0) {
            GfxControlsWanted = true;
            // The controls are switched off here and switched on again below, after the resources
            // are checked, if they are still wanted.
            SetGfxCharacterControls(false);
            GfxMotions = ListGfxMotions(FolderOfPath(path));
        } else if (slot == 4) {
            GfxControlsWanted = false;
            SetGfxCharacterControls(false);
            if (std::find(GfxMotions.begin(), GfxMotions.end(), path) == GfxMotions.end()) GfxMotions.push_back(path);
        }
        SwitchOffMapTools();
        GfxControlsAvailable = CheckGfxControlResources(MapRoot);
        if (GfxControlsWanted) SetGfxCharacterControls(true);
        StatusText = Translate(L"GFX equipment updated. Map data is unchanged.");
        if (!IsCaptureMode()) SaveGfxPreset(kRecentGfxPreset);
    } else {
        // On failure Gfx returns to the copy taken before the change; GfxCharacter was never
        // replaced.
        Gfx = kept;
        StatusText = Translate(L"GFX file could not be equipped.") + L" " + Translate(error);
    }
    RefreshGfxStudio();
    return ok;
}

}  // namespace qor
