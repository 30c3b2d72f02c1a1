#include "assets/AssetCatalogue.h"

namespace qor {

// Placeholder until the collections land.
void AssetCatalogue::LoadFavorites(const std::wstring&) {
    collections.clear();
    favoritesByPath.clear();
    collections.push_back(kBuiltInCollection);
}
bool AssetCatalogue::SaveFavorites(const std::wstring&) const { return false; }
bool AssetCatalogue::AddCollection(const std::wstring&, const std::wstring&) { return false; }
bool AssetCatalogue::SetCollection(std::size_t, const std::wstring&, const std::wstring&) { return false; }
bool AssetCatalogue::ToggleFavorite(std::size_t, const std::wstring&) { return false; }
bool AssetCatalogue::DeleteCollection(const std::wstring&, const std::wstring&) { return false; }

}  // namespace qor
