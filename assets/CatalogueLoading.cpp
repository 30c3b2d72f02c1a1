#include "assets/AssetCatalogue.h"

namespace qor {

// Placeholder until the loader lands.
bool AssetCatalogue::Load(const std::wstring& assetRoot, const std::wstring&, std::wstring& status, bool) {
    Clear();
    root = assetRoot;
    status.clear();
    loaded = true;
    return true;
}

bool AssetCatalogue::ParsePropertyFile(const std::wstring&, const std::wstring&, AssetEntry&) { return false; }

}  // namespace qor
