// The GFX studio window: its controls and places, the pages and their clamping, the attachment
// options, what the opening starts with and where it looks for the NPC list.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/TextHelpers.h"
#include "editor/gfx/GfxActor.h"
#include "editor/gfx/GfxControls.h"
#include "editor/gfx/GfxPresets.h"
#include "editor/gfx/GfxStudioWindow.h"
#include "tests/editor/gfx/GfxStudioFixture.h"

namespace qor {
namespace {

using test::GfxStudioTest;
using test::TempFolder;

using GfxStudioWindow = GfxStudioTest;

// Reads the window's class name into a zero-filled 64-character buffer, so a failed GetClassNameW
// gives an empty string and a longer name is cut to 63 characters.
std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// EnumThreadWindows callback: adds one to the int that data points at for each window of class
// RevizerGFX, and returns TRUE so that every window of the thread is visited.
BOOL CALLBACK CountStudio(HWND window, LPARAM data) {
    if (ClassOf(window) == L"RevizerGFX") ++*reinterpret_cast<int*>(data);
    return TRUE;
}

// EnumThreadWindows visits only the thread's non-child windows, so controls inside the studio
// never add to the count.
int StudioWindows() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountStudio, reinterpret_cast<LPARAM>(&count));
    return count;
}

// GetPropW returns null for a property that was never set, so an absent property reads as 0 here,
// the same as one set to 0.
INT_PTR Property(HWND window, const wchar_t* name) { return reinterpret_cast<INT_PTR>(GetPropW(window, name)); }

// The race, sex and bone set before Open are what the opening is expected to put into the combo
// boxes and the bone field checked further down.
TEST_F(GfxStudioWindow, CaptureModeBuildsTheHiddenStudioOnceWithEveryControlInPlace) {
    app().ClientRoot = folder / L"client";
    app().Gfx.Race = 2;
    app().Gfx.Female = true;
    app().Gfx.Bone = "equip_left";
    const HWND window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(ClassOf(window), L"RevizerGFX");
    EXPECT_FALSE(app().FillingControls);

    // Each row gives a control id, its window class, its source text and the rectangle that Place
    // must report.
    const struct {
        int id;
        const wchar_t* className;
        const wchar_t* text;  // the source text; null: not checked
        RECT place;
    } controls[] = {
        {940, L"Button", L"GFX mode", {16, 12, 140, 42}},
        {943, L"Button", L"Pause animation", {514, 12, 644, 42}},
        {1004, L"Button", L"Equipment", {228, 54, 434, 86}},
        {1003, L"Button", L"Specular", {440, 94, 646, 126}},
        {1093, L"Static", nullptr, {8, 134, 644, 648}},
        {990, L"Static", nullptr, {16, 650, 398, 694}},  // shows the status text of the opening
        {992, L"Button", L"\u00dcbernehmen", {416, 420, 636, 450}},
        {967, L"ComboBox", nullptr, {24, 412, 400, 0}},
        {1019, L"Static", L"POSITION X / Y (Spielkoordinaten) \u00b7 DREHUNG \u00b0", {24, 466, 636, 487}},
        {1044, L"msctls_trackbar32", nullptr, {24, 340, 552, 376}},
        // slot cards with their titles, buttons and lists
        {1131, L"Static", nullptr, {24, 220, 324, 352}},
        {1010, L"Static", L"Armor / costume", {60, 230, 312, 254}},
        {954, L"Button", L"Browse file...", {36, 304, 268, 334}},  // the refresh names the empty slot
        {953, L"ComboBox", nullptr, {36, 264, 312, 0}},
        {1136, L"Static", nullptr, {336, 468, 636, 560}},
        {1066, L"Static", L"Armor shining", {372, 478, 624, 502}},
        {1068, L"Button", L"Entfernen", {588, 512, 624, 542}},
        {1130, L"Button", L"Show attachment options", {24, 574, 636, 604}},
        {1074, L"Button", L"\u00dcbernehmen", {448, 732, 636, 762}},
        {1058, L"ComboBox", nullptr, {24, 488, 636, 0}},
        {1085, L"Static", nullptr, {336, 614, 636, 638}},
    };
    for (const auto& c : controls) {
        // ASSERT stops the test at the first missing control, so the class and place checks never
        // run on a null handle.
        ASSERT_NE(Item(c.id), nullptr) << c.id;
        EXPECT_EQ(ClassOf(Item(c.id)), c.className) << c.id;
        if (c.text != nullptr) {
            EXPECT_EQ(SourceText(c.id), c.text) << c.id;
        }
        const RECT place = Place(c.id);
        EXPECT_EQ(place.left, c.place.left) << c.id;
        EXPECT_EQ(place.top, c.place.top) << c.id;
        EXPECT_EQ(place.right, c.place.right) << c.id;
        if (c.place.bottom != 0) {  // a list's field height is its own
            EXPECT_EQ(place.bottom, c.place.bottom) << c.id;
        }
    }

    // Icons: none on the switches, the table's kinds, icon-only remove buttons, card markers.
    EXPECT_EQ(Property(Item(941), L"QorButtonIcon"), 1);
    EXPECT_EQ(Property(Item(1002), L"QorButtonIcon"), 21);
    EXPECT_EQ(Property(Item(1053), L"QorButtonIcon"), 15);
    EXPECT_EQ(Property(Item(958), L"QorButtonIcon"), 0);  // the kit's default for the id
    EXPECT_EQ(Property(Item(1062), L"DivozeIconOnly"), 1);
    // A value of 0 passes whether DivozeIconOnly is set to 0 or not set at all, because Property
    // maps a missing property to 0.
    EXPECT_EQ(Property(Item(1061), L"DivozeIconOnly"), 0);
    EXPECT_EQ(Property(Item(1134), L"DivozeDecoration"), 1);
    // The card title must carry the exact font handle that GfxTitleFont returns, not just an
    // equal-looking font.
    EXPECT_EQ(SendMessageW(Item(1010), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(GfxTitleFont()));

    // The state the opening fills in.
    EXPECT_EQ(SendMessageW(Item(950), CB_GETCOUNT, 0, 0), 4);
    // The expected selections follow the set-up above: index 2 in combo 950 for Race 2, and index
    // 1 in combo 951 for Female true.
    EXPECT_EQ(SendMessageW(Item(950), CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(Item(951), CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageW(Item(1041), TBM_GETRANGEMAX, 0, 0), 300);
    EXPECT_EQ(SendMessageW(Item(1051), TBM_GETRANGEMIN, 0, 0), 10);
    // The buffer is shared by both reads; GetDlgItemTextW ends each result with a NUL, so the
    // second read fully replaces the first.
    wchar_t text[260] = {};
    GetDlgItemTextW(window, 993, text, 260);
    EXPECT_EQ(std::wstring(text), folder / L"client");
    GetDlgItemTextW(window, 965, text, 260);
    EXPECT_EQ(std::wstring(text), AnsiToWideWithFallback(app().Gfx.Bone));  // after the class base set-up
    EXPECT_TRUE(app().GfxControlsWanted);
    // The status static must mirror app().StatusText as it stands after the opening.
    EXPECT_EQ(SourceText(990), app().StatusText);

    // Opening again only brings the studio forward.
    Open();
    // The second Open must reuse the stored handle, and the thread-wide count shows that no second
    // RevizerGFX window was created.
    EXPECT_EQ(Studio(), window);
    EXPECT_EQ(StudioWindows(), 1);
}

// The requested page is clamped into 0..5: a request of -3 gives page 0 and a request of 9 gives
// page 5, as the first and last rows show.
TEST_F(GfxStudioWindow, PagesShowTheirOwnControlsAndClampTheRequest) {
    Open();
    ASSERT_NE(Studio(), nullptr);
    const struct {
        int request;
        int page;
        std::vector<int> shown;
        std::vector<int> hidden;
        const wchar_t* title;
    } pages[] = {
        {-3, 0, {950, 994, 1093}, {959, 1131, 1051, 1040}, L"Character setup"},
        {1, 1, {959, 970, 1015}, {950, 1016, 1130}, L"Animation & presets"},
        {2, 2, {974, 983, 1019}, {1048, 1052}, L"NPC preview"},
        {3, 3, {1041, 1048, 1049}, {983, 1136}, L"Specular"},
        // the frame panel and the attachment options stay hidden on the Equipment page
        {4, 4, {1131, 1136, 954, 1068, 1130, 1075, 953}, {1093, 965, 1076, 1074, 1050}, L"Equipment & effects"},
        {9, 5, {1051, 1085, 1100, 1086, 1093}, {1131, 953, 1070}, L"Playback & skills"},
    };
    for (const auto& p : pages) {
        app().ShowGfxStudioPage(p.request);
        EXPECT_EQ(app().GfxStudio.page, p.page) << p.request;
        // The page buttons are ids 1000 to 1005, and only 1000 + page is checked; for a request of
        // 9, only 1005 is checked.
        for (int button = 0; button < 6; ++button) EXPECT_EQ(Checked(1000 + button), button == p.page) << p.request;
        // These header and footer controls stay visible on every page.
        for (int id : {940, 943, 1000, 1005, 1091, 1092, 990, 1090}) EXPECT_TRUE(Shown(id)) << p.request << " " << id;
        for (int id : p.shown) EXPECT_TRUE(Shown(id)) << p.request << " " << id;
        for (int id : p.hidden) EXPECT_FALSE(Shown(id)) << p.request << " " << id;
        // Control 1091 carries the title of the current page.
        EXPECT_EQ(SourceText(1091), p.title) << p.request;
    }

    // A page button shows its page; the page outlives the window, the attachment flag does not.
    Command(1002);
    EXPECT_EQ(app().GfxStudio.page, 2);
    app().GfxStudio.attachmentOptions = true;
    // Closing clears the stored handle, but GfxStudio.page keeps 2; attachmentOptions was set true
    // before closing to show that reopening resets it.
    SendMessageW(Studio(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Studio(), nullptr);
    app().ShowGfxStudioPage(4);  // nothing while closed
    EXPECT_EQ(app().GfxStudio.page, 2);
    Open();
    EXPECT_FALSE(app().GfxStudio.attachmentOptions);
    // Reopening restores page 2, so its button is checked and control 974 of the NPC preview page
    // is shown.
    EXPECT_TRUE(Checked(1002));
    EXPECT_TRUE(Shown(974));
}

TEST_F(GfxStudioWindow, AttachmentOptionsMoveTheFooterAndLengthenTheContent) {
    Open();
    ASSERT_NE(Studio(), nullptr);
    Command(1130);  // from any page: the Equipment page with its options
    EXPECT_EQ(app().GfxStudio.page, 4);
    EXPECT_TRUE(app().GfxStudio.attachmentOptions);
    for (int id : {965, 964, 1020, 1069, 1070, 1071, 1072, 1073, 1074, 1076}) EXPECT_TRUE(Shown(id)) << id;
    EXPECT_EQ(SourceText(1130), L"Hide attachment options");
    // With the options shown, the status and the content height both grow by 162: the status top
    // goes from 650 to 812 and the height from 700 to 862. Control 1075 moves by 160, from 612 to
    // 772.
    EXPECT_EQ(Place(1075).top, 772);
    EXPECT_EQ(Place(990).top, 812);
    EXPECT_EQ(Place(1090).top, 816);
    EXPECT_EQ(Place(1090).right, 644);
    EXPECT_EQ(Layout().contentHeight, 862);

    // Another page keeps the flag but not the options.
    Command(1003);
    EXPECT_TRUE(app().GfxStudio.attachmentOptions);
    EXPECT_FALSE(Shown(965));
    EXPECT_EQ(Place(990).top, 650);
    EXPECT_EQ(Layout().contentHeight, 700);

    // A second press of 1130 turns the options off but stays on page 4, and the footer returns to
    // 612.
    Command(1130);
    EXPECT_FALSE(app().GfxStudio.attachmentOptions);
    EXPECT_EQ(app().GfxStudio.page, 4);
    EXPECT_FALSE(Shown(1076));
    EXPECT_EQ(SourceText(1130), L"Show attachment options");
    EXPECT_EQ(Place(1075).top, 612);
}

// What the opening sets up when no character exists yet: the recently used preset when its
// base model exists, else the class's own base character; an existing character stays.
TEST_F(GfxStudioWindow, OpeningStartsFromTheRecentPresetOrTheClassBase) {
    // The model file only needs to exist for the preset's base to count; its contents are never
    // read here.
    const std::wstring model = folder / L"models\\custom.gr2";
    ASSERT_TRUE(test::WriteFileBytes(model, "not a model"));
    // This is the path expected when the opening falls back to the class's own base character.
    const std::wstring classBase = GfxClassFolder(app().MapRoot, 0, false) + L"\\warrior.gr2";
    const struct {
        const wchar_t* name;
        std::wstring presetBase;  // empty: no presets file
        bool character;
        std::wstring base;  // expected
        int race;
    } cases[] = {
        {L"preset", model, false, model, 2},
        {L"missing base model", folder / L"models\\gone.gr2", false, classBase, 0},
        {L"no presets file", L"", false, classBase, 0},
        {L"character exists", model, true, L"", 0},
    };
    for (const auto& c : cases) {
        // The presets file is deleted before every case, so no preset from an earlier case leaks
        // in; the "no presets file" row then opens with no file at all.
        DeleteFileW(app().GfxPresetsFile.c_str());
        if (!c.presetBase.empty()) {
            GfxState preset;
            preset.Base = c.presetBase;
            preset.Race = 2;
            // The preset has Race 2, so an expected race of 2 shows the whole preset was taken. In
            // the "missing base model" row the race stays 0, which shows the preset is ignored
            // entirely when its base file is absent.
            ASSERT_TRUE(WriteGfxPresetSection(app().GfxPresetsFile, L"Preset:Zuletzt verwendet", preset));
        }
        // Gfx is reset for each case. In the "character exists" row, an existing actor leaves Base
        // empty and Race 0, so the opening did not touch the state.
        app().Gfx = GfxState{};
        if (c.character) app().GfxCharacter = std::make_unique<GfxActor>();
        Open();
        EXPECT_EQ(app().Gfx.Base, c.base) << c.name;
        EXPECT_EQ(app().Gfx.Race, c.race) << c.name;
        DestroyGfxActor(app().GfxCharacter);
        DestroyWindow(Studio());
        // The stored handle is cleared after DestroyWindow, so the next Open builds a new studio
        // instead of bringing a dead handle forward.
        app().GfxStudio.window = nullptr;
    }
}

TEST(GfxStudioPlacement, CentredOnTheOwnerInsideTheWorkArea) {
    const struct {
        const wchar_t* name;
        RECT work, owner, expected;
    } cases[] = {
        {L"centred", {0, 0, 1920, 1040}, {100, 50, 1556, 989}, {488, 149, 1168, 889}},
        {L"odd sum rounds toward zero", {-2000, 0, 1920, 1040}, {-1001, 0, 0, 101}, {-840, 0, -160, 740}},
        {L"owner past the right edge", {0, 0, 1920, 1040}, {1800, 0, 2600, 900}, {1240, 80, 1920, 820}},
        {L"owner above the work area", {0, 40, 1920, 1080}, {0, -900, 800, -100}, {60, 40, 740, 780}},
        {L"small work area: shrunk to it", {10, 20, 610, 520}, {0, 0, 1456, 939}, {10, 20, 610, 520}},
    };
    for (const auto& c : cases) {
        // In the first row the owner's centre is (100+1556)/2 = 828 and (50+989)/2 = 519, and the
        // studio is 680 by 740, so its left is 828-340 = 488 and its top is 519-370 = 149. Integer
        // division truncates -1001/2 to -500. A studio past the right edge is shifted back to end
        // at 1920. A studio above the work area is moved down to top 40. A work area smaller than
        // the studio becomes the studio's whole rectangle.
        const RECT place = PlaceGfxStudio(c.work, c.owner);
        EXPECT_EQ(place.left, c.expected.left) << c.name;
        EXPECT_EQ(place.top, c.expected.top) << c.name;
        EXPECT_EQ(place.right, c.expected.right) << c.name;
        EXPECT_EQ(place.bottom, c.expected.bottom) << c.name;
    }
}

// The folders are tried in the order client root, asset root, program folder. A directory named
// npclist.txt does not count, and when no file is found the result is an empty string.
TEST(GfxStudioNpcList, TheFirstRegularFileOfClientRootAssetRootAndProgramFolderIsRead) {
    TempFolder folder;
    const std::wstring client = folder / L"client", assets = folder / L"assets", program = folder / L"program";
    const auto list = [](const std::wstring& dir) { return dir + L"\\npclist.txt"; };
    const struct {
        const wchar_t* name;
        std::wstring clientRoot;
        std::vector<std::wstring> files;  // npclist.txt files made
        std::wstring expected;
    } cases[] = {
        {L"all three", client, {client, assets, program}, list(client)},
        {L"empty client root setting", L"", {assets, program}, list(assets)},
        {L"client root without a list", client, {program}, list(program)},
        {L"a folder is no list", client, {assets}, list(assets)},
        {L"none", client, {}, L""},
    };
    for (const auto& c : cases) {
        // Each case rebuilds the whole tree, so no file from an earlier case remains.
        std::filesystem::remove_all(std::filesystem::path(folder.Path()));
        for (const std::wstring& dir : {client, assets, program}) std::filesystem::create_directories(dir);
        // The client's list path starts out as a directory. The "a folder is no list" row keeps it
        // that way and expects the asset root's file instead.
        std::filesystem::create_directories(list(client));  // a folder by that name
        for (const std::wstring& dir : c.files) {
            // This removes the empty directory made above so a real file can be written in its
            // place; where nothing exists yet, remove simply returns false.
            std::filesystem::remove(list(dir));
            ASSERT_TRUE(test::WriteFileBytes(list(dir), "101\tguard\n"));
        }
        EXPECT_EQ(FindNpcListFile(c.clientRoot, assets, program), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace qor
