// Favourites and collections from the library panel: the favourites file after star clicks
// and moves, the selection through the catalogue's re-sort, and a favourites file that
// cannot be written (the failure is reported, never "saved", and the file stays as it was).

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "assets/WideText.h"
#include "editor/app/EditorApp.h"
#include "tests/editor/app/QuietApp.h"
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
        for (std::size_t i = 0; i < app_->Catalogue.entries.size(); ++i) {
            if (app_->Catalogue.entries[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }

    HANDLE lock_ = CreateMutexW(nullptr, FALSE, L"DivozeFavoritesFileTests");
    test::TempFolder folder_;
    std::unique_ptr<EditorApp> app_ = MakeQuietApp();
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

}  // namespace
}  // namespace qor
