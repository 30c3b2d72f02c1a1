#pragma once
// Object blocks of a sector's AreaData.txt: reading them into MapObjects and
// rebuilding the file so that only the blocks of changed objects differ from the text
// as it was loaded.

#include <string>

#include "core/MapModel.h"

namespace qor {

// Reads sector.areaDataText (already set) with the document's CellScale: appends the
// sector's objects to document.placedObjects and sets objectCount and nextBlockNumber.
// Malformed numbers never stop the parse.
void ParseAreaDataText(MapDocument& document, Sector& sector);

// The text of one object's block. blockNumber -1 keeps the block's own Start and End
// lines; 0 or more renumbers it. An object without stored block text gets a fresh block.
std::string BuildObjectBlockText(const MapObject& object, int blockNumber);

// The complete new AreaData.txt of the sector, built from its text as loaded. Fails with
// a message when a changed block cannot be cut out of that text; text is then unspecified.
bool RebuildAreaDataText(const MapDocument& document, const Sector& sector, std::string& text, std::wstring& message);

// The file a rebuilt AreaData.txt goes to: AreaData.txt when that is a regular file, else
// areadata.txt when that is, else a new AreaData.txt.
std::wstring AreaDataWritePath(const std::wstring& sectorFolder);

}  // namespace qor
