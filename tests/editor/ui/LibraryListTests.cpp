// The library panel's lists: the map library from the asset root and the projects folder,
// the row filters, and the scroll that follows its anchor map.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/MapCreation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;

// MakeMapAt creates a one-by-one map at path through CreateMap and discards the document. A
// failure counts as a non-fatal expectation, and the path is returned either way.
std::wstring MakeMapAt(const std::wstring& path) {
    MapDocument document;
    std::wstring message;
    EXPECT_TRUE(CreateMap(document, path, 1, 1, message));
    return path;
}

// Maps under a fresh asset root and under a folder of its own inside the projects folder
// next to the test program (removed again at the end).
class LibraryLists : public testing::Test {
protected:
    // All five maps exist and MapRoot points at root before ScanMapLibrary runs. One scan then
    // sees the three asset-root maps and the two own maps together.
    void SetUp() override {
        MakeMapAt(root / L"desert");
        MakeMapAt(root / L"forest");
        MakeMapAt(root / L"Metin2_Lake_2");
        MakeMapAt(own + L"\\own_lake");
        MakeMapAt(own + L"\\nested\\own_hill");
        app->MapRoot = root.Path();
        app->ScanMapLibrary();
    }
    void TearDown() override {
        // The error_code overload keeps remove_all from throwing out of TearDown when the folder
        // is missing or cannot be removed.
        std::error_code ignored;
        std::filesystem::remove_all(own, ignored);
    }

    // The folder names of the map rows (only this test's own projects).
    std::vector<std::wstring> RowNames() const {
        std::vector<std::wstring> names;
        for (int row : app->VisibleMapRows) {
            const MapLibraryEntry& entry = app->MapLibrary[static_cast<std::size_t>(row)];
            // Local projects count only when their path starts with own (rfind at 0 is a prefix
            // test). The projects folder beside the program can hold maps that this test did not
            // make.
            if (!app->IsLocalProject(entry) || entry.path.rfind(own, 0) == 0) names.push_back(entry.name);
        }
        return names;
    }
    std::size_t IndexOf(const std::wstring& name) const {
        for (std::size_t i = 0; i < app->MapLibrary.size(); ++i) {
            if (app->MapLibrary[i].name == name) return i;
        }
        // MapLibrary.size() is the "not found" answer, an index past the end.
        return app->MapLibrary.size();
    }

    TempFolder root;
    // Members initialise in declaration order, so root and own exist before app. The process id
    // keeps test processes that run at once out of each other's folders.
    const std::wstring own = ProjectsFolder() + L"\\library_test_" + std::to_wstring(GetCurrentProcessId());
    std::unique_ptr<EditorApp> app = MakeQuietApp();
};

TEST_F(LibraryLists, AssetRootMapsComeFirstAndOwnMapsAreTheirOwnList) {
    // Three asset-root maps plus two own maps, and possibly more from the shared projects folder.
    ASSERT_GE(app->MapLibrary.size(), 5u);
    EXPECT_EQ(app->MapLibrary[0].name, L"desert");
    // Metin2_Lake_2 sorts after the lower-case names here, which a case-sensitive code-unit order
    // would not give.
    EXPECT_EQ(app->MapLibrary[2].name, L"Metin2_Lake_2");
    // The count is that of the whole library, own maps included.
    EXPECT_EQ(app->StatusText, std::to_wstring(app->MapLibrary.size()) +
                                   L" Karten gefunden. \u25CF markiert lokale Projekte neben der EXE.");
    // The default view shows only asset-root maps; own maps stay out until OwnMaps is set.
    EXPECT_EQ(RowNames(), (std::vector<std::wstring>{L"desert", L"forest", L"Metin2_Lake_2"}));

    // The lower-case search text matches "Lake", and the filter keeps applying after OwnMaps
    // switches lists.
    app->SearchText = L"lake";
    app->RebuildLibraryList();
    EXPECT_EQ(RowNames(), (std::vector<std::wstring>{L"Metin2_Lake_2"}));
    app->OwnMaps = true;
    app->RebuildLibraryList();
    EXPECT_EQ(RowNames(), (std::vector<std::wstring>{L"own_lake"}));
    app->SearchText.clear();
    app->RebuildLibraryList();
    EXPECT_EQ(RowNames(), (std::vector<std::wstring>{L"own_hill", L"own_lake"}));

    // A missing asset root still lists the own maps.
    app->MapRoot = root / L"gone";
    app->ScanMapLibrary();
    for (const MapLibraryEntry& entry : app->MapLibrary) EXPECT_TRUE(app->IsLocalProject(entry));
}

TEST_F(LibraryLists, TheFirstRowFollowsItsMapWhenAFavouriteToggleMovesIt) {
    // Each of the three root maps becomes a favourite.
    for (const wchar_t* name : {L"desert", L"forest", L"Metin2_Lake_2"}) app->ToggleMapFavorite(IndexOf(name), false);
    EXPECT_EQ(app->StatusText, L"Karte zu Favoriten hinzugefügt. Der Stern lädt oder ändert die Map nicht.");
    app->ResourceMapFavorites = true;
    app->RebuildLibraryList();
    ASSERT_EQ(RowNames(), (std::vector<std::wstring>{L"desert", L"forest", L"Metin2_Lake_2"}));

    app->FirstVisibleRow = 1;  // forest at the top of the list
    app->ToggleMapFavorite(IndexOf(L"desert"), false);
    EXPECT_EQ(app->StatusText, L"Karte aus Favoriten entfernt.");
    EXPECT_EQ(RowNames(), (std::vector<std::wstring>{L"forest", L"Metin2_Lake_2"}));
    // Removing desert moves forest from row 1 to row 0. FirstVisibleRow follows forest; had it
    // stayed at 1, Metin2_Lake_2 would be on top.
    EXPECT_EQ(app->FirstVisibleRow, 0);  // still forest

    // Each view keeps its own place: the unfiltered list comes back where it was left.
    app->ResourceMapFavorites = false;
    app->RebuildLibraryList();
    // The unfiltered view is scrolled to 2, while the favourites view keeps its own 0. Switching
    // back and forth must restore each view's value.
    app->FirstVisibleRow = 2;  // scrolled in the unfiltered list
    app->ResourceMapFavorites = true;
    app->RebuildLibraryList();
    EXPECT_EQ(app->FirstVisibleRow, 0);
    app->ResourceMapFavorites = false;
    app->RebuildLibraryList();
    EXPECT_EQ(app->FirstVisibleRow, 2);
}

// Entry puts the model under C:\assets and names the property file after the entry; present sets
// modelPresent.
AssetEntry Entry(const std::wstring& name, const std::wstring& type, const std::wstring& model, bool present = true) {
    AssetEntry entry;
    entry.name = name;
    entry.type = type;
    entry.modelPath = L"C:\\assets\\" + model;
    entry.propertyPath = L"C:\\assets\\property\\" + name + L".prb";
    entry.modelPresent = present;
    return entry;
}

TEST(LibraryObjectKinds, EachKindListsItsOwnEntries) {
    auto app = MakeQuietApp();
    // odd has the lower-case type "tree" but an .mse model. lost has no model file. empty is an
    // effect whose check result is set to false below.
    app->Catalogue.entries = {Entry(L"house", L"Building", L"house.gr2"),
                              Entry(L"pine", L"Tree", L"pine.spt"),
                              Entry(L"fire", L"Effect", L"fire.mse"),
                              Entry(L"odd", L"tree", L"odd.mse"),
                              Entry(L"lost", L"Effect", L"lost.mse", false),
                              Entry(L"empty", L"Effect", L"empty.mse")};
    app->Catalogue.SortAndIndex();
    app->Catalogue.loaded = true;
    // The keys are lower-case forms of the entries' model paths.
    app->EffectCheckResults[L"c:\\assets\\empty.mse"] = false;
    app->EffectCheckResults[L"c:\\assets\\fire.mse"] = true;
    const auto names = [&] {
        std::vector<std::wstring> rows;
        for (int position : app->ObjectRows) rows.push_back(app->Catalogue.entries[static_cast<std::size_t>(position)].name);
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    app->ShowObjectLibrary(true, false);
    EXPECT_EQ(app->LibraryTab, 1);
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"fire", L"odd"}));
    app->ShowObjectLibrary(false, true);
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"pine"}));
    app->ShowObjectLibrary(false, false);
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"house"}));
    // The key is for the third kind, with no search text.
    EXPECT_EQ(app->ObjectListStateKey(), L"0|");

    // A kind's search text returns with it.
    app->ShowObjectLibrary(true, false);
    // "fi" is typed under the effects kind and cleared under another kind. It must come back when
    // effects are shown again.
    app->SearchText = L"fi";
    app->RebuildLibraryList();
    app->ShowObjectLibrary(false, false);
    app->SearchText.clear();
    app->RebuildLibraryList();
    app->ShowObjectLibrary(true, false);
    EXPECT_EQ(app->SearchText, L"fi");
    app->ShowMapLibrary();
    EXPECT_EQ(app->LibraryTab, 0);
}

TEST(LibraryText, EllipsizeFrontKeepsTheEnd) {
    EXPECT_EQ(EllipsizeFront(L"short", 8), L"short");
    // A width of 8 keeps "..." plus the last 5 characters; "short" already fits and is returned
    // unchanged.
    EXPECT_EQ(EllipsizeFront(L"C:\\maps\\long_name", 8), L"..._name");
    // MapFolderKey lower-cases, resolves "." and "..", and uses backslashes: C:/Maps/./A/../Lake
    // becomes c:\maps\lake.
    EXPECT_EQ(MapFolderKey(L"C:/Maps/./A/../Lake"), L"c:\\maps\\lake");
}

}  // namespace
}  // namespace qor
