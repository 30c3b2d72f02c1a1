// Adding, replacing and removing texture slots. Tiles count slots from 1, so removing a
// slot renumbers every tile above it.

#include <algorithm>

#include "core/AsciiCase.h"
#include "core/EditSupport.h"
#include "core/FileIo.h"
#include "core/UndoStep.h"

namespace qor {

namespace {

// Only a dot after the last separator counts. Example: "tex.d\\file" has no extension, while
// "A.DDS" matches after folding.
bool HasDdsExtension(const std::wstring& path) {
    const std::size_t dot = path.find_last_of(L'.');
    const std::size_t separator = path.find_last_of(L"\\/");
    if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator)) return false;
    return FoldAscii(path.substr(dot)) == L".dds";
}

}  // namespace

UndoStep MapDocument::SetTextureSlot(const std::wstring& texturePath, int slotIndex) {
    UndoStep step;
    // An index in range replaces that slot. -1, or an index at or past the end, appends a new one.
    const bool replaces = slotIndex >= 0 && static_cast<std::size_t>(slotIndex) < textureSlots.size();
    // Below -1 is no slot and no request to add one.
    if (folderPath.empty() || slotIndex < -1 || !IsRegularFile(texturePath) || !HasDdsExtension(texturePath)) {
        return step;
    }
    // Appending stops at the slot limit, but a slot can still be replaced when the list is full.
    if (!replaces && textureSlots.size() >= static_cast<std::size_t>(kMaxTextureSlots)) return step;

    step.slotsChanged = true;
    // Whole slot lists are kept before and after, so undo swaps the list back.
    step.slotsBefore = textureSlots;
    if (replaces) {
        TextureSlot& slot = textureSlots[static_cast<std::size_t>(slotIndex)];
        slot.texturePath = WrittenPath::ChosenByUser(texturePath);
        // The text read from TextureSet.txt no longer describes this slot once the user has chosen
        // a file.
        slot.writtenText.reset();
    } else {
        TextureSlot slot;
        slot.texturePath = WrittenPath::ChosenByUser(texturePath);
        textureSlots.push_back(std::move(slot));
    }
    step.slotsAfter = textureSlots;
    textureSlotsChanged = true;
    // The meshes of all sectors are flagged for a rebuild.
    for (Sector& sector : sectorGrid) sector.meshRebuildNeeded = true;
    return step;
}

UndoStep MapDocument::RemoveTextureSlot(int slotIndex, int replacementIndex) {
    UndoStep step;
    const int slotCount = static_cast<int>(textureSlots.size());
    // At least one slot must remain, and a slot cannot replace itself.
    if (folderPath.empty() || slotCount < 2 || slotIndex < 0 || slotIndex >= slotCount ||
        slotIndex == replacementIndex) {
        return step;
    }
    // A replacement index outside the slots means no replacement, and then any tile using the
    // removed slot refuses the removal.
    const bool replaced = replacementIndex >= 0 && replacementIndex < slotCount;
    const int removed = slotIndex + 1;  // the tile number that goes away
    // Replacements above the removed slot move down with it.
    const int replacement = !replaced ? 0 : replacementIndex < slotIndex ? replacementIndex + 1 : replacementIndex;

    bool refused = false;
    edit::ForEachSectorWithHeights(*this, [&](int, int, Sector& sector) {
        if (refused) return;
        for (std::size_t cell = 0; cell < sector.tileGrid.size(); ++cell) {
            const int tile = sector.tileGrid[cell];
            int renumbered = tile;
            if (tile == removed) {
                if (!replaced) {
                    refused = true;  // tiles would lose their texture
                    return;
                }
                renumbered = replacement;
            } else if (tile > removed && tile <= slotCount) {
                renumbered = tile - 1;
            }
            if (renumbered != tile) {
                step.tileEdits.push_back({edit::SectorIndexOf(*this, sector), static_cast<std::int32_t>(cell),
                                          static_cast<std::uint8_t>(tile), static_cast<std::uint8_t>(renumbered)});
            }
        }
    });
    // Edits already collected are dropped, so a refused removal changes nothing.
    if (refused) return UndoStep{};

    step.slotsChanged = true;
    step.slotsBefore = textureSlots;
    step.slotsAfter = textureSlots;
    step.slotsAfter.erase(step.slotsAfter.begin() + slotIndex);
    // The tiles were only recorded so far; ApplyUndoStep changes the tiles and the slot list
    // together.
    ApplyUndoStep(step, true);
    return step;
}

}  // namespace qor
