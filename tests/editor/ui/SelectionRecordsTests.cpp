// The object selection's primary index and the texture catalogue record.

#include <gtest/gtest.h>

#include <string>

#include "editor/ui/ObjectSelection.h"
#include "editor/view/TreeModel.h"
#include "editor/ui/TextureCatalogue.h"
#include "tests/editor/app/QuietApp.h"

namespace qor {
namespace {

// A freshly built editor uses -1 for "none" in both primary and picked, and starts with an empty
// selection and no box.
TEST(ObjectSelection, FreshEditorHasNoPrimaryNoSelectionAndNoBox) {
    auto app = MakeQuietApp();
    EXPECT_EQ(app->Selection.primary, -1);
    EXPECT_TRUE(app->Selection.selected.empty());
    EXPECT_FALSE(app->Selection.boxActive);
    EXPECT_EQ(app->Selection.picked, -1);
}

// A stale primary of 42 is planted before each SettlePrimary call, so a case passes only if the
// call rewrites the primary.
TEST(ObjectSelection, PrimaryIsPickedWhenSelectedElseFirstElseNone) {
    struct Case {
        IdSet selected;
        int picked;
        bool expectPicked;  // otherwise the first element in iteration order, or -1 when empty
    };
    // Traced cases: {3,5,9} with picked 5 holds 5, so the primary is 5. {3,9} with picked 5 lacks
    // it and falls back to the first element. {} with picked 4 still gives -1, because picked
    // counts only when it is selected.
    const Case cases[] = {
        {{}, -1, false}, {{}, 4, false}, {{7}, -1, false}, {{3, 5, 9}, 5, true}, {{3, 9}, 5, false},
    };
    for (const Case& c : cases) {
        ObjectSelection s;
        // 42 is in no case's set, so a primary left untouched fails every branch.
        s.primary = 42;  // stale
        s.selected = c.selected;
        s.picked = c.picked;
        s.SettlePrimary();
        if (c.expectPicked) {
            EXPECT_EQ(s.primary, c.picked);
        } else if (c.selected.empty()) {
            EXPECT_EQ(s.primary, -1);
        } else {
            // This compares against the set's own begin rather than a fixed number, so the test
            // holds whatever order IdSet iterates in.
            EXPECT_EQ(s.primary, *s.selected.begin());
        }
    }
}

TEST(TextureCatalogue, AddsAPathOnceWhateverItsCaseAndAForcedReopenEmptiesIt) {
    TextureCatalogue catalogue;
    EXPECT_TRUE(catalogue.entries.empty());
    EXPECT_FALSE(catalogue.opened);
    // Open adds the "Favoriten" folder first even though the favourites file named here is never
    // written.
    catalogue.Open(L"C:\\root", L"C:\\fav.txt", false, false);
    EXPECT_TRUE(catalogue.opened);
    ASSERT_FALSE(catalogue.folders.empty());
    EXPECT_EQ(catalogue.folders.front(), L"Favoriten");
    catalogue.AddEntry(L"C:\\root\\terrainmaps\\Gras.DDS", false, false);
    // This differently cased copy adds nothing, since entries are unique by their lower-cased key
    // and the first path keeps its spelling.
    catalogue.AddEntry(L"c:\\ROOT\\terrainmaps\\gras.dds", true, false);
    catalogue.AddEntry(L"C:\\root\\terrainmaps\\fels.dds", false, false);
    ASSERT_EQ(catalogue.entries.size(), 2u);
    EXPECT_EQ(catalogue.entries[0].path, L"C:\\root\\terrainmaps\\Gras.DDS");
    EXPECT_EQ(catalogue.entries[0].key, L"c:\\root\\terrainmaps\\gras.dds");
    // index maps a key to its position in entries, so the second distinct path sits at 1.
    EXPECT_EQ(catalogue.index.at(L"c:\\root\\terrainmaps\\fels.dds"), 1);
    catalogue.Open(L"C:\\root", L"C:\\fav.txt", false, false);  // not forced: kept
    EXPECT_EQ(catalogue.entries.size(), 2u);
    // The fourth argument forces the reopen, so entries and index are cleared even for the same
    // paths.
    catalogue.Open(L"C:\\root", L"C:\\fav.txt", false, true);
    EXPECT_TRUE(catalogue.entries.empty());
    EXPECT_TRUE(catalogue.index.empty());
}

// A tree by its loaded tree model, its library type or its model file; only a live primary
// that the selection holds counts.
TEST(ObjectSelection, ThePrimaryIsATreeByItsModelItsTypeOrItsFile) {
    auto app = MakeQuietApp();
    struct Entry {
        std::uint32_t id;
        const wchar_t* type;
        const wchar_t* model;
    };
    // Entry 3 has "spt" only in a folder name and its file is .gr2, which shows that only the
    // model file's extension counts.
    for (const Entry& e : {Entry{1, L"Tree", L"a.gr2"}, Entry{2, L"building", L"C:\\m.v2\\pine.SPT"},
                           Entry{3, L"building", L"C:\\spt.d\\house.gr2"}, Entry{4, L"building", L"x.gr2"}}) {
        AssetEntry& entry = app->Catalogue.entries.emplace_back();
        entry.id = e.id;
        entry.type = e.type;
        entry.modelPath = e.model;
    }
    // Placed objects name library entries by propertyId, so the catalogue is sorted and indexed
    // before any lookup.
    app->Catalogue.SortAndIndex();
    // Only id 4 gets a loaded tree model, so the object with propertyId 4 is a tree despite its
    // type "building".
    app->SceneModels.trees[4] = MakeTreeModel();
    // Objects 0 to 4 get ids 1 to 5, and id 5 has no library entry. Object 5 repeats id 1 but is
    // deleted.
    for (const std::uint32_t id : {1u, 2u, 3u, 4u, 5u}) app->Document.placedObjects.emplace_back().propertyId = id;
    app->Document.placedObjects.emplace_back().propertyId = 1;
    app->Document.placedObjects.back().deleted = true;

    struct Case {
        const char* name;
        int primary;
        bool selected;
        bool tree;
    };
    const Case cases[] = {
        {"type tree in any case", 0, true, true},  {"an .spt model file", 1, true, true},
        {"a folder named like a tree file", 2, true, false}, {"a loaded tree model", 3, true, true},
        {"unknown to the library", 4, true, false}, {"deleted", 5, true, false},
        {"not selected", 0, false, false},          {"past the end", 6, true, false},
    };
    // Each case rebuilds the selection from scratch. "not selected" shows a primary alone is not
    // enough, and index 6 lies past the six objects.
    for (const Case& c : cases) {
        app->Selection.primary = c.primary;
        app->Selection.selected.clear();
        if (c.selected) app->Selection.selected.insert(c.primary);
        EXPECT_EQ(app->PrimaryIsTree(), c.tree) << c.name;
    }
}

}  // namespace
}  // namespace qor
