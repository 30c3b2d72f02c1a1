#pragma once
// The map folder in an export: the copy of its files, and the scan for the property ids its
// sectors place and for water. Both walks skip backup folders, the export's own output folder
// (an export placed inside its map folder) and links to folders.

#include <cstdint>
#include <set>
#include <string>

#include "assets/ExportWork.h"

namespace qor {

// Every regular file of the map folder to the same relative path below `mapOutputFolder`.
// Stops when the cancel callback asks; a folder that cannot be listed adds "Map-Verzeichnis: "
// and the map folder to `missing`.
void CopyMapFolder(ExportWork& work, const std::wstring& mapFolder, const std::wstring& mapOutputFolder);

struct MapFolderUsage {
    std::set<std::uint32_t> usedIds;  // ascending, so that every export lists them alike
    bool hasWater = false;            // some water.wtr declares at least one level
};

MapFolderUsage ScanMapFolderUsage(const std::wstring& mapFolder, const std::wstring& outputRoot);

// The property id of every object block of one AreaData.txt, added to `ids`.
void CollectPlacedIds(const std::wstring& areaDataFile, std::set<std::uint32_t>& ids);

}  // namespace qor
