// The themed control kit in a hidden window: checked states kept by the kit, radio groups
// per parent, and what the controls paint into a bitmap.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "editor/ui/ThemedControls.h"

namespace qor {
namespace {

// Counts the BN_CLICKED notifications that reach the parent; SetUp resets it so that each test
// starts from zero.
int g_clicks = 0;

// The kit sees every message first. Only messages it leaves unhandled reach the click counter and
// the default procedure, so a rising count shows that the kit passes button clicks on to the
// parent.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleThemedDialogMessage(window, message, wParam, lParam, result)) return result;
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) ++g_clicks;
    return DefWindowProcW(window, message, wParam, lParam);
}

class ThemedControls : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ParentProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ThemedControlsTestParent";
        // The return value is ignored: from the second test on the class already exists and
        // registration returns zero, but CreateWindowW still finds the class.
        RegisterClassW(&windowClass);
        parent = CreateWindowW(L"ThemedControlsTestParent", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent, nullptr);
        g_clicks = 0;
    }
    // Destroying the parent also destroys every control a test created under it.
    void TearDown() override { DestroyWindow(parent); }

    // The press always lands at (5, 5); only the release point varies. The release decides whether
    // the click counts, e.g. x 300 lies outside a 120-wide box.
    void Click(HWND control, int x, int y) {
        SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // Only BST_CHECKED counts as checked, so any other state reads as false.
    static bool Checked(HWND control) { return SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED; }

    // The control painted through WM_PRINTCLIENT into a 32-bit bitmap, as RGB values.
    std::vector<COLORREF> Print(HWND control, int w, int h) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = w;
        // A negative height makes the DIB top-down, so row y starts at index y * w, counted from
        // the top edge.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        // Pending GDI drawing into the section must be finished before its bits are read.
        GdiFlush();
        std::vector<COLORREF> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        const auto* source = static_cast<const std::uint32_t*>(bits);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint32_t p = source[i];
            // In the DIB, blue sits in the low byte and red in bits 16 to 23. RGB() repacks the
            // channels into COLORREF order, so the values compare directly with RGB constants.
            pixels[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
        // The old bitmap is selected back before deleting, because a bitmap still selected into a
        // DC cannot be deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return pixels;
    }

    HWND parent = nullptr;
};

TEST_F(ThemedControls, AnAutomaticCheckBoxTogglesOnAReleaseInsideAndOnSpace) {
    HWND box = CreateThemedControl(parent, L"BUTTON", L"Gitter", 700, 10, 10, 120, 24, BS_AUTOCHECKBOX);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetPropW(box, L"QorButtonKind"), reinterpret_cast<HANDLE>(4));
    // The low four bits of the style hold the button type. The kit replaces it with BS_OWNERDRAW
    // and paints the control itself, which is why the checked state is read from the kit rather
    // than the system button.
    EXPECT_EQ(GetWindowLongW(box, GWL_STYLE) & 0xF, BS_OWNERDRAW);
    EXPECT_FALSE(Checked(box));

    Click(box, 10, 10);
    EXPECT_TRUE(Checked(box));
    EXPECT_EQ(g_clicks, 1);  // the parent still hears the click
    // A release 300 px in, beyond the 120 px width, leaves the state unchanged.
    Click(box, 300, 10);     // released outside
    EXPECT_TRUE(Checked(box));
    // A space press followed by its release toggles the box like a click does.
    SendMessageW(box, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(box, WM_KEYUP, VK_SPACE, 0);
    EXPECT_FALSE(Checked(box));

    // A plain check box leaves its state to its window.
    HWND plain = CreateThemedControl(parent, L"BUTTON", L"Plain", 701, 10, 40, 120, 24, BS_CHECKBOX);
    // BS_CHECKBOX is not automatic, so a click inside leaves it unchecked.
    Click(plain, 10, 10);
    EXPECT_FALSE(Checked(plain));

    // The state lives in the property, also after painting and disabling.
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_NE(GetPropW(box, L"QorButtonChecked"), nullptr);
    // The painted pixels are discarded here; only the fact that painting keeps the state matters.
    Print(box, 120, 24);
    EnableWindow(box, FALSE);
    EXPECT_TRUE(Checked(box));
    // Disabled controls must ignore the press and release.
    Click(box, 10, 10);  // disabled: no toggle
    EXPECT_TRUE(Checked(box));
}

TEST_F(ThemedControls, AutomaticRadioButtonsOfOneParentAreOneGroup) {
    HWND first = CreateThemedControl(parent, L"BUTTON", L"A", 710, 10, 10, 80, 24, BS_AUTORADIOBUTTON | WS_GROUP);
    HWND second = CreateThemedControl(parent, L"BUTTON", L"B", 711, 10, 40, 80, 24, BS_AUTORADIOBUTTON);
    // In plain Win32, WS_GROUP on the third button would start a new group. Here, checking it
    // still clears the second button, so the kit groups every automatic radio button of one parent
    // together.
    HWND third = CreateThemedControl(parent, L"BUTTON", L"C", 712, 10, 70, 80, 24, BS_AUTORADIOBUTTON | WS_GROUP);
    Click(second, 5, 5);
    EXPECT_FALSE(Checked(first));
    EXPECT_TRUE(Checked(second));
    EXPECT_FALSE(Checked(third));
    Click(third, 5, 5);
    EXPECT_FALSE(Checked(first));
    EXPECT_FALSE(Checked(second));
    EXPECT_TRUE(Checked(third));
}

TEST_F(ThemedControls, FacesPaintInTheSchemeColours) {
    HWND button = CreateThemedControl(parent, L"BUTTON", L"", 720, 10, 10, 60, 30, BS_PUSHBUTTON);
    HWND box = CreateThemedControl(parent, L"BUTTON", L"", 721, 10, 50, 60, 30, BS_AUTOCHECKBOX);
    HWND combo = CreateThemedControl(parent, L"COMBOBOX", L"", 722, 10, 90, 120, 200, CBS_DROPDOWNLIST);
    // This is a row-major lookup: (50, 15) in a 60-wide bitmap is index 15 * 60 + 50 = 950.
    const auto at = [](const std::vector<COLORREF>& pixels, int w, int x, int y) {
        return pixels[static_cast<std::size_t>(y * w + x)];
    };
    const std::vector<COLORREF> face = Print(button, 60, 30);
    EXPECT_EQ(at(face, 60, 50, 15), RGB(31, 39, 50));
    // Row 0 is the outer edge, so it shows the border colour rather than the face.
    EXPECT_EQ(at(face, 60, 30, 0), RGB(55, 67, 82));  // border
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    const std::vector<COLORREF> checked = Print(box, 60, 30);
    EXPECT_EQ(at(checked, 60, 50, 15), RGB(19, 112, 91));
    EXPECT_EQ(at(checked, 60, 30, 0), RGB(31, 207, 157));
    RECT client{};
    GetClientRect(combo, &client);
    // The bitmap is sized to the combo's client area, which the system may make smaller than the
    // 200 px asked for. The sample is taken at x 5, half way down.
    const std::vector<COLORREF> closed = Print(combo, client.right, client.bottom);
    EXPECT_EQ(at(closed, client.right, 5, client.bottom / 2), RGB(14, 20, 28));
}

TEST_F(ThemedControls, AComboItemLongerThanAnyFixedBufferDrawsWhole) {
    HWND combo = CreateThemedControl(parent, L"COMBOBOX", L"", 730, 10, 10, 120, 200, CBS_DROPDOWNLIST);
    const std::wstring longItem(40000, L'x');
    // The item is far longer than a fixed text buffer would hold. Only the result of the draw call
    // is checked, not the pixels.
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(longItem.c_str()));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 120, 26);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = 730;
    item.itemID = 0;
    item.hwndItem = combo;
    item.hDC = dc;
    item.rcItem = RECT{0, 0, 120, 26};
    LRESULT result = 0;
    // The handler is called directly with a hand-built DRAWITEMSTRUCT. A result of 1 means the kit
    // drew the item.
    EXPECT_TRUE(HandleThemedDialogMessage(parent, WM_DRAWITEM, 730, reinterpret_cast<LPARAM>(&item), result));
    EXPECT_EQ(result, 1);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(ThemedControls, AShortcutTableDrawsKeyCapsOnTheFace) {
    // The text is one line holding a tab. The three samples check the block face, a key cap near
    // the top left, and that nothing is drawn where a second line would be.
    HWND table = CreateThemedControl(parent, L"STATIC", L"Strg + Z\tR\u00fcckg\u00e4ngig", 1121, 10, 10, 300, 60, 0);
    const std::vector<COLORREF> pixels = Print(table, 300, 60);
    const auto at = [&pixels](int x, int y) { return pixels[static_cast<std::size_t>(y * 300 + x)]; };
    EXPECT_EQ(at(5, 15), RGB(31, 39, 50));   // the block's face
    EXPECT_EQ(at(14, 7), RGB(14, 20, 28));   // inside the first key cap
    EXPECT_EQ(at(5, 45), RGB(31, 39, 50));   // no second line
}

TEST(ThemedIcons, ControlIdentifiersPickTheirIcons) {
    EXPECT_EQ(ThemedIconForControlId(606), 2);
    EXPECT_EQ(ThemedIconForControlId(1612), 14);
    EXPECT_EQ(ThemedIconForControlId(610), 8);
    // An identifier without its own icon maps to 0.
    EXPECT_EQ(ThemedIconForControlId(1), 0);
}

// A label keeps its words: too wide for its room in the kit's font, it is drawn in a smaller
// size of the kit; a static takes the size that fits its text whenever the text changes.
TEST_F(ThemedControls, ALabelTooWideForItsRoomTakesASmallerSize) {
    const wchar_t* label = L"Apply these settings";
    const HWND probe = CreateThemedControl(parent, L"BUTTON", label, 1, 0, 0, 300, 30, BS_PUSHBUTTON);
    const std::vector<ThemedTextDraw> roomy = ThemedTextsOf(probe);
    ASSERT_EQ(roomy.size(), 1u);
    EXPECT_EQ(roomy[0].font, ThemedFont());
    // A 300-wide button gives room from 10 to 292, an inset of 10 on the left and 8 on the right.
    EXPECT_EQ(roomy[0].room.left, 10);
    EXPECT_EQ(roomy[0].room.right, 292);
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, ThemedFont());
    SIZE own{};
    GetTextExtentPoint32W(dc, label, lstrlenW(label), &own);
    SelectObject(dc, old);
    DeleteDC(dc);

    const struct {
        int width;
        bool ownFont, fits;
    } cases[] = {{own.cx + 18, true, true}, {own.cx + 14, false, true}, {own.cx / 4 + 18, false, false}};
    for (const auto& c : cases) {
        const HWND button = CreateThemedControl(parent, L"BUTTON", label, 2, 0, 0, c.width, 30, BS_PUSHBUTTON);
        const std::vector<ThemedTextDraw> texts = ThemedTextsOf(button);
        ASSERT_EQ(texts.size(), 1u) << c.width;
        // In every case the full label is kept; only its font changes.
        EXPECT_EQ(texts[0].text, label);
        EXPECT_EQ(texts[0].font == ThemedFont(), c.ownFont) << c.width;
        EXPECT_EQ(ThemedTextFits(texts[0]), c.fits) << c.width;
        // Destroying each button lets the next case reuse id 2.
        DestroyWindow(button);
    }

    const HWND text = CreateThemedControl(parent, L"STATIC", L"A note far too long for one short line", 3, 0, 0,
                                          own.cx, 20, 0);
    EXPECT_NE(reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)), ThemedFont());
    // Setting a shorter text makes the static pick its size again, this time the kit's own font.
    SetWindowTextW(text, L"Short");
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)), ThemedFont());
}

}  // namespace
}  // namespace qor
