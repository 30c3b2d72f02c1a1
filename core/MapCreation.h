#pragma once
// A new, flat map on disk.

#include <string>

#include "core/MapModel.h"

namespace qor {

constexpr int kMaxNewMapSectors = 16;  // per axis

// Writes a new map of sectorsX x sectorsY sectors into `folder`, which must not exist yet,
// and loads it into the document. False with a message when the size is out of range, the
// folder exists, or any folder or file cannot be written; what was written stays.
bool CreateMap(MapDocument& document, const std::wstring& folder, int sectorsX, int sectorsY, std::wstring& message);

}  // namespace qor
