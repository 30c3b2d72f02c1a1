#pragma once
// The terrain texture catalogue of the textures tab: every known .dds texture under the
// asset root's "terrainmaps" folder, the user's texture folders, and the incremental scan.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qor {

struct TextureCatalogueEntry {
    std::wstring path;
    std::wstring folder;  // empty = in no folder
    bool favourite = false;
    std::wstring key;  // lower-case path: index key, sort key and search text
};

class TextureCatalogue {
public:
    TextureCatalogue();
    ~TextureCatalogue();
    TextureCatalogue(const TextureCatalogue&) = delete;
    TextureCatalogue& operator=(const TextureCatalogue&) = delete;

    void Open(const std::wstring& assetRoot, const std::wstring& favoritesFile, bool startScan, bool force);
    void StartScan();
    // A path already known is not added again.
    void AddTexture(const std::wstring& texturePath, bool favorite);
    bool CreateFolder(const std::wstring& folderName);
    // An empty folder name takes the texture out of its folder.
    void AddToFolder(const std::wstring& texturePath, const std::wstring& folderName);
    // The index key of a texture path; equal keys are one texture.
    static std::wstring KeyOf(const std::wstring& texturePath);

    std::vector<TextureCatalogueEntry> entries;
    std::vector<std::wstring> folders;
    std::wstring favoritesFile;
    std::wstring assetRoot;
    std::unordered_map<std::wstring, std::int32_t> pathIndex;
    std::shared_ptr<std::filesystem::recursive_directory_iterator> scanIterator;
    bool opened = false;
    bool scanRunning = false;
    bool scanFinished = false;
    std::uint64_t scanGeneration = 0;
};

}  // namespace qor
