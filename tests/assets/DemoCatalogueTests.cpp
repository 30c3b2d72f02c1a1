// The object library of the demo asset root, as a new user's first start sees it.

#include <gtest/gtest.h>

#include <string>

#include "assets/AssetCatalogue.h"
#include "demo/DemoAssetRoot.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

// Writes the demo root, then loads it twice: with true the load scans and caches the index, with
// false it reads that cache. The favourites file lies outside the root and does not exist at
// first. The status texts are compared word for word, with the demo's property count and zero
// hidden entries.
TEST(DemoCatalogue, EveryDemoPropertyIsCataloguedAndTheCacheGivesTheSame) {
    test::TempFolder temp;
    const std::wstring root = temp / L"vira work";
    std::wstring message;
    ASSERT_TRUE(WriteDemoAssetRoot(root, message));
    const std::wstring favorites = temp / L"DivozeFavorites.txt";

    AssetCatalogue scanned;
    std::wstring status;
    ASSERT_TRUE(scanned.Load(root, favorites, status, true));
    EXPECT_EQ(status, std::to_wstring(kDemoPropertyFileCount) +
                          L" gültige Objekte geladen; 0 mit fehlendem Modell/SPT ausgeblendet. Index wurde gecacht.");
    ASSERT_EQ(scanned.entries.size(), static_cast<std::size_t>(kDemoPropertyFileCount));
    // Each of the seven demo ids must be found, with its model present and a type other than
    // "Unknown".
    for (const std::uint32_t id :
         {kDemoHouseId, kDemoTowerId, kDemoRockId, kDemoPineId, kDemoBirchId, kDemoBushId, kDemoCampfireId}) {
        const AssetEntry* entry = scanned.FindById(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_TRUE(entry->modelPresent);
        EXPECT_NE(entry->type, L"Unknown");
    }

    AssetCatalogue cached;
    ASSERT_TRUE(cached.Load(root, favorites, status, false));
    EXPECT_EQ(status, std::to_wstring(kDemoPropertyFileCount) +
                          L" gültige Objekte aus Cache geladen; 0 defekte ausgeblendet. F5 baut den Index neu.");
    ASSERT_EQ(cached.entries.size(), scanned.entries.size());
    // The cached load must give the same entries in the same order as the scan, compared by id,
    // name and type.
    for (std::size_t i = 0; i < cached.entries.size(); ++i) {
        EXPECT_EQ(cached.entries[i].id, scanned.entries[i].id);
        EXPECT_EQ(cached.entries[i].name, scanned.entries[i].name);
        EXPECT_EQ(cached.entries[i].type, scanned.entries[i].type);
    }

    // The star works on a fresh user's library and survives the next load.
    ASSERT_TRUE(cached.ToggleFavorite(cached.idIndex.at(kDemoPineId), favorites));
    AssetCatalogue again;
    ASSERT_TRUE(again.Load(root, favorites, status, false));
    // After the reload the starred Pine comes first, in Favoriten.
    EXPECT_EQ(again.entries.front().id, kDemoPineId);
    EXPECT_EQ(again.entries.front().collection, L"Favoriten");
}

}  // namespace
}  // namespace qor
