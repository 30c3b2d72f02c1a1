// Favourites and collections from the library panel: the favourites file after star clicks
// and moves, the selection through the catalogue's re-sort, a favourites file that cannot be
// written (the failure is reported, never "saved", and the file stays as it was), the
// collection menu of a right click, the new-folder prompt, the texture favourites file and the
// reload of the object library.

#include <gtest/gtest.h>
#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "editor/app/EditorApp.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

// The favourites file lives beside the program: a test's file is removed again, and one
// that was there before is put back. The tests of this file run as separate processes at
// once: a named mutex keeps them off each other's file.
class LibraryFavorites : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(lock_, nullptr);
        WaitForSingleObject(lock_, INFINITE);
        hadFile_ = test::FileExists(file_);
        if (hadFile_) before_ = test::ReadFileBytes(file_);
        DeleteFileW(file_.c_str());
        hadCache_ = test::FileExists(cache_);
        if (hadCache_) cacheBefore_ = test::ReadFileBytes(cache_);
        for (const wchar_t* name : {L"Alder", L"Birch", L"Cedar"}) {
            AssetEntry entry;
            entry.id = static_cast<std::uint32_t>(app_->Catalogue.entries.size() + 1);
            entry.name = name;
            entry.type = L"building";
            entry.propertyRelativePath = std::wstring(L"property/") + name + L".prb";
            entry.propertyPath = folder_ / (std::wstring(L"property\\") + name + L".prb");
            entry.modelPath = folder_ / (std::wstring(name) + L".gr2");
            entry.modelPresent = true;
            app_->Catalogue.entries.push_back(entry);
        }
        app_->Catalogue.collections = {kBuiltInCollection};
        app_->Catalogue.SortAndIndex();
        app_->Catalogue.loaded = true;
        app_->LibraryTab = 1;
    }
    void TearDown() override {
        DeleteFileW(file_.c_str());
        if (hadFile_) test::WriteFileBytes(file_, before_);
        DeleteFileW(cache_.c_str());
        if (hadCache_) test::WriteFileBytes(cache_, cacheBefore_);
        ReleaseMutex(lock_);
        CloseHandle(lock_);
    }
    int PositionOf(const std::wstring& name) const {
        for (std::size_t i = 0; i < live_->Catalogue.entries.size(); ++i) {
            if (live_->Catalogue.entries[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }
    const AssetEntry& EntryOf(const std::wstring& name) const {
        return live_->Catalogue.entries[static_cast<std::size_t>(PositionOf(name))];
    }

    HANDLE lock_ = CreateMutexW(nullptr, FALSE, L"DivozeFavoritesFileTests");
    test::TempFolder folder_;
    std::unique_ptr<EditorApp> app_ = MakeQuietApp();
    EditorApp* live_ = app_.get();  // also once a window harness owns it
    const std::wstring file_ = app_->UserFileInExeFolder(UserFileKind::kFavorites);
    const std::wstring cache_ = app_->UserFileInExeFolder(UserFileKind::kAssetCache);
    bool hadFile_ = false;
    bool hadCache_ = false;
    std::string before_;
    std::string cacheBefore_;
};

TEST_F(LibraryFavorites, StarsAndMovesWriteTheFileAndKeepTheSelection) {
    app_->SelectedObjectRow = PositionOf(L"Birch");
    app_->ToggleLibraryFavorite(PositionOf(L"Cedar"));
    EXPECT_EQ(PositionOf(L"Cedar"), 0);  // favourites sort first
    EXPECT_EQ(app_->SelectedObjectRow, PositionOf(L"Birch"));
    EXPECT_EQ(app_->StatusText, L"Added to favorites. The star does not change the map.");
    EXPECT_NE(test::ReadFileBytes(file_).find("Favoriten\tproperty/Cedar.prb"), std::string::npos)
        << test::ReadFileBytes(file_);

    ASSERT_TRUE(app_->Catalogue.AddCollection(L"Rocks", file_));
    EXPECT_TRUE(app_->MoveSelectedToCollection(L"Rocks"));
    EXPECT_EQ(app_->SelectedObjectRow, PositionOf(L"Birch"));
    EXPECT_EQ(app_->Catalogue.entries[static_cast<std::size_t>(app_->SelectedObjectRow)].collection, L"Rocks");
    EXPECT_EQ(app_->StatusText, L"Objekt nach \u201ARocks\u2018 verschoben.");
    EXPECT_NE(test::ReadFileBytes(file_).find("Rocks\tproperty/Birch.prb"), std::string::npos);

    app_->ToggleSelectedFavorite();
    EXPECT_EQ(app_->StatusText, L"Removed from favorites.");
    EXPECT_FALSE(app_->Catalogue.entries[static_cast<std::size_t>(PositionOf(L"Birch"))].favorite);
    EXPECT_EQ(test::ReadFileBytes(file_).find("property/Birch.prb"), std::string::npos);
    EXPECT_TRUE(app_->MoveSelectedToCollection(L""));
    EXPECT_EQ(app_->StatusText, L"Objekt aus den Sammlungen entfernt.");
}

TEST_F(LibraryFavorites, AHeldFileGivesTheFailureAndStaysAsItWas) {
    app_->SelectedObjectRow = PositionOf(L"Alder");
    ASSERT_TRUE(app_->Catalogue.AddCollection(L"Rocks", file_));
    const std::string before = test::ReadFileBytes(file_);
    const HANDLE held = CreateFileW(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    EXPECT_FALSE(app_->MoveSelectedToCollection(L"Rocks"));
    EXPECT_EQ(app_->StatusText, L"Favoritenordner konnte nicht gespeichert werden.");
    app_->ToggleLibraryFavorite(PositionOf(L"Birch"));
    EXPECT_EQ(app_->StatusText, L"Could not save favorites.");

    // The favourite button of a map object whose entry cannot be saved: no "saved" either.
    MapObject placed;
    placed.propertyId = 2;  // Birch
    app_->Document.placedObjects.push_back(placed);
    app_->Selection.primary = 0;
    app_->AddSelectedMapObjectToFavorites();
    EXPECT_EQ(app_->StatusText, L"Favoritenordner konnte nicht gespeichert werden.");

    // A new collection that cannot be saved keeps the prompt open for another try.
    app_->BeginNewFolderPrompt(false);
    app_->SearchText = L"Gravel";
    app_->OnKeyDown(VK_RETURN);
    EXPECT_EQ(app_->StatusText, L"Favoritenordner konnte nicht gespeichert werden.");
    EXPECT_TRUE(app_->NamingNewFolder);
    EXPECT_TRUE(app_->CollectionFilter.empty());
    CloseHandle(held);

    EXPECT_EQ(test::ReadFileBytes(file_), before);
    EXPECT_EQ(app_->SelectedObjectRow, PositionOf(L"Birch"));
    for (const AssetEntry& entry : app_->Catalogue.entries) EXPECT_FALSE(entry.favorite) << WideToUtf8(entry.name);

    // Once the file can be written again the same button saves; an unknown id selects nothing.
    app_->AddSelectedMapObjectToFavorites();
    EXPECT_EQ(app_->StatusText, L"Map-Objekt wurde direkt in deinen Favoriten gespeichert.");
    placed.propertyId = 99;
    app_->Document.placedObjects.push_back(placed);
    app_->Selection.primary = 1;
    app_->AddSelectedMapObjectToFavorites();
    EXPECT_EQ(app_->StatusText, L"Die Property dieses Map-Objekts fehlt oder das Modell/SPT ist ung\u00FCltig.");
}

// A right click on a row through the window procedure: the row becomes the selection and the
// menu's command moves it.
TEST_F(LibraryFavorites, CollectionMenuOfARightClick) {
    ASSERT_TRUE(app_->Catalogue.AddCollection(L"Rocks", file_));
    app_->LayoutUi();
    app_->RebuildLibraryList();
    std::vector<UINT> ids;
    UINT answer = 0;
    app_->PopupMenuSeam = [&](HMENU menu, POINT) {
        ids.clear();
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            const bool separator = (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
            ids.push_back(separator ? 0u : GetMenuItemID(menu, i));
        }
        return answer;
    };
    const auto rightClickOn = [&](const std::wstring& name, UINT command) {
        answer = command;
        int row = 0;
        while (app_->ObjectRows[static_cast<std::size_t>(row)] != PositionOf(name)) ++row;
        const float y = app_->LibraryListTop() + (static_cast<float>(row) + 0.5f) * app_->LibraryRowHeight();
        app_->HandleMainWindowMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(40, static_cast<int>(y)));
    };
    const auto collectionOf = [&](const std::wstring& name) {
        return app_->Catalogue.entries[static_cast<std::size_t>(PositionOf(name))].collection;
    };

    rightClickOn(L"Cedar", 2001);
    EXPECT_EQ(ids, (std::vector<UINT>{1900, 0, 2000, 2001, 0, 1901}));
    EXPECT_EQ(app_->SelectedObjectRow, PositionOf(L"Cedar"));
    EXPECT_EQ(collectionOf(L"Cedar"), L"Rocks");
    EXPECT_EQ(app_->StatusText, L"Objekt nach \u201ARocks\u2018 verschoben.");
    EXPECT_NE(test::ReadFileBytes(file_).find("Rocks\tproperty/Cedar.prb"), std::string::npos);

    // A command past the collections, or none, only selects the row.
    rightClickOn(L"Alder", 2002);
    rightClickOn(L"Alder", 0);
    EXPECT_EQ(app_->SelectedObjectRow, PositionOf(L"Alder"));
    EXPECT_EQ(collectionOf(L"Alder"), L"");

    rightClickOn(L"Cedar", 1901);
    EXPECT_EQ(collectionOf(L"Cedar"), L"");
    EXPECT_EQ(app_->StatusText, L"Objekt aus den Sammlungen entfernt.");

    // A new collection from the menu takes the clicked entry along.
    rightClickOn(L"Birch", 1900);
    EXPECT_TRUE(app_->NamingNewFolder);
    EXPECT_TRUE(app_->MoveSelectionIntoNewFolder);
    EXPECT_TRUE(app_->SearchActive);
    EXPECT_EQ(app_->StatusText, L"Namen f\u00FCr den neuen Favoritenordner eingeben und Enter dr\u00FCcken.");
    for (const wchar_t c : std::wstring(L"Moos")) app_->HandleMainWindowMessage(WM_CHAR, c, 0);
    app_->HandleMainWindowMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(collectionOf(L"Birch"), L"Moos");
    EXPECT_EQ(app_->SelectedObjectRow, PositionOf(L"Birch"));
    EXPECT_EQ(app_->StatusText, L"Objekt nach \u201AMoos\u2018 verschoben.");
    EXPECT_FALSE(app_->NamingNewFolder);
    EXPECT_FALSE(app_->MoveSelectionIntoNewFolder);
    EXPECT_FALSE(app_->SearchActive);
    EXPECT_EQ(app_->Catalogue.collections, (std::vector<std::wstring>{L"Favoriten", L"Rocks", L"Moos"}));
}

TEST_F(LibraryFavorites, NewFolderPromptNamesWithEnter) {
    const std::wstring prompt = L"Namen f\u00FCr den neuen Favoritenordner eingeben und Enter dr\u00FCcken.";
    const std::wstring notSaved = L"Favoritenordner konnte nicht gespeichert werden.";
    struct Case {
        const wchar_t* typed;
        bool move;
        const wchar_t* status;
        bool promptStays;
        std::vector<std::wstring> collections;
    } cases[] = {
        {L"", false, prompt.c_str(), true, {L"Favoriten"}},
        {L"   ", true, notSaved.c_str(), true, {L"Favoriten"}},
        {L"Rocks", false, L"Favoritenordner \u201ARocks\u2018 erstellt.", false, {L"Favoriten", L"Rocks"}},
        {L"favoriten", false, L"Favoritenordner \u201AFavoriten\u2018 erstellt.", false, {L"Favoriten"}},
        // Blanks around the name: the entry goes into the one trimmed collection.
        {L" Moos ", true, L"Objekt nach \u201AMoos\u2018 verschoben.", false, {L"Favoriten", L"Moos"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.typed));
        app_->Catalogue.collections = {kBuiltInCollection};
        for (AssetEntry& entry : app_->Catalogue.entries) {
            entry.collection.clear();
            entry.favorite = false;
        }
        app_->CollectionFilter.clear();
        app_->SelectedObjectRow = PositionOf(L"Birch");
        app_->BeginNewFolderPrompt(c.move);
        EXPECT_EQ(app_->MoveSelectionIntoNewFolder, c.move);
        app_->SearchText = c.typed;
        app_->OnKeyDown(VK_RETURN);
        EXPECT_EQ(app_->StatusText, c.status);
        EXPECT_EQ(app_->NamingNewFolder, c.promptStays);
        EXPECT_EQ(app_->SearchActive, c.promptStays);
        EXPECT_EQ(app_->Catalogue.collections, c.collections);
        if (!c.promptStays && !c.move) {
            EXPECT_EQ(app_->CollectionFilter, c.collections.back());
        }
        if (!c.promptStays && c.move) {
            EXPECT_EQ(app_->Catalogue.entries[static_cast<std::size_t>(PositionOf(L"Birch"))].collection, L"Moos");
        }
        app_->OnKeyDown(VK_ESCAPE);
        EXPECT_FALSE(app_->NamingNewFolder);
    }
    // Asked to move with nothing selected: the prompt only creates.
    app_->SelectedObjectRow = -1;
    app_->BeginNewFolderPrompt(true);
    EXPECT_FALSE(app_->MoveSelectionIntoNewFolder);
}

// F5 builds the index again and finds a property file added since; any other load keeps to
// the cache the first load wrote.
TEST_F(LibraryFavorites, ReloadFindsANewPropertyFileWhenAskedToRebuild) {
    const std::wstring root = folder_ / L"assets";
    const auto addProperty = [&](const std::string& name, int id) {
        ASSERT_TRUE(test::WriteFileBytes(root + L"\\object\\" + Utf8ToWide(name) + L".gr2", "model"));
        ASSERT_TRUE(test::WriteFileBytes(root + L"\\property\\" + Utf8ToWide(name) + L".prb",
                                         "YPRT\r\n" + std::to_string(id) + "\r\nbuildingfile\t\"object/" + name +
                                             ".gr2\"\r\npropertyname\t\"" + name + "\"\r\n"));
    };
    addProperty("stone", 501);
    app_->MapRoot = root;
    app_->EffectCheckResults[L"c:\\fire.mse"] = true;
    app_->SelectedObjectRow = 0;
    app_->Catalogue.loaded = false;
    app_->ShowObjectLibrary(false, false);  // a library not loaded yet is loaded on the way
    ASSERT_EQ(app_->Catalogue.entries.size(), 1u);
    EXPECT_EQ(app_->SelectedObjectRow, -1);
    EXPECT_EQ(app_->ObjectRows.size(), 1u);

    addProperty("wall", 502);
    app_->ReloadAssetCatalogue(false);
    EXPECT_EQ(app_->Catalogue.entries.size(), 1u);
    EXPECT_EQ(app_->EffectCheckResults.size(), 1u);
    app_->ReloadAssetCatalogue(true);
    ASSERT_EQ(app_->Catalogue.entries.size(), 2u);
    EXPECT_EQ(app_->ObjectRows.size(), 2u);
    EXPECT_TRUE(app_->EffectCheckResults.empty());
    EXPECT_EQ(app_->StatusText.rfind(L"2 g\u00FCltige Objekte geladen", 0), 0u) << WideToUtf8(app_->StatusText);
}

// DivozeTextureFavorites.txt after a folder is named in the prompt and a texture is put into it
// and taken out again; a reopening reads back what was written.
TEST(TextureFavorites, FolderFromThePromptAndATextureInAndOut) {
    test::TempFolder folder;
    const std::wstring file = folder / L"DivozeTextureFavorites.txt";
    const std::wstring texture = folder / L"terrainmaps\\gras.dds";
    ASSERT_TRUE(test::WriteFileBytes(texture, "DDS "));
    const std::string path = WideToUtf8(texture);
    auto app = MakeQuietApp();
    app->LibraryTab = 2;
    app->Textures.Open(folder.Path(), file, false, false);

    app->BeginNewFolderPrompt(false);
    app->SearchText = L"Wasser\u00E4";
    app->OnKeyDown(VK_RETURN);
    EXPECT_EQ(app->StatusText, L"Texturordner erstellt. Rechtsklick auf eine Textur zum Verschieben.");
    EXPECT_EQ(app->SelectedTextureFolder, L"Wasser\u00E4");
    EXPECT_FALSE(app->NamingNewFolder);
    EXPECT_FALSE(app->SearchActive);
    const std::string folders = "@folder\tFavoriten\r\n@folder\tWasser\xC3\xA4\r\n";
    EXPECT_EQ(test::ReadFileBytes(file), folders);

    // A texture written another way is the same texture; a missing one is refused unsaved.
    EXPECT_TRUE(app->Textures.AddToFolder(texture, L"Wasser\u00E4"));
    EXPECT_FALSE(app->Textures.AddToFolder(folder / L"terrainmaps\\missing.dds", L"Wasser\u00E4"));
    EXPECT_EQ(test::ReadFileBytes(file), folders + "@file\t" + path + "\r\nWasser\xC3\xA4\t" + path + "\r\n");
    app->Textures.Open(folder.Path(), file, false, true);
    ASSERT_EQ(app->Textures.entries.size(), 1u);
    EXPECT_EQ(app->Textures.entries[0].folder, L"Wasser\u00E4");

    std::wstring otherWay = texture;
    for (wchar_t& ch : otherWay) ch = ch == L'\\' ? L'/' : static_cast<wchar_t>(towupper(ch));
    EXPECT_TRUE(app->Textures.AddToFolder(otherWay, L""));
    EXPECT_EQ(test::ReadFileBytes(file), folders + "@file\t" + path + "\r\n");
    EXPECT_EQ(app->Textures.entries.size(), 1u);

    // A name the file cannot hold is refused and the prompt stays open.
    app->BeginNewFolderPrompt(false);
    app->SearchText = L"a\tb";
    app->OnKeyDown(VK_RETURN);
    EXPECT_TRUE(app->NamingNewFolder);
    EXPECT_EQ(app->Textures.folders.size(), 2u);
}

// The drag itself is armed by a press on the row and a move of more than 5 px; the release
// decides where the entry goes.
TEST_F(LibraryFavorites, AnObjectRowDroppedOnACollectionRowMovesThereAndNowhereElse) {
    ASSERT_TRUE(app_->Catalogue.AddCollection(L"Rocks", file_));
    InputHarness h(std::move(app_));
    EditorApp& app = *h.app;
    app.RebuildLibraryList();
    app.LayoutUi();
    const std::string before = test::ReadFileBytes(file_);
    const int x = 40;
    const int pressY = static_cast<int>(app.LibraryListTop()) + 10;
    const int rocksRowY = static_cast<int>(app.SearchBoxRect.bottom) + 8 + 32 + 25 + 11;
    const int menuButtonY = static_cast<int>(app.SearchBoxRect.bottom) + 8 + 10;
    ASSERT_EQ(app.HitCollectionArea(static_cast<float>(x), static_cast<float>(rocksRowY)), 1);
    const auto drag = [&](const std::wstring& path, int toY, bool moved) {
        app.DraggedEntryPath = path;
        app.ListPressPoint = POINT{x, pressY};
        app.ListDragStarted = false;
        h.leftButton = true;
        if (moved) h.Move(x, pressY + 20, MK_LBUTTON);
        h.leftButton = false;
        h.Release(x, toY);
        EXPECT_TRUE(app.DraggedEntryPath.empty());
        EXPECT_FALSE(app.ListDragStarted);
    };

    // Paths are compared as paths: the other separator and letter case find the entry.
    std::wstring birch = EntryOf(L"Birch").propertyPath;
    for (wchar_t& c : birch) {
        if (c == L'\\') c = L'/';
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    drag(birch, pressY, true);
    drag(birch, menuButtonY, true);
    drag(birch, rocksRowY, false);
    EXPECT_EQ(test::ReadFileBytes(file_), before);
    EXPECT_EQ(EntryOf(L"Birch").collection, L"");

    drag(birch, rocksRowY, true);
    EXPECT_EQ(EntryOf(L"Birch").collection, L"Rocks");
    EXPECT_EQ(app.SelectedObjectRow, PositionOf(L"Birch"));
    EXPECT_EQ(app.StatusText, L"Objekt nach \u201ARocks\u2018 verschoben.");
    EXPECT_NE(test::ReadFileBytes(file_).find("Rocks\tproperty/Birch.prb"), std::string::npos);

    // An entry that is no longer in the catalogue moves nothing, not even the selected one.
    app.SelectedObjectRow = PositionOf(L"Cedar");
    drag(folder_ / L"property\\Gone.prb", rocksRowY, true);
    EXPECT_EQ(EntryOf(L"Cedar").collection, L"");
}

TEST_F(LibraryFavorites, DoubleClickingAnObjectRowTogglesItsFavouriteExceptOnTheStar) {
    InputHarness h(std::move(app_));
    EditorApp& app = *h.app;
    app.RebuildLibraryList();
    app.LayoutUi();
    ASSERT_EQ(app.ObjectRows.size(), 3u);
    const auto rowY = [&app](int row) {
        return static_cast<int>(app.LibraryListTop() + (static_cast<float>(row) + 0.5f) * app.LibraryRowHeight());
    };
    const auto doubleClickOnly = [&h](int x, int y) {
        SendMessageW(h.app->MainWindow, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
    };

    h.DoubleClick(40, rowY(1));  // Birch
    EXPECT_TRUE(EntryOf(L"Birch").favorite);
    EXPECT_EQ(app.SelectedObjectRow, PositionOf(L"Birch"));
    EXPECT_EQ(app.StatusText, L"Added to favorites. The star does not change the map.");
    EXPECT_NE(test::ReadFileBytes(file_).find("Favoriten\tproperty/Birch.prb"), std::string::npos);

    // The star's own click did its work; the scrollbar's column takes no double click.
    const std::string before = test::ReadFileBytes(file_);
    const UiRect star = app.LibraryRowStarRect(2);
    doubleClickOnly(static_cast<int>(star.left) + 3, rowY(2));
    doubleClickOnly(static_cast<int>(app.LibraryScrollTrackRect().left) + 2, rowY(2));
    EXPECT_EQ(test::ReadFileBytes(file_), before);
    for (const wchar_t* name : {L"Alder", L"Cedar"}) EXPECT_FALSE(EntryOf(name).favorite);
}

}  // namespace
}  // namespace qor
