// The library search over a catalogue built by the test, in a fixed catalogue order.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "tests/support/AssetFixtures.h"

namespace qor {
namespace {

AssetEntry Entry(std::uint32_t id, std::wstring name, std::wstring type, std::wstring modelPath,
                 std::wstring modelRelative, std::wstring propertyRelative, std::wstring collection = {}) {
    AssetEntry entry = test::MakeAssetEntry(id, std::move(name), std::move(propertyRelative), std::move(collection));
    entry.type = std::move(type);
    entry.modelPath = std::move(modelPath);
    entry.modelRelativePath = std::move(modelRelative);
    return entry;
}

// Not sorted: the search lists in whatever order the catalogue holds.
AssetCatalogue SampleCatalogue() {
    AssetCatalogue catalogue;
    catalogue.entries = {
        Entry(2200102, L"Pine", L"tree", L"C:\\assets\\tree\\pine.spt", L"tree\\pine.spt", L"property\\tree\\pine.prt",
              L"Trees"),
        // Relative paths with '/' as after a load from the cache file.
        Entry(2200103, L"  pine small", L"tree", L"C:\\assets\\tree\\pine_small.spt", L"tree/pine_small.spt",
              L"property/tree/pine_small.prt"),
        // The model of 2200102 spelt differently, under the same type in another case.
        Entry(2200104, L"Pine Copy", L"Tree", L"c:/assets/tree/x/../PINE.spt", L"tree\\PINE.spt",
              L"property\\tree\\pine_copy.prt", L"Trees"),
        // The model of 2200102 again, under another type.
        Entry(5, L"Oak", L"palm tree", L"C:\\assets\\tree\\pine.spt", L"tree\\pine.spt", L"property\\tree\\oak.prt"),
        Entry(6, L"Big oak", L"building", L"C:\\assets\\Bush\\b.gr2", L"Bush\\b.gr2", L"property\\building\\bigoak.prb",
              L"Häuser"),
        Entry(7, L"Äpfel", L"building", L"C:\\assets\\obj\\apfel.gr2", L"obj\\apfel.gr2",
              L"property\\building\\apfel.prb"),
    };
    return catalogue;
}

struct SearchCase {
    const wchar_t* query;
    const wchar_t* filter;
    std::vector<std::uint32_t> ids;
};

const std::vector<std::uint32_t> kEveryModelOnce = {2200102, 2200103, 5, 6, 7};

TEST(CatalogueSearch, QueriesListEachTypeAndModelOnce) {
    const AssetCatalogue catalogue = SampleCatalogue();
    const SearchCase cases[] = {
        // Everything, one entry per type and model file.
        {L"", L"", kEveryModelOnce},
        {L" \t\r\n", L"", kEveryModelOnce},
        {L"*", L"", kEveryModelOnce},
        {L"**", L"", kEveryModelOnce},
        {L"pfad:", L"", kEveryModelOnce},
        {L"typ:", L"", kEveryModelOnce},
        {L"id:", L"", kEveryModelOnce},
        // Name prefixes, ASCII case ignored, leading blanks of names skipped.
        {L"PINE", L"", {2200102, 2200103}},
        {L"  pine s", L"", {2200103}},
        {L"pine copy", L"", {2200104}},  // its look-alike did not match, so it is listed
        {L"oak", L"", {5}},
        {L"oak*", L"", {}},
        // Inside names.
        {L"*oak*", L"", {5, 6}},
        {L"*OAK", L"", {5, 6}},
        // Types.
        {L"typ:tree", L"", {2200102, 2200103, 5}},
        {L"typ: tree", L"", {5}},
        {L"type:BUILDING", L"", {6, 7}},
        // Ids exactly as written.
        {L"id:2200102", L"", {2200102}},
        {L"id:2200104", L"", {2200104}},
        {L"id:02200102", L"", {}},
        {L"id: 2200102", L"", {}},
        {L"id:99999999999", L"", {}},
        // Paths: model then property path, separators as held.
        {L"pfad:bush", L"", {6}},
        {L"path:b.gr2 property\\building", L"", {6}},
        {L"pfad:tree/pine_small.prt", L"", {2200103}},
        {L"pfad:tree\\pine_small.prt", L"", {}},
        {L"pfad:tree\\pine.prt", L"", {2200102}},
        // Only ASCII letters fold.
        {L"äpfel", L"", {}},
        {L"Äpfel", L"", {7}},
        // Collections: ASCII case ignored; entries outside every collection never listed.
        {L"", L"trees", {2200102}},
        {L"pine copy", L"TREES", {2200104}},
        {L"oak", L"Trees", {}},
        {L"", L"Häuser", {6}},
        {L"", L"HÄUSER", {}},
        {L"*oak", L"Häuser", {6}},
    };
    for (const SearchCase& c : cases) {
        std::vector<std::uint32_t> ids;
        for (const std::uint32_t position : catalogue.Search(c.query, c.filter)) {
            ids.push_back(catalogue.entries.at(position).id);
        }
        EXPECT_EQ(ids, c.ids) << "query \"" << testing::PrintToString(std::wstring(c.query)) << "\" filter "
                              << testing::PrintToString(std::wstring(c.filter));
    }
}

TEST(CatalogueSearch, FavouriteFirstInCatalogueOrderIsTheOneListed) {
    // Sorted, the favourite comes first and so wins over its look-alike.
    AssetCatalogue catalogue;
    catalogue.entries = {
        Entry(1, L"Birch", L"tree", L"C:\\a\\birch.spt", L"birch.spt", L"property\\birch.prt"),
        Entry(2, L"Birch", L"tree", L"C:\\a\\.\\birch.spt", L"birch.spt", L"property\\birch2.prt", L"Favoriten"),
    };
    catalogue.SortAndIndex();
    const std::vector<std::uint32_t> found = catalogue.Search(L"birch", L"");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(catalogue.entries[found[0]].id, 2u);
}

TEST(CatalogueSearch, NetworkModelPathsStayApartFromRootedOnes) {
    AssetCatalogue catalogue;
    catalogue.entries = {
        Entry(1, L"A", L"tree", L"\\\\srv\\share\\m.spt", L"m.spt", L"property\\a.prt"),
        Entry(2, L"B", L"tree", L"//srv/share/./m.spt", L"m.spt", L"property\\b.prt"),
        Entry(3, L"C", L"tree", L"\\srv\\share\\m.spt", L"m.spt", L"property\\c.prt"),
    };
    EXPECT_EQ(catalogue.Search(L"", L""), (std::vector<std::uint32_t>{0, 2}));
}

TEST(CatalogueSearch, LookAlikeKeyUnifiesOnlyTheModelPathSeparators) {
    AssetCatalogue catalogue;
    catalogue.entries = {
        Entry(1, L"A", L"deco\\rock", L"C:\\a\\m.gr2", L"m.gr2", L"property\\a.prb"),
        Entry(2, L"B", L"deco/rock", L"C:/a/m.gr2", L"m.gr2", L"property\\b.prb"),
        Entry(3, L"C", L"DECO/rock", L"c:\\A\\m.gr2", L"m.gr2", L"property\\c.prb"),
    };
    EXPECT_EQ(catalogue.Search(L"", L""), (std::vector<std::uint32_t>{0, 1}));
}

}  // namespace
}  // namespace qor
