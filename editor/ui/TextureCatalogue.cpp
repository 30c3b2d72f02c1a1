#include "editor/ui/TextureCatalogue.h"

#include <algorithm>
#include <cwctype>

namespace qor {

std::wstring TextureCatalogue::KeyOf(const std::wstring& texturePath) {
    std::wstring key = texturePath;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return key;
}

TextureCatalogue::TextureCatalogue() : pathIndex(8) { pathIndex.max_load_factor(1.0f); }

TextureCatalogue::~TextureCatalogue() {
    scanIterator.reset();
    pathIndex.clear();
    assetRoot.clear();
    favoritesFile.clear();
    folders.clear();
    entries.clear();
}

// Reading the favourites file and the scan come with the texture browser; opening keeps the
// roots, and a forced reopening empties what was found.
void TextureCatalogue::Open(const std::wstring& root, const std::wstring& favorites, bool startScan, bool force) {
    if (opened && !force) return;
    assetRoot = root;
    favoritesFile = favorites;
    entries.clear();
    pathIndex.clear();
    scanIterator.reset();
    scanRunning = false;
    scanFinished = false;
    if (std::find(folders.begin(), folders.end(), L"Favoriten") == folders.end()) {
        folders.insert(folders.begin(), L"Favoriten");
    }
    opened = true;
    if (startScan) StartScan();
}

void TextureCatalogue::StartScan() {}

void TextureCatalogue::AddTexture(const std::wstring& texturePath, bool favorite) {
    std::wstring key = KeyOf(texturePath);
    if (pathIndex.count(key) != 0) return;
    pathIndex.emplace(key, static_cast<std::int32_t>(entries.size()));
    entries.push_back(TextureCatalogueEntry{texturePath, std::wstring(), favorite, std::move(key)});
}

bool TextureCatalogue::CreateFolder(const std::wstring&) { return false; }

// The favourites file is written once the catalogue reads and writes it; the move itself
// already holds for this run.
void TextureCatalogue::AddToFolder(const std::wstring& texturePath, const std::wstring& folderName) {
    AddTexture(texturePath, true);
    if (!folderName.empty() && std::find(folders.begin(), folders.end(), folderName) == folders.end()) {
        folders.push_back(folderName);
    }
    const auto found = pathIndex.find(KeyOf(texturePath));
    if (found != pathIndex.end()) entries[static_cast<std::size_t>(found->second)].folder = folderName;
}

}  // namespace qor
