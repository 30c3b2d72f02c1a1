#pragma once
// Reading a map folder into a MapDocument, and the report of what the load found.

#include <string>

#include "core/MapModel.h"

namespace qor {

// Replaces the document's content with the map in `folder`. False only when Setting.txt
// cannot be used: the message is then set and the document reset. Missing or damaged
// sector files never fail the load; they clear flags that ValidateMap reports. A failed
// status query (other than "not found") throws std::filesystem::filesystem_error and
// leaves the document reset.
bool LoadMap(MapDocument& document, const std::wstring& folder, std::wstring& message);

// Rebuilds document.loadIssues from the loaded state and the sectors' DDS headers.
void ValidateMap(MapDocument& document);

}  // namespace qor
