#pragma once
// Documents and map file texts built in memory for tests, without touching the disk.

#include <cstdint>
#include <string>
#include <vector>

#include "core/MapModel.h"

namespace qor::test {

// A map of sizeX x sizeY sectors under `folder`, every sector's heights set to `height`
// and present, as a load of such a folder would leave it (flags clear).
MapDocument MakeFlatDocument(int sizeX, int sizeY, std::uint16_t height = 0,
                             const std::wstring& folder = L"C:\\maps\\t");

// A TextureSet.txt in the layout the save writes, naming each slot by its text exactly as given,
// with the default numbers: what a set file says, whichever file that names.
std::string TextureSetText(const std::vector<std::string>& slotTexts);

}  // namespace qor::test
