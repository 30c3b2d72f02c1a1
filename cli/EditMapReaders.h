#pragma once
// Argument readers of the edit operations that concern the map: positions, radii, texture
// numbers and asset files.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/EditContext.h"
#include "cli/EditOperation.h"

namespace qor::cli {

struct MetrePoint {
    double x = 0.0;
    double y = 0.0;
};

// values[index] and values[index + 1] as metres inside the map, bounds included. Fails with
// exit 2 outside it.
MetrePoint ReadMapPosition(const EditContext& context, const EditOperation& operation, std::size_t index);
// The required radius= in metres. Fails with exit 2 outside minimum..maximum.
double ReadRadius(const EditOperation& operation, double minimum, double maximum);
// Fails with exit 2 when the map has no texture slots.
void RequireTextureSet(const MapDocument& document);
// A 1-based texture slot number. Fails with exit 2 outside 1..slot count.
std::int64_t ReadTextureNumber(const MapDocument& document, const std::wstring& text);
// The absolute path of an existing file: as given, under the asset root, or in one of the
// asset root's sub-folders. Fails with exit 2 when none exists.
std::wstring ResolveAssetFile(const CliContext& cli, const std::wstring& text,
                              const std::vector<std::wstring>& subFolders);
// The terrain height in metres, 0 outside the map.
double GroundHeightMetres(const EditContext& context, double xMetres, double yMetres);
// Metres to raw height units and back through the map's HeightScale.
double MetresToRawHeight(const EditContext& context, double metres);
// A brush radius in metres as height cells.
float RadiusInCells(const EditContext& context, double radiusMetres);

}  // namespace qor::cli
