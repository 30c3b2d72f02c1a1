/*
 * Reports what the map holds at each point given after the map. ReadPoints collects the points.
 * For each point, ProbeEntry finds the attribute cell and adds the ground height, water level and
 * depth, attribute flags, texture slot, sector folder and the count of live objects within 10 m.
 * The live index list is built once and shared by all points.
 */
#include "cli/ProbeCommand.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "cli/CliErrors.h"
#include "cli/CliNumbers.h"
#include "cli/CliText.h"
#include "cli/MapCellSample.h"
#include "cli/MapCommandStart.h"
#include "cli/MapObjectDescription.h"
#include "cli/MapUnits.h"

namespace qor::cli {

namespace {

// Compared against squared distances, so no square root is taken; an object exactly 10 m away
// still counts.
constexpr double kNearbySquaredMetres = 10.0 * 10.0;

struct ProbePoint {
    double x = 0;
    double y = 0;
};

// The words after the map: "X,Y" alone, or "X" followed by "Y"; both forms may be mixed.
std::vector<ProbePoint> ReadPoints(const ParsedArgs& args) {
    std::vector<ProbePoint> points;
    const std::vector<std::wstring>& words = args.positionals;
    // Positional 1 is the map, so points start at positional 2.
    for (std::size_t i = 2; i < words.size(); ++i) {
        if (words[i].find(L',') != std::wstring::npos) {
            // "10,20 30 40" gives (10,20) and then (30,40).
            const std::vector<double> pair = ParseNumberList(words[i], 2, "probe point X,Y");
            points.push_back({pair[0], pair[1]});
            continue;
        }
        // A lone number as the last word has no partner to serve as Y.
        if (i + 1 == words.size()) ThrowCliError("probe needs points as X,Y", kExitUsage);
        const double x = ParseNumber(words[i], "probe x");
        const double y = ParseNumber(words[i + 1], "probe y");
        points.push_back({x, y});
        ++i;
    }
    if (points.empty()) ThrowCliError("probe needs at least one point X,Y", kExitUsage);
    return points;
}

std::size_t CountObjectsNear(const MapDocument& document, const std::vector<std::uint32_t>& live, double x, double y) {
    return static_cast<std::size_t>(std::count_if(live.begin(), live.end(), [&](std::uint32_t index) {
        return SquaredDistanceMetres(document.placedObjects[index], x, y) <= kNearbySquaredMetres;
    }));
}

JsonValue ProbeEntry(const MapDocument& document, const std::vector<std::uint32_t>& live, const ProbePoint& point) {
    JsonValue entry = PointJson(point.x, point.y);
    MapCell cell;
    // A point outside the map, or in a sector without heights, reports only its coordinates and
    // "inside": false.
    if (!FindMapCell(document, point.x, point.y, cell)) {
        entry.Set("inside", JsonValue::FromBool(false));
        return entry;
    }
    const double ground = GroundMetres(document, point.x, point.y);
    entry.Set("ground", MetresJson(ground));
    const std::int32_t level = WaterLevelAt(cell);
    // A negative level means the cell is dry or the water file is unusable; then neither water
    // member is written.
    if (level >= 0) {
        const double water = RawHeightToMetres(document, level);
        entry.Set("water", MetresJson(water));
        // Depth is clamped at 0 when the ground stands above the water. For example, raw level 50
        // with HeightScale 10 gives 5 m of water, and ground at 3.2 m gives a depth of 1.8 m.
        entry.Set("water_depth", MetresJson(std::max(water - ground, 0.0)));
    }
    entry.Set("attributes", AttributeFlagNames(AttributeBitsAt(cell)));
    entry.Set("texture", JsonValue::FromInt(TextureNumberAt(cell)));
    entry.Set("sector", JsonValue::FromText(Utf8FromWide(SectorFolderName(cell.sx, cell.sy))));
    entry.Set("objects_within_10m",
              JsonValue::FromNumber(static_cast<double>(CountObjectsNear(document, live, point.x, point.y))));
    return entry;
}

}  // namespace

JsonValue RunProbeCommand(const CliContext& context, const ParsedArgs& args, std::int32_t&) {
    // This load asks for the texture set as well, unlike the objects command, which passes false.
    const MapDocument document = LoadMapOfCommand(context, args, true);
    const std::vector<ProbePoint> points = ReadPoints(args);

    const std::vector<std::uint32_t> live = LiveObjectIndices(document);
    JsonValue entries = JsonValue::MakeArray();
    for (const ProbePoint& point : points) entries.Push(ProbeEntry(document, live, point));
    JsonValue result = OkResultForMap(document);
    result.Set("points", std::move(entries));
    return result;
}

}  // namespace qor::cli
