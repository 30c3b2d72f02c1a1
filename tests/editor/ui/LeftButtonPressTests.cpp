// Left-button presses sent as window messages to the editor's main window: links, banner,
// toolbar, panel headings, map list buttons and the collections of the object list.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/online/UpdateServer.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

TEST(LeftButtonPress, FooterLinksAndTheBannerPlaceholderOpenTheirHttpsAddressesThroughTheSeam) {
    InputHarness h;
    // The banner rect is empty at narrow widths, so this guards the cases that click it.
    ASSERT_GT(h.app->BannerRect.right, h.app->BannerRect.left) << "the banner slot fits at this width";
    struct Case {
        const UiRect* rect;
        bool placeholder;
        std::wstring expected;  // empty: nothing is opened
    };
    const Case cases[] = {
        {&h.app->DiscordLinkRect, false, CommunityInviteLink()},
        {&h.app->WebsiteLinkRect, false, SiteBaseUrl()},
        {&h.app->BannerRect, true, CommunityInviteLink()},
        {&h.app->BannerRect, false, L""},  // no banner and no placeholder
    };
    for (const Case& c : cases) {
        // opened is cleared for each case, so a case sees only its own click.
        h.opened.clear();
        h.app->BannerPlaceholderShown = c.placeholder;
        h.Click(*c.rect);
        if (c.expected.empty()) {
            EXPECT_TRUE(h.opened.empty());
            continue;
        }
        ASSERT_EQ(h.opened.size(), 1u);
        EXPECT_EQ(h.opened[0], c.expected);
        // rfind from position 0 returning 0 is a starts-with test.
        EXPECT_EQ(h.opened[0].rfind(L"https://", 0), 0u) << h.opened[0];
    }
}

TEST(LeftButtonPress, ABannerOnScreenOpensItsOwnLink) {
    InputHarness h;
    // Drawing the banner needs a device, whose resources are released at the end.
    ASSERT_TRUE(h.app->CreateDevice());
    BannerImage image;
    image.link = L"https://shop.example/a";
    // One frame of 414 × 60 pixels matches the banner rect's size at widths from 1360 up (1195 −
    // 781 by 63 − 3).
    image.frames.push_back(BannerFrame{std::vector<std::uint32_t>(414 * 60, 0xFF3060A0u), 100});
    image.totalDuration = 100;
    // The opener runs through OpenHttpsLink, so the harness records the banner's link in opened.
    h.app->Banners.SetLinkOpener([&h](const std::wstring& link) { return h.app->OpenHttpsLink(link); });
    h.app->Banners.Publish({image});
    const UiRect& b = h.app->BannerRect;
    const RECT rect{static_cast<LONG>(b.left), static_cast<LONG>(b.top), static_cast<LONG>(b.right),
                    static_cast<LONG>(b.bottom)};
    h.app->Device->BeginScene();
    ASSERT_TRUE(h.app->Banners.Draw(h.app->Device, rect));
    h.app->Device->EndScene();
    // With a drawn banner and the placeholder flag both set, the banner's own link is the one
    // opened.
    h.app->BannerPlaceholderShown = true;  // the strip comes first
    h.Click(b);
    EXPECT_EQ(h.opened, std::vector<std::wstring>{L"https://shop.example/a"});
    h.app->ReleaseDeviceResources();
}

TEST(LeftButtonPress, ToolbarButtonsReachTheirActions) {
    InputHarness h;
    // The top-view button (8) acts only with an open map, so a folder path is set here and cleared
    // at the end.
    h.app->Document.folderPath = L"C:\\maps\\heath";  // the top view needs an open map
    h.app->NewMapWidth = 5;
    h.app->Placement.placing = true;
    struct Case {
        int button;
        std::function<bool(const EditorApp&)> done;
    };
    // The cases run in order on one app, so each starts from the state the last one left. The
    // second press of 8 comes on the objects tab set by button 3 and leaves the top view on, and
    // the last one, back on the maps tab, turns it off. Button 1 resets the new-map size from 5 to
    // 2 by 2, and button 11 ends placing.
    const Case cases[] = {
        {1, [](const EditorApp& a) { return a.NewMapWidth == 2 && a.NewMapHeight == 2; }},
        {8, [](const EditorApp& a) { return a.Camera.TopView; }},
        {11, [](const EditorApp& a) { return !a.Placement.placing; }},
        {3, [](const EditorApp& a) { return a.LibraryTab == 1 && !a.EffectsOnlyFilter; }},
        {8, [](const EditorApp& a) { return a.Camera.TopView; }},  // the objects tab shows no map: no toggle
        {13, [](const EditorApp& a) { return a.LibraryTab == 1 && a.EffectsOnlyFilter; }},
        {2, [](const EditorApp& a) { return a.LibraryTab == 0; }},
        {8, [](const EditorApp& a) { return !a.Camera.TopView; }},
    };
    for (const Case& c : cases) {
        // The search is turned on before every click, because each toolbar click must end it.
        h.app->SearchActive = true;
        h.Click(h.app->ToolbarButtonRects[static_cast<std::size_t>(c.button)]);
        EXPECT_TRUE(c.done(*h.app)) << "button " << c.button;
        EXPECT_FALSE(h.app->SearchActive) << "button " << c.button;
    }
    h.app->Document.folderPath.clear();
}

TEST(LeftButtonPress, NoClickHasAnyEffectWhileTheLoadingWindowIsOpen) {
    InputHarness h;
    // Any window in Loading.window puts the app into its loading state; the toolbar, panel toggle,
    // link and viewport clicks must then change nothing.
    h.app->Loading.window = CreateWindowExW(0, L"STATIC", L"loading", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    h.app->SearchActive = true;
    h.Click(h.app->ToolbarButtonRects[3]);
    h.Click(h.app->LeftToggleRect);
    h.Click(h.app->DiscordLinkRect);
    h.Click(h.ViewportCentre().x, h.ViewportCentre().y);
    EXPECT_EQ(h.app->LibraryTab, 0);
    EXPECT_TRUE(h.app->LeftPanelExpanded);
    EXPECT_TRUE(h.app->SearchActive);
    EXPECT_TRUE(h.opened.empty());
    // The window is destroyed and the handle cleared, so the app's later use sees no loading
    // window.
    DestroyWindow(h.app->Loading.window);
    h.app->Loading.window = nullptr;
}

TEST(LeftButtonPress, TheInspectorHeadingTakesOnlyItsTabsAndToggle) {
    InputHarness h;
    h.app->SearchActive = true;
    const UiRect& panel = h.app->RightPanelRect;
    // A click on the heading 60 px in and 12 px down hits none of its tabs or its toggle; it is
    // swallowed, so the search, which other clicks end, stays active.
    h.Click(static_cast<int>(panel.left) + 60, static_cast<int>(panel.top) + 12);
    EXPECT_TRUE(h.app->SearchActive) << "swallowed: any other click ends the search";

    h.app->LibraryTab = 2;
    // With a selection the mode tabs are not offered, so the click leaves the textures tab.
    h.app->Selection.selected = {0};  // with a selection the tabs are not offered
    h.Click(h.app->InspectorModeRects[0]);
    EXPECT_EQ(h.app->LibraryTab, 2);
    h.app->Selection.selected.clear();
    h.app->TexturePaintingOn = true;
    // Without a selection, the first mode tab returns to the maps tab and turns texture painting
    // off.
    h.Click(h.app->InspectorModeRects[0]);  // "Terrain"
    EXPECT_EQ(h.app->LibraryTab, 0);
    EXPECT_FALSE(h.app->TexturePaintingOn) << "the maps tab comes with texture painting off";
}

TEST(LeftButtonPress, MapSourceAndFilterButtonsSwitchTheListAndSaveTheSettings) {
    SettingsFileGuard guard;
    InputHarness h;
    h.app->SearchText = L"hea";
    // Choosing a map source clears the search text and saves the choice at once as UI/OwnMaps,
    // which the guard reads back.
    h.Click(h.app->MapSourceRects[1]);  // "Own Maps"
    EXPECT_TRUE(h.app->OwnMaps);
    EXPECT_TRUE(h.app->SearchText.empty());
    EXPECT_EQ(guard.Value(L"UI", L"OwnMaps"), L"1");

    // The filter buttons belong to the current source: with own maps, filter 1 sets the own-map
    // favourites and leaves the resource-map flag alone.
    h.Click(h.app->LibraryFilterRects[1]);  // "Favoriten" of the own maps
    EXPECT_TRUE(h.app->OwnMapFavorites);
    EXPECT_FALSE(h.app->ResourceMapFavorites);
    EXPECT_EQ(guard.Value(L"UI", L"OwnMapFavorites"), L"1");

    h.Click(h.app->MapSourceRects[0]);  // "Ressourcen"
    EXPECT_FALSE(h.app->OwnMaps);
    EXPECT_EQ(guard.Value(L"UI", L"OwnMaps"), L"0");
}

TEST(LeftButtonPress, TerrainToolsToggleAndTheBrushPanelSwitchesTheView) {
    InputHarness h;
    // A selection and an active water brush, to see what a press on a terrain tool clears.
    h.app->Selection.selected = {3};
    h.app->Selection.primary = 3;
    h.app->WaterBrushOn = true;
    h.app->SearchActive = true;
    h.app->LayoutUi();
    ASSERT_EQ(h.app->BrushToolRects.size(), 5u);
    // Choosing a tool turns the terrain brush on and the water brush off, empties the selection,
    // sets primary to -1 and ends the search.
    h.Click(h.app->BrushToolRects[2]);
    EXPECT_TRUE(h.app->TerrainBrushOn);
    EXPECT_EQ(h.app->Brush.Tool, 2);
    EXPECT_FALSE(h.app->WaterBrushOn);
    EXPECT_TRUE(h.app->Selection.selected.empty());
    EXPECT_EQ(h.app->Selection.primary, -1);
    EXPECT_FALSE(h.app->SearchActive);
    h.Click(h.app->BrushToolRects[4]);  // another tool keeps the brush on
    EXPECT_TRUE(h.app->TerrainBrushOn);
    EXPECT_EQ(h.app->Brush.Tool, 4);
    h.Click(h.app->BrushToolRects[4]);  // the same tool again turns it off
    EXPECT_FALSE(h.app->TerrainBrushOn);

    h.Click(h.app->BrushShapeRects[1]);
    EXPECT_EQ(h.app->Brush.Shape, 1);
    // Output toggle 1 flips only the water view; the shadows keep their state.
    h.Click(h.app->OutputToggleRects[1]);
    EXPECT_FALSE(h.app->ShowWater);
    EXPECT_TRUE(h.app->ShowShadows);
    // Tool 0 turns the brush on first, so the select-mode button can be seen turning it off.
    h.Click(h.app->BrushToolRects[0]);
    h.Click(h.app->SelectModeRect);  // "Auswahl"
    EXPECT_FALSE(h.app->TerrainBrushOn);

    // A press on the strength slider makes it the dragged slider (2) and captures the mouse so the
    // drag goes on outside the window; the button-up then resets it to 0.
    SendMessageW(h.app->MainWindow, WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(static_cast<int>(h.app->StrengthSliderRect.left) + 4,
                            static_cast<int>(h.app->StrengthSliderRect.top) + 4));
    EXPECT_EQ(h.app->DraggedSlider, 2);
    EXPECT_EQ(GetCapture(), h.app->MainWindow);
    SendMessageW(h.app->MainWindow, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(h.app->DraggedSlider, 0);
}

TEST(LeftButtonPress, AnObjectRowIsChosenAndArmedForADrag) {
    test::TempFolder folder;
    InputHarness h;
    for (const wchar_t* name : {L"Alder", L"Birch"}) {
        AssetEntry entry;
        entry.name = name;
        entry.propertyPath = folder / (std::wstring(name) + L".prb");
        entry.modelPath = folder / (std::wstring(name) + L".txt");
        h.app->Catalogue.entries.push_back(entry);
    }
    h.app->LibraryTab = 1;
    // Row 0 shows entry 1, so this tests the mapping from row to entry: SelectedObjectRow ends up
    // holding the entry index 1, not the row 0.
    h.app->ObjectRows = {1, 0};
    h.app->SearchActive = true;
    h.app->LayoutUi();
    const int x = static_cast<int>(h.app->LeftPanelRect.left) + 40;
    // Half a row height below the list top is the middle of row 0.
    const int y = static_cast<int>(h.app->LibraryListTop() + 0.5f * h.app->LibraryRowHeight());
    SendMessageW(h.app->MainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    EXPECT_EQ(h.app->SelectedObjectRow, 1);
    EXPECT_EQ(h.app->DraggedEntryPath, h.app->Catalogue.entries[1].propertyPath);
    // The press point is kept so a later move can tell whether the pointer went far enough to
    // start the drag; until then ListDragStarted stays false.
    EXPECT_EQ(h.app->ListPressPoint.x, x);
    EXPECT_EQ(h.app->ListPressPoint.y, y);
    EXPECT_FALSE(h.app->ListDragStarted);
    EXPECT_FALSE(h.app->SearchActive);
    // The press captures the mouse, and since no button-up is sent, the test releases the capture
    // itself.
    EXPECT_EQ(GetCapture(), h.app->MainWindow);
    ReleaseCapture();
}

// The favourites file beside the program, put back as it was; shared with the library
// favourites tests by the mutex.
struct FavoritesFileGuard {
    // The mutex name is shared with the library favourites fixture, and both wait on it, so only
    // one test at a time touches the file beside the program. Members are initialised in
    // declaration order, so the lock is taken before the constructor touches the file.
    HANDLE lock = CreateMutexW(nullptr, FALSE, L"DivozeFavoritesFileTests");
    // False if the mutex could not be created or the wait failed; the destructor releases only a
    // lock that was taken.
    bool locked = lock != nullptr && WaitForSingleObject(lock, INFINITE) != WAIT_FAILED;
    std::wstring file;
    std::string before;
    bool existed = false;
    // Saves the bytes of any existing file and deletes it, so the test starts without a favourites
    // file.
    explicit FavoritesFileGuard(const std::wstring& path) : file(path) {
        existed = test::FileExists(file);
        if (existed) before = test::ReadFileBytes(file);
        DeleteFileW(file.c_str());
    }
    // Deletes what the test wrote, puts back the saved bytes if there were any, then releases and
    // closes the mutex.
    ~FavoritesFileGuard() {
        DeleteFileW(file.c_str());
        if (existed) test::WriteFileBytes(file, before);
        if (locked) ReleaseMutex(lock);
        if (lock != nullptr) CloseHandle(lock);
    }
    // A copy would release and close the same mutex a second time.
    FavoritesFileGuard(const FavoritesFileGuard&) = delete;
    FavoritesFileGuard& operator=(const FavoritesFileGuard&) = delete;
};

TEST(LeftButtonPress, CollectionRemoveButtonsAskExceptOnTheBuiltInCollection) {
    InputHarness h;
    FavoritesFileGuard file(h.app->UserFileInExeFolder(UserFileKind::kFavorites));
    h.app->Catalogue.collections = {kBuiltInCollection, L"Rocks"};
    h.app->LibraryTab = 1;
    h.app->LayoutUi();

    // The built-in collection shows no remove button, so the click asks nothing.
    h.Click(h.app->CollectionRemoveRect(0));
    EXPECT_TRUE(h.questions.empty()) << "\"Favoriten\" has no remove button";

    // The filter is set to the collection about to be removed, to check that removing it clears
    // the filter.
    h.app->CollectionFilter = L"Rocks";
    h.Click(h.app->CollectionRemoveRect(1));
    // Until answer is set to IDYES the question is declined, so this first press removes nothing.
    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.questions[0].rfind(L"Sammlung 'Rocks' entfernen?", 0), 0u) << h.questions[0];
    EXPECT_EQ(h.app->Catalogue.collections.size(), 2u) << "answered No";

    h.answer = IDYES;
    h.Click(h.app->CollectionRemoveRect(1));
    EXPECT_EQ(h.app->Catalogue.collections, std::vector<std::wstring>{kBuiltInCollection});
    EXPECT_TRUE(h.app->CollectionFilter.empty()) << "the removed collection is no filter any more";
    EXPECT_EQ(h.app->StatusText, L"Sammlung entfernt; Quelldateien bleiben erhalten.");
}

// The items of a popup menu: command id (0 for a separator) and its check mark.
std::vector<std::pair<UINT, bool>> MenuItems(HMENU menu) {
    std::vector<std::pair<UINT, bool>> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        // Asks only for the id, check state and type; a separator is reported as id 0, since its
        // id carries nothing.
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        // The pair's bool is the MFS_CHECKED bit of the item's state.
        items.emplace_back((info.fType & MFT_SEPARATOR) != 0 ? 0u : info.wID, (info.fState & MFS_CHECKED) != 0);
    }
    return items;
}

TEST(LeftButtonPress, TheCollectionMenuChoosesTheFilter) {
    InputHarness h;
    h.app->Catalogue.collections = {kBuiltInCollection, L"Rocks"};
    h.app->LibraryTab = 1;
    h.app->LayoutUi();
    using Items = std::vector<std::pair<UINT, bool>>;
    struct Case {
        std::wstring filterBefore;
        UINT choice;
        Items expectedItems;
        std::wstring filterAfter;
    };
    // The menu shows 3000 for no filter, a separator, then 3100 plus each collection's index, with
    // the current filter checked; a second separator and 3099 follow only while a collection other
    // than the built-in one is the filter. Choice 0, a menu closed without a pick, leaves the
    // filter as it was.
    const Case cases[] = {
        {L"", 3101, {{3000, true}, {0, false}, {3100, false}, {3101, false}}, L"Rocks"},
        {L"Rocks", 3000, {{3000, false}, {0, false}, {3100, false}, {3101, true}, {0, false}, {3099, false}}, L""},
        {kBuiltInCollection, 3100, {{3000, false}, {0, false}, {3100, true}, {3101, false}}, kBuiltInCollection},
        {L"Rocks", 0, {{3000, false}, {0, false}, {3100, false}, {3101, true}, {0, false}, {3099, false}}, L"Rocks"},
    };
    const UiRect& button = h.app->LibraryFilterRects[0];
    POINT expectedPoint{static_cast<int>((button.left + button.right) / 2.0f),
                        static_cast<int>((button.top + button.bottom) / 2.0f)};
    // The menu opens at the button's centre, in the main window's screen coordinates.
    ClientToScreen(h.app->MainWindow, &expectedPoint);
    for (const Case& c : cases) {
        h.app->CollectionFilter = c.filterBefore;
        Items shown;
        POINT at{};
        // The seam takes the place of showing the menu: it records the items and the point and
        // returns the case's choice as the picked command.
        h.app->PopupMenuSeam = [&](HMENU menu, POINT screen) {
            shown = MenuItems(menu);
            at = screen;
            return c.choice;
        };
        h.Click(button);
        EXPECT_EQ(shown, c.expectedItems) << "filter before: " << c.filterBefore.size();
        EXPECT_EQ(at.x, expectedPoint.x);
        EXPECT_EQ(at.y, expectedPoint.y);
        EXPECT_EQ(h.app->CollectionFilter, c.filterAfter);
    }
    // Choosing a filter never asks a question, in any of the cases.
    EXPECT_TRUE(h.questions.empty());
}

}  // namespace
}  // namespace qor
