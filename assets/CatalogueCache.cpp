#include "assets/AssetCatalogue.h"

namespace qor {

// Placeholder until the cache lands.
bool AssetCatalogue::WriteCache(const std::wstring&) const { return false; }
bool AssetCatalogue::ReadCache(const std::wstring&, const std::wstring&) { return false; }

}  // namespace qor
