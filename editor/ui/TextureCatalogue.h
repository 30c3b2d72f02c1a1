#pragma once
// The terrain texture catalogue of the textures tab. Not built yet: it opens, scans and
// stores nothing.

#include <string>
#include <vector>

namespace qor {

class TextureCatalogue {
public:
    void Open(const std::wstring& assetRoot, const std::wstring& favoritesFile, bool startScan, bool force);
    void StartScan();
    void AddTexture(const std::wstring& texturePath, bool favorite);
    bool CreateFolder(const std::wstring& folderName);
    // An empty folder name takes the texture out of its folder.
    void AddToFolder(const std::wstring& texturePath, const std::wstring& folderName);

    std::wstring assetRoot;
    std::wstring favoritesFile;
    bool opened = false;
    std::vector<std::wstring> folders{L"Favoriten"};
};

}  // namespace qor
