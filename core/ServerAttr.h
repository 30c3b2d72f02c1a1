#pragma once
// The game server's attribute file: the map's attribute bits on a 50-unit grid, in
// LZO-compressed blocks of 64 m.

#include <string>

#include "core/MapModel.h"

namespace qor {

// The whole file on success (message emptied); empty bytes and a message on failure.
std::string ExportServerAttr(const MapDocument& document, std::wstring& message);

}  // namespace qor
