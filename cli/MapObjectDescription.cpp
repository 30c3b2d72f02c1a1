/*
 * Turns one placed object into JSON. Positions are world units divided by 100, which gives metres.
 * The terrain height under the object decides whether "above_ground" appears, and MetresJson
 * rounds every number to 0.01. SquaredDistanceMetres serves the callers' distance filters.
 */
#include "cli/MapObjectDescription.h"

#include <cmath>

#include "cli/CliText.h"
#include "cli/MapUnits.h"

namespace qor::cli {

namespace {

// A lift smaller than this, up or down, is left out. With worldHeight 1005 over terrain at 1000,
// the lift is exactly 0.05 and is shown.
constexpr double kLeastLiftMetres = 0.05;

}  // namespace

JsonValue DescribeMapObject(const MapDocument& document, std::uint32_t index, const AssetCatalogue* library) {
    // at() throws std::out_of_range for an index past the list. A deleted object is described like
    // any other.
    const MapObject& object = document.placedObjects.at(index);
    JsonValue description = JsonValue::MakeObject();
    description.Set("i", JsonValue::FromNumber(index));
    description.Set("id", JsonValue::FromUnsigned(object.propertyId));
    // Without a loaded library, neither "name" nor "unknown" is set, so a missing library never
    // looks like an unknown id.
    if (library && library->loaded) {
        if (const AssetEntry* entry = library->FindById(object.propertyId)) {
            description.Set("name", JsonValue::FromText(Utf8FromWide(entry->name)));
            description.Set("type", JsonValue::FromText(Utf8FromWide(entry->type)));
        } else {
            description.Set("unknown", JsonValue::FromBool(true));
        }
    }
    description.Set("x", MetresJson(object.worldX / 100.0));
    description.Set("y", MetresJson(object.worldY / 100.0));
    description.Set("z", MetresJson(object.worldHeight / 100.0));
    // Subtracted in world units first, so that a lift of exactly 5 cm does not come out a
    // hair below the threshold.
    const double terrain = document.TerrainHeightAt(object.worldX, object.worldY);
    const double lift = (static_cast<double>(object.worldHeight) - terrain) / 100.0;
    if (std::fabs(lift) >= kLeastLiftMetres) description.Set("above_ground", MetresJson(lift));
    // The heading is an angle, but it goes through the same 0.01 rounding as the metre values.
    description.Set("rot", MetresJson(object.heading));
    if (object.tiltX != 0.0f) description.Set("tilt_x", MetresJson(object.tiltX));
    if (object.tiltY != 0.0f) description.Set("tilt_y", MetresJson(object.tiltY));
    return description;
}

JsonValue MetresJson(double value) { return JsonValue::FromNumber(RoundToStep(value, 0.01)); }

double SquaredDistanceMetres(const MapObject& object, double x, double y) {
    const double dx = object.worldX / 100.0 - x;
    const double dy = object.worldY / 100.0 - y;
    return dx * dx + dy * dy;
}

}  // namespace qor::cli
