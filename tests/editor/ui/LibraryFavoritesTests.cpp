// Favourites and collections from the library panel: the favourites file after star clicks
// and moves, the selection through the catalogue's re-sort, and a favourites file that
// cannot be written (the failure is reported, never "saved", and the file stays as it was).

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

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
    bool hadFile_ = false;
    std::string before_;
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

// The drag itself is armed by a press on the row and a move of more than 5 px; the release
// decides where the entry goes.
TEST_F(LibraryFavorites, AnObjectRowDroppedOnACollectionRowMovesThereAndNowhereElse) {
    ASSERT_TRUE(app_->Catalogue.AddCollection(L"Rocks", file_));
    test::InputHarness h(std::move(app_));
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
    test::InputHarness h(std::move(app_));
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
