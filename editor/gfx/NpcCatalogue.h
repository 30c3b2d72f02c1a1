#pragma once
// The NPC and monster figures a client's npclist.txt offers: one entry for every model the
// asset root holds for a line, looked for in npc, npc2, monster and monster2.

#include <string>
#include <vector>

#include "editor/gfx/FolderListings.h"

namespace qor {

struct NpcCatalogEntry {
    std::wstring Label;      // id, " · " and name
    std::wstring ModelFile;  // an existing GR2 file
    std::wstring Folder;     // the model folder it was found in
};

// The entries of an npclist.txt in file order, each model path once (letter case ignored).
// A file that cannot be read gives none.
std::vector<NpcCatalogEntry> ReadNpcList(const std::wstring& file, const std::wstring& assetRoot);
// The same, asking the file system through `files` (a listing of each folder once).
std::vector<NpcCatalogEntry> ReadNpcList(const std::wstring& file, const std::wstring& assetRoot,
                                         FolderListings& files);

}  // namespace qor
