#pragma once
// The JSON description of one placed object, shared by the objects command and the edit
// executor.

#include <cstdint>

#include "assets/AssetCatalogue.h"
#include "core/Json.h"
#include "core/MapModel.h"

namespace qor::cli {

// "i", "id", the library's "name" and "type" (or "unknown" when a loaded library lacks the
// id), the position in metres, "above_ground" when the object stands at least 0.05 m off the
// terrain, "rot" and the tilts that are not 0. Pass null, or a library that is not loaded, to
// leave the names out. `index` must be a position in the object list.
JsonValue DescribeMapObject(const MapDocument& document, std::uint32_t index, const AssetCatalogue* library);

// A position, height or distance in metres (or an angle in degrees), rounded to 0.01.
JsonValue MetresJson(double value);

// Squared horizontal distance in square metres between the object and the point (x, y) in metres.
double SquaredDistanceMetres(const MapObject& object, double x, double y);

}  // namespace qor::cli
