// The GFX presets file: round trips, the clamps and fallbacks of loading, the value formats,
// preset names, the backups (the automatic one once per run) and text outside the ANSI code page.

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/EditorApp.h"
#include "editor/gfx/GfxPresets.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::FileExists;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

// Counts the files in `folder` that match the backup pattern of the presets file. When nothing
// matches, FindFirstFileW returns INVALID_HANDLE_VALUE and the count is 0 with no handle to close.
int CountBackups(const std::wstring& folder) {
    int count = 0;
    WIN32_FIND_DATAW found{};
    // The wildcard covers every suffix the clock seam can produce, so backups made by different
    // EditorApp instances in one test are all counted.
    HANDLE search = FindFirstFileW((folder + L"\\DivozeGfxPresets.ini.backup-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

// Every field compared below holds a non-default value, so a save or load that drops a key shows
// up as a mismatch. The floats 2.5, 0.25, 0.5 and -12.5 are exact in binary and survive the two-
// and six-decimal text formats unchanged. Armor and the first armour skin target carry characters
// outside the ANSI code page.
GfxState SampleState() {
    GfxState state;
    state.Race = 2;
    state.Female = true;
    state.Base = L"C:\\client\\pc2\\assassin\\assassin.gr2";
    state.Armor = L"C:\\\u0420\u0443\u0441\\\u65e5\u672c\\armor \u0141\u00f3d\u017a.gr2";  // outside the ANSI code page
    state.Hair = L"C:\\hair.gr2";
    state.Weapon = L"C:\\weapon.gr2";
    state.Animation = L"C:\\wait.gr2";
    state.Wings = L"C:\\wings.mse";
    state.WeaponShining = L"C:\\shine.mse";
    state.ArmorShining = L"C:\\armor_shine.mse";
    state.ArmorSkins = {{L"a.dds", L"\u0431.dds"}, {L"c.dds", L"d.dds"}};
    state.HairSkins = {{L"h.dds", L"i.dds"}};
    state.Bone = "equip_right_hand";
    state.ArmorSpecular = 2.5f;
    state.WeaponSpecular = 0.25f;
    state.AnimationSpeed = 0.5f;
    state.SkillGroup = 1;
    state.SkillGrade = 3;
    state.MotionMode = 4;
    state.WingBone = "Bip01 Spine1";
    state.ArmorShiningBone = "Bip01 Pelvis";
    state.WingOffset = -12.5f;
    return state;
}

// Compares field by field with exact float equality. ASSERT_EQ on each skin count stops the test
// before the index loops could read past the shorter vector.
void ExpectSameState(const GfxState& a, const GfxState& b) {
    EXPECT_EQ(a.Race, b.Race);
    EXPECT_EQ(a.Female, b.Female);
    EXPECT_EQ(a.Base, b.Base);
    EXPECT_EQ(a.Armor, b.Armor);
    EXPECT_EQ(a.Hair, b.Hair);
    EXPECT_EQ(a.Weapon, b.Weapon);
    EXPECT_EQ(a.Animation, b.Animation);
    EXPECT_EQ(a.Wings, b.Wings);
    EXPECT_EQ(a.WeaponShining, b.WeaponShining);
    EXPECT_EQ(a.ArmorShining, b.ArmorShining);
    ASSERT_EQ(a.ArmorSkins.size(), b.ArmorSkins.size());
    for (std::size_t i = 0; i < a.ArmorSkins.size(); ++i) {
        EXPECT_EQ(a.ArmorSkins[i].Source, b.ArmorSkins[i].Source);
        EXPECT_EQ(a.ArmorSkins[i].Target, b.ArmorSkins[i].Target);
    }
    ASSERT_EQ(a.HairSkins.size(), b.HairSkins.size());
    for (std::size_t i = 0; i < a.HairSkins.size(); ++i) {
        EXPECT_EQ(a.HairSkins[i].Source, b.HairSkins[i].Source);
        EXPECT_EQ(a.HairSkins[i].Target, b.HairSkins[i].Target);
    }
    EXPECT_EQ(a.Bone, b.Bone);
    EXPECT_EQ(a.ArmorSpecular, b.ArmorSpecular);
    EXPECT_EQ(a.WeaponSpecular, b.WeaponSpecular);
    EXPECT_EQ(a.AnimationSpeed, b.AnimationSpeed);
    EXPECT_EQ(a.SkillGroup, b.SkillGroup);
    EXPECT_EQ(a.SkillGrade, b.SkillGrade);
    EXPECT_EQ(a.MotionMode, b.MotionMode);
    EXPECT_EQ(a.WingBone, b.WingBone);
    EXPECT_EQ(a.ArmorShiningBone, b.ArmorShiningBone);
    EXPECT_EQ(a.WingOffset, b.WingOffset);
}

// Reads one key of one section. The tests treat an empty result as "key not written", as in the
// check on Armor further down.
std::wstring ReadKey(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    return ReadPresetValue(file, section, key);
}

// Each test gets a new EditorApp whose presets file lives in its own temporary folder. It has a
// counting clock and a playable character holding SampleState, which is the state every save
// writes.
class GfxPresetFixture : public testing::Test {
protected:
    void SetUp() override {
        app_->JobPath = L"C:\\unused.job";  // keeps the settings next to the test program untouched
        app_->GfxPresetsFile = File();
        // Each call advances tick_ and scales it by 1000000. The first call gives 1001 × 1000000,
        // the next 1002 × 1000000, so two backups in one test never get the same timestamp. The
        // backup-77 case below shows that a clock of 77 × 1000000 produces the suffix 77.
        app_->ClockSeam = [this] { return static_cast<std::int64_t>(++tick_) * 1000000; };
        app_->GfxCharacter = std::make_unique<GfxActor>();
        app_->GfxCharacter->State = SampleState();
    }
    void TearDown() override {
        // Destroys any window a test left open and clears the handle, so the next EditorApp use
        // never sees a dead window.
        if (app_->GfxStudio.window != nullptr) DestroyWindow(app_->GfxStudio.window);
        app_->GfxStudio.window = nullptr;
    }
    std::wstring File() const { return folder_ / L"DivozeGfxPresets.ini"; }
    // A stand-in studio window holding only the preset name field.
    void OpenStudioWithName(const wchar_t* name) {
        // The EDIT child with id 966 is the field an empty-name save reads the preset name from
        // (see PresetNamesFromTheStudioField). The popup parent is what gets stored as the studio
        // window.
        HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(CreateWindowExW(0, L"EDIT", name, WS_CHILD, 0, 0, 90, 20, window, reinterpret_cast<HMENU>(966),
                                  nullptr, nullptr),
                  nullptr);
        app_->GfxStudio.window = window;
    }
    // The presets name files that do not exist, so their rebuild fails, and a failed rebuild
    // puts the playable actor's set-up back: the actor is kept aside while loading.
    void LoadUnbuilt(const std::wstring& name) {
        // After the load, app_->Gfx holds what the file gave. The actor is put back so later saves
        // in the same test still find a character.
        std::unique_ptr<GfxActor> kept = std::move(app_->GfxCharacter);
        app_->LoadGfxPreset(name);
        app_->GfxCharacter = std::move(kept);
    }
    // A section written by hand, for the loader's clamps.
    GfxState LoadWritten(const std::string& lines) {
        // Rewrites the whole file with a single section "t", so no key from an earlier case can
        // leak into this one.
        EXPECT_TRUE(WriteFileBytes(File(), "[Preset:t]\r\n" + lines));
        LoadUnbuilt(L"t");
        return app_->Gfx;
    }

    TempFolder folder_;
    std::unique_ptr<EditorApp> app_ = std::make_unique<EditorApp>();
    std::uint64_t tick_ = 1000;
};

TEST_F(GfxPresetFixture, SavedPresetLoadsBackExactlyFromANewUnicodeFile) {
    // A name passed directly is saved the automatic way. The studio field is not read, and success
    // leaves StatusText as it was.
    app_->SaveGfxPreset(L"Mein \u0421\u0435\u0442");
    const std::string bytes = ReadFileBytes(File());
    ASSERT_GE(bytes.size(), 2u);
    // FF FE is the UTF-16 little-endian byte order mark, present from the file's creation.
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));  // UTF-16 from the first write on
    EXPECT_EQ(app_->StatusText, L"Bereit");                    // an automatic save reports only failures

    // Defaults first, so every compared value has to come from the file.
    app_->Gfx = GfxState();
    LoadUnbuilt(L"Mein \u0421\u0435\u0442");
    ExpectSameState(app_->Gfx, SampleState());
    EXPECT_EQ(ListGfxPresetNames(File()), std::vector<std::wstring>{L"Mein \u0421\u0435\u0442"});

    // Key formats as written.
    const wchar_t* section = L"Preset:Mein \u0421\u0435\u0442";
    EXPECT_EQ(ReadKey(File(), section, L"Female"), L"1");
    // Strengths are written with two decimals (2.5 becomes "2.50"), the wing offset with six
    // (-12.5 becomes "-12.500000") and Female as "1".
    EXPECT_EQ(ReadKey(File(), section, L"ArmorSpecular"), L"2.50");
    EXPECT_EQ(ReadKey(File(), section, L"AnimationSpeed"), L"0.50");
    EXPECT_EQ(ReadKey(File(), section, L"WingOffset"), L"-12.500000");
    // Skin pairs are stored as a count plus indexed Source/Target keys that start at 0.
    EXPECT_EQ(ReadKey(File(), section, L"ArmorSkinCount"), L"2");
    EXPECT_EQ(ReadKey(File(), section, L"HairSkinTarget0"), L"i.dds");
}

// A presets file written by hand is in the code page: the save converts it (the backup keeps
// its bytes), so that paths outside the code page load back as saved, and every line stays.
TEST_F(GfxPresetFixture, AnExistingAnsiFileIsConvertedAndKeepsItsOtherSections) {
    // A code-page file with a comment line, a foreign section and the single byte 0xFC. The test
    // expects that byte to load as U+00FC.
    const std::string handWritten =
        "; my presets\r\n[Other]\r\nx=1\r\n[Preset:t]\r\nRace=1\r\nBase=C:\\h\xfctte\\b.gr2\r\n";
    ASSERT_TRUE(WriteFileBytes(File(), handWritten));
    LoadUnbuilt(L"t");
    EXPECT_EQ(app_->Gfx.Base, L"C:\\h\u00fctte\\b.gr2");
    EXPECT_EQ(app_->Gfx.Race, 1);
    // Resets the status, so the check below sees only what this save set.
    app_->StatusText = L"Bereit";
    app_->SaveGfxPreset(L"neu");
    EXPECT_EQ(app_->StatusText, L"Bereit");  // an automatic save reports only failures
    EXPECT_EQ(ReadKey(File(), L"Other", L"x"), L"1");
    // Names come back in file order: the hand-written "t" before the appended "neu".
    EXPECT_EQ(ListGfxPresetNames(File()), (std::vector<std::wstring>{L"t", L"neu"}));
    LoadUnbuilt(L"neu");
    ExpectSameState(app_->Gfx, SampleState());
    LoadUnbuilt(L"t");
    EXPECT_EQ(app_->Gfx.Base, L"C:\\h\u00fctte\\b.gr2");
    // The converted file reads as UTF-16 text and still holds the user's leading comment line.
    EXPECT_NE(test::ReadUtf16FileText(File()).find(L"; my presets\r\n"), std::wstring::npos);

    // The backup holds the file as the user wrote it.
    WIN32_FIND_DATAW found{};
    // Only one backup exists at this point, so the first match is the copy taken before
    // conversion. cFileName is a bare name, hence the join with the folder.
    HANDLE search = FindFirstFileW((File() + L".backup-*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(ReadFileBytes(folder_ / found.cFileName), handWritten);
}

// A file that cannot be converted (held open elsewhere) never gets a look-alike path: such a
// key is left out and the save says it is incomplete.
TEST_F(GfxPresetFixture, APathTheFileCannotHoldIsNotStoredChanged) {
    ASSERT_TRUE(WriteFileBytes(File(), "[Other]\r\nx=1\r\n"));
    // A second handle keeps the file open with read and write sharing. The existing text stays in
    // the code page, so the non-ANSI Armor path and skin target have no exact form in it.
    const test::HeldFile held(File(), FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(held.Held());
    OpenStudioWithName(L"mine");
    // The empty name makes the save take "mine" from the studio field.
    app_->SaveGfxPreset(L"");
    EXPECT_EQ(app_->StatusText, L"Preset konnte nicht vollständig geschrieben werden; Backup bleibt erhalten.");
    // Base is plain ASCII and is stored. Armor and the Cyrillic skin target read back empty
    // because their keys were left out. The foreign section survives.
    EXPECT_EQ(ReadKey(File(), L"Preset:mine", L"Base"), SampleState().Base);
    EXPECT_EQ(ReadKey(File(), L"Preset:mine", L"Armor"), L"");
    EXPECT_EQ(ReadKey(File(), L"Preset:mine", L"ArmorSkinTarget0"), L"");
    EXPECT_EQ(ReadKey(File(), L"Other", L"x"), L"1");
}

// Each case loads a fresh section holding only its lines. The captureless lambdas convert to plain
// function pointers. Worked values: Race 7 and the overflowing 99999999999 both become 3, and -1
// becomes 0. MotionMode 9 becomes 6. SkillGroup 5 becomes 1 and SkillGrade -3 becomes 0.
TEST_F(GfxPresetFixture, LoadingClampsAndFallsBack) {
    struct Case {
        std::string lines;
        bool (*check)(const GfxState&);
    };
    const Case cases[] = {
        {"Race=7", [](const GfxState& s) { return s.Race == 3; }},
        {"Race=-1", [](const GfxState& s) { return s.Race == 0; }},
        {"Race=99999999999", [](const GfxState& s) { return s.Race == 3; }},
        {"Female=5", [](const GfxState& s) { return s.Female; }},
        {"MotionMode=9", [](const GfxState& s) { return s.MotionMode == 6; }},
        {"SkillGroup=5\r\nSkillGrade=-3", [](const GfxState& s) { return s.SkillGroup == 1 && s.SkillGrade == 0; }},
        // A preset written before the strength keys existed keeps both reflections off.
        {"", [](const GfxState& s) {
             // With no keys at all, speed is 1 and both reflections are 0.
             return s.AnimationSpeed == 1.0f && s.ArmorSpecular == 0.0f && s.WeaponSpecular == 0.0f;
         }},
        {"AnimationSpeed=abc", [](const GfxState& s) { return s.AnimationSpeed == 0.1f; }},
        {"AnimationSpeed=2.5", [](const GfxState& s) { return s.AnimationSpeed == 2.0f; }},
        {"AnimationSpeed=5", [](const GfxState& s) { return s.AnimationSpeed == 0.1f; }},
        {"ArmorSpecular=1,5\r\nWeaponSpecular=2.5x", [](const GfxState& s) {
             // A comma counts as the decimal point, so "1,5" loads as 1.5. Trailing text rejects a
             // strength ("2.5x" gives 0), yet WingOffset "12abc" keeps its leading 12. -1e9 clamps
             // to -1000, while 1e50, which overflows a float, falls back to 0.
             return s.ArmorSpecular == 1.5f && s.WeaponSpecular == 0.0f;
         }},
        {"WingBone=Bip01 Spine2\r\nArmorShiningBone=", [](const GfxState& s) {
             return s.WingBone == "Bip01" && s.ArmorShiningBone == "Bip01";
         }},
        {"WingOffset=abc", [](const GfxState& s) { return s.WingOffset == 0.0f; }},
        {"WingOffset=5000", [](const GfxState& s) { return s.WingOffset == 1000.0f; }},
        {"WingOffset=-1e9", [](const GfxState& s) { return s.WingOffset == -1000.0f; }},
        {"WingOffset=12abc", [](const GfxState& s) { return s.WingOffset == 12.0f; }},
        {"WingOffset=1e50", [](const GfxState& s) { return s.WingOffset == 0.0f; }},
        {"ArmorSkinCount=100", [](const GfxState& s) { return s.ArmorSkins.size() == 64u; }},
        {"ArmorSkinCount=2\r\nArmorSkinSource0=a\r\nArmorSkinTarget0=b", [](const GfxState& s) {
             // The count decides the size: 100 is capped at 64, and count 2 with only pair 0
             // written leaves pair 1 empty.
             return s.ArmorSkins.size() == 2u && s.ArmorSkins[0].Source == L"a" && s.ArmorSkins[0].Target == L"b" &&
                    s.ArmorSkins[1].Source.empty() && s.ArmorSkins[1].Target.empty();
         }},
        // A negative count means no pairs, not the most pairs.
        {"ArmorSkinCount=-3\r\nHairSkinCount=-1", [](const GfxState& s) {
             return s.ArmorSkins.empty() && s.HairSkins.empty();
         }},
    };
    // Each case gets a trailing CRLF, so its last key is terminated like the others.
    for (const Case& c : cases) EXPECT_TRUE(c.check(LoadWritten(c.lines + "\r\n"))) << c.lines;
}

TEST_F(GfxPresetFixture, AMissingSectionGivesTheDefaultsButNoWeaponBoneAndNoReflections) {
    app_->Gfx = SampleState();
    // Starts from SampleState, so a load that kept old values for a missing section would fail the
    // comparison.
    LoadUnbuilt(L"nothing");
    GfxState expected;
    expected.Bone.clear();
    expected.ArmorSpecular = 0.0f;
    expected.WeaponSpecular = 0.0f;
    ExpectSameState(app_->Gfx, expected);
}

TEST(GfxPresetValues, StrengthTextsBothWays) {
    struct Case {
        const wchar_t* text;
        float fallback;
        float expected;
    };
    const Case cases[] = {
        {L"1,5", 0.0f, 1.5f}, {L" 2 ", 0.0f, 2.0f},   {L"2.5x", 0.0f, 0.0f},  {L"3.01", 1.0f, 1.0f},
        {L"-0.5", 9.0f, 3.0f}, {L"", 0.5f, 0.5f},     {L"nan", 0.0f, 0.0f},   {L"1e1", 0.0f, 0.0f},
        {L"abc", std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseSpecularStrength(c.text, c.fallback), c.expected) << c.text;

    // Always two decimals. 5 is clamped to "3.00" and NaN is written as "0.00".
    EXPECT_EQ(FormatPresetStrength(2.0f), L"2.00");
    EXPECT_EQ(FormatPresetStrength(0.1f), L"0.10");
    EXPECT_EQ(FormatPresetStrength(5.0f), L"3.00");
    EXPECT_EQ(FormatPresetStrength(std::nanf("")), L"0.00");
}

// Brackets in the field become underscores in the section name, so "a[b]" is stored as
// "Preset:a_b_". An empty field saves nothing and leaves the status alone. `c.section + 7` skips
// the seven characters of "Preset:" to get the name the status shows.
TEST_F(GfxPresetFixture, PresetNamesFromTheStudioField) {
    struct Case {
        const wchar_t* field;
        const wchar_t* section;  // null: nothing saved
    };
    const Case cases[] = {
        {L"a[b]", L"Preset:a_b_"},
        {L"[]", L"Preset:__"},
        {L"", nullptr},
    };
    for (const Case& c : cases) {
        // Removing the file each round lets the empty-name case prove that no file was created.
        DeleteFileW(File().c_str());
        app_->StatusText = L"Bereit";
        OpenStudioWithName(c.field);
        app_->SaveGfxPreset(L"");
        DestroyWindow(app_->GfxStudio.window);
        app_->GfxStudio.window = nullptr;
        if (c.section == nullptr) {
            EXPECT_FALSE(FileExists(File()));
            EXPECT_EQ(app_->StatusText, L"Bereit");
        } else {
            EXPECT_EQ(ReadKey(File(), c.section, L"Race"), L"2") << c.section;
            EXPECT_EQ(app_->StatusText, std::wstring(L"Preset gespeichert: ") + (c.section + 7));
        }
    }
}

TEST_F(GfxPresetFixture, AutomaticSavesBackUpOncePerRunInteractiveOnesEveryTime) {
    // The first automatic save of a run sets AutoPresetBackedUp even without a file to copy. The
    // second save in the same run makes no backup, so the count stays 0.
    app_->SaveGfxPreset(kRecentGfxPreset);  // no file yet: nothing to back up, yet the run's backup is used
    EXPECT_TRUE(app_->AutoPresetBackedUp);
    app_->SaveGfxPreset(kRecentGfxPreset);
    EXPECT_EQ(CountBackups(folder_.Path()), 0);

    // A second EditorApp counts as a new run. Its first automatic save backs up the now existing
    // file once, and its second does not. It shares tick_, so its backup name differs from later
    // ones.
    auto second = std::make_unique<EditorApp>();  // a new run
    second->JobPath = app_->JobPath;
    second->GfxPresetsFile = File();
    second->ClockSeam = [this] { return static_cast<std::int64_t>(++tick_) * 1000000; };
    second->GfxCharacter = std::make_unique<GfxActor>();
    second->SaveGfxPreset(kRecentGfxPreset);
    second->SaveGfxPreset(kRecentGfxPreset);
    EXPECT_EQ(CountBackups(folder_.Path()), 1);

    // Each save through the studio field makes its own backup: 1 + 2 = 3.
    OpenStudioWithName(L"mine");
    app_->SaveGfxPreset(L"");
    app_->SaveGfxPreset(L"");
    EXPECT_EQ(CountBackups(folder_.Path()), 3);
    EXPECT_EQ(app_->StatusText, L"Preset gespeichert: mine");
}

TEST_F(GfxPresetFixture, NoSaveWithoutACharacterInCaptureModeOrWhenTheBackupFails) {
    // Without a character nothing is written and the status asks for one.
    app_->GfxCharacter.reset();
    app_->SaveGfxPreset(L"x");
    EXPECT_EQ(app_->StatusText, L"Zuerst einen gültigen Charakter laden.");
    EXPECT_FALSE(FileExists(File()));

    app_->GfxCharacter = std::make_unique<GfxActor>();
    // A non-empty CapturePath blocks both the recent-preset store and the automatic save, and the
    // run's backup flag stays unset.
    app_->CapturePath = folder_ / L"capture.png";
    app_->StoreRecentGfxPreset();
    app_->SaveGfxPreset(kRecentGfxPreset);
    EXPECT_FALSE(FileExists(File()));
    EXPECT_FALSE(app_->AutoPresetBackedUp);
    app_->CapturePath.clear();

    // A backup of the same name exists already: nothing is written.
    ASSERT_TRUE(WriteFileBytes(File(), "[Preset:a]\r\nRace=1\r\n"));
    // The clock is fixed at 77 × 1000000 and a backup with suffix 77 already exists. The store
    // then refuses, reports the failure and leaves the file byte for byte.
    app_->ClockSeam = [] { return std::int64_t{77} * 1000000; };
    ASSERT_TRUE(WriteFileBytes(File() + L".backup-77", "old"));
    app_->StoreRecentGfxPreset();
    EXPECT_EQ(app_->StatusText, L"Preset-Backup fehlgeschlagen; Datei bleibt unverändert.");
    EXPECT_EQ(ReadFileBytes(File()), "[Preset:a]\r\nRace=1\r\n");
    EXPECT_FALSE(app_->AutoPresetBackedUp);
}

// The race file is found beside the base as sura.msm, or under the client root as sura_m.msm for
// this preset without a Female key. sura_w.msm there gives no parts. BaseModelFileName "other.gr2"
// in the race data never replaces the preset's Base.
TEST_F(GfxPresetFixture, LoadingReadsRaceDataButThePresetKeepsItsBase) {
    const std::wstring base = folder_ / L"pc\\sura\\sura.gr2";
    const std::wstring armour = folder_ / L"pc\\sura\\armor.gr2";
    ASSERT_TRUE(WriteFileBytes(base, "f"));
    ASSERT_TRUE(WriteFileBytes(armour, "f"));
    ASSERT_TRUE(WriteFileBytes(folder_ / L"pc\\sura\\other.gr2", "f"));
    const std::string race = "BaseModelFileName \"other.gr2\"\r\nGroup ShapeData01\r\n{\r\nModel \"armor.gr2\"\r\n}\r\n";
    const std::string preset = "Race=1\r\nBase=" + std::string(base.begin(), base.end()) + "\r\n";
    struct Case {
        const char* what;
        std::wstring raceFile;
        std::wstring clientRoot;
        std::size_t parts;
    };
    const Case cases[] = {
        {"beside the base", folder_ / L"pc\\sura\\sura.msm", L"", 1},
        {"client root first", folder_ / L"client\\sura_m.msm", folder_ / L"client", 1},
        {"the client root's file is for the other gender", folder_ / L"client\\sura_w.msm", folder_ / L"client", 0},
    };
    for (const Case& c : cases) {
        // Removes the beside-the-base file each round, so a previous case cannot supply the parts.
        DeleteFileW((folder_ / L"pc\\sura\\sura.msm").c_str());
        ASSERT_TRUE(WriteFileBytes(c.raceFile, race));
        app_->ClientRoot = c.clientRoot;
        // Cleared first, so the size reflects this load alone.
        app_->GfxArmorParts.clear();
        EXPECT_EQ(LoadWritten(preset).Base, base) << c.what;
        EXPECT_EQ(app_->GfxArmorParts.size(), c.parts) << c.what;
        DeleteFileW(c.raceFile.c_str());
    }
}

// The motion list is the loaded preset's class folder, whatever was offered before.
TEST_F(GfxPresetFixture, LoadingRefillsTheMotionListFromThePresetsBase) {
    // The motion list is every .gr2 under the base's class folder, subfolders included, except the
    // base model itself. Sorted, that puts general\run.gr2 before wait.gr2, and for shaman it
    // leaves only attack.gr2.
    for (const wchar_t* file : {L"pc\\sura\\sura.gr2", L"pc\\sura\\wait.gr2", L"pc\\sura\\general\\run.gr2",
                                L"pc\\shaman\\shaman.gr2", L"pc\\shaman\\attack.gr2"}) {
        ASSERT_TRUE(WriteFileBytes(folder_ / file, "f"));
    }
    const auto presetOf = [&](const wchar_t* base) {
        const std::wstring path = folder_ / base;
        return "Base=" + std::string(path.begin(), path.end()) + "\r\n";
    };
    // A stale entry, which the load must replace.
    app_->GfxMotions = {L"C:\\old\\wait.gr2"};
    LoadWritten(presetOf(L"pc\\sura\\sura.gr2"));
    EXPECT_EQ(app_->GfxMotions,
              (std::vector<std::wstring>{folder_ / L"pc\\sura\\general\\run.gr2", folder_ / L"pc\\sura\\wait.gr2"}));
    LoadWritten(presetOf(L"pc\\shaman\\shaman.gr2"));
    EXPECT_EQ(app_->GfxMotions, std::vector<std::wstring>{folder_ / L"pc\\shaman\\attack.gr2"});
}

}  // namespace
}  // namespace qor
