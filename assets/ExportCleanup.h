#pragma once
// Removing broken placements from the exported copy of a map (never from the source): the
// blocks of removed property ids are cut out of each affected AreaData.txt, the remaining
// blocks are numbered anew and the ObjectCount line is set.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/MapModel.h"

namespace qor {

struct MapExportResult;

// The new AreaData.txt text of a sector whose objects (in any order) are `objects`. Adds the
// dropped blocks to `removed`. False when a block cannot be cut out (no closing line,
// overlapping or past the end of the text); `text` is then unspecified.
bool RebuildAreaDataWithout(const std::string& areaDataText, std::vector<const MapObject*> objects,
                            const std::unordered_set<std::uint32_t>& removedIds, std::string& text,
                            std::int32_t& removed);

// Loads the copy in `mapOutputFolder` and rewrites every sector that places a removed id,
// counting into result.removedPlacements. False with result.message set when the copy cannot
// be loaded or a sector cannot be rebuilt or written; sectors rewritten before stay rewritten.
bool RemoveBrokenPlacements(const std::wstring& mapOutputFolder, const std::unordered_set<std::uint32_t>& removedIds,
                            MapExportResult& result);

}  // namespace qor
