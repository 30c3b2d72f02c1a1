// The GFX studio's control tables and their creation: the always-visible controls, the six
// pages, the slot cards of the Equipment page and the page membership lists.
//
// Sections: kinds and rows | tables | page texts and lists | creation | combo boxes.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "editor/gfx/GfxStudioPages.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>

#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/gfx/GfxStudioLayout.h"
#include "editor/ui/ThemedControls.h"

namespace qor {

namespace {

// ---- kinds and rows ----

enum class Kind { Push, Check, Radio, Label, Edit, List, Slider };

// The icon column: the kit's default for the id, or a kind (0 = no icon).
constexpr int kIconById = -1;
// CreateRow hands every icon value except kIconById to SetGfxButtonIcon, so kNoIcon is sent as an
// explicit 0 and does not leave the kit's choice in place.
constexpr int kNoIcon = 0;

// One control to create: CreateRow turns its kind into a window class and a style and places it at
// x, y with width by height.
struct Row {
    int id;
    Kind kind;
    const wchar_t* text;
    int x, y, width, height;  // a list's height is that of its dropped list
    // Left at kIconById, CreateRow sets no icon, and the button keeps the kit's default for its id
    // (see ShownIconKind).
    int icon = kIconById;
};

// ---- tables ----

const Row kAlwaysVisible[] = {
    // Widths by the longest translation of each label.
    {940, Kind::Check, L"GFX mode", 16, 12, 124, 30, kNoIcon},
    {941, Kind::Check, L"Green screen", 150, 12, 144, 30, kNoIcon},
    {942, Kind::Check, L"Show character", 304, 12, 200, 30, kNoIcon},
    {943, Kind::Check, L"Pause animation", 514, 12, 130, 30, kNoIcon},
    // Page button i of this order lies at x = 16 + 212 (i mod 3), y = 54 + 40 (i div 3).
    {1000, Kind::Radio, L"Charakter", 16, 54, 206, 32, 15},
    {1004, Kind::Radio, L"Equipment", 228, 54, 206, 32, 16},
    {1001, Kind::Radio, L"Animation / Presets", 440, 54, 206, 32, 17},
    {1005, Kind::Radio, L"Playback", 16, 94, 206, 32, 21},
    {1002, Kind::Radio, L"NPCs / Monster", 228, 94, 206, 32, 20},
    {1003, Kind::Radio, L"Specular", 440, 94, 206, 32, 19},
    {kGfxPageTitle, Kind::Label, L"", 24, 146, 612, 24},
    {kGfxPageHint, Kind::Label, L"", 24, 174, 612, 40},
    {kGfxStatusLine, Kind::Label, L"Rechtsdrag: drehen \u00b7 Rad: zoomen \u00b7 Mitte: verschieben", 16, 650, 382, 44},
    {kGfxFocusPreview, Kind::Push, L"Focus preview", 408, 654, 236, 32, 12},
};

// Page 0. The buttons at y 290 can sit under lists of height 180 and 100 because a list's height
// is that of its dropped list; the closed box takes far less.
const Row kCharacterPage[] = {
    {1098, Kind::Label, L"Class", 24, 220, 300, 20},
    {1099, Kind::Label, L"Gender", 336, 220, 300, 20},
    {kGfxClassList, Kind::List, L"", 24, 246, 300, 180},
    {kGfxGenderList, Kind::List, L"", 336, 246, 300, 100},
    {952, Kind::Push, L"MSM-Datei laden", 24, 290, 300, 30},
    {958, Kind::Push, L"Basis-Char \u00b7 GR2", 336, 290, 300, 30},
    {1094, Kind::Label, L"Client resources", 24, 350, 612, 22},
    {kGfxClientRootField, Kind::Edit, L"", 24, 378, 376, 28},
    {991, Kind::Push, L"Ordner w\u00e4hlen", 416, 378, 220, 30},
    {994, Kind::Label, L"npclist.txt & MSM: Client-root.\nGR2 und Texturen: Asset-Ordner.", 24, 420, 376, 48},
    {992, Kind::Push, L"\u00dcbernehmen", 416, 420, 220, 30, 23},
};

// Page 1; its ids 959..970 and labels 1013..1015 are the ones GfxPageControls lists for page 1.
const Row kAnimationPage[] = {
    {1013, Kind::Label, L"ANIMATION", 24, 220, 612, 20},
    {959, Kind::List, L"", 24, 246, 376, 260},
    {960, Kind::Push, L"Animation \u00b7 GR2", 416, 246, 220, 30},
    {1014, Kind::Label, L"PRESET-NAME \u00b7 Charakter & Ausr\u00fcstung", 24, 302, 612, 20},
    {966, Kind::Edit, L"Mein Charakter", 24, 328, 376, 28},
    {968, Kind::Push, L"Preset speichern", 416, 328, 220, 30},
    {1015, Kind::Label, L"GESPEICHERTE PRESETS", 24, 386, 612, 20},
    {967, Kind::List, L"", 24, 412, 376, 190},
    {969, Kind::Push, L"Preset laden", 416, 412, 220, 30},
    {970, Kind::Push, L"PNG-Screenshot \u00b7 ohne UI", 24, 476, 612, 32, 25},
};

// Page 2. RefreshGfxStudio and ShowSelectedGfxFigure enable ids 977 to 983 as one range, so any
// control given an id in between follows the selected figure too.
const Row kNpcPage[] = {
    {1016, Kind::Label, L"NPC-KATALOG \u00b7 npclist.txt", 24, 220, 376, 22},
    {973, Kind::Push, L"Liste laden", 416, 214, 220, 30},
    {974, Kind::List, L"", 24, 248, 376, 270},
    {975, Kind::Push, L"NPC hinzuf\u00fcgen", 416, 248, 220, 30},
    {1017, Kind::Label, L"LOKALE FIGUREN \u00b7 nicht in der Map gespeichert", 24, 302, 612, 22},
    {976, Kind::List, L"", 24, 328, 376, 200},
    {978, Kind::Push, L"Entfernen", 416, 328, 220, 30},
    {1018, Kind::Label, L"ANIMATION DER AUSGEW\u00c4HLTEN FIGUR", 24, 384, 612, 20},
    {977, Kind::List, L"", 24, 410, 376, 250},
    {979, Kind::Push, L"NPC-Animation", 416, 410, 220, 30},
    {1019, Kind::Label, L"POSITION X / Y (Spielkoordinaten) \u00b7 DREHUNG \u00b0", 24, 466, 612, 21},
    {980, Kind::Edit, L"0", 24, 492, 116, 28},
    {981, Kind::Edit, L"0", 152, 492, 116, 28},
    {982, Kind::Edit, L"0", 280, 492, 116, 28},
    {983, Kind::Push, L"Figur bewegen", 416, 492, 220, 30},
};

// Page 3, listed as the whole range 1040..1049 in GfxPageControls. Sliders 1041 and 1044 get the
// range 0..300 at creation; with SetSlider's factor of 100 in the refresh, that spans strengths
// 0.00 to 3.00.
const Row kSpecularPage[] = {
    {1040, Kind::Label, L"Armor reflections", 24, 220, 612, 22},
    {1041, Kind::Slider, L"", 24, 248, 528, 36},
    {1042, Kind::Label, L"1.00", 568, 254, 68, 24},
    {1043, Kind::Label, L"Weapon reflections", 24, 312, 612, 22},
    {1044, Kind::Slider, L"", 24, 340, 528, 36},
    {1045, Kind::Label, L"1.00", 568, 346, 68, 24},
    {1049, Kind::Label, L"Strength (0 = off)", 24, 390, 612, 22},
    {1046, Kind::Label, L"Preview only. GR2, DDS and MSM files are not changed.", 24, 428, 612, 38},
    {1047, Kind::Label, L"Specular settings are saved with GFX presets.", 24, 478, 612, 28},
    {1048, Kind::Push, L"Reset reflections", 24, 534, 300, 30, 24},
};

// The Equipment page's lists inside cards 0 and 1, and the weapon bone fields.
const Row kEquipmentFirstShare[] = {
    {953, Kind::List, L"", 36, 264, 276, 260},
    {955, Kind::List, L"", 348, 264, 276, 240},
    {1020, Kind::Label, L"Waffen-Bone", 24, 640, 300, 20},
    {kGfxWeaponBoneField, Kind::Edit, L"", 24, 666, 156, 28},
    {964, Kind::Push, L"\u00dcbernehmen", 188, 666, 136, 30, 23},
};

// The attachment options besides the weapon bone, and the note below the cards.
const Row kEquipmentSecondShare[] = {
    {1076, Kind::Label, L"Advanced attachment settings", 24, 612, 612, 20},
    {1069, Kind::Label, L"Wing bone / offset", 336, 640, 300, 20},
    {1070, Kind::Edit, L"Bip01", 336, 666, 204, 28},
    {1071, Kind::Edit, L"0", 548, 666, 88, 28},
    {1072, Kind::Label, L"Armor effect bone", 24, 706, 408, 20},
    {1073, Kind::Edit, L"Bip01", 24, 732, 408, 28},
    {1074, Kind::Push, L"\u00dcbernehmen", 448, 732, 188, 30, 23},
    {kGfxEquipmentNote, Kind::Label,
     L"GR2: models. MSE: shining and wing effects. Drag files into the map viewport.", 24, 612, 612, 34},
};

// Created only by LayoutGfxSlotCards, after the slot cards, and by neither creation function.
const Row kAttachmentToggle[] = {
    {kGfxAttachmentToggle, Kind::Push, L"Show attachment options", 24, 574, 612, 30, 13},
};

// Page 5. RefreshGfxPlayback fills its lists with kOwnWidth, so their dropped lists keep the
// widths given here; CreateGfxEquipmentAndPlaybackControls adds the six skill lines from y 562 on.
const Row kPlaybackPage[] = {
    {1050, Kind::Label, L"Animation speed", 24, 220, 612, 22},
    {1051, Kind::Slider, L"", 24, 248, 528, 36},
    {1052, Kind::Label, L"1.00x", 568, 254, 68, 24},
    {1053, Kind::Check, L"Character controls", 24, 302, 612, 30, 14},
    {1054, Kind::Label, L"WASD: move. Space: attack. 1-6: skills. No target required.", 24, 344, 612, 32},
    {1055, Kind::Label, L"Skill group", 24, 392, 300, 22},
    {1086, Kind::Label, L"Skill grade", 336, 392, 300, 22},
    {1057, Kind::List, L"", 24, 416, 300, 100},
    {1059, Kind::List, L"", 336, 416, 300, 160},
    {1056, Kind::Label, L"Weapon motion folder", 24, 464, 612, 22},
    {1058, Kind::List, L"", 24, 488, 612, 220},
    {1100, Kind::Label, L"Available skills", 24, 536, 612, 22},
};

// The six slot cards of the Equipment page. Card c lies at x 24 (c even) or 336 (c odd) and
// y 220, 364 or 468 by row; cards 0 and 1 are taller, for their lists.
struct SlotCard {
    int slot;
    // Id of the STATIC window that LayoutGfxSlotCards creates behind the card's controls.
    int cardId;
    int titleId;
    const wchar_t* title;
    int chooseId;
    int removeId;
    // Handed to GfxSlotCardProc as its subclass data.
    int icon;
};
// The order gives the card index c used by CardRect and CardRows. The choose and remove ids match
// kEquipmentSlots in GfxStudioRefresh.cpp entry for entry, so both tables must change together.
const SlotCard kSlotCards[] = {
    {1, 1131, 1010, L"Armor / costume", 954, 961, 16}, {2, 1132, 1011, L"Hair", 956, 962, 15},
    {3, 1133, 1012, L"Weapon", 957, 963, 29},          {5, 1134, 1060, L"Wings", 1061, 1062, 30},
    {6, 1135, 1063, L"Weapon shining", 1064, 1065, 18}, {7, 1136, 1066, L"Armor shining", 1067, 1068, 19},
};
// Shared by all cards; the rows of CardRows end 12 px inside this width.
constexpr int kCardWidth = 300;

// Card must be 0..5, since kRowTops has three rows. Example: card 3 is odd, so x = 336; row 3 / 2
// = 1 gives y = 364, and the rect is {336, 364, 636, 456}. Card 0 is {24, 220, 324, 352}.
RECT CardRect(std::size_t card) {
    static constexpr int kRowTops[] = {220, 364, 468};
    const int x = card % 2 == 0 ? 24 : 336;
    const int y = kRowTops[card / 2];
    return RECT{x, y, x + kCardWidth, y + (card < 2 ? 132 : 92)};
}

// Offset of a card's buttons below its top.
int CardButtonTop(std::size_t card) { return card < 2 ? 84 : 44; }

// The title, choose and remove rows of a card, at their places in the card.
std::array<Row, 3> CardRows(std::size_t card) {
    // The title spans x + 36 to x + 288, the choose button x + 12 to x + 244 and the remove button
    // x + 252 to x + 288. For card 0 both buttons stand at y 220 + 84 = 304.
    const SlotCard& c = kSlotCards[card];
    const RECT r = CardRect(card);
    const int b = r.top + CardButtonTop(card);
    return {Row{c.titleId, Kind::Label, c.title, r.left + 36, r.top + 10, 252, 24},
            Row{c.chooseId, Kind::Push, L"Choose file", r.left + 12, b, 232, 30, 1},
            Row{c.removeId, Kind::Push, L"Entfernen", r.left + 252, b, 36, 30, 3}};
}

// ---- page texts and lists ----

struct PageText {
    const wchar_t* title;
    const wchar_t* hint;
};
// Indexed by page number. The same number is the page button id minus kGfxFirstPageButton (1000
// Character through 1005 Playback) and the index into GfxPageControls, although the buttons are
// placed in another order on screen.
const PageText kPageTexts[kGfxPageCount] = {
    {L"Character setup", L"Choose a class or load a custom character. Client resources are optional."},
    {L"Animation & presets", L"Choose a motion, save your equipment as a preset, or capture a clean screenshot."},
    {L"NPC preview", L"Preview NPCs locally. These figures are not written to the map."},
    {L"Specular", L"Adjust armor and weapon reflections. Skin stays unchanged."},
    {L"Equipment & effects", L"Add models and effects. Hover over a file button to see its full path."},
    {L"Playback & skills", L"Adjust playback, character controls and skill previews."},
};

// Copies the braced ids into a vector, in the order given.
std::vector<int> Ids(std::initializer_list<int> ids) { return std::vector<int>(ids); }

// Appends first..last inclusive and nothing when first exceeds last; AddRange(l[5], 1080, 1085)
// adds six ids.
void AddRange(std::vector<int>& ids, int first, int last) {
    for (int id = first; id <= last; ++id) ids.push_back(id);
}

// ---- creation ----

void CreateRow(HWND studio, const Row& row) {
    // BUTTON with style 0 is the default. A Label changes only the class, so labels become STATIC
    // windows with style 0.
    const wchar_t* className = L"BUTTON";
    DWORD style = 0;
    switch (row.kind) {
        case Kind::Push:
            style = BS_PUSHBUTTON;
            break;
        case Kind::Check:
            style = BS_AUTOCHECKBOX;
            break;
        case Kind::Radio:
            style = BS_AUTORADIOBUTTON;
            break;
        case Kind::Label:
            className = L"STATIC";
            break;
        case Kind::Edit:
            className = L"EDIT";
            style = ES_AUTOHSCROLL;
            break;
        case Kind::List:
            className = L"COMBOBOX";
            // A drop-down list with no edit field and no CBS_SORT, so the items from FillComboBox
            // keep their order.
            style = CBS_DROPDOWNLIST | WS_VSCROLL;
            break;
        case Kind::Slider:
            className = TRACKBAR_CLASSW;
            style = TBS_NOTICKS;
            break;
    }
    // An edit's first text is a suggestion in the user's language; what the user types is never translated.
    const std::wstring text = row.kind == Kind::Edit ? TranslateExact(row.text) : std::wstring(row.text);
    const HWND control =
        CreateThemedControl(studio, className, text.c_str(), row.id, row.x, row.y, row.width, row.height, style);
    // kIconById skips the call and leaves the kit's default in place; any other value, kNoIcon
    // included, is set. A failed creation also skips it.
    if (control != nullptr && row.icon != kIconById) SetGfxButtonIcon(control, row.icon);
}

// N is deduced from the array, so each table is walked whole.
template <std::size_t N>
void CreateRows(HWND studio, const Row (&rows)[N]) {
    for (const Row& row : rows) CreateRow(studio, row);
}

// Inclusive card range; the two creation functions split it as 0..2 and 3..5.
void CreateCardRows(HWND studio, std::size_t first, std::size_t last) {
    for (std::size_t card = first; card <= last; ++card) {
        for (const Row& row : CardRows(card)) CreateRow(studio, row);
    }
}

// Applies a row's rect again to the existing control found by its id, leaving its z-order and
// activation alone.
void MoveControl(HWND studio, const Row& row) {
    SetWindowPos(GetDlgItem(studio, row.id), nullptr, row.x, row.y, row.width, row.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// MAKELPARAM packs the minimum into the low word and the maximum into the high word. The page size
// is the step for Page Up, Page Down and a click in the channel. The slider is addressed by id, so
// it must already exist.
void SetSliderRange(HWND studio, int id, int minimum, int maximum, int page) {
    SendDlgItemMessageW(studio, id, TBM_SETRANGE, TRUE, MAKELPARAM(minimum, maximum));
    SendDlgItemMessageW(studio, id, TBM_SETPAGESIZE, 0, page);
}

// LayoutGfxSlotCards compares this value with BS_PUSHBUTTON + 1, that is 1 for a push button; a
// button without the property reads 0.
int ButtonKindOf(HWND button) {
    return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(button, L"QorButtonKind")));
}

// The icon a themed button shows: its own property, else the kit's default for its id.
int ShownIconKind(HWND button) {
    // A stored value v means icon v - 1, so 0 can mark none set. A stored 4 shows icon 3, the
    // remove buttons' icon; with no property, the id decides.
    const INT_PTR property = reinterpret_cast<INT_PTR>(GetPropW(button, kButtonIconProperty));
    return property != 0 ? static_cast<int>(property) - 1 : ThemedIconForControlId(GetDlgCtrlID(button));
}

}  // namespace

// page must be 0..kGfxPageCount - 1, since it indexes kPageTexts directly.
const wchar_t* GfxPageTitle(int page) { return kPageTexts[page].title; }
const wchar_t* GfxPageHint(int page) { return kPageTexts[page].hint; }

// list must be 0..kGfxAttachmentOptions. The lists are built on the first call as a function-local
// static, which is initialised thread-safely, and are returned by reference for the program's
// lifetime.
const std::vector<int>& GfxPageControls(int list) {
    static const std::array<std::vector<int>, kGfxPageCount + 1> lists = [] {
        std::array<std::vector<int>, kGfxPageCount + 1> l;
        l[0] = Ids({950, 951, 952, 958, 991, 992, 993, 994, 1094, 1098, 1099});
        l[1] = Ids({959, 960, 966, 968, 967, 969, 970, 1013, 1014, 1015});
        l[2] = Ids({973, 974, 975, 976, 978, 977, 979, 980, 981, 982, 983, 1016, 1017, 1018, 1019});
        // Page 3 is the whole range 1040..1049, labels included.
        AddRange(l[3], 1040, 1049);
        l[4] = Ids({953, 954, 961, 955, 956, 962, 957, 963, 965, 964, 1010, 1011, 1012, 1020});
        // 1060..1076 brings in the wing and shining slots, the attachment fields and the note
        // 1075.
        AddRange(l[4], 1060, 1076);
        l[4].push_back(kGfxAttachmentToggle);
        // The six card windows that LayoutGfxSlotCards creates.
        AddRange(l[4], 1131, 1136);
        AddRange(l[5], 1050, 1059);
        // From kGfxFirstSkillLine on, for kGfxSkillLineCount = 6 lines.
        AddRange(l[5], 1080, 1085);
        l[5].push_back(1086);
        l[5].push_back(1100);
        // A subset of list 4: the weapon, wing and armor effect bone fields with their labels,
        // their apply buttons and the heading 1076.
        l[kGfxAttachmentOptions] = Ids({965, 964, 1020, 1069, 1070, 1071, 1072, 1073, 1074, 1076});
        return l;
    }();
    return lists[static_cast<std::size_t>(list)];
}

void CreateGfxStudioControls(HWND studio) {
    // The frame spans y 134..648, from just above the page title to just above the status line at
    // 650. It goes to the bottom of the z-order so that the page controls over it stay visible.
    const HWND frame = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 8, 134, 636, 514,
                                       studio, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGfxFramePanel)),
                                       GetModuleHandleW(nullptr), nullptr);
    if (frame != nullptr) {
        SetWindowSubclass(frame, GfxStudioFrameProc, 1, 0);
        SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    CreateRows(studio, kAlwaysVisible);
    CreateRows(studio, kCharacterPage);
    CreateRows(studio, kAnimationPage);
    CreateRows(studio, kNpcPage);
    CreateRows(studio, kSpecularPage);
    // Only cards 0..2 here; cards 3..5 come with the second creation function.
    CreateCardRows(studio, 0, 2);
    CreateRows(studio, kEquipmentFirstShare);
    // The ranges are set after CreateRows because the sliders are found by id. With SetSlider's
    // factor of 100, 0..300 gives strengths 0.00..3.00 in steps of 0.25 per page.
    SetSliderRange(studio, 1041, 0, 300, 25);
    SetSliderRange(studio, 1044, 0, 300, 25);
}

void CreateGfxEquipmentAndPlaybackControls(HWND studio) {
    CreateRows(studio, kPlaybackPage);
    for (int k = 0; k < kGfxSkillLineCount; ++k) {
        CreateRow(studio,
                  Row{kGfxFirstSkillLine + k, Kind::Label, L"", 24 + 312 * (k % 2), 562 + 26 * (k / 2), 300, 24});
    }
    // With SetSlider's factor of 100, 10..200 is 0.10x..2.00x, 0.10 per page.
    SetSliderRange(studio, 1051, 10, 200, 10);
    CreateCardRows(studio, 3, 5);
    CreateRows(studio, kEquipmentSecondShare);
}

// Both creation functions must run first, because this moves the controls of all six cards by id
// and sets their icons. Each call creates six new card windows.
void LayoutGfxSlotCards(HWND studio) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    for (std::size_t card = 0; card < std::size(kSlotCards); ++card) {
        const SlotCard& c = kSlotCards[card];
        const std::array<Row, 3> rows = CardRows(card);
        SetDlgItemTextTranslated(studio, c.titleId, c.title);
        const RECT r = CardRect(card);
        // The rect comes from CardRect, so the window lies exactly behind the title and buttons
        // that CardRows places.
        const HWND cardWindow = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r.left,
                                                r.top, r.right - r.left, r.bottom - r.top, studio,
                                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.cardId)), instance,
                                                nullptr);
        if (cardWindow != nullptr) {
            SetPropW(cardWindow, kDecorationProperty, reinterpret_cast<HANDLE>(1));
            SetWindowSubclass(cardWindow, GfxSlotCardProc, 1, static_cast<DWORD_PTR>(c.icon));
            // Each card goes to the bottom in turn; the title, buttons and lists created earlier
            // stay above it.
            SetWindowPos(cardWindow, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        // The rects are taken again from CardRows, the same ones used at creation.
        MoveControl(studio, rows[0]);
        const HWND title = GetDlgItem(studio, c.titleId);
        if (title != nullptr) {
            SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(GfxTitleFont()), FALSE);
            SetWindowSubclass(title, GfxSlotLabelProc, 1, 0);
        }
        MoveControl(studio, rows[1]);
        MoveControl(studio, rows[2]);
        // Icons 1 and 3 from CardRows, set again here.
        SetGfxButtonIcon(GetDlgItem(studio, c.chooseId), rows[1].icon);
        const HWND remove = GetDlgItem(studio, c.removeId);
        SetGfxButtonIcon(remove, rows[2].icon);
        // Only a remove button whose stored kind is 1 (BS_PUSHBUTTON + 1) and that shows a
        // non-zero icon is marked icon-only; these buttons are 36 px wide.
        if (remove != nullptr && ButtonKindOf(remove) == BS_PUSHBUTTON + 1 && ShownIconKind(remove) != 0) {
            SetPropW(remove, kIconOnlyProperty, reinterpret_cast<HANDLE>(1));
        }
    }
    // The armor and hair lists inside cards 0 and 1, moved again after the cards are built.
    MoveControl(studio, kEquipmentFirstShare[0]);
    MoveControl(studio, kEquipmentFirstShare[1]);
    CreateRows(studio, kAttachmentToggle);
    // Sent to the bottom last and in this order, the frame lies under the six cards and the focus
    // button lies under the frame, so the cards stay visible inside the frame.
    for (int id : {kGfxFramePanel, kGfxFocusPreview}) {
        SetWindowPos(GetDlgItem(studio, id), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// ---- combo boxes ----

void FillComboBox(HWND dialog, int controlId, const std::vector<std::wstring>& texts, int selection,
                  int droppedWidth) {
    // A missing control is skipped without any message.
    const HWND combo = GetDlgItem(dialog, controlId);
    if (combo == nullptr) return;
    // Clears the box before adding, so each call replaces its items; the box has no sort style, so
    // the items appear in the order of texts.
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const std::wstring& text : texts) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Any selection outside 0..size-1 becomes -1, which means no selection. With 4 texts, both 4
    // and -1 clear it, and an empty list always ends with none selected.
    const bool valid = selection >= 0 && static_cast<std::size_t>(selection) < texts.size();
    SendMessageW(combo, CB_SETCURSEL, valid ? static_cast<WPARAM>(selection) : static_cast<WPARAM>(-1), 0);
    // Zero or less leaves the dropped width alone; the header's default is 560.
    if (droppedWidth > 0) SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(droppedWidth), 0);
}

}  // namespace qor
