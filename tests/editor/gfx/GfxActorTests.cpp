// The GFX actor on a real device with stand-in files: assembly with every error text, the
// rebuild and equip rollbacks, motion lists, attachment matrices, clocks, skill effects placed
// or following, the combo played through the key step, the motion folders and a drawn actor.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "demo/DemoImages.h"
#include "editor/app/EditorApp.h"
#include "editor/gfx/GfxActor.h"
#include "editor/gfx/GfxControls.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/editor/view/OffscreenTarget.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestDevice.h"

namespace qor {
namespace {

using test::WriteFileBytes;

// Builds the smallest particle effect text: an empty emitter and one particle block naming a
// single texture file, with CR LF line ends.
std::string Particles(const std::string& texture) {
    return "Group Particle\r\n{\r\n    Group EmitterProperty\r\n    {\r\n    }\r\n"
           "    Group ParticleProperty\r\n    {\r\n        List TextureFiles\r\n        {\r\n            \"" +
           texture + "\"\r\n        }\r\n    }\r\n}\r\n";
}

// An event of a motion script: the effect, its bone, start and position, and its flags.
std::string EventScript(const std::string& effect, float start, bool following) {
    // std::to_string writes the start time with six decimals, for example 0.25 becomes "0.250000".
    // The position is always 1 2 3 and attaching is always on; only the following flag changes.
    return "Group Event00\r\n{\r\n\tMotionEventType 1\r\n\tEffectFileName \"" + effect +
           "\"\r\n\tAttachingBoneName \"Arm\"\r\n\tStartingTime " + std::to_string(start) +
           "\r\n\tEffectPosition 1 2 3\r\n\tAttachingEnable 1\r\n\tFollowingEnable " + (following ? "1" : "0") +
           "\r\n}\r\n";
}

// A client tree with one warrior: body with skeleton Root + Arm, its wait motion, parts that
// bind to it or not, a weapon, effects that draw and one that cannot.
class GfxActorFixture : public ::testing::Test {
protected:
    // Writes the warrior's client files into the temp folder before each test. Every file is
    // checked so that a failed write stops the test.
    void SetUp() override {
        ASSERT_NE(device.Get(), nullptr);
        device.Get()->AddRef();  // the application releases its device
        app->Device = device.Get();
        app->MapRoot = folder.Path();
        app->GfxPresetsFile = folder / L"DivozeGfxPresets.ini";
        ASSERT_TRUE(test::WriteGr2(Class(L"warrior.gr2"), test::MakeSkinnedBody()));
        ASSERT_TRUE(test::WriteGr2(Class(L"general\\wait.gr2"), test::MakeArmAnimation(2.0f, 1.0f)));
        // The armour's bones match the body's names exactly, so it binds to the skeleton.
        ASSERT_TRUE(test::WriteGr2(Class(L"armor.gr2"), test::MakeHair({"Root", "Arm"})));
        // Here only letter case differs from the body's bone names. The tests expect this to bind
        // as well, so bone names are compared without regard to case.
        ASSERT_TRUE(test::WriteGr2(Class(L"hair.gr2"), test::MakeHair({"ROOT", "arm"})));
        // The "Tail" bone is not in the body's skeleton. This part is used where a part must fail
        // to bind.
        ASSERT_TRUE(test::WriteGr2(Class(L"foreign.gr2"), test::MakeHair({"Root", "Tail"})));
        ASSERT_TRUE(test::WriteGr2(Class(L"sword.gr2"), test::MakeQuadModel()));
        // A 4 x 4 texture of one colour, which glow.mse names by a path relative to its own
        // folder.
        ASSERT_TRUE(WriteFileBytes(Class(L"a.dds"), EncodeDds(4, 4, [](float, float, int, int) {
                                       return Rgba{250, 240, 20, 255};
                                   })));
        ASSERT_TRUE(WriteFileBytes(Class(L"glow.mse"), Particles("a.dds")));
        // This effect names a texture that does not exist, so it loads nothing drawable. The
        // failure cases use it.
        ASSERT_TRUE(WriteFileBytes(Class(L"blank.mse"), Particles("missing.dds")));
    }
public:
    // Public, because the case lambdas in the tests call it through a const reference to the
    // fixture, and C++ allows no protected access through such a reference.
    std::wstring Class(const std::wstring& name) const { return folder / (L"pc\\warrior\\" + name); }

protected:
    // A set-up with every slot filled. Wings and weapon shining share one glow effect, and the
    // wings hang on Root, a bone the body has.
    GfxState Full() const {
        GfxState s;
        s.Base = Class(L"warrior.gr2");
        s.Animation = Class(L"general\\wait.gr2");
        s.Armor = Class(L"armor.gr2");
        s.Hair = Class(L"hair.gr2");
        s.Weapon = Class(L"sword.gr2");
        s.Bone = "Arm";
        s.Wings = Class(L"glow.mse");
        s.WingBone = "Root";
        s.WeaponShining = Class(L"glow.mse");
        return s;
    }
    // Forwards to the application's builder. A null result comes with the reason in error.
    std::unique_ptr<GfxActor> Build(const GfxState& state, std::wstring& error) {
        return app->BuildGfxActor(state, error);
    }

    test::TestDevice device;
    test::TempFolder folder;
    std::unique_ptr<EditorApp> app = MakeQuietApp();
};

// Out-of-range settings are brought back into range on the built actor's State. Specular 7 becomes
// 3, a NaN specular becomes 0, speed 9 becomes 2, and an empty armour shining bone becomes
// "Bip01". The state passed in is left as it is.
TEST_F(GfxActorFixture, BuildsTheWholeActorAndNormalisesItsSetUp) {
    GfxState state = Full();
    state.ArmorSpecular = 7.0f;
    state.WeaponSpecular = std::nanf("");
    state.AnimationSpeed = 9.0f;
    state.ArmorShiningBone = "";
    state.Bone = "";  // none of the usual names is in this skeleton
    std::wstring error;
    // With no bone named and none of the usual names present, building fails with the weapon-bone
    // message.
    EXPECT_FALSE(Build(state, error));
    EXPECT_EQ(error, L"Kein rechter Waffen-Bone im geladenen Charakter/Animation gefunden.");
    state.Bone = "Arm";
    std::unique_ptr<GfxActor> actor = Build(state, error);
    ASSERT_TRUE(actor) << std::string(error.begin(), error.end());
    EXPECT_TRUE(actor->BaseModel && actor->ArmorModel && actor->HairModel && actor->WeaponModel);
    EXPECT_TRUE(actor->WingEffect && actor->WeaponShiningEffect);
    EXPECT_TRUE(actor->WingEffect->recordsMotion);
    // No GR2 wings, no armour shining effect and nothing skinned for wings, because the wings here
    // are an effect file.
    EXPECT_FALSE(actor->WingModel || actor->ArmorShiningEffect || actor->WingsOnSkeleton);
    EXPECT_TRUE(actor->ArmorModel->IsBound() && actor->HairModel->IsBound());
    EXPECT_EQ(actor->State.ArmorShiningBone, "Bip01");
    EXPECT_EQ(actor->State.ArmorSpecular, 3.0f);
    EXPECT_EQ(actor->State.WeaponSpecular, 0.0f);
    EXPECT_EQ(actor->State.AnimationSpeed, 2.0f);
    EXPECT_EQ(actor->CurrentMotion, state.Animation);
    EXPECT_EQ(actor->Clock, 0.0f);
    EXPECT_FALSE(actor->ActionRunning);

    // GR2 wings: skinned when their bones match, else hung on the wing bone.
    state.Wings = Class(L"hair.gr2");
    // hair.gr2 binds despite its letter case, so the wings are skinned to the skeleton.
    actor = Build(state, error);
    ASSERT_TRUE(actor);
    EXPECT_TRUE(actor->WingModel && actor->WingsOnSkeleton);
    // foreign.gr2 cannot bind, so it is hung whole on WingBone and WingsOnSkeleton stays false.
    state.Wings = Class(L"foreign.gr2");
    actor = Build(state, error);
    ASSERT_TRUE(actor);
    EXPECT_TRUE(actor->WingModel && !actor->WingsOnSkeleton);
}

TEST_F(GfxActorFixture, TheWeaponBoneIsFoundAndWrittenBack) {
    test::WriteGr2(folder / L"pc\\warrior\\named.gr2", test::MakeSkinnedBody());
    GfxState state = Full();
    // The name is matched to "Arm" but kept as the user wrote it, both on the actor and in the
    // studio's state after a rebuild.
    state.Bone = "arm";  // names are matched without regard to case
    std::wstring error;
    std::unique_ptr<GfxActor> actor = Build(state, error);
    ASSERT_TRUE(actor);
    EXPECT_EQ(actor->State.Bone, "arm");
    app->Gfx = state;
    app->RebuildGfxActor();
    ASSERT_TRUE(app->GfxCharacter);
    EXPECT_EQ(app->StatusText, L"GFX-Charakter geladen; Animation und Ausrüstung aktiv.");
    EXPECT_EQ(app->Gfx.Bone, "arm");
}

// Each case starts from Full() with the bone "Arm" and changes one thing. The build must then
// return nothing and give a reason.
TEST_F(GfxActorFixture, EveryFailureNamesItsCauseAndBuildsNothing) {
    struct Case {
        const char* what;
        void (*change)(GfxState&, const GfxActorFixture&);
        std::wstring error;  // empty: the loader's own text, not checked here
    };
    const Case cases[] = {
        {"base missing", [](GfxState& s, const GfxActorFixture& f) { s.Base = f.Class(L"none.gr2"); }, L""},
        {"animation not usable",
         [](GfxState& s, const GfxActorFixture& f) { s.Animation = f.Class(L"sword.gr2"); },
         L"GR2 enthält keine passende Animation oder das Basismodell kein Skelett."},
        {"armour that does not bind", [](GfxState& s, const GfxActorFixture& f) { s.Armor = f.Class(L"foreign.gr2"); },
         L""},
        {"skin replacement", [](GfxState& s, const GfxActorFixture&) { s.HairSkins = {{L"nothing.dds", L"x.dds"}}; },
         L"MSM-Skin konnte nicht ersetzt werden: x.dds"},
        {"weapon without a posed skeleton",
         [](GfxState& s, const GfxActorFixture&) {
             // With no animation, armour or hair, the base model alone gives no posed skeleton, so
             // the weapon finds no bone even though "Arm" is named.
             s.Animation.clear();
             s.Armor.clear();
             s.Hair.clear();
         },
         L"Kein rechter Waffen-Bone im geladenen Charakter/Animation gefunden."},
        {"weapon bone named nowhere", [](GfxState& s, const GfxActorFixture&) { s.Bone = "Hand"; },
         L"Kein rechter Waffen-Bone im geladenen Charakter/Animation gefunden."},
        {"wing effect draws nothing", [](GfxState& s, const GfxActorFixture& f) { s.Wings = f.Class(L"blank.mse"); },
         L"Wing effect could not be loaded."},
        {"wing bone missing", [](GfxState& s, const GfxActorFixture&) { s.WingBone = "Bip01"; },
         L"Wing attachment bone was not found."},
        {"shining effect draws nothing",
         [](GfxState& s, const GfxActorFixture& f) { s.WeaponShining = f.Class(L"blank.mse"); },
         L"Shining effect could not be loaded."},
        {"armour shining bone missing",
         [](GfxState& s, const GfxActorFixture& f) { s.ArmorShining = f.Class(L"glow.mse"); },
         L"Armor shining attachment bone was not found."},
    };
    // SCOPED_TRACE names the failing case in the output, because every case runs in the same loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GfxState state = Full();
        state.Bone = "Arm";
        c.change(state, *this);
        std::wstring error;
        EXPECT_FALSE(Build(state, error));
        if (c.error.empty()) {
            EXPECT_FALSE(error.empty());
        } else {
            EXPECT_EQ(error, c.error);
        }
    }
}

// A rebuild or equip that fails keeps the actor already shown and sets the studio's state back to
// that actor's state.
TEST_F(GfxActorFixture, FailedRebuildAndEquipKeepTheActorAndTheSetUp) {
    app->Gfx = Full();
    app->RebuildGfxActor();
    ASSERT_TRUE(app->GfxCharacter);
    GfxActor* const shown = app->GfxCharacter.get();

    app->Gfx.WingBone = "Bip01";
    app->RebuildGfxActor();
    // The pointer is unchanged: the failed build did not replace the actor on screen.
    EXPECT_EQ(app->GfxCharacter.get(), shown);
    EXPECT_EQ(app->StatusText, L"GFX: Wing attachment bone was not found.");
    EXPECT_EQ(app->Gfx.WingBone, "Root");  // the studio shows what is on screen

    // The wrong kind of file is refused silently.
    app->StatusText = L"before";
    // A file of the wrong kind for its slot, or one that does not exist, is refused before any
    // build. StatusText is not touched.
    EXPECT_FALSE(app->EquipGfxFile(3, Class(L"glow.mse")));
    EXPECT_FALSE(app->EquipGfxFile(6, Class(L"sword.gr2")));
    EXPECT_FALSE(app->EquipGfxFile(1, Class(L"absent.gr2")));
    EXPECT_EQ(app->StatusText, L"before");

    // A part that cannot be built rolls the set-up back.
    const std::wstring armour = app->Gfx.Armor;
    // foreign.gr2 fails to bind as armour, so the armour path goes back to the old one and the
    // status starts with the equip failure text.
    EXPECT_FALSE(app->EquipGfxFile(1, Class(L"foreign.gr2")));
    EXPECT_EQ(app->Gfx.Armor, armour);
    EXPECT_EQ(app->GfxCharacter.get(), shown);
    // rfind(..., 0) == 0 checks that StatusText starts with this text; the loader's reason follows
    // it.
    EXPECT_EQ(app->StatusText.rfind(L"GFX file could not be equipped. ", 0), 0u);

    // GR2 wings in slot 5; a new base clears the parts and takes general/wait.gr2.
    EXPECT_TRUE(app->EquipGfxFile(5, Class(L"hair.gr2")));
    EXPECT_TRUE(app->GfxCharacter->WingsOnSkeleton);
    EXPECT_EQ(app->StatusText, L"GFX equipment updated. Map data is unchanged.");
    // Slot 0 sets a new base. The parts are cleared, the motion becomes the class's
    // general\wait.gr2, and GFX mode is turned on.
    EXPECT_TRUE(app->EquipGfxFile(0, Class(L"warrior.gr2")));
    EXPECT_TRUE(app->Gfx.Armor.empty() && app->Gfx.Hair.empty() && app->Gfx.Weapon.empty() && app->Gfx.Wings.empty());
    EXPECT_EQ(app->Gfx.Animation, Class(L"general\\wait.gr2"));
    EXPECT_TRUE(app->GfxMode);
}

// Only .gr2 files are listed, with the extension matched in any case, and only from the folder and
// one level below it, so a\b\run.gr2 is left out. foo.gr2 is not expected in the list either. The
// order is that of the full paths compared code by code: 'C' before 'a', and "Skill" before "run".
TEST(GfxMotionList, KeepsTwoLevelsInPathOrderAndPicksTheDefault) {
    test::TempFolder folder;
    for (const wchar_t* name : {L"run.gr2", L"a\\run.gr2", L"a\\b\\run.gr2", L"foo.gr2", L"bar.gr2", L"bar.msa",
                                L"Combo_01.GR2", L"wait.txt", L"a\\Skill_x.gr2"}) {
        ASSERT_TRUE(WriteFileBytes(folder / name, "x"));
    }
    const std::vector<std::wstring> expected = {folder / L"Combo_01.GR2", folder / L"a\\Skill_x.gr2",
                                                folder / L"a\\run.gr2", folder / L"bar.gr2", folder / L"run.gr2"};
    EXPECT_EQ(ListGfxMotions(folder.Path()), expected);
    // The default motion is the first one in the list. Once 00.gr2 exists it sorts first, because
    // '0' comes before 'C'.
    EXPECT_EQ(FindDefaultGfxMotion(folder.Path()), expected.front());
    ASSERT_TRUE(WriteFileBytes(folder / L"00.gr2", "x"));
    EXPECT_EQ(FindDefaultGfxMotion(folder.Path()), folder / L"00.gr2");
    // A folder that does not exist gives an empty list and an empty default.
    EXPECT_TRUE(ListGfxMotions(folder / L"none").empty());
    EXPECT_TRUE(FindDefaultGfxMotion(folder / L"none").empty());
}

TEST(GfxAttachment, OffsetTurnsWithTheActorAndMovesToItsPosition) {
    GfxActor actor;
    D3DXMATRIX m;
    // An empty bone name places the offset (0, 10, 0) on the actor itself, at (100, 0, 0) with
    // heading 90.
    ASSERT_TRUE(GfxAttachmentMatrix(actor, "", D3DXVECTOR3(0, 10, 0), D3DXVECTOR3(100, 0, 0), 90.0f, m));
    D3DXVECTOR3 origin(0, 0, 0), at;
    D3DXVec3TransformCoord(&at, &origin, &m);
    // The origin is moved by the offset and then to the position: (100, 10, 0).
    EXPECT_NEAR(at.x, 100.0f, 1e-4f);
    EXPECT_NEAR(at.y, 10.0f, 1e-4f);
    EXPECT_NEAR(at.z, 0.0f, 1e-4f);
    // Turned by the heading: (1, 0, 0) goes to (0, 0, -1) at 90 degrees, then to the position.
    D3DXVECTOR3 ahead(1, 0, 0);
    D3DXVec3TransformCoord(&at, &ahead, &m);
    EXPECT_NEAR(at.x, 100.0f, 1e-4f);
    EXPECT_NEAR(at.z, -1.0f, 1e-4f);
    // A named bone needs a skeleton.
    EXPECT_FALSE(GfxAttachmentMatrix(actor, "Arm", D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), 0.0f, m));
}

// The character advances by its own built speed. Figures advance by the slider speed. Frame time
// is capped at 0.05 s.
TEST(GfxClocks, TheCharacterUsesItsOwnSpeedAndFiguresTheSlider) {
    std::unique_ptr<EditorApp> app = MakeQuietApp();
    app->GfxMode = true;
    app->GfxCharacter = std::make_unique<GfxActor>();
    app->GfxCharacter->State.AnimationSpeed = 0.5f;
    app->GfxFigures.push_back(std::make_unique<GfxActor>());
    app->GfxFigures.back()->State.AnimationSpeed = 2.0f;  // built fast, follows the slider
    app->GfxFigures.push_back(nullptr);
    app->Gfx.AnimationSpeed = 1.5f;
    app->UpdateGfxCharacterControls(0.04f, false);
    // Character: 0.04 * 0.5 = 0.02. Figure: 0.04 * 1.5 = 0.06. The null figure in the list is
    // passed over.
    EXPECT_FLOAT_EQ(app->GfxCharacter->Clock, 0.02f);
    EXPECT_FLOAT_EQ(app->GfxFigures[0]->Clock, 0.06f);
    app->UpdateGfxCharacterControls(1.0f, false);  // a long frame counts as 0.05 s
    // The 1 s frame counts as 0.05 s: 0.02 + 0.05 * 0.5 = 0.045. The figure gains 0.05 * 1.5 =
    // 0.075.
    EXPECT_FLOAT_EQ(app->GfxCharacter->Clock, 0.045f);
    app->GfxPaused = true;
    // While paused, no clock moves; the figure's total below has no part for this frame.
    app->UpdateGfxCharacterControls(0.04f, false);
    EXPECT_FLOAT_EQ(app->GfxCharacter->Clock, 0.045f);
    app->GfxPaused = false;
    app->Gfx.AnimationSpeed = std::nanf("");
    app->GfxCharacter->State.AnimationSpeed = 0.0f;
    // A speed of 0 is raised to 0.1: 0.045 + 0.05 * 0.1 = 0.05. The NaN slider gives the figure
    // speed 1, so it gains 0.05.
    app->UpdateGfxCharacterControls(0.05f, false);
    EXPECT_FLOAT_EQ(app->GfxCharacter->Clock, 0.05f);  // 0.1 at least
    EXPECT_FLOAT_EQ(app->GfxFigures[0]->Clock, 0.06f + 0.075f + 0.05f);
}

// In mode 0 the folder comes from the weapon's file name. twohand_bell goes to twohand_sword, not
// bell, and a name with no known word goes to onehand_sword. Other modes ignore the weapon: 1 and
// -3 give general, 3 gives twohand_sword and 9 gives fan.
TEST(GfxMotionFolders, FollowTheWeaponOrTheMode) {
    struct Case {
        int mode;
        const wchar_t* weapon;
        const char* folder;
    };
    const Case cases[] = {
        {0, L"C:\\w\\xyz_bow_01.gr2", "bow"},     {0, L"C:\\w\\Dagger.gr2", "dualhand_sword"},
        {0, L"C:\\w\\twohand_bell.gr2", "twohand_sword"}, {0, L"C:\\w\\bell_3.gr2", "bell"},
        {0, L"C:\\w\\fan.gr2", "fan"},            {0, L"C:\\w\\sword.gr2", "onehand_sword"},
        {0, L"", "general"},                      {1, L"C:\\w\\bow.gr2", "general"},
        {3, L"", "twohand_sword"},                {9, L"", "fan"},
        {-3, L"", "general"},
    };
    for (const Case& c : cases) EXPECT_EQ(GfxWeaponMotionFolder(c.mode, c.weapon), c.folder) << c.mode;
}

TEST(GfxSkillMotions, NameByClassGroupAndGrade) {
    test::TempFolder folder;
    const std::wstring base = folder / L"pc\\sura";
    ASSERT_TRUE(WriteFileBytes(base + L"\\skill\\maryeong_3.gr2", "x"));
    ASSERT_TRUE(WriteFileBytes(base + L"\\skill\\maryeong_3.msa", ""));
    // For class group 1, skill 1, with the last argument 2, the file maryeong_3.gr2 is found in
    // the skill folder beside its empty .msa. With 0, nothing is found.
    EXPECT_EQ(LoadSkillMotion(folder.Path(), base, 1, 1, 0, 2).MotionFile, base + L"\\skill\\maryeong_3.gr2");
    EXPECT_TRUE(LoadSkillMotion(folder.Path(), base, 1, 1, 0, 0).MotionFile.empty());
    // Arguments beyond the written files' ranges still yield a name.
    EXPECT_STREQ(GfxSkillName(9, 5, 8), "jeungryeok");
}

// Writes, under both pc and pc2, each of four classes' base model (class 1 with the _novice
// suffix), its wait, run and attack_1 motions, and skills 0 to 4 of both groups. No sixth skill is
// written, yet the check passes.
TEST(GfxControlResources, NeedEveryClassOfBothFoldersButNotTheSixthSkill) {
    test::TempFolder root;
    for (const wchar_t* gender : {L"pc", L"pc2"}) {
        for (int race = 0; race < 4; ++race) {
            const std::wstring folder = root / (std::wstring(gender) + L"\\" + GfxClassName(race));
            const std::wstring name = GfxClassName(race);
            ASSERT_TRUE(WriteFileBytes(folder + L"\\" + name + (race == 1 ? L"_novice.gr2" : L".gr2"), "x"));
            for (const wchar_t* motion : {L"wait", L"run", L"attack_1"}) {
                ASSERT_TRUE(WriteFileBytes(folder + L"\\general\\" + motion + L".gr2", "x"));
            }
            for (int group = 0; group < 2; ++group) {
                for (int skill = 0; skill < 5; ++skill) {
                    const std::string skillName = GfxSkillName(race, group, skill);
                    ASSERT_TRUE(WriteFileBytes(
                        folder + L"\\skill\\" + std::wstring(skillName.begin(), skillName.end()) + L".gr2", "x"));
                }
            }
        }
    }
    EXPECT_TRUE(CheckGfxControlResources(root.Path()));
    // Removing a single skill file of one class in one folder is enough to fail the check.
    ASSERT_TRUE(DeleteFileW((root / L"pc2\\shaman\\skill\\kwaesok.gr2").c_str()));
    EXPECT_FALSE(CheckGfxControlResources(root.Path()));
}

TEST(GfxClassBase, AssassinsAndShamansSwapTheGenderFolders) {
    // The third argument picks pc for assassins but pc2 for suras. Class 9 is taken as shaman.
    EXPECT_EQ(GfxClassFolder(L"C:\\r", 2, true), L"C:\\r\\pc\\assassin");
    EXPECT_EQ(GfxClassFolder(L"C:\\r", 2, false), L"C:\\r\\pc2\\assassin");
    EXPECT_EQ(GfxClassFolder(L"C:\\r", 1, true), L"C:\\r\\pc2\\sura");
    EXPECT_EQ(GfxClassFolder(L"C:\\r", 9, false), L"C:\\r\\pc2\\shaman");
}

// The combo step with real motions: combo_01 and combo_02 of one second in the sword folder,
// the second starting an effect on the Arm bone.
class GfxCombo : public GfxActorFixture {
protected:
    // Adds two one-second combo motions to the sword folder. Only combo_02 has events: glow at
    // 0.25 s without following, and blank at 0 s with following, which cannot load. Mode 0 takes
    // the motion folder from sword.gr2.
    void SetUp() override {
        GfxActorFixture::SetUp();
        for (const wchar_t* name : {L"combo_01", L"combo_02"}) {
            ASSERT_TRUE(test::WriteGr2(Class(std::wstring(L"onehand_sword\\") + name + L".gr2"),
                                       test::MakeArmAnimation(1.0f, 0.5f)));
        }
        ASSERT_TRUE(WriteFileBytes(Class(L"onehand_sword\\combo_01.msa"), ""));
        ASSERT_TRUE(WriteFileBytes(Class(L"onehand_sword\\combo_02.msa"),
                                   EventScript("../glow.mse", 0.25f, false) + EventScript("../blank.mse", 0, true)));
        GfxState state = Full();
        state.Wings.clear();
        state.Bone = "Arm";
        state.MotionMode = 0;
        app->Gfx = state;
        app->RebuildGfxActor();
        ASSERT_TRUE(app->GfxCharacter);
        app->GfxMode = true;
        app->GfxCharacterControls = true;
    }
    // The first argument allows keys; the first flag of the array is Space.
    void Keys(bool space) { app->ProcessGfxKeys(true, {space, false, false, false, false, false, false}); }
    std::wstring Playing() const { return app->GfxCharacter->CurrentMotion; }
};

TEST_F(GfxCombo, SpacePlaysTheCombosInTurnAndStartsAgainAfterRelease) {
    GfxActor& actor = *app->GfxCharacter;
    const std::wstring first = Class(L"onehand_sword\\combo_01.gr2");
    const std::wstring second = Class(L"onehand_sword\\combo_02.gr2");
    // Space from idle starts combo_01 at clock 0, and it runs to its one-second end.
    Keys(true);
    EXPECT_EQ(Playing(), first);
    EXPECT_TRUE(actor.ActionRunning);
    EXPECT_FLOAT_EQ(actor.ActionEnd, 1.0f);
    actor.Clock = 0.5f;
    Keys(true);  // still running: nothing new
    EXPECT_EQ(Playing(), first);
    actor.Clock = 1.0f;
    // At the end of the running combo, a held Space starts the next one from the current clock.
    Keys(true);
    EXPECT_EQ(Playing(), second);
    EXPECT_FLOAT_EQ(actor.ActionStart, 1.0f);
    // The loadable event only, at its start time, its position turned into the editor's axes.
    ASSERT_EQ(actor.ActiveEffects.size(), 1u);
    const ActiveSkillEffect& effect = actor.ActiveEffects[0];
    // The event starts at the combo's start plus its own time: 1.0 + 0.25 = 1.25. The blank
    // effect's event is dropped because it cannot load.
    EXPECT_FLOAT_EQ(effect.StartTime, 1.25f);
    EXPECT_EQ(effect.Bone, "Arm");
    // The script's (1, 2, 3) becomes (1, 3, -2): y and z trade places and the new z is negated.
    EXPECT_EQ(effect.Offset[0], 1.0f);
    EXPECT_EQ(effect.Offset[1], 3.0f);
    EXPECT_EQ(effect.Offset[2], -2.0f);
    EXPECT_TRUE(effect.Attaching && !effect.Following && !effect.Placed);
    actor.Clock = 2.0f;
    // Releasing Space after the combo has ended sets ComboIndex back to 0, so the next press
    // starts again at combo_01.
    Keys(false);
    EXPECT_EQ(actor.ComboIndex, 0);
    Keys(true);
    EXPECT_EQ(Playing(), first);
    // Without keys allowed Space does nothing and the combo restarts.
    actor.Clock = 3.0f;
    // With keys not allowed, a held Space starts nothing. The combo index is reset and the motion
    // already playing stays.
    app->ProcessGfxKeys(false, {true, false, false, false, false, false, false});
    EXPECT_EQ(actor.ComboIndex, 0);
    EXPECT_EQ(Playing(), first);
}

TEST_F(GfxCombo, AnIdleCharacterReadsItsMotionScriptOnce) {
    // No key is held, so the character only idles through the frames.
    app->KeyHeldSeam = [](int) { return false; };
    app->UpdateGfxCharacterControls(0.02f, false);
    const int modelFiles = app->GfxCharacter->BaseModel->filesRead;
    for (int frame = 0; frame < 20; ++frame) app->UpdateGfxCharacterControls(0.02f, false);
    EXPECT_EQ(Playing(), Class(L"general\\wait.gr2"));
    // onehand_sword/wait and general/wait, each once; the motion is not started again.
    EXPECT_EQ(app->GfxMotionScripts.ScriptsRead, 2);
    // The model's file count does not grow over the 20 frames, so the idle motion is not loaded
    // again.
    EXPECT_EQ(app->GfxCharacter->BaseModel->filesRead, modelFiles);
}

// Two loaded effects differ only in Following. A third has no loaded file and starts at 5 s, which
// the clocks used here never reach.
TEST_F(GfxCombo, PlacedEffectsStayWhereFollowingOnesMove) {
    GfxActor& actor = *app->GfxCharacter;
    for (bool following : {false, true}) {
        ActiveSkillEffect e;
        e.Effect = MakeMseEffect();
        std::wstring unused;
        ASSERT_TRUE(e.Effect->Load(device.Get(), Class(L"glow.mse"), folder.Path()));
        e.Effect->recordsMotion = true;
        e.Following = following;
        actor.ActiveEffects.push_back(std::move(e));
    }
    ActiveSkillEffect late;
    late.Effect = MakeMseEffect();
    late.StartTime = 5.0f;
    actor.ActiveEffects.push_back(std::move(late));
    D3DXMATRIX view, projection;
    D3DXMatrixIdentity(&view);
    D3DXMatrixIdentity(&projection);
    actor.Clock = 0.1f;
    // The first draw places each started effect at the actor's position then, x = 10, with heading
    // 0.
    DrawGfxActorEffects(device.Get(), view, projection, actor, D3DXVECTOR3(10, 0, 0), 0.0f);
    actor.Clock = 0.2f;
    // The actor has moved to x = 50 and turned. A following effect goes with it, while a placed
    // one keeps its first matrix.
    DrawGfxActorEffects(device.Get(), view, projection, actor, D3DXVECTOR3(50, 0, 0), 90.0f);
    for (int i = 0; i < 2; ++i) {
        const ActiveSkillEffect& e = actor.ActiveEffects[static_cast<std::size_t>(i)];
        EXPECT_TRUE(e.Placed);
        EXPECT_EQ(e.PlacedPosition[0], 10.0f);
        EXPECT_FLOAT_EQ(e.PlacedMatrix._41, 10.0f);
        ASSERT_FALSE(e.Effect->matrixHistory.empty());
        // The last frame's world: where it was placed, or where the actor is now.
        EXPECT_FLOAT_EQ(e.Effect->matrixHistory.back().world._41, e.Following ? 50.0f : 10.0f);
    }
    EXPECT_FALSE(actor.ActiveEffects[2].Placed);  // not started yet
}

// Seen from above with an orthographic 6 x 6 view. Lighting and culling are turned off so the
// untextured, flat geometry shows whichever way it faces.
TEST_F(GfxCombo, TheActorIsDrawnWithItsWeapon) {
    test::Offscreen target(device.Get());
    ASSERT_TRUE(target.Ok());
    D3DXMATRIX view, projection;
    // From above: the body lies flat in the ground plane.
    const D3DXVECTOR3 eye(0, 10, 0), origin(0, 0, 0), north(0, 0, 1);
    D3DXMatrixLookAtLH(&view, &eye, &origin, &north);
    D3DXMatrixOrthoLH(&projection, 6.0f, 6.0f, 0.1f, 100.0f);
    GfxActor& actor = *app->GfxCharacter;
    // Poses the skeleton before drawing, so the skinned parts and the weapon are drawn in their
    // animated places.
    AnimateGfxActor(&actor);
    ASSERT_TRUE(target.Render([&] {
        device.Get()->SetRenderState(D3DRS_LIGHTING, FALSE);
        device.Get()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        DrawGfxActor(device.Get(), view, projection, actor, D3DXVECTOR3(0, 0, 0), 0.0f);
    }));
    int drawn = 0;
    // Tests every fourth pixel on each axis and compares colours only, ignoring alpha, against the
    // clear colour. Any difference counts as drawn.
    for (int y = 0; y < test::kSide; y += 4) {
        for (int x = 0; x < test::kSide; x += 4) {
            if ((target.Pixel(x, y) & 0xFFFFFFu) != (test::kPreviewClear & 0xFFFFFFu)) ++drawn;
        }
    }
    EXPECT_GT(drawn, 0);
}

}  // namespace
}  // namespace qor
