#pragma once
// Which slots a dropped GFX file is offered for, and the GR2 slot dialogs of the studio.

#include <string>
#include <vector>

namespace qor {

// A drop reads no more files than this.
constexpr int kMaxDroppedGfxFiles = 32;

// The lower-case extension of a path's file name (cut at a ':'), with its dot; empty for "."
// and ".." and for a name without a '.' after its first character.
std::wstring GfxDropExtension(const std::wstring& path);

// The menu item of a slot 0..7; its command is the slot + 1.
const wchar_t* GfxSlotMenuText(int slot);
// The slots offered for an extension as GfxDropExtension gives it, in slot order; none for a
// file that is neither ".gr2" nor ".mse".
std::vector<int> GfxSlotsForExtension(const std::wstring& extension);

// The title and starting folder of the open dialog of a GR2 slot 0..4: the weapon starts in
// the asset root's "item" folder, the others in the folder of the base model.
struct GfxSlotDialog {
    const wchar_t* title = nullptr;
    std::wstring folder;
};
GfxSlotDialog GfxSlotFileDialog(int slot, const std::wstring& basePath, const std::wstring& assetRoot);

}  // namespace qor
