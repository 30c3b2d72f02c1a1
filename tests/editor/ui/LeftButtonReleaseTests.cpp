// Double clicks and drops on the textures tab, sent as window messages. The test sets the
// rows itself: every move rebuilds them for the view, which here has no map.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "editor/app/EditorApp.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {


struct TextureTab {
    test::TempFolder folder;
    InputHarness h;
    EditorApp& app = *h.app;
    const std::wstring grass = L"C:\\terrain\\grass.dds";
    const std::wstring rock = L"C:\\terrain\\Rock.dds";
    int x = 0;

    TextureTab() {
        app.Textures.favouritesFile = folder / L"DivozeTextureFavorites.txt";
        app.Textures.folders = {L"Favoriten", L"Felsen"};
        app.Textures.AddEntry(grass, false, false);
        app.Textures.AddEntry(rock, false, false);
        app.Textures.entries[1].folder = L"Felsen";
        app.LibraryTab = 2;
        app.LayoutUi();
        x = static_cast<int>(app.LeftPanelRect.left) + 40;
    }
    int RowY(int row) const {
        return static_cast<int>(app.LibraryListTop() + (static_cast<float>(row) + 0.5f) * app.LibraryRowHeight());
    }
    int FolderRowY(int folder) const { return static_cast<int>(app.SearchBoxRect.bottom) + 8 + 32 + 25 * folder + 11; }
    // The list as the browser shows it, with `chosen` picked by the first click.
    void DoubleClick(int atX, int atY, const std::wstring& chosen) {
        app.TextureRows = {0, 1};
        app.SelectedTexture = chosen;
        h.DoubleClick(atX, atY);
    }
    const std::wstring& FolderOf(int entry) const {
        return app.Textures.entries[static_cast<std::size_t>(entry)].folder;
    }
};

TEST(TextureDoubleClick, MovesTheChosenTextureIntoOrOutOfFavoriten) {
    TextureTab t;
    t.DoubleClick(t.x, t.RowY(1), L"c:\\TERRAIN\\rock.dds");  // found in any letter case
    EXPECT_EQ(t.FolderOf(1), L"");
    t.DoubleClick(t.x, t.RowY(0), t.grass);
    EXPECT_EQ(t.FolderOf(0), L"Favoriten");

    // below the last row, and from the scrollbar's left edge on: nothing
    t.DoubleClick(t.x, t.RowY(2), t.grass);
    const UiRect track = t.app.LibraryScrollTrackRect();
    ASSERT_LT(track.left, track.right);
    t.DoubleClick(static_cast<int>(track.left), t.RowY(0), t.grass);
    EXPECT_EQ(t.FolderOf(0), L"Favoriten");
    t.DoubleClick(static_cast<int>(track.left) - 1, t.RowY(0), t.grass);
    EXPECT_EQ(t.FolderOf(0), L"");
}

TEST(TextureDrop, AMovedTextureRowDroppedOnAFolderRowGoesIntoIt) {
    TextureTab t;
    const auto drag = [&t](const std::wstring& texture, int toY) {
        t.app.HeldTexturePath = texture;
        t.app.ListPressPoint = POINT{t.x, t.RowY(0)};
        t.h.leftButton = true;
        t.h.Move(t.x, toY, MK_LBUTTON);
        t.h.leftButton = false;
        t.h.Release(t.x, toY);
    };
    drag(t.grass, t.FolderRowY(1));
    EXPECT_EQ(t.FolderOf(0), L"Felsen");
    EXPECT_EQ(t.app.StatusText, L"Textur in Favoritenordner verschoben.");
    EXPECT_TRUE(t.app.HeldTexturePath.empty());

    // between the folder rows, and a press that never moved: the texture is only let go
    t.app.StatusText.clear();
    drag(t.rock, t.FolderRowY(0) + 12);
    t.app.ListDragStarted = false;
    t.app.HeldTexturePath = t.rock;
    t.h.Release(t.x, t.FolderRowY(0));
    EXPECT_EQ(t.FolderOf(1), L"Felsen");
    EXPECT_TRUE(t.app.StatusText.empty());
    EXPECT_TRUE(t.app.HeldTexturePath.empty());

    // A favourites file that cannot be written is a failure, not a success.
    t.app.Textures.favouritesFile = t.folder / L"no such folder\\DivozeTextureFavorites.txt";
    drag(t.rock, t.FolderRowY(0));
    EXPECT_EQ(t.app.StatusText, L"Textur konnte nicht in den Favoritenordner verschoben werden.");
}

}  // namespace
}  // namespace qor
