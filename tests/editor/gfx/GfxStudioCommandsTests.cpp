// The GFX studio's commands, sent as window messages to the studio with its controls filled by
// the test: the switches, slot removals, list choices, presets, playback and attachment
// settings, and, on a real device and map, figures moved, given other motions and removed.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "core/Translation.h"
#include "core/UserFiles.h"
#include "editor/gfx/GfxActor.h"
#include "editor/gfx/GfxControls.h"
#include "editor/gfx/GfxPresets.h"
#include "editor/gfx/GfxStudioPages.h"
#include "editor/ui/DialogItemText.h"
#include "tests/editor/gfx/GfxStudioFixture.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/editor/view/MapViewFixtures.h"

namespace qor {
namespace {

using test::GfxStudioTest;

// Controls set as the user would, and their commands sent to the studio.
class StudioDriver : public GfxStudioTest {
protected:
    // CheckDlgButton sends no notification, so tests follow it with Command for the id.
    void Check(int id, bool on) { CheckDlgButton(Studio(), id, on ? BST_CHECKED : BST_UNCHECKED); }
    void Type(int id, const std::wstring& text) { SetDlgItemTextW(Studio(), id, text.c_str()); }
    // A list filled with `items` and `selection` chosen (-1: none), then its change reported.
    void Choose(int id, const std::vector<std::wstring>& items, int selection) {
        // Setting a combo box selection from code sends no CBN_SELCHANGE, so the change is
        // reported by hand as a user pick would be.
        FillComboBox(Studio(), id, items, selection);
        Command(id, CBN_SELCHANGE);
    }
    // A slider moved to `position`; `request` is the scroll request the slider reports.
    void Slide(int id, int position, int request) {
        // Moves the thumb with a redraw, then posts WM_HSCROLL the way a trackbar does: the
        // request in the low word and the slider's handle in lParam. TB_THUMBTRACK stands for a
        // drag and TB_ENDTRACK for the release.
        SendMessageW(Item(id), TBM_SETPOS, TRUE, position);
        SendMessageW(Studio(), WM_HSCROLL, MAKEWPARAM(request, 0), reinterpret_cast<LPARAM>(Item(id)));
    }
    std::wstring Text(int id) const { return GetDialogItemText(Studio(), id); }
    // Reads from the "Zuletzt verwendet" section, which the slider releases and list choices below
    // write to.
    std::wstring Recent(const wchar_t* key) const {
        return ReadPresetValue(h.app->GfxPresetsFile, L"Preset:Zuletzt verwendet", key);
    }
};

class GfxStudioCommands : public StudioDriver {
protected:
    void SetUp() override {
        StudioDriver::SetUp();
        ASSERT_NE(Open(), nullptr);
        // Settings writes go to the test folder, where the check on the settings file looks.
        app().SettingsFolder = folder.Path();
    }
};

TEST_F(GfxStudioCommands, SwitchesFollowTheirBoxesAndGfxModeEndsTheMapTools) {
    app().TerrainBrushOn = app().AttributeBrushOn = app().TexturePaintingOn = true;
    app().Placement.placing = true;
    app().LibraryTab = 1;
    app().SearchText = L"stone";
    app().Gfx.Base = L"elsewhere.gr2";
    Check(940, true);
    // Checking 940 turns GFX mode on. That ends the terrain, attribute and texture brushes and
    // placement, resets the library tab to 0 and clears the search. Unchecking it leaves the tab
    // as it is.
    Command(940);
    EXPECT_TRUE(app().GfxMode);
    EXPECT_FALSE(app().TerrainBrushOn || app().AttributeBrushOn || app().TexturePaintingOn || app().Placement.placing);
    EXPECT_EQ(app().LibraryTab, 0);
    EXPECT_EQ(app().SearchText, L"");
    // Without a character the class's own base is set up.
    EXPECT_EQ(app().Gfx.Base, GfxClassFolder(app().MapRoot, 0, false) + L"\\warrior.gr2");

    app().LibraryTab = 2;
    Check(940, false);
    Command(940);
    EXPECT_FALSE(app().GfxMode);
    EXPECT_EQ(app().LibraryTab, 2);

    Check(941, true);
    Check(943, true);
    Check(942, false);
    // With 941 and 943 checked and 942 unchecked, the green screen and pause come on and the
    // character is hidden. The change is stored in the settings file.
    Command(941);
    Command(943);
    Command(942);
    EXPECT_TRUE(app().GreenScreen && app().GfxPaused);
    EXPECT_FALSE(app().GfxCharacterShown || app().ShowCharacter);
    EXPECT_TRUE(IsRegularFile(UserFilePath(folder.Path(), UserFileKind::kSettings)));

    // While the controls are refilled nothing happens.
    app().FillingControls = true;
    // While FillingControls is set the command is ignored, so the green screen stays on.
    Check(941, false);
    Command(941);
    app().FillingControls = false;
    EXPECT_TRUE(app().GreenScreen);
}

TEST_F(GfxStudioCommands, TheClientRootComesFromThePickerOrTheTypedField) {
    const std::wstring client = folder / L"client";
    ASSERT_TRUE(CreateDirectoryW(client.c_str(), nullptr));
    std::vector<std::wstring> titles;
    std::wstring answer;  // empty: cancelled
    // Records each dialog title and returns false while `answer` is empty, which the command
    // treats as a cancel.
    app().PickFolderSeam = [&](const std::wstring& title, std::wstring& chosen) {
        titles.push_back(title);
        if (answer.empty()) return false;
        chosen = answer;
        return true;
    };
    // A cancelled picker leaves ClientRoot empty. filesystem::equivalent compares by file
    // identity, because the stored path may differ in form from `client`.
    Command(991);
    EXPECT_EQ(app().ClientRoot, L"");
    answer = client;
    Command(991);
    EXPECT_EQ(titles, std::vector<std::wstring>(2, L"Entpackten Client-root mit npclist.txt und *.msm w\u00e4hlen"));
    EXPECT_TRUE(!app().ClientRoot.empty() && std::filesystem::equivalent(app().ClientRoot, client)) << app().ClientRoot;

    app().ClientRoot.clear();
    Type(kGfxClientRootField, client);
    // 992 takes the root from the typed field instead of the picker.
    Command(992);
    EXPECT_TRUE(!app().ClientRoot.empty() && std::filesystem::equivalent(app().ClientRoot, client)) << app().ClientRoot;
}

TEST_F(GfxStudioCommands, RemovalsClearTheirSlotsAndTheBoneComesFromItsField) {
    const SkinRemap skin{L"a.dds", L"b.dds"};
    GfxState& s = app().Gfx;
    s.Armor = L"armor.gr2";
    s.ArmorSkins = {skin};
    s.Hair = L"hair.gr2";
    s.HairSkins = {skin};
    s.Weapon = L"sword.gr2";
    s.Bone = "equip_left";
    s.Wings = L"wings.mse";
    s.WeaponShining = L"glow.mse";
    s.ArmorShining = L"glow.mse";

    // 961 clears the armour and its skins but not the hair. 963 clears the weapon but keeps its
    // bone. 962 clears the hair and its skins.
    Command(961);
    EXPECT_TRUE(s.Armor.empty() && s.ArmorSkins.empty());
    EXPECT_EQ(s.Hair, L"hair.gr2");
    Command(963);
    EXPECT_TRUE(s.Weapon.empty());
    EXPECT_EQ(s.Bone, "equip_left");
    Command(962);
    EXPECT_TRUE(s.Hair.empty() && s.HairSkins.empty());
    // The three ids are checked together, so this only shows that all three slots end up cleared.
    for (int id : {1062, 1065, 1068}) Command(id);
    EXPECT_TRUE(s.Wings.empty() && s.WeaponShining.empty() && s.ArmorShining.empty());

    Type(kGfxWeaponBoneField, L"Bip01 R Hand");
    // 964 copies the weapon bone field into Bone.
    Command(964);
    EXPECT_EQ(s.Bone, "Bip01 R Hand");
}

TEST_F(GfxStudioCommands, ListChoicesPickPartsClassesAndFigures) {
    const SkinRemap skin{L"a.dds", L"b.dds"};
    app().GfxArmorParts = {{L"0 \u00b7 plate.gr2", L"plate.gr2", {skin}}};
    app().GfxHairParts = {{L"0 \u00b7 braid.gr2", L"braid.gr2", {skin}}};
    // Member pointers let one loop drive both the armour list and the hair list. Row 0 is the
    // placeholder, and row 1 takes the first stored part with its model and skins.
    const struct {
        int list;
        std::wstring GfxState::*model;
        std::vector<SkinRemap> GfxState::*skins;
        std::wstring expected;
    } parts[] = {{953, &GfxState::Armor, &GfxState::ArmorSkins, L"plate.gr2"},
                 {955, &GfxState::Hair, &GfxState::HairSkins, L"braid.gr2"}};
    for (const auto& p : parts) {
        app().Gfx.*p.model = L"old.gr2";
        app().Gfx.*p.skins = {};
        Choose(p.list, {L"placeholder", L"part"}, 0);  // the placeholder changes nothing
        EXPECT_EQ(app().Gfx.*p.model, L"old.gr2") << p.list;
        Choose(p.list, {L"placeholder", L"part"}, 1);
        EXPECT_EQ(app().Gfx.*p.model, p.expected) << p.list;
        ASSERT_EQ((app().Gfx.*p.skins).size(), 1u) << p.list;
        EXPECT_EQ((app().Gfx.*p.skins)[0].Target, L"b.dds") << p.list;
    }

    // Class and gender are read from both lists, whichever changed.
    FillComboBox(Studio(), kGfxClassList, {L"a", L"b", L"c", L"d"}, 2);
    Choose(kGfxGenderList, {L"m", L"w"}, 1);
    EXPECT_EQ(app().Gfx.Race, 2);
    EXPECT_TRUE(app().Gfx.Female);
    EXPECT_EQ(app().Gfx.Base, GfxClassFolder(app().MapRoot, 2, true) + L"\\assassin.gr2");

    // A motion list row past the motions is ignored.
    app().GfxMotions.clear();
    const std::wstring animation = app().Gfx.Animation;
    // With GfxMotions empty, row 0 has no motion, and the animation stays.
    Choose(959, {L"stale"}, 0);
    EXPECT_EQ(app().Gfx.Animation, animation);

    for (int i = 0; i < 2; ++i) app().GfxFigures.push_back(std::make_unique<GfxActor>());
    // 976 sets SelectedGfxFigure from the row, and -1 for no row. 978 removes the selected figure
    // and resets the selection to -1.
    Choose(976, {L"one", L"two"}, 1);
    EXPECT_EQ(app().SelectedGfxFigure, 1);
    Choose(976, {L"one", L"two"}, -1);
    EXPECT_EQ(app().SelectedGfxFigure, -1);
    Command(978);  // nothing selected: nothing removed
    EXPECT_EQ(app().GfxFigures.size(), 2u);
    app().SelectedGfxFigure = 0;
    Command(978);
    EXPECT_EQ(app().GfxFigures.size(), 1u);
    EXPECT_EQ(app().SelectedGfxFigure, -1);
}

TEST_F(GfxStudioCommands, APresetIsSavedAndLoadedThroughTheAnimationPage) {
    GfxState saved;
    saved.Race = 3;
    saved.Female = true;
    saved.Base = folder / L"pc2\\shaman\\shaman.gr2";
    saved.Armor = folder / L"pc2\\shaman\\robe.gr2";
    saved.ArmorSkins = {{L"robe.dds", L"robe_red.dds"}};
    saved.AnimationSpeed = 1.5f;
    saved.SkillGroup = 1;
    saved.WingOffset = 12.0f;
    app().GfxCharacter = std::make_unique<GfxActor>();
    app().GfxCharacter->State = saved;
    // 968 saves under the name in field 966 and reports it in the status.
    Type(966, L"Held");
    Command(968);
    EXPECT_EQ(app().StatusText, L"Preset gespeichert: Held");
    // Destroys the character and resets the set-up, so the loaded values can only come from the
    // file.
    DestroyGfxActor(app().GfxCharacter);
    app().Gfx = GfxState{};

    // An empty preset list loads nothing.
    app().GfxPresetNames.clear();
    // Even with a selection index in the list, an empty GfxPresetNames means 969 loads nothing.
    FillComboBox(Studio(), 967, {}, 0);
    Command(969);
    EXPECT_TRUE(app().Gfx.Base.empty());

    app().GfxPresetNames = ListGfxPresetNames(app().GfxPresetsFile);
    ASSERT_EQ(app().GfxPresetNames, std::vector<std::wstring>{L"Held"});
    // 969 loads the preset at the list's row from GfxPresetNames and puts its name back in field
    // 966.
    FillComboBox(Studio(), 967, app().GfxPresetNames, 0);
    Command(969);
    const GfxState& loaded = app().Gfx;
    EXPECT_EQ(loaded.Race, 3);
    EXPECT_TRUE(loaded.Female);
    EXPECT_EQ(loaded.Base, saved.Base);
    EXPECT_EQ(loaded.Armor, saved.Armor);
    ASSERT_EQ(loaded.ArmorSkins.size(), 1u);
    EXPECT_EQ(loaded.ArmorSkins[0].Target, L"robe_red.dds");
    EXPECT_EQ(loaded.AnimationSpeed, 1.5f);
    EXPECT_EQ(loaded.SkillGroup, 1);
    EXPECT_EQ(loaded.WingOffset, 12.0f);
    EXPECT_EQ(Text(966), L"Held");
}

// Speed and skill choices without a character change the set-up alone (they once wrote into a
// character that was not there); with one they change its own copy as well.
TEST_F(GfxStudioCommands, SpeedAndSkillsReachTheSetUpWithOrWithoutACharacter) {
    const struct {
        int position;
        float speed;
        const wchar_t* label;
    } speeds[] = {{10, 0.1f, L"0.10x"}, {150, 1.5f, L"1.50x"}, {200, 2.0f, L"2.00x"}};
    for (const auto& c : speeds) {
        // Speed is the position divided by 100 (10 gives 0.1, 150 gives 1.5) and the label shows
        // two decimals plus "x".
        Slide(1051, c.position, TB_ENDTRACK);
        EXPECT_FLOAT_EQ(app().Gfx.AnimationSpeed, c.speed) << c.position;
        EXPECT_EQ(Text(1052), c.label) << c.position;
    }
    EXPECT_EQ(SourceText(1052), L"");  // a language switch keeps the number
    const struct {
        int list;
        int selection;
        int GfxState::*field;
        int expected;
    } skills[] = {{1057, 1, &GfxState::SkillGroup, 1},
                  {1059, 3, &GfxState::SkillGrade, 3},
                  {1058, 6, &GfxState::MotionMode, 6},
                  {1057, -1, &GfxState::SkillGroup, 0}};
    const std::vector<std::wstring> items(7, L"item");
    for (const auto& c : skills) {
        Choose(c.list, items, c.selection);
        EXPECT_EQ(app().Gfx.*c.field, c.expected) << c.list << " " << c.selection;
    }
    EXPECT_FALSE(IsRegularFile(app().GfxPresetsFile));

    // With a character, outside capture mode: the drag changes the speed, the release stores it.
    app().CapturePath.clear();
    app().GfxCharacter = std::make_unique<GfxActor>();
    // The drag changes the character's own speed at once. Only the release writes the recent
    // preset, as "1.50".
    Slide(1051, 150, TB_THUMBTRACK);
    EXPECT_FLOAT_EQ(app().GfxCharacter->State.AnimationSpeed, 1.5f);
    EXPECT_FALSE(IsRegularFile(app().GfxPresetsFile));
    Slide(1051, 150, TB_ENDTRACK);
    EXPECT_EQ(Recent(L"AnimationSpeed"), L"1.50");
    EXPECT_FLOAT_EQ(app().Gfx.AnimationSpeed, 1.5f);

    app().Gfx.SkillGrade = 2;
    app().Gfx.MotionMode = 4;
    // Choosing a group also carries the set-up's grade 2 and mode 4 into the character's copy,
    // then stores the recent preset.
    Choose(1057, items, 1);
    const GfxState& own = app().GfxCharacter->State;
    EXPECT_EQ(own.SkillGroup, 1);
    EXPECT_EQ(own.SkillGrade, 2);
    EXPECT_EQ(own.MotionMode, 4);
    EXPECT_EQ(Recent(L"SkillGroup"), L"1");

    // The reflection sliders store the preset on release too.
    Slide(1041, 250, TB_THUMBTRACK);
    EXPECT_FLOAT_EQ(app().Gfx.ArmorSpecular, 2.5f);
    EXPECT_EQ(Text(1042), L"2.50");
    EXPECT_EQ(Recent(L"ArmorSpecular"), L"1.00");
    Slide(1041, 250, TB_ENDTRACK);
    EXPECT_EQ(Recent(L"ArmorSpecular"), L"2.50");
    Command(1048);
    EXPECT_EQ(app().Gfx.ArmorSpecular, 1.0f);
    EXPECT_EQ(Recent(L"ArmorSpecular"), L"1.00");
    DestroyGfxActor(app().GfxCharacter);
}

TEST_F(GfxStudioCommands, AttachmentSettingsAreReadFromTheirFields) {
    app().Gfx.WingOffset = 5.0f;
    const std::wstring invalid = Translate(L"Invalid wing offset.");
    // 1074 applies the offset from 1071 and the bones from 1070 and 1073. Empty, non-numeric,
    // overflowing (1e39), infinite or NaN offsets set the error status and change nothing, the
    // wing bone included. The refresh then overwrites the typed "Wing" with the kept "Bip01".
    for (const wchar_t* text : {L"", L"abc", L"1e39", L"-inf", L"nan"}) {
        app().StatusText.clear();
        Type(1071, text);
        Type(1070, L"Wing");
        Command(1074);
        EXPECT_EQ(app().StatusText, invalid) << text;
        EXPECT_EQ(app().Gfx.WingOffset, 5.0f) << text;
        EXPECT_EQ(app().Gfx.WingBone, "Bip01") << text;
        EXPECT_EQ(Text(1070), L"Bip01") << text;  // the refresh puts the kept state back
    }
    const struct {
        const wchar_t* text;
        float offset;
    } offsets[] = {{L"  2500 cm", 1000.0f}, {L"-12.5x", -12.5f}, {L"-4000", -1000.0f}};
    for (const auto& c : offsets) {
        Type(1071, c.text);
        Type(1070, L"Wing");
        Type(1073, L"");
        Command(1074);
        EXPECT_EQ(app().Gfx.WingOffset, c.offset) << c.text;
        EXPECT_EQ(app().Gfx.WingBone, "Wing");
        EXPECT_EQ(app().Gfx.ArmorShiningBone, "");
    }

    // The wings dialog: a cancel changes nothing.
    int asked = 0;
    // Returning false acts as a cancelled open dialog. Each of the three ids asks once, and a
    // cancel leaves the wings as they were.
    app().ChooseFileSeam = [&asked](bool save, std::wstring&) {
        EXPECT_FALSE(save);
        ++asked;
        return false;
    };
    app().Gfx.Wings = L"old.mse";
    for (int id : {1061, 1064, 1067}) Command(id);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(app().Gfx.Wings, L"old.mse");
}

// On a real device and an opened map: figures stand where the typed metres say, inside the
// map, and take other motions keeping their place.
class GfxStudioFigures : public StudioDriver {
protected:
    void SetUp() override {
        StudioDriver::SetUp();
        ASSERT_TRUE(app().CreateDevice());
        test::ViewMapSpec slope;
        // Ground height rises by 40 per grid step in x, so different x positions stand at
        // different heights.
        slope.height = [](int x, int) { return static_cast<std::uint16_t>(1000 + 40 * x); };
        app().MapLibrary.push_back({test::WriteViewMap(folder.Path(), L"meadow", slope), L"meadow"});
        ASSERT_TRUE(app().OpenLibraryMap(0));
        // Writes a skinned NPC body and two arm animations beside it, then builds one figure from
        // the body and wait.gr2 at x 500 turned 45°, and selects it.
        ASSERT_TRUE(test::WriteGr2(Npc(L"guard.gr2"), test::MakeSkinnedBody()));
        ASSERT_TRUE(test::WriteGr2(Npc(L"wait.gr2"), test::MakeArmAnimation(2.0f, 1.0f)));
        ASSERT_TRUE(test::WriteGr2(Npc(L"run.gr2"), test::MakeArmAnimation(1.0f, 2.0f)));
        ASSERT_NE(Open(), nullptr);
        GfxState state;
        state.Base = Npc(L"guard.gr2");
        state.Animation = Npc(L"wait.gr2");
        std::wstring error;
        std::unique_ptr<GfxActor> figure = app().BuildGfxActor(state, error);
        ASSERT_TRUE(figure);
        figure->Label = L"guard";
        figure->Position[0] = 500.0f;
        figure->Yaw = 45.0f;
        app().GfxFigures.push_back(std::move(figure));
        app().SelectedGfxFigure = 0;
    }
    void TearDown() override {
        StudioDriver::TearDown();
        // The figures are dropped before the device resources are released.
        app().GfxFigures.clear();
        app().ReleaseDeviceResources();
    }
    std::wstring Npc(const std::wstring& name) const { return folder / (L"assets\\npc\\guard\\" + name); }
    const GfxActor& Figure() const { return *h.app->GfxFigures[0]; }
};

TEST_F(GfxStudioFigures, MovesInMetresInsideTheMapOnly) {
    // Typed metres are multiplied by 100 into world units: 12.5 gives 1250 and 3 gives 300.
    // Trailing text and leading spaces are accepted. The far edge, the world size in metres, still
    // counts as inside.
    const float east = app().Document.WorldSizeX();
    const std::wstring edge = std::to_wstring(east / 100.0f);
    const wchar_t* bad = L"Ung\u00fcltige NPC-Koordinaten.";
    const wchar_t* outside = L"NPC-Koordinaten liegen au\u00dferhalb der Map.";
    const struct {
        std::wstring x, y, turn;
        const wchar_t* status;  // null: moved
        float worldX, worldY, yaw;
    } cases[] = {
        {L"12.5abc", L" 3", L"90", nullptr, 1250.0f, 300.0f, 90.0f},
        {edge, L"0", L"-30", nullptr, east, 0.0f, -30.0f},  // the edge belongs to the map
        {L"abc", L"1", L"0", bad, 0, 0, 0},
        {L"1", L"2", L"", bad, 0, 0, 0},
        {L"-0.01", L"1", L"0", outside, 0, 0, 0},
        {L"1e37", L"1", L"0", outside, 0, 0, 0},  // finite metres, infinite units
        {L"1", L"1", L"inf", outside, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const float before[3] = {Figure().Position[0], Figure().Position[1], Figure().Position[2]};
        const float yawBefore = Figure().Yaw;
        app().StatusText = L"Bereit";
        Type(980, c.x);
        Type(981, c.y);
        Type(982, c.turn);
        // 983 applies fields 980 (x), 981 (y) and 982 (turn).
        Command(983);
        if (c.status == nullptr) {
            EXPECT_EQ(Figure().Position[0], c.worldX) << c.x;
            EXPECT_EQ(Figure().Position[2], c.worldY) << c.x;
            // Position[2] holds the typed y, and Position[1] is set to the ground height there.
            EXPECT_EQ(Figure().Position[1], app().GroundHeightAt(c.worldX, c.worldY)) << c.x;
            EXPECT_EQ(Figure().Yaw, c.yaw) << c.x;
            EXPECT_EQ(app().StatusText, L"Bereit") << c.x;
        } else {
            EXPECT_EQ(app().StatusText, c.status) << c.x;
            EXPECT_EQ(Figure().Position[0], before[0]) << c.x;
            EXPECT_EQ(Figure().Position[2], before[2]) << c.x;
            EXPECT_EQ(Figure().Yaw, yawBefore) << c.x;
        }
        // Every outcome is mirrored in status field 990.
        EXPECT_EQ(Text(990), app().StatusText) << c.x;
    }
    // Confirms that the two moves really landed at different heights on the slope.
    EXPECT_NE(app().GroundHeightAt(1250.0f, 300.0f), app().GroundHeightAt(east, 0.0f));
}

TEST_F(GfxStudioFigures, AnotherMotionKeepsThePlaceAndAFailedOneTheFigure) {
    // 977 picks from GfxFigureMotions by row. run.gr2 holds a motion, guard.gr2 is the body and
    // holds none.
    app().GfxFigureMotions = {Npc(L"run.gr2"), Npc(L"guard.gr2")};  // the body has no motion
    FillComboBox(Studio(), 976, {L"guard"}, 0);
    Choose(977, {L"run", L"guard"}, 0);
    EXPECT_EQ(Figure().State.Animation, Npc(L"run.gr2"));
    EXPECT_EQ(Figure().Label, L"guard");
    EXPECT_EQ(Figure().Position[0], 500.0f);
    EXPECT_EQ(Figure().Yaw, 45.0f);

    const GfxActor* kept = &Figure();
    // The failed change keeps the same actor object and its old animation, and reports why.
    Choose(977, {L"run", L"guard"}, 1);
    EXPECT_EQ(&Figure(), kept);
    EXPECT_EQ(Figure().State.Animation, Npc(L"run.gr2"));
    EXPECT_EQ(app().StatusText, L"GR2 enth\u00e4lt keine passende Animation oder das Basismodell kein Skelett.");

    // Without a selected figure the motion list does nothing.
    app().SelectedGfxFigure = -1;
    // With no figure selected the choice is ignored.
    Choose(977, {L"run", L"guard"}, 0);
    EXPECT_EQ(&Figure(), kept);
}

TEST_F(GfxStudioFigures, FocusPreviewTurnsGfxModeOnAndHandsTheKeysToTheMap) {
    app().GfxMode = false;
    app().LibraryTab = 1;
    app().SearchText = L"tree";
    app().SearchActive = true;
    // The focus command turns GFX mode on, ends the search, resets the library tab and checks 940.
    // Without a character, 1053 stays unchecked.
    Command(kGfxFocusPreview);
    EXPECT_TRUE(app().GfxMode);
    EXPECT_FALSE(app().SearchActive);
    EXPECT_EQ(app().LibraryTab, 0);
    EXPECT_EQ(app().SearchText, L"");
    EXPECT_TRUE(Checked(940));
    EXPECT_FALSE(Checked(1053));  // no character: the controls stay off

    // The controls box: wanted, but refused without complete class resources.
    app().GfxControlsWanted = false;
    CheckDlgButton(Studio(), 1053, BST_CHECKED);
    // Checking 1053 records the wish, but without complete class resources the controls stay off.
    // The refusal is shown in the status and in field 990.
    Command(1053);
    EXPECT_TRUE(app().GfxControlsWanted);
    EXPECT_FALSE(app().GfxCharacterControls);
    EXPECT_EQ(app().StatusText, Translate(L"Controls require complete pc / pc2 character and motion resources."));
    EXPECT_EQ(Text(990), app().StatusText);
}

}  // namespace
}  // namespace qor
