#pragma once
// The race data (.msm) of one class and gender: the base model and the armour shapes and hair
// styles that fit it, each with its model and the skin textures it swaps.

#include <string>
#include <vector>

#include "editor/gfx/FolderListings.h"
#include "editor/gfx/GfxState.h"

namespace qor {

// One armour shape or hair style.
struct MsmPart {
    std::wstring Label;      // index, " · " and the model's file name; the file name alone without index
    std::wstring ModelFile;  // an existing file
    std::vector<SkinRemap> Skins;
};

struct MsmRaceData {
    std::vector<MsmPart> ArmorParts;
    std::vector<MsmPart> HairParts;
    std::wstring BaseModel;  // the top-level BaseModelFileName when it names an existing file
};

// Reads a race data file; references resolve against the asset root and the folder of
// `basePath` (see ResolveMsmPath for the class-folder rule). A missing file gives empty lists.
MsmRaceData ReadMsmRaceData(const std::wstring& file, bool classFolderRule, const std::wstring& assetRoot,
                            const std::wstring& basePath);
// The same, asking the file system through `files` (a listing of each folder once).
MsmRaceData ReadMsmRaceData(const std::wstring& file, bool classFolderRule, const std::wstring& assetRoot,
                            const std::wstring& basePath, FolderListings& files);

// The first part whose label is the item id `id`, " · " and more; null when none. A longer id
// that merely begins with `id` does not match.
const MsmPart* FindMsmPartById(const std::vector<MsmPart>& parts, const std::wstring& id);

}  // namespace qor
