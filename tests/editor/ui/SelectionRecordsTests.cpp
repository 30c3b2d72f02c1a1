// The object selection's primary index and the texture catalogue record.

#include <gtest/gtest.h>

#include <string>

#include "editor/ui/ObjectSelection.h"
#include "editor/ui/TextureCatalogue.h"
#include "tests/editor/app/QuietApp.h"

namespace qor {
namespace {

TEST(ObjectSelection, FreshEditorHasNoPrimaryNoSelectionAndNoBox) {
    auto app = MakeQuietApp();
    EXPECT_EQ(app->Selection.primary, -1);
    EXPECT_TRUE(app->Selection.selected.empty());
    EXPECT_FALSE(app->Selection.boxActive);
    EXPECT_EQ(app->Selection.picked, -1);
}

TEST(ObjectSelection, PrimaryIsPickedWhenSelectedElseFirstElseNone) {
    struct Case {
        IdSet selected;
        int picked;
        bool expectPicked;  // otherwise the first element in iteration order, or -1 when empty
    };
    const Case cases[] = {
        {{}, -1, false}, {{}, 4, false}, {{7}, -1, false}, {{3, 5, 9}, 5, true}, {{3, 9}, 5, false},
    };
    for (const Case& c : cases) {
        ObjectSelection s;
        s.primary = 42;  // stale
        s.selected = c.selected;
        s.picked = c.picked;
        s.SettlePrimary();
        if (c.expectPicked) {
            EXPECT_EQ(s.primary, c.picked);
        } else if (c.selected.empty()) {
            EXPECT_EQ(s.primary, -1);
        } else {
            EXPECT_EQ(s.primary, *s.selected.begin());
        }
    }
}

TEST(TextureCatalogue, AddsAPathOnceWhateverItsCaseAndAForcedReopenEmptiesIt) {
    TextureCatalogue catalogue;
    EXPECT_TRUE(catalogue.entries.empty());
    EXPECT_FALSE(catalogue.opened);
    catalogue.Open(L"C:\\root", L"C:\\fav.txt", false, false);
    EXPECT_TRUE(catalogue.opened);
    ASSERT_FALSE(catalogue.folders.empty());
    EXPECT_EQ(catalogue.folders.front(), L"Favoriten");
    catalogue.AddTexture(L"C:\\root\\terrainmaps\\Gras.DDS", false);
    catalogue.AddTexture(L"c:\\ROOT\\terrainmaps\\gras.dds", true);
    catalogue.AddTexture(L"C:\\root\\terrainmaps\\fels.dds", false);
    ASSERT_EQ(catalogue.entries.size(), 2u);
    EXPECT_EQ(catalogue.entries[0].path, L"C:\\root\\terrainmaps\\Gras.DDS");
    EXPECT_EQ(catalogue.entries[0].key, L"c:\\root\\terrainmaps\\gras.dds");
    EXPECT_EQ(catalogue.pathIndex.at(L"c:\\root\\terrainmaps\\fels.dds"), 1);
    catalogue.Open(L"C:\\root", L"C:\\fav.txt", false, false);  // not forced: kept
    EXPECT_EQ(catalogue.entries.size(), 2u);
    catalogue.Open(L"C:\\root", L"C:\\fav.txt", false, true);
    EXPECT_TRUE(catalogue.entries.empty());
    EXPECT_TRUE(catalogue.pathIndex.empty());
}

}  // namespace
}  // namespace qor
