#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "tests/support/AssetFixtures.h"

namespace qor {
namespace {

using test::MakeAssetEntry;

AssetCatalogue SampleCatalogue() {
    AssetCatalogue catalogue;
    catalogue.entries = {
        MakeAssetEntry(5, L"aab", L"p\\5.prb"),
        MakeAssetEntry(6, L"a_b", L"p\\6.prb"),
        MakeAssetEntry(7, L"Same", L"b\\7.prb"),
        MakeAssetEntry(8, L"same", L"A\\8.prb"),
        MakeAssetEntry(9, L"Zeta", L"p\\9.prb", L"beta"),
        MakeAssetEntry(5, L"alpha", L"p\\5b.prb", L"Alpha"),
        MakeAssetEntry(10, L"aaa", L"p\\10.prb", L"beta"),
    };
    catalogue.root = L"E:\\vira work";
    catalogue.collections = {L"Alpha", L"beta"};
    catalogue.favoritesByPath[L"p/9.prb"] = L"beta";
    catalogue.hiddenCount = 3;
    catalogue.loaded = true;
    catalogue.SortAndIndex();
    return catalogue;
}

std::vector<std::uint32_t> Ids(const AssetCatalogue& catalogue) {
    std::vector<std::uint32_t> ids;
    for (const AssetEntry& entry : catalogue.entries) ids.push_back(entry.id);
    return ids;
}

TEST(AssetCatalogue, SortsFavouritesByCollectionThenNameThenPath) {
    // In the expected order, "aaa" sorts before "Zeta" inside beta, so letter case is ignored;
    // "Same" and "same" tie and fall back to path, where "A\8" precedes "b\7".
    const AssetCatalogue catalogue = SampleCatalogue();
    // Favourites first, grouped by collection; "a_b" before "aab"; equal names by path.
    EXPECT_EQ(Ids(catalogue), (std::vector<std::uint32_t>{5, 10, 9, 6, 5, 8, 7}));
}

TEST(AssetCatalogue, FindByIdGivesTheFirstInSortOrder) {
    const AssetCatalogue catalogue = SampleCatalogue();
    // Two entries carry id 5; the favourite "alpha" sorts ahead of "aab", so it is the one
    // returned.
    const AssetEntry* shared = catalogue.FindById(5);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->name, L"alpha");
    ASSERT_NE(catalogue.FindById(8), nullptr);
    EXPECT_EQ(catalogue.FindById(8)->propertyRelativePath, L"A\\8.prb");
    EXPECT_EQ(catalogue.FindById(4), nullptr);
}

TEST(AssetCatalogue, CopyIsIndependentAndClearEmptiesEverything) {
    AssetCatalogue catalogue = SampleCatalogue();
    // The copy is taken before Clear, so the checks on copy show that its entries and id index
    // aren't shared with the original.
    const AssetCatalogue copy = catalogue;
    catalogue.Clear();

    EXPECT_TRUE(catalogue.entries.empty());
    EXPECT_TRUE(catalogue.idIndex.empty());
    EXPECT_TRUE(catalogue.favoritesByPath.empty());
    EXPECT_TRUE(catalogue.collections.empty());
    EXPECT_TRUE(catalogue.root.empty());
    EXPECT_EQ(catalogue.hiddenCount, 0);
    EXPECT_FALSE(catalogue.loaded);
    EXPECT_EQ(catalogue.FindById(5), nullptr);

    EXPECT_EQ(copy.entries.size(), 7u);
    ASSERT_NE(copy.FindById(9), nullptr);
    EXPECT_EQ(copy.FindById(9)->name, L"Zeta");
    EXPECT_EQ(copy.hiddenCount, 3);
    EXPECT_TRUE(copy.loaded);
}

}  // namespace
}  // namespace qor
