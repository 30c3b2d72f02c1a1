#pragma once
// Catalogue entries built in memory for tests, as a load would leave them.

#include <cstdint>
#include <string>
#include <utility>

#include "assets/AssetCatalogue.h"

namespace qor::test {

// An entry with its model present; a favourite exactly when `collection` is not empty.
inline AssetEntry MakeAssetEntry(std::uint32_t id, std::wstring name, std::wstring relativePath,
                                 std::wstring collection = {}) {
    AssetEntry entry;
    entry.id = id;
    entry.name = std::move(name);
    entry.propertyRelativePath = std::move(relativePath);
    entry.favorite = !collection.empty();
    entry.collection = std::move(collection);
    entry.modelPresent = true;
    return entry;
}

}  // namespace qor::test
