// The GFX client tree of the capture data root read back through the editor's own readers:
// race data, skeletons and motions of every class and gender, the skill scripts, the warrior's
// equipment with its reflections and the NPC list.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "editor/app/EditorApp.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/effects/MseEffect.h"
#include "editor/gfx/GfxControls.h"
#include "editor/gfx/GfxPaths.h"
#include "editor/gfx/GfxState.h"
#include "editor/gfx/MsmRaceData.h"
#include "editor/gfx/NpcCatalogue.h"
#include "editor/view/Gr2Model.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/editor/capture/ScenarioRun.h"
#include "tests/support/TestDevice.h"

namespace qor {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kPreviewBackground = 0x111820;

// Resolves a path relative to the capture data root; callers pass backslash-separated paths as the
// tree lays them out.
std::wstring InRoot(const std::wstring& relative) { return JoinPath(test::CaptureDataRoot(), relative); }

// Prefers the class's novice body when that file exists, else the plain class model: for a class
// name N, N_novice.gr2 is used when present, otherwise N.gr2.
std::wstring BodyOf(const std::wstring& classFolder, int race) {
    const std::wstring name = GfxClassName(race);
    const std::wstring novice = JoinPath(classFolder, name + L"_novice.gr2");
    return IsRegularFile(novice) ? novice : JoinPath(classFolder, name + L".gr2");
}

// Reads the class's race data from the client folder, the _w file for female and the _m file for
// male, and hands the reader the same body that BodyOf picks, so the first test can check that the
// data names that very file as its base model.
MsmRaceData RaceDataOf(int race, bool female) {
    const std::wstring file =
        InRoot(L"client\\" + std::wstring(GfxClassName(race)) + (female ? L"_w.msm" : L"_m.msm"));
    return ReadMsmRaceData(file, true, test::CaptureDataRoot(), BodyOf(GfxClassFolder(test::CaptureDataRoot(), race, female), race));
}

// Records a non-fatal failure with the path and the loader's error text, yet still returns the
// model, so a failed load shows up again in the caller's later checks rather than as a null.
std::unique_ptr<Gr2Model> LoadModel(IDirect3DDevice9* device, const std::wstring& path) {
    auto model = std::make_unique<Gr2Model>();
    std::wstring error;
    EXPECT_TRUE(model->Load(device, path, error)) << WideToUtf8(path) << ": " << WideToUtf8(error);
    return model;
}

// A base model posed by `motion`, or null.
std::unique_ptr<Gr2Model> PosedBase(IDirect3DDevice9* device, const std::wstring& body, const std::wstring& motion) {
    auto base = LoadModel(device, body);
    // A motion the body cannot take is reported here and gives null, which every caller asserts
    // against.
    if (!base->SetupAnimation(motion, L"")) {
        ADD_FAILURE() << WideToUtf8(body) << " does not take " << WideToUtf8(motion);
        return nullptr;
    }
    // The base is left at time 0 of its motion, the pose the bone checks read.
    base->Animate(0.0f, false);
    return base;
}

// Whether the deformed positions of `part` (the base itself, or bound to it) differ between
// the times 0 and 0.65 of the base's motion.
bool MovesBetweenPoses(Gr2Model& base, Gr2Model& part) {
    // The part is animated after the base at the same time so that a bound part deforms from the
    // base's current bones; when the part is the base itself it is animated only once.
    base.Animate(0.0f, false);
    if (&part != &base) part.Animate(0.0f, false);
    const std::uint64_t first = part.deformHash;
    base.Animate(0.65f, false);
    if (&part != &base) part.Animate(0.65f, false);
    // A zero hash at time 0 counts as no movement, so a model with no deformed positions never
    // passes as moving.
    return first != 0 && part.deformHash != first;
}

// The bone's position is the translation row of its matrix, _41 to _43 in the D3DX row-vector
// layout.
D3DXVECTOR3 BoneAt(const Gr2Model& model, const char* bone) {
    D3DXMATRIX matrix;
    EXPECT_TRUE(model.GetBoneMatrix(bone, matrix)) << bone;
    return {matrix._41, matrix._42, matrix._43};
}

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

// The pixels of a preview of `model`, rendered to a file of `folder`.
std::vector<std::uint32_t> Preview(IDirect3DDevice9* device, Gr2Model& model, const std::wstring& file, bool skinAlpha) {
    // The renderer is chosen by skinAlpha; a failed render gives an empty vector, which Differing
    // then sees as a size mismatch.
    const bool rendered = skinAlpha ? RenderSkinAlphaSubsetsToPng(device, model, file) : RenderPreviewToPng(device, model, file);
    EXPECT_TRUE(rendered) << WideToUtf8(file);
    return rendered ? ReadPngPixels(device, file) : std::vector<std::uint32_t>();
}

// Gives -1 when the sizes differ, for instance when one render failed; otherwise counts pixels
// whose colour bytes differ, ignoring the top byte.
int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return -1;
    int count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) count += ((a[i] ^ b[i]) & 0xFFFFFF) != 0;
    return count;
}

// Counts pixels whose low 24 bits differ from the preview background; alpha plays no part.
int Visible(const std::vector<std::uint32_t>& pixels) {
    int count = 0;
    for (const std::uint32_t pixel : pixels) count += (pixel & 0xFFFFFF) != kPreviewBackground;
    return count;
}

// Pixels that change when the model's sphere map is switched from 0 to `strength`.
int SphereMapChange(IDirect3DDevice9* device, Gr2Model& model, const std::wstring& file, float strength, bool skinAlpha) {
    // The off and on renders go to separate files, so the first is not overwritten before both are
    // compared.
    EXPECT_TRUE(model.SetSphereMap(device, test::CaptureDataRoot(), 0.0f));
    const std::vector<std::uint32_t> off = Preview(device, model, file + L"-off.png", skinAlpha);
    EXPECT_TRUE(model.SetSphereMap(device, test::CaptureDataRoot(), strength));
    const std::vector<std::uint32_t> on = Preview(device, model, file + L"-on.png", skinAlpha);
    // Requires more than 10 visible pixels in the off render, so that a result of 0 means the
    // reflection changed nothing rather than that nothing was drawn.
    EXPECT_GT(Visible(off), 10) << WideToUtf8(file);
    return Differing(off, on);
}

// For every class and gender: the race data names the chosen body, the idle motion moves the body,
// the skeleton stands up and the weapon bone sits at the right hand, and the first armour and hair
// parts bind and move with it.
TEST(CaptureClientTree, EveryClassAndGenderBuildsWithItsRaceData) {
    test::TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    for (int race = 0; race < kGfxRaceCount; ++race) {
        for (const bool female : {false, true}) {
            SCOPED_TRACE(WideToUtf8(GfxClassName(race)) + (female ? " female" : " male"));
            const std::wstring folder = GfxClassFolder(test::CaptureDataRoot(), race, female);
            const std::wstring body = BodyOf(folder, race);
            const MsmRaceData data = RaceDataOf(race, female);
            std::error_code error;
            // The error_code overload makes a missing file a plain false instead of an exception,
            // so the expectation fails with the path.
            EXPECT_TRUE(fs::equivalent(fs::path(data.BaseModel), fs::path(body), error)) << WideToUtf8(data.BaseModel);
            ASSERT_FALSE(data.ArmorParts.empty());
            ASSERT_FALSE(data.HairParts.empty());

            std::unique_ptr<Gr2Model> base = PosedBase(device.Get(), body, JoinPath(folder, L"general\\wait.gr2"));
            ASSERT_NE(base, nullptr);
            EXPECT_TRUE(MovesBetweenPoses(*base, *base)) << "the idle pose changes";
            base->Animate(0.0f, false);
            // At time 0 of the idle motion the Bip01 bone must be more than 50 units up its y
            // axis.
            EXPECT_GT(BoneAt(*base, "Bip01").y, 50.0f);
            const D3DXVECTOR3 weapon = BoneAt(*base, "equip_right");
            // The equip_right bone must lie nearer the right hand than the left.
            EXPECT_LT(Distance(weapon, BoneAt(*base, "Bip01 R Hand")), Distance(weapon, BoneAt(*base, "Bip01 L Hand")));

            for (const MsmPart* part : {&data.ArmorParts.front(), &data.HairParts.front()}) {
                std::unique_ptr<Gr2Model> model = LoadModel(device.Get(), part->ModelFile);
                std::wstring bindError;
                ASSERT_TRUE(model->BindToSkeleton(*base, &bindError)) << WideToUtf8(part->Label) << WideToUtf8(bindError);
                // A bind deviation of exactly 0 is required, as the existing message says the
                // parts share the body's rest pose.
                EXPECT_EQ(model->bindDeviation, 0.0f) << "the parts share the body's rest pose";
                EXPECT_TRUE(MovesBetweenPoses(*base, *model)) << WideToUtf8(part->Label);
            }
        }
    }
}

TEST(CaptureClientTree, FemaleWarriorArmoursAnimateRenderAndTakeTheWeddingMotion) {
    test::TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    test::TempFolder pictures;
    // Race 0 with the female flag; its race data supplies the armour parts searched below.
    const std::wstring folder = GfxClassFolder(test::CaptureDataRoot(), 0, true);
    const MsmRaceData data = RaceDataOf(0, true);
    for (const wchar_t* id : {L"45191", L"45212", L"45215"}) {
        SCOPED_TRACE(WideToUtf8(id));
        // A part's label starts with its id followed by a middle dot between spaces; the first
        // part whose label has that prefix is taken.
        const std::wstring prefix = std::wstring(id) + L" \u00B7 ";
        const MsmPart* found = nullptr;
        for (const MsmPart& part : data.ArmorParts) {
            if (found == nullptr && part.Label.compare(0, prefix.size(), prefix) == 0) found = &part;
        }
        ASSERT_NE(found, nullptr);
        // Each armour is checked under the idle motion and under a wedding motion from the pc2
        // tree, with a fresh base and armour for each motion.
        for (const std::wstring& motion : {JoinPath(folder, L"general\\wait.gr2"), InRoot(L"pc2\\warrior\\wedding\\slap_hit.gr2")}) {
            std::unique_ptr<Gr2Model> base = PosedBase(device.Get(), BodyOf(folder, 0), motion);
            ASSERT_NE(base, nullptr);
            std::unique_ptr<Gr2Model> armor = LoadModel(device.Get(), found->ModelFile);
            ASSERT_TRUE(armor->BindToSkeleton(*base, nullptr));
            // The part's skin remaps are applied before the preview, so the render uses the
            // replaced textures.
            for (const SkinRemap& skin : found->Skins) EXPECT_TRUE(armor->ReplaceTexture(device.Get(), skin.Source, skin.Target));
            EXPECT_TRUE(MovesBetweenPoses(*base, *armor)) << WideToUtf8(motion);
            // More than 1000 pixels must differ from the background for the armour to count as
            // rendered.
            EXPECT_GT(Visible(Preview(device.Get(), *armor, pictures / (std::wstring(id) + L".png"), false)), 1000);
        }
    }
    // The second shape swaps its skin for a variant.
    EXPECT_EQ(data.ArmorParts.size(), 3u);
    EXPECT_EQ(data.ArmorParts[1].Skins.size(), 1u);
}

TEST(CaptureClientTree, SkillScriptsNameMotionsThatPlayAndComboMotionsDiffer) {
    test::TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    const std::wstring& root = test::CaptureDataRoot();
    EXPECT_TRUE(CheckGfxControlResources(root));
    int available = 0;
    for (int race = 0; race < kGfxRaceCount; ++race) {
        for (const bool female : {false, true}) {
            const std::wstring folder = GfxClassFolder(root, race, female);
            std::unique_ptr<Gr2Model> base = PosedBase(device.Get(), BodyOf(folder, race), JoinPath(folder, L"general\\wait.gr2"));
            ASSERT_NE(base, nullptr);
            // Two groups, four grades and six skills give 48 skill slots for each class and
            // gender.
            for (int group = 0; group < 2; ++group) {
                for (int grade = 0; grade < 4; ++grade) {
                    for (int skill = 0; skill < 6; ++skill) {
                        const MsaMotion motion = LoadSkillMotion(root, folder, race, group, skill, grade);
                        // Every skill of the first grade has its script; of the higher grades only some.
                        if (grade == 0) {
                            EXPECT_FALSE(motion.MotionFile.empty()) << GfxSkillName(race, group, skill);
                        }
                        // Missing scripts of the higher grades are skipped; only scripts that
                        // exist must play with a positive duration.
                        if (motion.MotionFile.empty()) continue;
                        ++available;
                        EXPECT_TRUE(base->PlayAnimationFile(motion.MotionFile, 0.0f, false)) << WideToUtf8(motion.MotionFile);
                        EXPECT_GT(base->MotionDuration(), 0.0f);
                    }
                }
            }
            // Combo indices 0 and 1 of the one-handed sword must name the combo_01 and combo_02
            // files.
            const MsaMotion first = LoadComboMotion(root, folder, "onehand_sword", 0);
            const MsaMotion second = LoadComboMotion(root, folder, "onehand_sword", 1);
            EXPECT_TRUE(first.MotionFile.find(L"combo_01") != std::wstring::npos) << WideToUtf8(first.MotionFile);
            EXPECT_TRUE(second.MotionFile.find(L"combo_02") != std::wstring::npos) << WideToUtf8(second.MotionFile);
        }
    }
    // At least 80 skill scripts must exist across all classes and genders.
    EXPECT_GE(available, 80);

    const std::wstring warrior = InRoot(L"pc\\warrior");
    // The filename is compared exactly, including the upper-case extension.
    EXPECT_EQ(fs::path(LoadSkillMotion(root, warrior, 0, 0, 4, 0).MotionFile).filename().wstring(), L"gitu.GR2");
    // The warrior's first skill must carry exactly one event, whose effect loads with drawable
    // content and is attached to the equip_right bone.
    const MsaMotion effectSkill = LoadSkillMotion(root, warrior, 0, 0, 0, 0);
    ASSERT_EQ(effectSkill.Events.size(), 1u);
    std::unique_ptr<MseEffect> effect = MakeMseEffect();
    EXPECT_TRUE(effect->Load(device.Get(), effectSkill.Events[0].EffectFile, root));
    EXPECT_TRUE(effect->HasDrawableContent());
    EXPECT_EQ(effectSkill.Events[0].Bone, "equip_right");
}

TEST(CaptureClientTree, WarriorEquipmentReflectsExceptOnItsFace) {
    test::TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    test::TempFolder pictures;
    std::unique_ptr<Gr2Model> base = PosedBase(device.Get(), InRoot(L"pc\\warrior\\warrior_novice.gr2"),
                                               InRoot(L"pc\\warrior\\general\\wait.gr2"));
    ASSERT_NE(base, nullptr);
    std::unique_ptr<Gr2Model> armor = LoadModel(device.Get(), InRoot(L"pc\\warrior\\warrior_4-1.gr2"));
    ASSERT_TRUE(armor->BindToSkeleton(*base, nullptr));
    // Each subset is counted by kind; a subset that is both skin-like and alpha-tested counts in
    // both, and plain takes only subsets that are neither.
    int skin = 0, alpha = 0, plain = 0;
    for (const DrawSubset& subset : armor->subsets) {
        skin += subset.skinLike;
        alpha += subset.alphaTest;
        plain += !subset.skinLike && !subset.alphaTest;
    }
    EXPECT_GE(skin, 1);
    EXPECT_GE(alpha, 1);
    EXPECT_GE(plain, 1);
    // Reflection at strength 1.7 must change more than 10 pixels of the full armour render.
    EXPECT_GT(SphereMapChange(device.Get(), *armor, pictures / L"armor", 1.7f, false), 10);
    // The skin-alpha render must stay unchanged even at strength 3.0.
    EXPECT_EQ(SphereMapChange(device.Get(), *armor, pictures / L"face", 3.0f, true), 0);

    std::unique_ptr<Gr2Model> sword = LoadModel(device.Get(), InRoot(L"item\\weapon\\sword_01.gr2"));
    EXPECT_GT(SphereMapChange(device.Get(), *sword, pictures / L"sword", 1.7f, false), 10);

    std::unique_ptr<Gr2Model> wings = LoadModel(device.Get(), InRoot(L"pc\\warrior\\wings\\wing01.gr2"));
    EXPECT_TRUE(wings->BindToSkeleton(*base, nullptr));
    // Both effects must load and have drawable content; the loop checks the two in one
    // expectation.
    for (const wchar_t* file : {L"effect\\003_koa_weapon\\003_koa.mse", L"effect\\003_koa_armor\\costume.mse"}) {
        std::unique_ptr<MseEffect> effect = MakeMseEffect();
        EXPECT_TRUE(effect->Load(device.Get(), InRoot(file), test::CaptureDataRoot()) && effect->HasDrawableContent())
            << WideToUtf8(file);
    }
}

TEST(CaptureClientTree, NpcListNamesFiguresWithIdleMotions) {
    test::TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    const std::vector<NpcCatalogEntry> entries = ReadNpcList(InRoot(L"client\\npclist.txt"), test::CaptureDataRoot());
    // The fixture list holds exactly two figures, and each must pose with the wait.gr2 in its own
    // folder.
    ASSERT_EQ(entries.size(), 2u);
    for (const NpcCatalogEntry& entry : entries) {
        SCOPED_TRACE(WideToUtf8(entry.Label));
        EXPECT_NE(PosedBase(device.Get(), entry.ModelFile, JoinPath(entry.Folder, L"wait.gr2")), nullptr);
    }
}

// The editor's GFX studio on the tree, in this process: the root as asset root, its client
// folder as client root, and a capture path so that no preset of the user's is written.
class CaptureClientStudio : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(device.Get(), nullptr);
        device.Get()->AddRef();  // the application releases its device
        app->Device = device.Get();
        // Every path the studio writes points into the temporary folder, so nothing of the user's
        // is touched.
        app->MapRoot = test::CaptureDataRoot();
        app->ClientRoot = InRoot(L"client");
        app->CapturePath = folder / L"shot.png";
        app->SettingsFolder = folder.Path();
        app->GfxPresetsFile = folder / L"DivozeGfxPresets.ini";
    }
    // The class base of a class and gender with the controls on.
    GfxActor* ClassBase(int race, bool female) {
        // The GFX state is reset before each class is set, so group and grade left by an earlier
        // call do not carry over.
        app->Gfx = GfxState();
        app->Gfx.Race = race;
        app->Gfx.Female = female;
        app->ApplyGfxClassBase();
        app->GfxMode = true;
        EXPECT_TRUE(app->GfxCharacter) << WideToUtf8(app->StatusText);
        // Turning the controls on must succeed; the status text explains a failure.
        EXPECT_TRUE(app->SetGfxCharacterControls(true)) << WideToUtf8(app->StatusText);
        return app->GfxCharacter.get();
    }

    test::TestDevice device;
    test::TempFolder folder;
    std::unique_ptr<EditorApp> app = MakeQuietApp();
};

// Every skill with a script plays and ends, one without never plays, and the warrior's
// first skill spawns its effect.
TEST_F(CaptureClientStudio, EveryAvailableSkillPlaysAndEnds) {
    int played = 0;
    for (int race = 0; race < kGfxRaceCount; ++race) {
        for (const bool female : {false, true}) {
            SCOPED_TRACE(WideToUtf8(GfxClassName(race)) + (female ? " female" : " male"));
            GfxActor* actor = ClassBase(race, female);
            ASSERT_NE(actor, nullptr);
            for (int group = 0; group < 2; ++group) {
                for (int grade = 0; grade < 4; ++grade) {
                    // Skills are numbered 1 to 6 for PlayGfxSkill, while LoadSkillMotion takes the
                    // index skill - 1.
                    for (int skill = 1; skill <= 6; ++skill) {
                        actor->State.SkillGroup = app->Gfx.SkillGroup = group;
                        actor->State.SkillGrade = app->Gfx.SkillGrade = grade;
                        // Cleared before each play so that no earlier action is left running.
                        actor->ActionRunning = false;
                        const bool available = !LoadSkillMotion(app->MapRoot, FolderOfPath(actor->State.Base), race,
                                                                group, skill - 1, grade)
                                                    .MotionFile.empty();
                        // Playing must succeed exactly when a script exists for that group, grade
                        // and skill.
                        ASSERT_EQ(app->PlayGfxSkill(skill), available) << group << "/" << grade << "/" << skill;
                        if (!available) continue;
                        ++played;
                        // Moving the clock just past ActionEnd and updating once with a zero step
                        // must end the action.
                        actor->Clock = actor->ActionEnd + 0.01f;
                        app->UpdateGfxCharacterControls(0.0f, false);
                        EXPECT_FALSE(actor->ActionRunning) << group << "/" << grade << "/" << skill;
                    }
                }
            }
            actor->ActionRunning = false;
            // Skill 0 is the attack, which must play for every class and gender.
            EXPECT_TRUE(app->PlayGfxSkill(0)) << "the attack";
        }
    }
    EXPECT_GE(played, 80);

    // The male warrior's first skill must leave at least one active effect on the actor.
    GfxActor* warrior = ClassBase(0, false);
    ASSERT_NE(warrior, nullptr);
    ASSERT_TRUE(app->PlayGfxSkill(1));
    EXPECT_FALSE(warrior->ActiveEffects.empty());
}

// The files that the studio's drops take, each into its slot, on the warrior's skeleton.
TEST_F(CaptureClientStudio, TheWarriorTakesEquipmentInEverySlot) {
    ASSERT_NE(ClassBase(0, false), nullptr);
    // Each drop pairs a studio slot number with a file under the data root: armour, weapon, wings
    // and two effects.
    struct Drop {
        int slot;
        const wchar_t* file;
    } const drops[] = {{1, L"pc\\warrior\\warrior_4-1.gr2"},
                       {3, L"item\\weapon\\sword_01.gr2"},
                       {5, L"pc\\warrior\\wings\\wing01.gr2"},
                       {6, L"effect\\003_koa_weapon\\003_koa.mse"},
                       {7, L"effect\\003_koa_armor\\costume.mse"}};
    for (const Drop& drop : drops) {
        EXPECT_TRUE(app->EquipGfxFile(drop.slot, InRoot(drop.file))) << WideToUtf8(drop.file) << ": " << WideToUtf8(app->StatusText);
    }
    const GfxActor& actor = *app->GfxCharacter;
    // After the drops, all five slots must be filled, and the wings must be attached to the
    // skeleton.
    EXPECT_TRUE(actor.ArmorModel && actor.WeaponModel && actor.WingModel && actor.WeaponShiningEffect &&
                actor.ArmorShiningEffect);
    EXPECT_TRUE(actor.WingsOnSkeleton);
}

}  // namespace
}  // namespace qor
