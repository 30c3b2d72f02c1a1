#pragma once
// The terrain texture catalogue of the textures tab: every known .dds texture under the
// asset root's "terrainmaps" folder, the user's texture folders, and the incremental scan.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/MapModel.h"

namespace qor {

struct TextureCatalogueEntry {
    std::wstring path;
    std::wstring folder;  // empty = in no folder
    bool favourite = false;
    std::wstring key;  // lower-case path: index key, sort key and search text
};

// The lexically normalised path in lower case: the identity of a texture.
std::wstring TextureKey(const std::wstring& path);
bool SamePathIgnoringCase(const std::wstring& a, const std::wstring& b);
// A search text lower-cased the way keys are, so that it can be found inside them.
std::wstring TextureSearchText(const std::wstring& text);

class TextureCatalogue {
public:
    TextureCatalogue();
    ~TextureCatalogue();
    TextureCatalogue(const TextureCatalogue&) = delete;
    TextureCatalogue& operator=(const TextureCatalogue&) = delete;

    void Open(const std::wstring& assetRoot, const std::wstring& favouritesFile, bool startScan, bool force);
    // Once per reloading open: walks "terrainmaps" under the asset root in ScanStep slices.
    void StartScan();
    // Scans for about `budgetMs`, at least one element; true when an entry was added.
    bool ScanStep(double budgetMs);
    // A path already known, or no such file, is not added.
    bool AddTexture(const std::wstring& texturePath, bool favorite);
    // The map's slot textures; a slot that names no file is neither added nor asked about.
    void AddSlotTextures(const std::vector<TextureSlot>& slots);
    // False when refused: an empty path, no ".dds" extension, a known key, or (with
    // `checkExists`) no such regular file.
    bool AddEntry(const std::wstring& texturePath, bool favorite, bool checkExists);
    // Adds the user folder once and saves; an empty name or one with CR, LF or TAB is refused.
    bool CreateFolder(const std::wstring& folderName);
    // Remembers the texture as a favourite and sorts it into the folder (an empty name takes
    // it out of its folder), then saves. False without saving when the texture is unknown.
    bool AddToFolder(const std::wstring& texturePath, const std::wstring& folderName);
    // Backs the favourites file up, takes the folder off its textures and saves; a failed
    // save puts everything back. "Favoriten" cannot be deleted.
    bool DeleteFolder(const std::wstring& folderName);
    // The texture favourites file: "@folder" lines, then per entry "@file" and folder lines.
    bool Save() const;
    // Paths that no longer exist are left out, so the next save drops them.
    void ReadFavoritesFile();
    // `absentByKey` indexes absentEntries by key.
    void KeepAbsentLine(const std::wstring& path, const std::wstring& key, const std::wstring& folder,
                        std::unordered_map<std::wstring, std::size_t>& absentByKey);

    std::vector<TextureCatalogueEntry> entries;
    // Favourites whose file is missing now (an unplugged drive): not offered, but written
    // again by Save so the user's list survives.
    std::vector<TextureCatalogueEntry> absentEntries;
    std::vector<std::wstring> folders;
    std::wstring favouritesFile;
    std::wstring assetRoot;
    std::unordered_map<std::wstring, std::int32_t> index;
    std::shared_ptr<std::filesystem::recursive_directory_iterator> scanIterator;
    bool opened = false;
    bool scanning = false;
    bool scanComplete = false;
    std::uint64_t scansStarted = 0;
};

}  // namespace qor
