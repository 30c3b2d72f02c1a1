// The textures tab through the editor's window procedure: clicks on texture rows that start
// ground painting, the folder menus and rows, the texture inspector's buttons, the thumbnail
// cache, and a stroke painted with a texture the map did not have.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Translation.h"
#include "demo/DemoImages.h"
#include "editor/app/EditorApp.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/editor/view/OffscreenTarget.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

std::string SmallDds(std::uint8_t red) {
    return EncodeDds(4, 4, [red](float, float, int, int) { return Rgba{red, 90, 40, 255}; });
}

// Three textures in the all-textures view, sorted grass, rock, sand; no map open.
struct TextureTab {
    test::TempFolder folder;
    InputHarness h;
    EditorApp& app = *h.app;
    std::wstring grass = folder / L"terrainmaps\\grass.dds";
    std::wstring rock = folder / L"terrainmaps\\rock.dds";
    std::wstring sand = folder / L"terrainmaps\\sand.dds";
    std::vector<std::wstring> menuItems;
    UINT menuAnswer = 0;
    int x = 0;

    TextureTab() {
        std::uint8_t red = 60;
        for (const std::wstring* path : {&grass, &rock, &sand})
            EXPECT_TRUE(test::WriteFileBytes(*path, SmallDds(red += 40)));
        app.Textures.Open(folder.Path(), folder / L"DivozeTextureFavorites.txt", false, false);
        for (const std::wstring* path : {&sand, &grass, &rock}) app.Textures.AddTexture(*path, false);
        app.PopupMenuSeam = [this](HMENU menu, POINT) {
            menuItems.clear();
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                wchar_t text[256] = {};
                GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
                menuItems.push_back(text);
            }
            return menuAnswer;
        };
        app.LibraryTab = 2;
        app.MapTexturesView = false;
        app.RebuildLibraryList();
        x = static_cast<int>(app.LeftPanelRect.left) + 40;
    }
    int RowY(int row) const {
        return static_cast<int>(app.LibraryListTop() + (static_cast<float>(row) + 0.5f) * app.LibraryRowHeight());
    }
    int FolderRowY(int folder) const { return static_cast<int>(app.SearchBoxRect.bottom) + 8 + 32 + 25 * folder + 11; }
    int SelectorY() const { return static_cast<int>(app.SearchBoxRect.bottom) + 8 + 13; }
    // A press on the inspector at `offset` below its content top.
    void ClickInspector(float offset) {
        h.Click(static_cast<int>(app.RightPanelRect.left) + 40, static_cast<int>(app.InspectorContentTop() + offset));
    }
    void RightClick(int atX, int atY) {
        SendMessageW(app.MainWindow, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(atX, atY));
        SendMessageW(app.MainWindow, WM_RBUTTONUP, 0, MAKELPARAM(atX, atY));
    }
    std::vector<std::wstring> RowPaths() const {
        std::vector<std::wstring> paths;
        for (int row : app.TextureRows) paths.push_back(app.Textures.entries[static_cast<std::size_t>(row)].path);
        return paths;
    }
    const std::wstring& FolderOf(const std::wstring& path) const {
        return app.Textures.entries[static_cast<std::size_t>(app.Textures.index.at(TextureKey(path)))].folder;
    }
    void OpenMap(const std::vector<std::wstring>& slots) {
        app.Document = test::MakeFlatDocument(1, 1);
        for (const std::wstring& path : slots)
            app.Document.textureSlots.emplace_back().texturePath = WrittenPath::ChosenByUser(path);
    }
};

// The inspector's "Texturen" button opens the tab on the map's own textures: the brushes go
// off, the search empties, the slot textures join the catalogue and no scan starts.
TEST(TextureBrowserTab, OpensOnTheMapsTexturesWithTheBrushesOff) {
    TextureTab t;
    t.app.LibraryTab = 0;
    t.app.MapTexturesView = true;  // the view a new editor starts with
    t.app.LayoutUi();
    t.OpenMap({t.sand, t.grass});
    t.app.TerrainBrushOn = true;
    t.app.WaterBrushOn = true;
    t.app.SearchText = L"zzz";
    const std::uint64_t scans = t.app.Textures.scansStarted;
    t.h.Click(t.app.InspectorModeRects[1]);
    EXPECT_EQ(t.app.LibraryTab, 2);
    EXPECT_FALSE(t.app.TerrainBrushOn);
    EXPECT_FALSE(t.app.WaterBrushOn);
    EXPECT_TRUE(t.app.SearchText.empty());
    EXPECT_EQ(t.RowPaths(), (std::vector<std::wstring>{t.grass, t.sand}));
    EXPECT_EQ(t.app.Textures.scansStarted, scans);
    EXPECT_EQ(t.app.StatusText,
              L"Textur anklicken aktiviert Boden malen. Escape/V: Pinsel aus. DDS hinzufügen / ersetzen im Inspektor.");
}

TEST(TextureBrowserClick, WithoutAMapATextureIsOnlySelected) {
    TextureTab t;
    ASSERT_EQ(t.RowPaths(), (std::vector<std::wstring>{t.grass, t.rock, t.sand}));
    t.h.Click(t.x, t.RowY(1));
    EXPECT_EQ(t.app.SelectedTexture, t.rock);
    EXPECT_FALSE(t.app.TexturePaintingOn);
    EXPECT_EQ(t.app.Brush.PaintSlot, 0);
    t.ClickInspector(120.0f);  // "Boden malen"
    EXPECT_FALSE(t.app.TexturePaintingOn);
    EXPECT_EQ(t.app.StatusText, L"Zuerst eine Map und eine DDS-Textur auswählen.");
    // Below the last row nothing changes, nor on the help text where the terrain inspector has
    // its output toggles.
    t.h.Click(t.x, t.RowY(3));
    EXPECT_EQ(t.app.SelectedTexture, t.rock);
    t.h.Click(t.app.OutputToggleRects[0]);
    EXPECT_TRUE(t.app.ShowShadows);
}

// The later of two slots of one texture is painted; a texture the set lacks becomes a slot
// once, as one undo step; a full set refuses it and painting stays off.
TEST(TextureBrowserClick, PaintsWithTheTexturesSlotAndAddsAMissingOneOnce) {
    TextureTab t;
    t.OpenMap({t.rock, t.grass, t.rock});
    t.h.Click(t.x, t.RowY(1));
    EXPECT_TRUE(t.app.TexturePaintingOn);
    EXPECT_EQ(t.app.Brush.PaintSlot, 3);
    EXPECT_TRUE(t.app.UndoList.empty());
    EXPECT_EQ(t.app.StatusText, L"Boden malen: Linksklick halten und ziehen. Escape/V schaltet den Pinsel aus.");

    t.h.Click(t.x, t.RowY(2));
    ASSERT_EQ(t.app.Document.textureSlots.size(), 4u);
    EXPECT_EQ(t.app.Document.textureSlots[3].texturePath.Shown(), t.sand);
    EXPECT_EQ(t.app.Brush.PaintSlot, 4);
    EXPECT_EQ(t.app.UndoList.size(), 1u);
    t.h.Click(t.x, t.RowY(2));
    EXPECT_EQ(t.app.Document.textureSlots.size(), 4u);
    EXPECT_EQ(t.app.Brush.PaintSlot, 4);
    EXPECT_EQ(t.app.UndoList.size(), 1u);
    EXPECT_TRUE(t.app.TexturePaintingOn);

    // The inspector's switch toggles; its off button only switches off.
    t.ClickInspector(120.0f);
    EXPECT_FALSE(t.app.TexturePaintingOn);
    EXPECT_EQ(t.app.StatusText, L"Auswahlmodus: Bodenpinsel aus.");
    t.ClickInspector(120.0f);
    EXPECT_TRUE(t.app.TexturePaintingOn);
    t.ClickInspector(370.0f);
    EXPECT_FALSE(t.app.TexturePaintingOn);

    t.h.ctrl = true;
    t.h.Key('Z');
    t.h.ctrl = false;
    EXPECT_EQ(t.app.Document.textureSlots.size(), 3u);

    while (t.app.Document.textureSlots.size() < 255)
        t.app.Document.textureSlots.emplace_back().texturePath = WrittenPath::ChosenByUser(t.grass);
    t.h.Click(t.x, t.RowY(2));
    EXPECT_EQ(t.app.Document.textureSlots.size(), 255u);
    EXPECT_FALSE(t.app.TexturePaintingOn);
    EXPECT_TRUE(t.app.UndoList.empty());
    EXPECT_EQ(t.app.StatusText, L"Maximal 255 Texturen oder ungültige DDS-Datei.");
}

TEST(TextureBrowserFolders, TheViewMenuFolderRowsAndNewFolder) {
    TextureTab t;
    ASSERT_TRUE(t.app.Textures.CreateFolder(L"Felsen"));
    ASSERT_TRUE(t.app.Textures.AddToFolder(t.sand, L"Felsen"));
    t.app.RebuildLibraryList();
    EXPECT_EQ(t.RowPaths(), (std::vector<std::wstring>{t.sand, t.grass, t.rock}));  // foldered first

    t.menuAnswer = 6101;
    t.h.Click(t.x, t.SelectorY());
    EXPECT_EQ(t.menuItems.size(), 4u);  // the two views and the two folders, no removal yet
    EXPECT_EQ(t.app.SelectedTextureFolder, L"Felsen");
    EXPECT_EQ(t.RowPaths(), (std::vector<std::wstring>{t.sand}));

    t.menuAnswer = 6000;  // the map's textures: no map, no rows
    t.h.Click(t.x, t.SelectorY());
    EXPECT_EQ(t.menuItems.size(), 6u);  // a user folder was shown: separator and removal
    EXPECT_TRUE(t.app.SelectedTextureFolder.empty());
    EXPECT_TRUE(t.app.MapTexturesView);
    EXPECT_TRUE(t.app.TextureRows.empty());

    t.h.Click(t.x, t.FolderRowY(0));
    EXPECT_EQ(t.app.SelectedTextureFolder, L"Favoriten");
    t.h.Click(t.x, t.FolderRowY(1));
    EXPECT_EQ(t.app.SelectedTextureFolder, L"Felsen");

    // Removing the folder in view falls back to the map's textures; the texture stays.
    t.h.answer = IDYES;
    t.menuAnswer = 6099;
    t.h.Click(t.x, t.SelectorY());
    EXPECT_EQ(t.h.questions.size(), 1u);
    EXPECT_EQ(t.app.Textures.folders, std::vector<std::wstring>{L"Favoriten"});
    EXPECT_TRUE(t.app.SelectedTextureFolder.empty());
    EXPECT_TRUE(t.app.MapTexturesView);
    EXPECT_EQ(t.FolderOf(t.sand), L"");
    EXPECT_EQ(t.app.StatusText, L"Sammlung entfernt; Quelldateien bleiben erhalten.");

    // "favoriten" is a user folder with a delete button, but the catalogue refuses it.
    t.h.Click(static_cast<int>(t.app.LeftPanelRect.right) - 60, t.SelectorY());  // "+ Neuer Ordner"
    EXPECT_TRUE(t.app.NamingNewFolder);
    EXPECT_TRUE(t.app.SearchActive);
    for (wchar_t c : std::wstring(L"favoriten")) t.h.Char(c);
    t.h.Key(VK_RETURN);
    EXPECT_EQ(t.app.SelectedTextureFolder, L"favoriten");
    t.h.Click(static_cast<int>(t.app.LeftPanelRect.right) - 20, t.FolderRowY(1));
    EXPECT_EQ(t.h.questions.size(), 2u);
    EXPECT_EQ(t.app.Textures.folders.size(), 2u);
    EXPECT_EQ(t.app.StatusText, L"Sammlung konnte nicht entfernt/gesichert werden.");
}

// Every way of moving a texture between folders tells a failed save as a failure.
TEST(TextureBrowserFolders, MovesByMenuSwitchAndDoubleClickSayWhetherTheyWorked) {
    TextureTab t;
    ASSERT_TRUE(t.app.Textures.CreateFolder(L"Felsen"));
    t.menuAnswer = 6201;
    t.RightClick(t.x, t.RowY(1));
    EXPECT_EQ(t.menuItems.size(), 3u);
    EXPECT_EQ(t.app.SelectedTexture, t.rock);
    EXPECT_EQ(t.FolderOf(t.rock), L"Felsen");
    EXPECT_EQ(t.app.StatusText, L"Textur in Favoritenordner verschoben.");
    EXPECT_TRUE(t.app.HeldTexturePath.empty());

    t.ClickInspector(233.0f);  // "★ Aus Favoriten entfernen"
    EXPECT_EQ(t.FolderOf(t.rock), L"");
    EXPECT_EQ(t.app.StatusText, L"Textur aus den Favoritenordnern genommen.");
    t.ClickInspector(233.0f);  // "☆ Textur zu Favoriten"
    EXPECT_EQ(t.FolderOf(t.rock), L"Favoriten");
    t.menuAnswer = 6199;
    t.RightClick(t.x, t.RowY(0));  // rock now leads the list
    EXPECT_EQ(t.FolderOf(t.rock), L"");

    t.app.Textures.favouritesFile = t.folder / L"no such folder\\DivozeTextureFavorites.txt";
    const std::wstring failed = L"Textur konnte nicht in den Favoritenordner verschoben werden.";
    t.menuAnswer = 6200;
    t.RightClick(t.x, t.RowY(0));
    EXPECT_EQ(t.app.StatusText, failed);
    t.app.StatusText.clear();
    t.ClickInspector(233.0f);
    EXPECT_EQ(t.app.StatusText, failed);
    t.app.StatusText.clear();
    t.h.DoubleClick(t.x, t.RowY(2));
    EXPECT_EQ(t.app.StatusText, failed);
}

// Managed thumbnails of 128 x 128, one load a call, 512 kept: the 513th drops the first,
// which comes back when its row is shown again. A file that cannot be read is not tried again.
TEST(TextureThumbnails, The513thDropsTheFirstLoadedOne) {
    test::TempFolder folder;
    InputHarness h;
    EditorApp& app = *h.app;
    ASSERT_TRUE(app.CreateDevice());
    app.Textures.Open(folder.Path(), folder / L"DivozeTextureFavorites.txt", false, false);
    const std::string bytes = SmallDds(200);
    for (int i = 0; i < 514; ++i) {
        const std::wstring path = folder / (L"t\\" + std::to_wstring(1000 + i) + L".dds");
        ASSERT_TRUE(test::WriteFileBytes(path, i == 1 ? std::string("DDS broken") : bytes));
        app.Textures.AddEntry(path, false, true);
        app.TextureRows.push_back(i);
    }
    app.LibraryTab = 2;
    app.LayoutUi();
    const auto key = [&app](int row) { return app.Textures.entries[static_cast<std::size_t>(row)].key; };
    app.LoadVisibleTextureThumbnails();
    EXPECT_EQ(app.ThumbnailCache.size(), 1u);
    app.LoadVisibleTextureThumbnails();
    EXPECT_EQ(app.FailedThumbnails.count(key(1)), 1u);
    EXPECT_EQ(app.ThumbnailCache.size(), 1u);
    for (int row = 2; row < 513; ++row) {
        app.FirstVisibleRow = row;
        app.LoadVisibleTextureThumbnails();
    }
    EXPECT_EQ(app.ThumbnailCache.size(), 512u);
    EXPECT_EQ(app.ThumbnailCache.count(key(0)), 1u);
    D3DSURFACE_DESC description{};
    ASSERT_EQ(app.ThumbnailCache[key(0)]->GetLevelDesc(0, &description), D3D_OK);
    EXPECT_EQ(description.Width, 128u);
    EXPECT_EQ(description.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(app.ThumbnailCache[key(0)]->GetLevelCount(), 1u);

    app.FirstVisibleRow = 513;
    app.LoadVisibleTextureThumbnails();
    EXPECT_EQ(app.ThumbnailCache.size(), 512u);
    EXPECT_EQ(app.ThumbnailCache.count(key(0)), 0u);
    EXPECT_EQ(app.ThumbnailCache.count(key(513)), 1u);
    app.FirstVisibleRow = 0;
    app.LoadVisibleTextureThumbnails();
    EXPECT_EQ(app.ThumbnailCache.count(key(0)), 1u);
    EXPECT_EQ(app.ThumbnailCache.count(key(2)), 0u);
    EXPECT_EQ(app.TextureThumbnailOrder.size(), 512u);
    app.ReleaseDeviceResources();
    EXPECT_TRUE(app.TextureThumbnailOrder.empty());
}

// A texture the map did not have, chosen in the browser and painted with one drag: saving
// writes the tile numbers of its new slot.
TEST(TextureBrowserStroke, ANewTexturePaintedAndSavedChangesTheTileFile) {
    test::TempFolder folder;
    InputHarness h;
    EditorApp& app = *h.app;
    ASSERT_TRUE(app.CreateDevice());
    test::ViewMapSpec spec;
    spec.height = [](int, int) { return std::uint16_t{1000}; };
    spec.tile = [](int, int) { return std::uint8_t{1}; };
    const std::wstring base = folder / L"base.bmp";
    ASSERT_TRUE(test::WriteCheckerBmp(base, 16, 8, 0x336633, 0x99CC99));
    spec.texturePaths.push_back(base);
    const std::wstring path = test::WriteViewMap(folder.Path(), L"map", spec);
    app.MapLibrary.push_back({path, L"map"});
    ASSERT_TRUE(app.OpenLibraryMap(0));
    app.Camera.TopView = true;
    app.ResetTopView();

    const std::wstring texture = folder / L"terrainmaps\\moss.dds";
    ASSERT_TRUE(test::WriteFileBytes(texture, SmallDds(30)));
    app.Textures.Open(folder.Path(), folder / L"DivozeTextureFavorites.txt", false, false);
    app.Textures.AddTexture(texture, false);
    app.LibraryTab = 2;
    app.MapTexturesView = false;
    app.RebuildLibraryList();
    app.LayoutUi();
    ASSERT_EQ(app.TextureRows.size(), 1u);
    h.Click(static_cast<int>(app.LeftPanelRect.left) + 40,
            static_cast<int>(app.LibraryListTop() + app.LibraryRowHeight() / 2.0f));
    ASSERT_TRUE(app.TexturePaintingOn);
    ASSERT_EQ(app.Brush.PaintSlot, 2);

    const std::wstring tileFile = path + L"\\000000\\tile.raw";
    const std::string before = test::ReadFileBytes(tileFile);
    const POINT v = h.ViewportCentre();
    h.Press(v.x, v.y);
    for (int dx = 10; dx <= 60; dx += 10) h.Move(v.x + dx, v.y, MK_LBUTTON);
    h.Release(v.x + 60, v.y);
    EXPECT_EQ(app.UndoList.size(), 2u);  // the new slot and the stroke
    h.ctrl = true;
    h.Key('S');
    h.ctrl = false;
    const std::string after = test::ReadFileBytes(tileFile);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    EXPECT_NE(after.find('\x02'), std::string::npos);
    app.ReleaseDeviceResources();
}


// The map's own textures start no scan; the whole catalogue scans in slices whose results come
// at the end of the list, sorted once the scan ends without moving the list.
TEST(TextureBrowserScan, ResultsAreAppendedThenSortedKeepingTheFirstRow) {
    TextureTab t;
    // Enough files that a 2 ms slice does not take them all, written in reverse name order.
    for (int i = 1500; i-- > 0;) {
        ASSERT_TRUE(
            test::WriteFileBytes(t.folder / (L"terrainmaps\\more\\m" + std::to_wstring(10000 + i) + L".dds"), "DDS "));
    }
    t.app.Textures.Open(t.folder.Path(), t.folder / L"DivozeTextureFavorites.txt", false, true);
    const std::uint64_t scans = t.app.Textures.scansStarted;
    t.app.MapTexturesView = true;
    t.app.RebuildLibraryList();
    EXPECT_EQ(t.app.Textures.scansStarted, scans);
    t.app.MapTexturesView = false;
    t.app.RebuildLibraryList();
    EXPECT_EQ(t.app.Textures.scansStarted, scans + 1);
    ASSERT_TRUE(t.app.Textures.scanning);
    t.app.FirstVisibleRow = 7;
    for (int step = 0; step < 1000 && t.app.Textures.scanning; ++step) {
        t.app.StepTextureCatalogueScan();
        if (!t.app.Textures.scanning) break;
        // mid-scan the rows are the entries in the order found
        std::vector<int> found(t.app.Textures.entries.size());
        for (std::size_t i = 0; i < found.size(); ++i) found[i] = static_cast<int>(i);
        EXPECT_EQ(t.app.TextureRows, found);
    }
    ASSERT_TRUE(t.app.Textures.scanComplete);
    ASSERT_EQ(t.app.TextureRows.size(), 1503u);
    EXPECT_TRUE(std::is_sorted(t.app.TextureRows.begin(), t.app.TextureRows.end(), [&t](int a, int b) {
        return t.app.Textures.entries[static_cast<std::size_t>(a)].key <
               t.app.Textures.entries[static_cast<std::size_t>(b)].key;
    }));
    EXPECT_EQ(t.app.FirstVisibleRow, 7);
}

// Row titles and subtitles: a foldered texture is starred and names every slot it fills, the
// latest first, before its folder; a texture in no slot and no folder names its file's folder.
TEST(TextureBrowserPainting, RowTextsNameSlotsAndFolders) {
    TextureTab t;
    ASSERT_TRUE(t.app.CreateDevice());
    t.OpenMap({t.rock, t.grass, t.rock});
    ASSERT_TRUE(t.app.Textures.CreateFolder(L"Felsen"));
    ASSERT_TRUE(t.app.Textures.AddToFolder(t.rock, L"Felsen"));
    t.app.RebuildLibraryList();
    t.app.SelectedTexture = t.rock;
    ASSERT_EQ(t.RowPaths(), (std::vector<std::wstring>{t.rock, t.grass, t.sand}));
    test::Offscreen target(t.app.Device);
    ASSERT_TRUE(target.Ok());
    ASSERT_TRUE(target.Render([&] { t.app.DrawUi(); }));

    const float R = t.app.LeftPanelRect.right, H = t.app.TextureRowHeight;
    const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    const auto shown = [&](int row, bool subtitle, const std::wstring& text, D3DCOLOR colour) {
        const float y0 = t.app.LibraryListTop() + H * static_cast<float>(row), yt = y0 + (H - 44.0f) / 2.0f;
        const int top = static_cast<int>(subtitle ? yt + 21.0f : yt);
        const int bottom = static_cast<int>(subtitle ? y0 + H - 2.0f : yt + 21.0f);
        const int left = static_cast<int>(H + 16.0f), right = static_cast<int>(R - 24.0f);
        return t.app.TextTextures.Find(
                   TextTextureKey(text, right - left, bottom - top, colour, flags, UiFontKind::Small)) != nullptr;
    };
    const D3DCOLOR muted = 0xFF91A0B3;
    EXPECT_TRUE(shown(0, false, L"\u2605 rock.dds", 0xFFDDE3EB));
    EXPECT_TRUE(
        shown(0, true, Translate(L"Map-Slot") + L" 3 \u00B7 " + Translate(L"Map-Slot") + L" 1 \u00B7 Felsen", muted));
    EXPECT_TRUE(shown(1, false, L"grass.dds", muted));
    EXPECT_TRUE(shown(1, true, Translate(L"Map-Slot") + L" 2", muted));
    EXPECT_TRUE(shown(2, true, L"terrainmaps", muted));
    t.app.ReleaseDeviceResources();
}

}  // namespace
}  // namespace qor
