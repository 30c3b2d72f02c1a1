#pragma once
// Asset roots and maps that the export tests build for themselves, and a snapshot of a folder
// tree to compare before and after an export.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "assets/AssetCatalogue.h"

namespace qor::test {

// Every regular file below `folder` (links to folders are not entered): relative path with
// '\' separators to its bytes.
using TreeSnapshot = std::map<std::wstring, std::string>;
TreeSnapshot SnapshotTree(const std::wstring& folder);
// The relative paths of a snapshot, in order.
std::vector<std::wstring> TreePaths(const TreeSnapshot& snapshot);

// A property file of the given id naming `model` under `key` (buildingfile, treefile, ...).
std::string PropertyText(std::uint32_t id, const std::string& key, const std::string& model);

// One object block: "Start Object" + three-digit number, the position line (x from `x`), the id.
std::string ObjectBlock(int number, int x, std::uint32_t id);
// AreaData.txt with an ObjectCount line and one block per id, numbered from Object000, the
// block of index i at x = 1000 + 100 * i.
std::string AreaDataWithIds(const std::vector<std::uint32_t>& ids);

// Setting.txt of a one-sector map naming the texture set and environment.
std::string OneSectorSetting(const std::string& textureSet, const std::string& environment);

// water.wtr whose header declares `levels` water levels.
std::string WaterFileWithLevels(std::uint8_t levels);

// The catalogue of `root`; its cache and favourites files go to `userFolder`, never the root.
AssetCatalogue LoadTestCatalogue(const std::wstring& root, const std::wstring& userFolder);

// An asset root for extracting all maps: "map\\alpha" and "map\\Beta" place an effect whose
// files are all there, "zone\\gamma" names a texture set that is missing; a map folder inside
// alpha and map folders in hidden and backup folders must not be found.
void WriteBatchRoot(const std::wstring& root);

}  // namespace qor::test
