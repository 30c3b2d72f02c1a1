/*
 * Tests the translating wrappers for creating windows, setting their text and appending menu
 * items. For every window that is not an edit control, the wrappers keep the untranslated source
 * text in a window property, so RetranslateWindow can show it again in whatever language
 * SetLanguage chooses later. Edit controls keep their text verbatim and get no source. The
 * language is shared across tests, so the fixture starts each test in English and restores English
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TranslatedWindows.h"
#include "core/Translation.h"

namespace qor {
namespace {

std::wstring WindowText(HWND window) {
    wchar_t text[256] = {};
    // Reads at most 255 characters plus the terminator, which these short labels never reach.
    GetWindowTextW(window, text, 256);
    return text;
}

const std::wstring* StoredSource(HWND window) {
    // The property holds a pointer to the stored source string, or null when the window has none.
    return static_cast<const std::wstring*>(GetPropW(window, kSourceLabelProperty));
}

std::wstring MenuText(HMENU menu, UINT position) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, position, text, 256, MF_BYPOSITION);
    return text;
}

class TranslatedWindows : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetLanguage(L"en")); }
    void TearDown() override {
        // Only top-level windows are listed, because children are destroyed along with their
        // parent.
        for (HWND window : windows_) DestroyWindow(window);
        SetLanguage(L"en");
    }

    // Hidden top-level windows, destroyed after the test.
    HWND Create(const wchar_t* className, const wchar_t* text, HWND parent = nullptr, int id = 0) {
        // A child needs WS_CHILD and receives its control id through the HMENU argument, which is
        // why id is cast to a pointer-sized integer first.
        HWND window = CreateWindowTranslated(0, className, text, parent ? WS_CHILD : WS_POPUP, 0, 0, 120, 30, parent,
                                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                             GetModuleHandleW(nullptr), nullptr);
        if (!parent && window) windows_.push_back(window);
        return window;
    }

private:
    std::vector<HWND> windows_;
};

TEST_F(TranslatedWindows, EditKeepsItsTextAndOthersAreLabelledWithTheirSource) {
    HWND edit = Create(L"edit", L"Neue Map");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(WindowText(edit), L"Neue Map");
    EXPECT_EQ(StoredSource(edit), nullptr);

    HWND button = Create(L"BUTTON", L"Neue Map");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(WindowText(button), L"New map");
    ASSERT_NE(StoredSource(button), nullptr);
    EXPECT_EQ(*StoredSource(button), L"Neue Map");

    // A null title still stores a source, the empty string, so the window is treated as a
    // translated one.
    HWND untitled = Create(L"STATIC", nullptr);
    ASSERT_NE(untitled, nullptr);
    ASSERT_NE(StoredSource(untitled), nullptr);
    EXPECT_EQ(*StoredSource(untitled), L"");

    ASSERT_TRUE(SetLanguage(L"tr"));
    for (HWND window : {edit, button, untitled}) RetranslateWindow(window);
    EXPECT_EQ(WindowText(button), L"Yeni harita");
    EXPECT_EQ(WindowText(edit), L"Neue Map");
    EXPECT_EQ(WindowText(untitled), L"");
    // A null window is passed to show that the call accepts it; nothing is checked afterwards.
    RetranslateWindow(nullptr);
}

// Creation decides by the class as given: a class atom never counts as EDIT, even the edit
// class's own, while later calls ask the window for its class name.
TEST_F(TranslatedWindows, CreationCountsOnlyTheClassNameEditAsEdit) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    // GetClassInfoExW returns the class atom as its BOOL result, which is cast down to ATOM here.
    const ATOM editAtom = static_cast<ATOM>(GetClassInfoExW(nullptr, L"Edit", &info));
    ASSERT_NE(editAtom, 0);
    HWND byAtom = Create(MAKEINTATOM(editAtom), L"Neue Map");
    ASSERT_NE(byAtom, nullptr);
    EXPECT_EQ(WindowText(byAtom), L"New map");
    ASSERT_NE(StoredSource(byAtom), nullptr);
    EXPECT_EQ(*StoredSource(byAtom), L"Neue Map");
    EXPECT_TRUE(SetWindowTextTranslated(byAtom, L"Tree"));
    EXPECT_EQ(*StoredSource(byAtom), L"Neue Map");  // an edit control now: no new source
}

TEST_F(TranslatedWindows, SettingTextReplacesTheSourceExceptOnEditControls) {
    HWND button = Create(L"Button", L"Neue Map");
    HWND edit = Create(L"Edit", L"");
    ASSERT_TRUE(button && edit);

    EXPECT_TRUE(SetWindowTextTranslated(button, L"Tree"));
    EXPECT_TRUE(SetWindowTextTranslated(edit, L"Tree"));
    EXPECT_EQ(*StoredSource(button), L"Tree");
    EXPECT_EQ(StoredSource(edit), nullptr);

    ASSERT_TRUE(SetLanguage(L"de"));
    // In German "Pause animation" is shown as "Pause"; switching to Turkish then yields
    // "Duraklat", which proves that retranslation starts from the stored source and not from the
    // shown text.
    EXPECT_TRUE(SetWindowTextTranslated(button, L"Pause animation"));
    EXPECT_EQ(WindowText(button), L"Pause");
    ASSERT_TRUE(SetLanguage(L"tr"));
    RetranslateWindow(button);
    RetranslateWindow(edit);
    EXPECT_EQ(WindowText(button), L"Duraklat");
    EXPECT_EQ(WindowText(edit), L"Tree");
}

TEST_F(TranslatedWindows, LabelsADialogItemAndLeavesUnlabelledWindowsAlone) {
    HWND dialog = Create(L"STATIC", L"Tree");
    HWND item = Create(L"BUTTON", L"", dialog, 7);
    ASSERT_TRUE(dialog && item);
    ASSERT_TRUE(SetLanguage(L"de"));
    EXPECT_TRUE(SetDlgItemTextTranslated(dialog, 7, L"Tree"));
    EXPECT_EQ(WindowText(item), L"Baum");
    // No item with id 8 exists, so the call reports failure.
    EXPECT_FALSE(SetDlgItemTextTranslated(dialog, 8, L"Tree"));

    // Created with plain CreateWindowExW, this window has no stored source, and RetranslateWindow
    // must leave its text as it is.
    HWND plain = CreateWindowExW(0, L"BUTTON", L"Tree", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    RetranslateWindow(plain);
    EXPECT_EQ(WindowText(plain), L"Tree");
    DestroyWindow(plain);
}

TEST_F(TranslatedWindows, TranslatesTextMenuItemsOnly) {
    ASSERT_TRUE(SetLanguage(L"de"));
    HMENU menu = CreatePopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(AppendMenuTranslated(menu, MF_STRING, 1, L"Tree"));
    EXPECT_TRUE(AppendMenuTranslated(menu, MF_SEPARATOR, 0, nullptr));
    // The last argument decides the text: with false the folder name is shown as given, with true
    // the item reads the translated "Verschieben nach", a space and the translated name.
    EXPECT_TRUE(AppendFolderMenuItem(menu, MF_STRING, 2, L"Tree", false));
    EXPECT_TRUE(AppendFolderMenuItem(menu, MF_STRING, 3, L"Favoriten", true));

    EXPECT_EQ(MenuText(menu, 0), L"Baum");
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(MenuText(menu, 2), L"Tree");  // folder names are not scanned for keys
    EXPECT_EQ(MenuText(menu, 3), TranslateExact(L"Verschieben nach") + L" " + TranslateExact(L"Favoriten"));
    DestroyMenu(menu);
}

}  // namespace
}  // namespace qor
