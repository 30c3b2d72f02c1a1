// The GFX studio's refresh: the state shown by every kind of control, the enabled rules, the
// selected figure's fields, and the presets file and motion folders read again only after they
// changed.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/TextHelpers.h"
#include "core/Translation.h"
#include "editor/gfx/GfxControls.h"
#include "editor/gfx/GfxStudioRefresh.h"
#include "tests/editor/gfx/GfxStudioFixture.h"

namespace qor {
namespace {

using GfxStudioRefresh = test::GfxStudioTest;

// Reads at most 511 characters of a control's text.
std::wstring Text(HWND studio, int id) {
    wchar_t text[512] = {};
    GetDlgItemTextW(studio, id, text, 512);
    return text;
}

// Copies each combo box entry into a 512-character buffer, so it assumes entries shorter than
// that.
std::vector<std::wstring> Items(HWND studio, int id) {
    std::vector<std::wstring> items;
    const LRESULT count = SendDlgItemMessageW(studio, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[512] = {};
        SendDlgItemMessageW(studio, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

// CB_ERR (−1) when nothing is selected.
LRESULT Selected(HWND studio, int id) { return SendDlgItemMessageW(studio, id, CB_GETCURSEL, 0, 0); }
bool Enabled(HWND studio, int id) { return IsWindowEnabled(GetDlgItem(studio, id)) != FALSE; }

// Creates the missing folders and an empty file. CREATE_ALWAYS also truncates an existing file,
// which renews its write time.
void Touch(const std::wstring& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// Writes one key, only so that the section exists in the INI file; the section name is what the
// presets list reads.
void WriteSection(const std::wstring& file, const wchar_t* section) {
    WritePrivateProfileStringW(section, L"Race", L"0", file.c_str());
}

TEST_F(GfxStudioRefresh, EveryControlShowsTheStateAndTheRulesEnableThem) {
    ASSERT_NE(Open(), nullptr);
    // Does not exist on disk; only the folder part is used.
    const std::wstring base = folder / L"assets\\pc\\warrior\\warrior.gr2";
    GfxState& s = app().Gfx;
    s.Race = 3;
    s.Female = true;
    s.Base = base;
    // Sliders show strength × 100. 4.5 is clamped to 3.0, giving position 300 and the label
    // "3.00". 0.125 gives 12.5, which rounds to position 13.
    s.ArmorSpecular = 4.5f;     // shown clamped
    s.WeaponSpecular = 0.125f;  // 12.5 rounds away from zero
    // The speed slider is clamped at 2.0 (position 200), while the label still shows the unclamped
    // "5.00x".
    s.AnimationSpeed = 5.0f;    // the slider stops at 2, the label keeps the value
    s.Bone = "equip_left";
    s.Armor = folder / L"assets\\pc\\warrior\\b.gr2";
    s.ArmorSkins = {{L"x\\a.dds", L"x\\b.dds"}};
    s.Hair = folder / L"assets\\pc\\warrior\\hair.gr2";
    s.HairSkins = {{L"h.dds", L"h2.dds"}};
    s.Weapon = L"C:\\items\\sword.gr2";
    s.Wings = L"C:\\fx\\wings.mse";
    s.Animation = folder / L"assets\\pc\\warrior\\general\\wait.gr2";
    s.SkillGroup = 1;
    s.SkillGrade = 2;
    s.MotionMode = 3;
    s.WingOffset = 1.5f;
    app().GfxMode = true;
    app().GfxPaused = true;
    app().GreenScreen = false;
    // The current armour is found across separators; a hair with other skins is not the current.
    app().GfxArmorParts = {{L"1 \u00b7 a.gr2", folder / L"assets\\pc\\warrior\\a.gr2", {}},
                           {L"2 \u00b7 b.gr2", folder / L"assets/pc//warrior/b.gr2", {{L"x/a.dds", L"x//b.dds"}}}};
    // Armour part 2 matches despite "/" versus "//" separators, in both its path and its skins.
    // The hair part has the same path as the current hair but different skins, so the hair combo
    // stays on its placeholder, entry 0.
    app().GfxHairParts = {{L"hair.gr2", s.Hair, {{L"h.dds", L"other.dds"}}}};
    // Motions are listed relative to the character's folder and duplicates are kept. The selection
    // takes the last equal entry, index 2.
    app().GfxMotions = {s.Animation, folder / L"assets\\pc\\warrior\\run.gr2", s.Animation};
    app().NpcCatalogue = {{L"101 \u00b7 Wolf", L"w.gr2", L"npc"}};
    WriteSection(app().GfxPresetsFile, L"Preset:A");
    // Only "Preset:" sections are listed, with the prefix removed, giving A and B; "Other" is left
    // out.
    WriteSection(app().GfxPresetsFile, L"Other");
    WriteSection(app().GfxPresetsFile, L"Preset:B");
    // The test sets many values and refreshes once, then checks every kind of control. Texts are
    // compared through Translate so they match under the fixture's language.
    app().RefreshGfxStudio();
    const HWND w = Studio();
    EXPECT_FALSE(app().FillingControls);

    EXPECT_EQ(SendDlgItemMessageW(w, 1041, TBM_GETPOS, 0, 0), 300);
    EXPECT_EQ(Text(w, 1042), L"3.00");
    EXPECT_EQ(SendDlgItemMessageW(w, 1044, TBM_GETPOS, 0, 0), 13);
    EXPECT_EQ(SendDlgItemMessageW(w, 1051, TBM_GETPOS, 0, 0), 200);
    EXPECT_EQ(Text(w, 1052), L"5.00x");
    EXPECT_EQ(Selected(w, 950), 3);
    EXPECT_EQ(Selected(w, 951), 1);
    EXPECT_EQ(IsDlgButtonChecked(w, 940), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(w, 941), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(w, 943), BST_CHECKED);
    EXPECT_EQ(Text(w, 965), L"equip_left");
    EXPECT_EQ(Items(w, 953), (std::vector<std::wstring>{Translate(L"MSM-R\u00fcstung ausw\u00e4hlen..."),
                                                         L"1 \u00b7 a.gr2", L"2 \u00b7 b.gr2"}));
    EXPECT_EQ(Selected(w, 953), 2);
    EXPECT_EQ(Selected(w, 955), 0);
    EXPECT_EQ(Items(w, 959), (std::vector<std::wstring>{L"general\\wait.gr2", L"run.gr2", L"general\\wait.gr2"}));
    EXPECT_EQ(Selected(w, 959), 2);  // the last equal entry
    EXPECT_EQ(Items(w, 967), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(Selected(w, 967), 0);
    EXPECT_EQ(Items(w, 974), (std::vector<std::wstring>{L"101 \u00b7 Wolf"}));
    EXPECT_TRUE(Items(w, 977).empty());
    EXPECT_EQ(Selected(w, 1057), 1);
    EXPECT_EQ(Selected(w, 1058), 3);
    EXPECT_EQ(Selected(w, 1059), 2);
    EXPECT_EQ(Items(w, 1059).size(), 4u);
    // The wing offset is shown with six decimals.
    EXPECT_EQ(Text(w, 1071), L"1.500000");
    EXPECT_EQ(Text(w, 1054), Translate(L"Controls require complete pc / pc2 character and motion resources."));
    // No skill file exists here: every line says so.
    EXPECT_EQ(Text(w, 1080), L"1: " + std::wstring(AnsiToWideWithFallback(GfxSkillName(3, 1, 0))) + L" \u2014 " +
                                 Translate(L"Missing"));

    // Slot buttons: the file's name, its full path as tooltip, the remove tooltip.
    EXPECT_EQ(Text(w, 957), L"sword.gr2");
    EXPECT_EQ(Text(w, 956), L"hair.gr2");
    EXPECT_EQ(Text(w, 1064), Translate(L"Browse file..."));
    EXPECT_EQ(Layout().tooltipTexts[957], L"C:\\items\\sword.gr2");
    // Tooltip texts are keyed by control id. The remove button's tip joins the translated "remove"
    // word with the slot's name.
    EXPECT_EQ(Layout().tooltipTexts[961], Translate(L"Entfernen") + L": " + Translate(L"Armor / costume"));

    const struct {
        int id;
        bool enabled;
    } rules[] = {
        {961, true},  {962, true},  {963, true},   {1062, true}, {1065, false}, {1068, false},
        {968, false},  // no character
        {969, true},  {975, false},  // a catalogue, but no map
        {977, false}, {980, false}, {983, false}, {1053, false},
    };
    for (const auto& rule : rules) EXPECT_EQ(Enabled(w, rule.id), rule.enabled) << rule.id;

    // Emptied state and lists: placeholders only, the NPC button follows the open map.
    app().Gfx = GfxState();
    app().GfxArmorParts.clear();
    app().GfxPresetsFile = folder / L"none.ini";
    app().Document.folderPath = folder.Path();
    app().RefreshGfxStudio();
    EXPECT_EQ(Items(w, 953).size(), 1u);
    EXPECT_EQ(Selected(w, 953), 0);
    EXPECT_TRUE(Items(w, 967).empty());
    EXPECT_FALSE(Enabled(w, 969));
    EXPECT_FALSE(Enabled(w, 961));
    EXPECT_FALSE(Enabled(w, 1062));
    EXPECT_TRUE(Enabled(w, 975));
    EXPECT_EQ(Text(w, 957), Translate(L"Browse file..."));
}

TEST_F(GfxStudioRefresh, TheSelectedFigureShowsItsMotionsPlaceAndTurn) {
    ASSERT_NE(Open(), nullptr);
    // A figure's motions are the .gr2 files under its model's folder, subfolders included. The
    // model wolf.gr2 itself is not listed, and entries are relative and sorted.
    const std::wstring npc = folder / L"assets\\npc\\wolf";
    Touch(npc + L"\\wolf.gr2");
    Touch(npc + L"\\wait.gr2");
    Touch(npc + L"\\sub\\run.gr2");
    auto figure = std::make_unique<GfxActor>();
    figure->Label = L"101 \u00b7 Wolf";
    figure->State.Base = npc + L"\\wolf.gr2";
    figure->State.Animation = npc + L"/wait.gr2";
    figure->Position[0] = 250.0f;
    figure->Position[2] = -1250.0f;
    figure->Yaw = 90.0f;
    app().GfxFigures.push_back(std::move(figure));
    app().SelectedGfxFigure = 0;
    app().RefreshGfxStudio();
    const HWND w = Studio();
    EXPECT_EQ(Items(w, 976), std::vector<std::wstring>{L"101 \u00b7 Wolf"});
    EXPECT_EQ(Selected(w, 976), 0);
    EXPECT_EQ(Items(w, 977), (std::vector<std::wstring>{L"sub\\run.gr2", L"wait.gr2"}));
    EXPECT_EQ(Selected(w, 977), 0);
    for (int id = 977; id <= 983; ++id) EXPECT_TRUE(Enabled(w, id)) << id;

    // The motion paths are worked out here. The Animation "/wait.gr2" then matches the backslash
    // entry at index 1. Positions are shown divided by 100 (250 → 2.5, −1250 → −12.5), and the yaw
    // is shown as is.
    app().ShowSelectedGfxFigure();
    EXPECT_EQ(app().GfxFigureMotions, (std::vector<std::wstring>{npc + L"\\sub\\run.gr2", npc + L"\\wait.gr2"}));
    EXPECT_EQ(Selected(w, 977), 1);
    EXPECT_EQ(Text(w, 980), L"2.500000");
    EXPECT_EQ(Text(w, 981), L"-12.500000");
    EXPECT_EQ(Text(w, 982), L"90.000000");
    EXPECT_FALSE(app().FillingControls);

    // Without a selection the list empties but the motions stay.
    app().SelectedGfxFigure = -1;
    app().RefreshGfxStudio();
    EXPECT_TRUE(Items(w, 977).empty());
    EXPECT_FALSE(Enabled(w, 979));
    EXPECT_EQ(app().GfxFigureMotions.size(), 2u);
}

TEST_F(GfxStudioRefresh, FilesAreReadAgainOnlyAfterTheyChanged) {
    ASSERT_NE(Open(), nullptr);
    const std::wstring npc = folder / L"assets\\npc\\wolf";
    Touch(npc + L"\\wolf.gr2");
    Touch(npc + L"\\sub\\wait.gr2");
    auto figure = std::make_unique<GfxActor>();
    figure->State.Base = npc + L"\\wolf.gr2";
    app().GfxFigures.push_back(std::move(figure));
    app().SelectedGfxFigure = 0;
    WriteSection(app().GfxPresetsFile, L"Preset:A");
    GfxRefreshCache& cache = app().GfxRefreshFiles;

    // The counters after the first refresh are the baseline. A second refresh and
    // ShowSelectedGfxFigure with nothing changed must neither re-read the presets nor walk the
    // folders again.
    app().RefreshGfxStudio();
    const int reads = cache.presets.reads;
    const int walks = cache.figureMotions.walks;
    app().RefreshGfxStudio();
    app().ShowSelectedGfxFigure();
    EXPECT_EQ(cache.presets.reads, reads);
    EXPECT_EQ(cache.figureMotions.walks, walks);
    EXPECT_EQ(Items(Studio(), 967), std::vector<std::wstring>{L"A"});
    EXPECT_EQ(Items(Studio(), 977), std::vector<std::wstring>{L"sub\\wait.gr2"});

    // Another instance saves a preset; a motion appears in a subfolder, then a new subfolder.
    WriteSection(app().GfxPresetsFile, L"Preset:B");
    // The file goes into the existing "sub" folder, yet one new walk follows, along with one new
    // read of the rewritten presets file.
    Touch(npc + L"\\sub\\run.gr2");
    app().RefreshGfxStudio();
    EXPECT_EQ(cache.presets.reads, reads + 1);
    EXPECT_EQ(cache.figureMotions.walks, walks + 1);
    EXPECT_EQ(Items(Studio(), 967), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(Items(Studio(), 977), (std::vector<std::wstring>{L"sub\\run.gr2", L"sub\\wait.gr2"}));
    Touch(npc + L"\\more\\walk.gr2");
    app().RefreshGfxStudio();
    EXPECT_EQ(Items(Studio(), 977).size(), 3u);

    // Another presets file is read even when its stamp matches by chance.
    app().GfxPresetsFile = folder / L"missing.ini";
    app().RefreshGfxStudio();
    EXPECT_TRUE(app().GfxPresetNames.empty());
    EXPECT_FALSE(Enabled(Studio(), 969));
}

// Strength is clamped to 0..3 and speed to 0.1..2. NaN and infinity become 0 for strength and 1
// for speed. In-range values come back unchanged, so exact equality holds.
TEST(GfxStudioValues, StrengthsAndSpeedsAreClampedAndNonFiniteOnesReplaced) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float in, strength, speed;
    } cases[] = {
        {nan, 0.0f, 1.0f}, {inf, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.1f},
        {4.5f, 3.0f, 2.0f}, {1.25f, 1.25f, 1.25f}, {0.05f, 0.05f, 0.1f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClampSpecularStrength(c.in), c.strength) << c.in;
        EXPECT_EQ(ClampAnimationSpeed(c.in), c.speed) << c.in;
    }
}

TEST(GfxPathRules, CompareAsPathsAndShowMotionsRelative) {
    // Backslash, slash and doubled separators compare equal, but case matters.
    EXPECT_TRUE(SameGfxPath(L"C:\\a\\b.gr2", L"C:/a//b.gr2"));
    EXPECT_FALSE(SameGfxPath(L"C:\\a\\b.gr2", L"C:\\A\\b.gr2"));
    EXPECT_TRUE(SameGfxSkins({{L"a/x.dds", L"b.dds"}}, {{L"a\\x.dds", L"b.dds"}}));
    // Skins compare pair by pair, and lists of different length differ.
    EXPECT_FALSE(SameGfxSkins({{L"a.dds", L"b.dds"}}, {{L"a.dds", L"b.dds"}, {L"c.dds", L"d.dds"}}));
    EXPECT_EQ(GfxPathRelativeTo(L"C:\\pc\\warrior\\general\\wait.gr2", L"C:\\pc\\warrior"), L"general\\wait.gr2");
    // A sibling folder is reached with "..", while a different drive gives an empty string.
    EXPECT_EQ(GfxPathRelativeTo(L"C:\\pc\\sura\\wait.gr2", L"C:\\pc\\warrior"), L"..\\sura\\wait.gr2");
    EXPECT_EQ(GfxPathRelativeTo(L"D:\\wait.gr2", L"C:\\pc"), L"");
    // The last matching index is returned, and 0 when nothing matches.
    EXPECT_EQ(LastGfxPathIndex({L"a", L"b", L"a"}, L"a"), 2);
    EXPECT_EQ(LastGfxPathIndex({L"a"}, L"z"), 0);
}

}  // namespace
}  // namespace qor
