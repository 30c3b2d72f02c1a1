#pragma once
// Stand-in of the NPC catalogue, so that the GFX studio can offer its NPC list before the
// catalogue itself is built. The catalogue's own files replace this one and its .cpp.

#include <string>

namespace qor {

// One NPC of the client's npclist.txt with its model under the asset root.
struct NpcCatalogEntry {
    std::wstring Label;
    std::wstring ModelFile;
    std::wstring Folder;
};

}  // namespace qor
