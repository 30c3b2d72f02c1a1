// GFX files dropped as real WM_DROPFILES messages: where a drop is taken, one slot menu per file
// by its type, at most 32 files; the GR2 slot dialogs; and the PNG of the 3D view that the next
// frame writes.

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/Translation.h"
#include "editor/gfx/GfxFileDrops.h"
#include "tests/editor/gfx/GfxStudioFixture.h"
#include "tests/editor/view/MapViewFixtures.h"

namespace qor {
namespace {

using GfxFileDrops = test::GfxStudioTest;

// A drop handle as the shell makes it: DROPFILES, then the wide names, then an empty one.
HDROP MakeDrop(const std::vector<std::wstring>& files, POINT point) {
    // Each name is followed by its own NUL, and one more NUL ends the list, as the shell's drop
    // format requires.
    std::wstring names;
    for (const std::wstring& file : files) names += file + L'\0';
    names += L'\0';
    // The block holds the header followed by the name list in wide characters; GMEM_ZEROINIT
    // leaves the other header fields zero.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // pFiles is the byte offset from the start of the block to the first name.
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = point;
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

struct ShownMenu {
    std::wstring title;
    bool titleInactive = false;  // disabled but not greyed
    // Command IDs and texts are those of the items from position 2 on; positions 0 and 1 are
    // skipped by the seam.
    std::vector<UINT> commands;
    std::vector<std::wstring> texts;
};

class GfxDropMenus : public GfxFileDrops {
protected:
    void SetUp() override {
        GfxFileDrops::SetUp();
        // The seam stands in for the real popup: it records each menu shown and returns `answer`
        // as the chosen command, 0 choosing nothing.
        app().PopupMenuSeam = [this](HMENU menu, POINT) {
            ShownMenu shown;
            wchar_t text[256] = {};
            GetMenuStringW(menu, 0, text, 256, MF_BYPOSITION);
            shown.title = text;
            // The mask test is true only when MF_DISABLED is set without MF_GRAYED.
            shown.titleInactive = (GetMenuState(menu, 0, MF_BYPOSITION) & (MF_DISABLED | MF_GRAYED)) == MF_DISABLED;
            for (int i = 2; i < GetMenuItemCount(menu); ++i) {
                shown.commands.push_back(GetMenuItemID(menu, i));
                GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
                shown.texts.emplace_back(text);
            }
            menus.push_back(shown);
            return answer;
        };
    }
    void Drop(HWND window, const std::vector<std::wstring>& files, POINT point) {
        // SendMessageW is synchronous, so every menu of the drop has been recorded when Drop
        // returns.
        SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(files, point)), 0);
    }
    POINT ViewCorner() const {
        // The view's top-left corner itself counts as inside; one pixel to its left is refused
        // (see the refusal test).
        return POINT{static_cast<LONG>(h.app->ViewportRect.left), static_cast<LONG>(h.app->ViewportRect.top)};
    }
    std::vector<ShownMenu> menus;
    UINT answer = 0;
};

TEST(GfxDropTypes, TheExtensionChoosesTheSlots) {
    const struct {
        const wchar_t* path;
        const wchar_t* extension;
    } names[] = {
        {L"C:\\pc\\Body.GR2", L".gr2"}, {L"fx/wings.Mse", L".mse"},  {L"C:\\a.b\\noext", L""},
        {L".gr2", L""},                 {L"C:\\x\\..", L""},         {L"body.gr2:zone", L".gr2"},
        {L"a.tar.GZ", L".gz"},          {L"trailing.", L"."},
    };
    // The extension is lower-cased and taken after the last dot of the last path part: a bare
    // ".gr2" and "C:\x\.." give none, a ":zone" stream suffix is dropped, and "trailing." gives
    // ".".
    for (const auto& n : names) EXPECT_EQ(GfxDropExtension(n.path), n.extension) << n.path;
    // Slot 5 is offered for both types; an unknown extension gets no slots, and such a file gets
    // no menu at all.
    EXPECT_EQ(GfxSlotsForExtension(L".gr2"), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(GfxSlotsForExtension(L".mse"), (std::vector<int>{5, 6, 7}));
    EXPECT_TRUE(GfxSlotsForExtension(L".txt").empty());

    // The weapon's dialog starts in the asset root's item folder, the others beside the base.
    const std::wstring base = L"C:\\client\\pc\\warrior\\warrior.gr2";
    for (int slot = 0; slot <= 4; ++slot) {
        const GfxSlotDialog dialog = GfxSlotFileDialog(slot, base, L"D:\\assets");
        ASSERT_NE(dialog.title, nullptr);
        // Only slot 3, the weapon, opens in the asset root's item folder; the rest open in the
        // base model's folder.
        EXPECT_EQ(dialog.folder, slot == 3 ? L"D:\\assets\\item" : L"C:\\client\\pc\\warrior") << slot;
    }
    EXPECT_STREQ(GfxSlotFileDialog(3, base, L"D:\\assets").title, L"Waffe GR2");
    // Slot 5 has no dialog here, shown by its null title.
    EXPECT_EQ(GfxSlotFileDialog(5, base, L"D:\\assets").title, nullptr);
}

TEST_F(GfxDropMenus, FortyFilesOnTheViewsEdgeGiveThirtyTwoMenus) {
    app().Document.folderPath = folder.Path();
    std::vector<std::wstring> files;
    // Forty files exceed the cap, so only the first 32 get a menu, the last titled m31.gr2.
    for (int i = 0; i < 40; ++i) files.push_back(folder / (L"m" + std::to_wstring(i) + L".gr2"));
    Drop(h.app->MainWindow, files, ViewCorner());
    ASSERT_EQ(menus.size(), 32u);
    EXPECT_NE(Studio(), nullptr);  // the drop opened the studio
    EXPECT_EQ(menus[31].title, L"m31.gr2");
    EXPECT_TRUE(menus[0].titleInactive);
    // Commands are slot plus one: slots 0 to 5 give 1 to 6, and the last entry, slot 5, is the
    // wings.
    EXPECT_EQ(menus[0].commands, (std::vector<UINT>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(menus[0].texts.back(), Translate(L"Wings"));
}

TEST_F(GfxDropMenus, EachFileGetsTheMenuOfItsTypeAndTheChosenSlotIsEquipped) {
    app().Document.folderPath = folder.Path();
    const std::wstring model = folder / L"Wings.GR2";
    test::WriteFileBytes(model, "not a model");
    // Command 6 is slot 5, which the model's menu offers.
    answer = 6;  // wings: offered for a model, and only a model file fits its slot
    Drop(h.app->MainWindow, {model, folder / L"notes.txt", folder / L"glow.mse"},
         POINT{static_cast<LONG>(h.app->ViewportRect.right), static_cast<LONG>(h.app->ViewportRect.bottom)});
    ASSERT_EQ(menus.size(), 2u);
    // The MSE menu offers slots 5, 6 and 7 as commands 6, 7 and 8; notes.txt produced no menu,
    // hence two menus.
    EXPECT_EQ(menus[1].commands, (std::vector<UINT>{6, 7, 8}));
    EXPECT_EQ(menus[1].texts, (std::vector<std::wstring>{Translate(L"Wings"), Translate(L"Weapon shining"),
                                                          Translate(L"Armor shining")}));
    // The model reached the wings slot: its build was tried and refused.
    EXPECT_EQ(app().StatusText.rfind(Translate(L"GFX file could not be equipped."), 0), 0u) << app().StatusText;

    // The studio takes drops wherever they land in it.
    menus.clear();
    answer = 0;
    // A point far outside the view is accepted because the drop lands on the studio window.
    Drop(Studio(), {model}, POINT{-500, -500});
    EXPECT_EQ(menus.size(), 1u);
}

TEST_F(GfxDropMenus, DropsOutsideTheViewOrWithoutAMapAreRefused) {
    const std::wstring refused = Translate(L"Drop GFX files into the viewport of an open map.");
    // Document.folderPath is still empty here, which the editor treats as no open map.
    Drop(h.app->MainWindow, {folder / L"a.gr2"}, ViewCorner());  // no map
    EXPECT_EQ(app().StatusText, refused);
    app().Document.folderPath = folder.Path();
    app().StatusText.clear();
    POINT outside = ViewCorner();
    outside.x -= 1;
    Drop(h.app->MainWindow, {folder / L"a.gr2"}, outside);
    EXPECT_EQ(app().StatusText, refused);
    EXPECT_TRUE(menus.empty());
    EXPECT_EQ(Studio(), nullptr);
}

TEST_F(GfxDropMenus, TheSlotDialogEquipsTheChosenFile) {
    ASSERT_NE(Open(), nullptr);
    const std::wstring model = folder / L"hair.gr2";
    test::WriteFileBytes(model, "not a model");
    int asked = 0;
    std::wstring chosen;
    // The seam replaces the file dialog: returning false is a cancel, true hands back `chosen` as
    // the path.
    app().ChooseFileSeam = [&](bool save, std::wstring& path) {
        ++asked;
        EXPECT_FALSE(save);
        if (chosen.empty()) return false;
        path = chosen;
        return true;
    };
    app().StatusText = L"before";
    // `chosen` is empty, so this first call is cancelled and the status must stay unchanged.
    app().ChooseGfxSlotFile(2);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(app().StatusText, L"before");  // cancelled
    chosen = model;
    app().ChooseGfxSlotFile(2);
    EXPECT_EQ(app().StatusText.rfind(Translate(L"GFX file could not be equipped."), 0), 0u) << app().StatusText;
    // Slot 5 opens no dialog, so the counter stays at two.
    app().ChooseGfxSlotFile(5);  // not a GR2 slot of the studio's buttons
    EXPECT_EQ(asked, 2);
}

// A device but no studio: under this Wine a child window beside a device ends the process.
TEST(GfxScreenshot, TheNextFrameWritesTheViewWithoutTheInterface) {
    InputHarness h;
    test::TempFolder folder;
    ASSERT_TRUE(h.app->CreateDevice());
    int asked = 0;
    std::wstring answer;
    h.app->ChooseFileSeam = [&](bool save, std::wstring& path) {
        ++asked;
        EXPECT_TRUE(save);
        // The save dialog is offered this default file name.
        EXPECT_EQ(path, L"Revizer-GFX.png");
        if (answer.empty()) return false;
        path = answer;
        return true;
    };
    // With no map open, the request is refused before any dialog is shown.
    h.app->RequestGfxScreenshot();
    EXPECT_EQ(h.app->StatusText, L"Zuerst eine Map \u00f6ffnen.");
    EXPECT_EQ(asked, 0);

    h.app->MapLibrary = {{test::WriteViewMap(folder.Path(), L"flat", test::ViewMapSpec()), L"flat"}};
    ASSERT_TRUE(h.app->OpenLibraryMap(0));
    // Library tab 1 must survive a cancelled request and switch to 0 once a path is chosen.
    h.app->LibraryTab = 1;
    h.app->RequestGfxScreenshot();  // cancelled
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(h.app->PendingScreenshotPath.empty());
    EXPECT_EQ(h.app->LibraryTab, 1);

    answer = folder / L"shot.png";
    h.app->RequestGfxScreenshot();
    EXPECT_EQ(h.app->LibraryTab, 0);
    EXPECT_EQ(h.app->StatusText, L"PNG wird aus dem n\u00e4chsten vollst\u00e4ndigen 3D-Bild gespeichert...");
    // The PNG is written while this frame is rendered, which also clears PendingScreenshotPath.
    h.app->RenderFrame();
    EXPECT_EQ(h.app->StatusText, L"GFX-PNG ohne Editor-UI gespeichert.");
    EXPECT_TRUE(h.app->PendingScreenshotPath.empty());
    test::Picture picture;
    ASSERT_TRUE(test::ReadPng(answer, picture));
    const UiRect& view = h.app->ViewportRect;
    EXPECT_EQ(picture.width, static_cast<int>(view.right - view.left));
    EXPECT_EQ(picture.height, static_cast<int>(view.bottom - view.top));
    // The picture is narrower than the client area, so it holds the viewport alone.
    EXPECT_LT(picture.width, h.app->ClientWidth);
    // Only sky and flat ground: no panel, button or text of the interface.
    const std::uint32_t sky = picture.At(0, 0);
    const std::uint32_t ground = picture.At(0, picture.height - 1);
    EXPECT_NE(sky, ground);
    int other = 0;
    for (const std::uint32_t pixel : picture.pixels) other += pixel != sky && pixel != ground ? 1 : 0;
    EXPECT_EQ(other, 0);
    h.app->ReleaseDeviceResources();
}

}  // namespace
}  // namespace qor
