// The language picker: the flag pictures, the owner-drawn menu items, the flag texture, and a
// choice in the menu that translates the open windows and saves the language.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/LanguagePicker.h"
#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/ui/ThemedControls.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/support/LanguageScope.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestDevice.h"

namespace qor {
namespace {

using test::FileExists;
using test::TempFolder;

// The flag colours as ARGB words with full alpha in the top byte; the same values are compared
// with PaintLanguageFlag's pixels, the flag texture's texels and, through ExpectNear, the drawn
// menu bitmap.
constexpr std::uint32_t kRed = 0xFFCE2237;
constexpr std::uint32_t kWhite = 0xFFF5F5F5;
constexpr std::uint32_t kBlue = 0xFF123783;
constexpr std::uint32_t kBlack = 0xFF171717;
constexpr std::uint32_t kGold = 0xFFFFCC22;
constexpr std::uint32_t kGreen = 0xFF087344;

using test::LanguageScope;

// Each case names a language index, a pixel column and row, and the colour expected there; the
// flag is 32 pixels wide and 640 long, so 20 rows, indexed row * 32 + column (column 16, row 10 is
// index 336).
TEST(LanguageFlags, EachFlagShowsItsColoursWhereTheyBelong) {
    const struct {
        int language;
        int column, row;
        std::uint32_t colour;
    } cases[] = {
        {0, 16, 10, kRed},  {0, 0, 0, kRed},     {0, 8, 2, kBlue},   {0, 13, 2, kWhite},   // en
        {1, 16, 2, kBlack}, {1, 16, 10, kRed},   {1, 16, 17, kGold},                       // de
        {2, 2, 2, kRed},    {2, 8, 10, kWhite},  {2, 13, 10, kRed},  {2, 20, 10, kWhite},  // tr: crescent, star
        {3, 2, 10, kBlue},  {3, 16, 10, kGold},  {3, 30, 10, kRed},                        // ro
        {4, 16, 5, kWhite}, {4, 16, 15, kRed},                                             // pl
        {5, 12, 10, kRed},  {5, 15, 10, kWhite}, {5, 16, 10, kGold}, {5, 2, 2, kGreen},    // pt
        {5, 30, 2, kRed},                                                                  //
        {6, 16, 2, kRed},   {6, 16, 10, kGold},  {6, 8, 10, kRed},   {6, 16, 18, kRed},    // es
        {7, 2, 10, kBlue},  {7, 16, 10, kWhite}, {7, 30, 10, kRed},                        // fr
    };
    for (const auto& c : cases) {
        const std::vector<std::uint32_t> flag = PaintLanguageFlag(c.language);
        // ASSERT rather than EXPECT, so a flag of the wrong size stops the test before it is
        // indexed.
        ASSERT_EQ(flag.size(), 640u);
        EXPECT_EQ(flag[static_cast<std::size_t>(c.row * 32 + c.column)], c.colour)
            << "language " << c.language << " at " << c.column << "," << c.row;
    }
    // Indexes just outside 0..7 on both sides give a flag of 640 zero pixels and an empty code,
    // not a neighbouring language.
    for (int language : {-1, 8}) {
        for (std::uint32_t pixel : PaintLanguageFlag(language)) ASSERT_EQ(pixel, 0u);
        EXPECT_EQ(LanguageCodeUpper(language), L"");
    }
    std::wstring codes;
    // The joined codes fix the index order (0 EN, 1 DE, 2 TR … 7 FR) that the cases above and the
    // menu IDs 15000 + index rely on.
    for (int language = 0; language < 8; ++language) codes += LanguageCodeUpper(language) + L" ";
    EXPECT_EQ(codes, L"EN DE TR RO PL PT ES FR ");
}

// 15000 and 15007 are the first and last language items; 15008 and 14999 lie just outside, and a
// button or another message with the same ID must be left alone. Only a handled case sets the size
// to 212 x 36 and the result to TRUE; otherwise the zeros and 77 stay.
TEST(LanguageMenuItems, OnlyTheEightMenuItemsAreMeasured) {
    const struct {
        UINT message;
        UINT type;
        UINT id;
        bool handled;
    } cases[] = {
        {WM_MEASUREITEM, ODT_MENU, 15000, true},    {WM_MEASUREITEM, ODT_MENU, 15007, true},
        {WM_MEASUREITEM, ODT_MENU, 15008, false},   {WM_MEASUREITEM, ODT_MENU, 14999, false},
        {WM_MEASUREITEM, ODT_BUTTON, 15000, false}, {WM_COMMAND, ODT_MENU, 15000, false},
    };
    for (const auto& c : cases) {
        MEASUREITEMSTRUCT item{};
        item.CtlType = c.type;
        item.itemID = c.id;
        LRESULT result = 77;
        EXPECT_EQ(HandleLanguageMenuItemDraw(c.message, 0, reinterpret_cast<LPARAM>(&item), result), c.handled) << c.id;
        EXPECT_EQ(item.itemWidth, c.handled ? 212u : 0u);
        EXPECT_EQ(item.itemHeight, c.handled ? 36u : 0u);
        EXPECT_EQ(result, c.handled ? TRUE : 77);
    }
}

// An item drawn into a 212 × 36 bitmap, as RGB values.
std::vector<COLORREF> DrawItem(UINT id, UINT state) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 212;
    // A negative height makes the DIB top-down, so row y starts at index y * 212, as the `at`
    // lambda below assumes.
    info.bmiHeader.biHeight = -36;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    item.itemID = id;
    item.itemState = state;
    item.hDC = dc;
    item.rcItem = RECT{0, 0, 212, 36};
    LRESULT result = 0;
    EXPECT_TRUE(HandleLanguageMenuItemDraw(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item), result));
    GdiFlush();
    std::vector<COLORREF> pixels(212 * 36);
    const auto* source = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Each 32-bit DIB word reads as 0x00RRGGBB; taking the bytes apart and passing them to RGB
        // rebuilds a COLORREF, which keeps red in its low byte.
        pixels[i] = RGB((source[i] >> 16) & 0xFF, (source[i] >> 8) & 0xFF, source[i] & 0xFF);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

// The ARGB colour is turned into a COLORREF the same way, and each of the three channels may
// differ by up to 2 levels; the exact checks elsewhere use EXPECT_EQ instead.
void ExpectNear(COLORREF actual, std::uint32_t argb, const char* where) {
    const COLORREF expected = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    for (int shift : {0, 8, 16}) {
        EXPECT_LE(std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)),
                  2)
            << where << ": " << std::hex << actual << " for " << expected;
    }
}

TEST(LanguageMenuItems, ItemsShowTheirStateBarAndFlag) {
    // English makes ID 15000 the current language, which is the item that shows the bar.
    LanguageScope english(L"en");
    const auto at = [](const std::vector<COLORREF>& p, int x, int y) {
        return p[static_cast<std::size_t>(y * 212 + x)];
    };

    // German, selected: the selection background, no bar, the flag's three bands at x 12..38, y 10..26.
    const std::vector<COLORREF> german = DrawItem(15001, ODS_SELECTED);
    // Opposite corners of the selected item both carry the selection background.
    EXPECT_EQ(at(german, 1, 1), RGB(0x13, 0x6F, 0x5B));
    EXPECT_EQ(at(german, 205, 34), RGB(0x13, 0x6F, 0x5B));
    ExpectNear(at(german, 25, 12), kBlack, "black band");
    ExpectNear(at(german, 25, 18), kRed, "red band");
    ExpectNear(at(german, 25, 24), kGold, "gold band");
    // Just above the flag (y 8) and just right of it (x 40) is background again, so the flag stays
    // within x 12..38 and y 10..26.
    EXPECT_EQ(at(german, 25, 8), RGB(0x13, 0x6F, 0x5B));
    EXPECT_EQ(at(german, 40, 18), RGB(0x13, 0x6F, 0x5B));

    // English, the current language, not selected: the bar on the normal background.
    const std::vector<COLORREF> current = DrawItem(15000, 0);
    // The bar covers x 1 but not x 3, which is why the scan below skips x < 3.
    EXPECT_EQ(at(current, 1, 18), RGB(0x1F, 0xCF, 0x9D));
    EXPECT_EQ(at(current, 3, 18), RGB(0x17, 0x1D, 0x26));
    ExpectNear(at(current, 25, 18), kRed, "cross");
    // The text is drawn between x 48 and 202 only.
    bool textSeen = false;
    // Outside the flag and the bar, pixels between x 48 and 201 may be text, and every other pixel
    // must be exactly the normal background; at least one text pixel must differ from it.
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 212; ++x) {
            const bool flagArea = x >= 12 && x < 38 && y >= 10 && y < 26;
            if (flagArea || x < 3) continue;
            const bool background = at(current, x, y) == RGB(0x17, 0x1D, 0x26);
            if (x >= 48 && x < 202) {
                textSeen = textSeen || !background;
            } else {
                ASSERT_TRUE(background) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(textSeen);
}

TEST(LanguageFlagTexture, IsMadeOnceAndKeptWithTheTextTextures) {
    test::TestDevice device;
    // Without a Direct3D device the texture cannot be made, so the test is skipped, not failed.
    if (device.Get() == nullptr) GTEST_SKIP() << "no Direct3D device";
    auto app = MakeQuietApp();
    app->Device = device.Get();
    // Language 2 is Turkish, so the texture is cached under the key ending in its upper-case code.
    app->DrawLanguageFlag(UiRect{10.0f, 10.0f, 36.0f, 26.0f}, 2);
    const TextTexture* entry = app->TextTextures.Find(L"@language-flag-TR");
    ASSERT_NE(entry, nullptr);
    // The 32 x 20 flag sits in a 32 x 32 texture: u is 32 / 32 = 1 and v is 20 / 32 = 0.625, and
    // rows 20..31 stay zero.
    EXPECT_EQ(entry->u, 1.0f);
    EXPECT_EQ(entry->v, 0.625f);
    D3DSURFACE_DESC desc{};
    entry->texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Height, 32u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(entry->texture->GetLevelCount(), 1u);
    D3DLOCKED_RECT locked{};
    ASSERT_TRUE(SUCCEEDED(entry->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)));
    const auto row = [&](int y) {
        // Rows are stepped by the locked pitch, not by 32 * 4, since the driver may pad each row.
        return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                      y * locked.Pitch);
    };
    EXPECT_EQ(row(0)[0], kRed);
    EXPECT_EQ(row(10)[20], kWhite);
    EXPECT_EQ(row(19)[31], kRed);
    EXPECT_EQ(row(20)[0], 0u);
    EXPECT_EQ(row(31)[31], 0u);
    entry->texture->UnlockRect(0);

    // Drawing the same flag again must reuse the cached texture, so the insertion count stays the
    // same.
    const std::uint64_t insertions = app->TextTextures.Insertions();
    app->DrawLanguageFlag(UiRect{10.0f, 10.0f, 36.0f, 26.0f}, 2);
    EXPECT_EQ(app->TextTextures.Insertions(), insertions);
    // Releasing the text textures drops the flag with them.
    app->ReleaseTextTextures();
    EXPECT_EQ(app->TextTextures.Find(L"@language-flag-TR"), nullptr);
    app->Device = nullptr;
}

// A hidden main window, a tool window with labelled controls and an effect editor with its
// length-axis list; the menu answered by the popup seam.
class LanguageSwitch : public testing::Test {
protected:
    void SetUp() override {
        // Pointing the settings at a temporary folder keeps the saved .ini out of the real
        // settings and lets the tests check whether it was written.
        app->SettingsFolder = settings.Path();
        ASSERT_NE(CreateHiddenMainWindow(*app, L"Neue Map"), nullptr);
        app->LayoutUi();

        // The button sits directly in the help window, and the nested label inside a child group,
        // so a switch must reach windows more than one level down.
        app->ToolWindows.help = CreateWindowTranslated(0, L"STATIC", L"Hilfe", WS_POPUP, 0, 0, 300, 200, nullptr,
                                                       nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(app->ToolWindows.help, nullptr);
        button = CreateThemedControl(app->ToolWindows.help, L"BUTTON", L"Neue Map", 500, 10, 10, 120, 24, 0);
        // The edit shows "Neue Map" as well; the tests expect its text to stay untranslated after
        // each switch.
        edit = CreateThemedControl(app->ToolWindows.help, L"EDIT", L"Neue Map", 501, 10, 40, 120, 24, 0);
        const HWND group = CreateWindowTranslated(0, L"STATIC", L"", WS_CHILD, 0, 70, 200, 60, app->ToolWindows.help,
                                                  reinterpret_cast<HMENU>(502), GetModuleHandleW(nullptr), nullptr);
        nested = CreateWindowTranslated(0, L"STATIC", L"Keine Karte geladen.", WS_CHILD, 0, 0, 200, 20, group,
                                        reinterpret_cast<HMENU>(503), GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(nested, nullptr);

        app->EffectEditor.window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                                   GetModuleHandleW(nullptr), nullptr);
        // The length-axis list holds three placeholder items with the second selected; a switch
        // must replace them with translated descriptions and keep the count and selection.
        axis =
            CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 200, app->EffectEditor.window,
                            reinterpret_cast<HMENU>(1425), GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(axis, nullptr);
        for (const wchar_t* item : {L"x", L"z", L"y"})
            SendMessageW(axis, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageW(axis, CB_SETCURSEL, 1, 0);

        // The seam replaces the real popup: it records where the menu was shown, collects each
        // item's ID (0 when not owner-drawn) and returns the ID whose item data equals `answer`,
        // or 0, which acts as closing the menu.
        app->PopupMenuSeam = [this](HMENU menu, POINT at) {
            shownAt = at;
            itemIds.clear();
            UINT chosen = 0;
            for (int position = 0; position < GetMenuItemCount(menu); ++position) {
                MENUITEMINFOW item{};
                item.cbSize = sizeof(item);
                item.fMask = MIIM_ID | MIIM_FTYPE | MIIM_DATA;
                GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &item);
                itemIds.push_back((item.fType & MFT_OWNERDRAW) != 0 ? item.wID : 0);
                // The item data holds the language index, so `answer` 2 picks the Turkish item
                // whatever its ID.
                if (answer >= 0 && item.dwItemData == static_cast<ULONG_PTR>(answer)) chosen = item.wID;
            }
            return chosen;
        };
    }
    void TearDown() override {
        DestroyWindow(app->EffectEditor.window);
        app->EffectEditor.window = nullptr;
    }

    std::wstring Text(HWND window) const {
        wchar_t text[256] = {};
        GetWindowTextW(window, text, 256);
        return text;
    }
    std::wstring AxisItem(int index) const {
        wchar_t text[256] = {};
        SendMessageW(axis, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        return text;
    }
    std::wstring SavedLanguage() const {
        wchar_t value[16] = {};
        // The default "none" tells a missing key or file apart from any saved code.
        GetPrivateProfileStringW(L"UI", L"Language", L"none", value, 16, (settings / L"DivozeMapEditor.ini").c_str());
        return value;
    }

    // Declared first, so it is destroyed last and English is restored only after the app and the
    // settings folder are gone.
    LanguageScope english{L"en"};
    TempFolder settings;
    std::unique_ptr<EditorApp> app = MakeQuietApp();
    HWND button = nullptr;
    HWND edit = nullptr;
    HWND nested = nullptr;
    HWND axis = nullptr;
    int answer = -1;  // the language index the seam chooses; -1 closes the menu
    POINT shownAt{};
    std::vector<UINT> itemIds;
};

TEST_F(LanguageSwitch, ChoosingTurkishTranslatesEveryOpenWindowAndBack) {
    // 2 is the Turkish index.
    answer = 2;
    // A stale entry shows that a switch empties the text-texture cache.
    app->TextTextures.Insert(L"stale", TextTexture{});
    app->ShowLanguageMenu();

    // Eight owner-drawn items in index order, 15000 + language index.
    EXPECT_EQ(itemIds, (std::vector<UINT>{15000, 15001, 15002, 15003, 15004, 15005, 15006, 15007}));
    // The menu opens at the language button's bottom-left corner, converted to screen coordinates.
    POINT expected{static_cast<LONG>(app->LanguageButtonRect.left), static_cast<LONG>(app->LanguageButtonRect.bottom)};
    ClientToScreen(app->MainWindow, &expected);
    EXPECT_EQ(shownAt.x, expected.x);
    EXPECT_EQ(shownAt.y, expected.y);

    EXPECT_STREQ(CurrentLanguageCode(), L"tr");
    EXPECT_EQ(SavedLanguage(), L"tr");
    EXPECT_EQ(app->TextTextures.Count(), 0u);
    EXPECT_EQ(Text(app->MainWindow), L"Yeni harita");
    EXPECT_EQ(Text(button), L"Yeni harita");
    EXPECT_EQ(Text(nested), L"Harita y\u00FCkl\u00FC de\u011Fil.");
    EXPECT_EQ(Text(edit), L"Neue Map");
    // The axis list keeps its three items and its selection after the retranslation.
    EXPECT_EQ(SendMessageW(axis, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(axis, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(AxisItem(0), L"Uzunluk ekseni: X \u00B7 yanal");
    EXPECT_EQ(AxisItem(1), L"Uzunluk ekseni: Z \u00B7 derinlik");

    // Choosing index 0 switches back, and the same windows return to English.
    answer = 0;
    app->ShowLanguageMenu();
    EXPECT_STREQ(CurrentLanguageCode(), L"en");
    EXPECT_EQ(SavedLanguage(), L"en");
    EXPECT_EQ(Text(app->MainWindow), L"New map");
    EXPECT_EQ(Text(button), L"New map");
    EXPECT_EQ(Text(nested), L"No map loaded.");
    EXPECT_EQ(Text(edit), L"Neue Map");
    EXPECT_EQ(AxisItem(2), L"Length axis: Y \u00B7 height (default)");
    EXPECT_EQ(SendMessageW(axis, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(LanguageSwitch, ClosingTheMenuChangesAndSavesNothing) {
    SetWindowTextW(button, L"stale");
    // -1 makes the seam return 0, as if the menu were closed without a choice.
    answer = -1;
    app->ShowLanguageMenu();
    EXPECT_EQ(Text(button), L"stale");
    EXPECT_EQ(itemIds.size(), 8u);
    EXPECT_STREQ(CurrentLanguageCode(), L"en");
    // Nothing was saved, so the settings file was never created.
    EXPECT_FALSE(FileExists(settings / L"DivozeMapEditor.ini"));
    // The main window was created with "Neue Map" under English and already shows "New map", so it
    // was translated when created.
    EXPECT_EQ(Text(app->MainWindow), L"New map");
}

// A choice equal to the current language still retranslates (the stale text is replaced) and saves
// the code.
TEST_F(LanguageSwitch, ChoosingTheCurrentLanguageStillTranslatesAndSaves) {
    SetWindowTextW(button, L"stale");
    answer = 0;
    app->ShowLanguageMenu();
    EXPECT_EQ(Text(button), L"New map");
    EXPECT_EQ(SavedLanguage(), L"en");
}

TEST_F(LanguageSwitch, TheMainWindowMeasuresTheMenuItems) {
    MEASUREITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    // 15003 is the Romanian item; the main window's own message handling must answer the
    // measurement with the same 212 x 36 size.
    item.itemID = 15003;
    EXPECT_EQ(SendMessageW(app->MainWindow, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item)), TRUE);
    EXPECT_EQ(item.itemWidth, 212u);
    EXPECT_EQ(item.itemHeight, 36u);
}

}  // namespace
}  // namespace qor
