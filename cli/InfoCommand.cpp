/*
 * Builds the JSON answer of the info command from one loaded map. RunInfoCommand resolves and
 * loads the map with its texture slots and may load the object library for names. It writes the
 * size and placement fields straight from the settings, then makes one pass over the sectors whose
 * height is present and gathers every count into a SectorTotals. The helper functions only turn
 * those totals and the document into JSON pieces, so they must run after that pass. The exit code
 * argument is never written here.
 */
#include "cli/InfoCommand.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "cli/AssetRootPaths.h"
#include "cli/CliNumbers.h"
#include "cli/CliText.h"
#include "cli/MapArguments.h"
#include "cli/MapUnits.h"
#include "cli/ObjectLibrary.h"
#include "core/FileIo.h"
#include "core/Translation.h"

namespace qor::cli {

namespace {

// Longest most_used list. Ids past the tenth by count are dropped from the list but are still
// counted in "different".
constexpr std::size_t kMostUsedLimit = 10;
// At most this many distinct water levels are listed, taken from the lowest up because the set is
// sorted ascending.
constexpr std::size_t kWaterLevelLimit = 12;

// What one pass over the present sectors counts.
struct SectorTotals {
    // Starts at the largest value and highestRaw at 0, so the first sector's min and max replace
    // them. If no sector is counted, the range stays inverted, and HeightRange detects that.
    std::uint16_t lowestRaw = 65535;
    std::uint16_t highestRaw = 0;
    // Indexed by the raw tile byte. Texture slot i of the document is tile value i + 1, so index 0
    // is counted but never reported.
    std::array<std::uint64_t, 256> tilesPerSlot{};
    // Every counted tile, the denominator of coverage_pct: 65,536 per present sector.
    std::uint64_t tiles = 0;
    // Water cells with a level of 0 or more; negative levels mean no water.
    std::uint64_t waterCells = 0;
    // Raw levels, deduplicated and sorted, from which Water lists the lowest ones.
    std::set<std::int32_t> waterLevels;
    // Attribute cells per flag; one cell can add to more than one of these counters.
    std::uint64_t blockCells = 0;
    std::uint64_t waterAttributeCells = 0;
    std::uint64_t noPvpCells = 0;
};

// Adds one sector to the totals; the caller passes only sectors whose height is present. Heights
// are compared as raw values and are turned into metres only when written.
void CountSector(const Sector& sector, SectorTotals& totals) {
    totals.lowestRaw = std::min(totals.lowestRaw, sector.minRawHeight);
    totals.highestRaw = std::max(totals.highestRaw, sector.maxRawHeight);
    // The sector's own tiles, without the border ring it shares with its neighbours.
    for (int ty = 1; ty <= 256; ++ty) {
        for (int tx = 1; tx <= 256; ++tx) ++totals.tilesPerSlot[sector.tileGrid[ty * kTileGridSide + tx]];
    }
    totals.tiles += 256 * 256;
    // A sector whose water file is not usable adds no water cells or levels, even if its water
    // array holds data.
    if (sector.waterFileUsable) {
        for (const std::int32_t level : sector.waterLevels) {
            if (level < 0) continue;
            ++totals.waterCells;
            totals.waterLevels.insert(level);
        }
    }
    // The attribute grid is read in full, with no border to skip, unlike the tile loop above.
    for (const std::uint8_t bits : sector.attributeGrid) {
        if (bits & kAttributeBlock) ++totals.blockCells;
        if (bits & kAttributeWater) ++totals.waterAttributeCells;
        if (bits & kAttributeNoPvp) ++totals.noPvpCells;
    }
}

JsonValue Number(double value) { return JsonValue::FromNumber(value); }

JsonValue TextJson(const std::wstring& text) { return JsonValue::FromText(Utf8FromWide(text)); }

// Converts a raw height to metres and rounds it to the nearest 0.01 m; used for the height range
// and for each water level.
JsonValue MetresRounded(const MapDocument& document, double raw) {
    return Number(RoundToStep(RawHeightToMetres(document, raw), 0.01));
}

// Writes min and max in metres from the raw extremes. The guard below catches the inverted start
// values that remain when no sector was counted.
JsonValue HeightRange(const MapDocument& document, const SectorTotals& totals) {
    JsonValue range = JsonValue::MakeObject();
    // No sector counted: both stay 0.
    const double lowest = totals.lowestRaw <= totals.highestRaw ? totals.lowestRaw : 0;
    range.Set("min", MetresRounded(document, lowest));
    range.Set("max", MetresRounded(document, totals.highestRaw));
    return range;
}

// One entry per texture slot of the document, numbered from 1 in slot order. A slot with no tiles
// still appears, with 0 coverage.
JsonValue Textures(const CliContext& context, const MapDocument& document, const SectorTotals& totals) {
    JsonValue textures = JsonValue::MakeArray();
    for (std::size_t i = 0; i < document.textureSlots.size(); ++i) {
        const WrittenPath& file = document.textureSlots[i].texturePath;
        const std::size_t slotNumber = i + 1;
        // Guards the table bound: a slot number of 256 or more would index past tilesPerSlot, so
        // it reports 0 tiles.
        const std::uint64_t count = slotNumber < totals.tilesPerSlot.size() ? totals.tilesPerSlot[slotNumber] : 0;
        JsonValue entry = JsonValue::MakeObject();
        entry.Set("n", Number(static_cast<double>(slotNumber)));
        entry.Set("file", TextJson(AssetRootRelativeText(context, file.Shown())));
        // The missing flag tests the openable form of the path, while the file field shows the
        // shown form.
        if (!IsRegularFile(file.Openable())) entry.Set("missing", JsonValue::FromBool(true));
        // Share of all counted tiles, rounded to 0.1. For example, 32,768 of 131,072 tiles (two
        // sectors) gives 25.0. With no tiles the share is 0 rather than a division by zero.
        const double share = totals.tiles ? static_cast<double>(count) * 100.0 / static_cast<double>(totals.tiles) : 0;
        entry.Set("coverage_pct", Number(RoundToStep(share, 0.1)));
        textures.Push(std::move(entry));
    }
    return textures;
}

// Counts the indices returned by LiveObjectIndices per property id, ranks the ids and attaches
// library names when a library is given.
JsonValue Objects(const MapDocument& document, const AssetCatalogue* library) {
    const std::vector<std::uint32_t> live = LiveObjectIndices(document);
    std::unordered_map<std::uint32_t, std::uint64_t> perId;
    for (const std::uint32_t index : live) ++perId[document.placedObjects[index].propertyId];
    std::vector<std::pair<std::uint32_t, std::uint64_t>> ranked(perId.begin(), perId.end());
    // Higher count first; equal counts fall back to the smaller id, so the order does not depend
    // on the hash map's iteration order.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    if (ranked.size() > kMostUsedLimit) ranked.resize(kMostUsedLimit);

    JsonValue mostUsed = JsonValue::MakeArray();
    for (const auto& [id, count] : ranked) {
        JsonValue entry = JsonValue::MakeObject();
        entry.Set("id", JsonValue::FromUnsigned(id));
        entry.Set("count", Number(static_cast<double>(count)));
        // Without a library, or for an id the library does not hold, the entry has no name field
        // rather than an empty one.
        const AssetEntry* asset = library ? library->FindById(id) : nullptr;
        if (asset) entry.Set("name", TextJson(asset->name));
        mostUsed.Push(std::move(entry));
    }
    JsonValue objects = JsonValue::MakeObject();
    objects.Set("count", Number(static_cast<double>(live.size())));
    objects.Set("different", Number(static_cast<double>(perId.size())));
    objects.Set("most_used", std::move(mostUsed));
    return objects;
}

// Area in square metres of cells whose edge is cellEdge metres, rounded to whole m². For example,
// 1,000 cells of 2 m give 4,000.
double RoundedArea(std::uint64_t cells, double cellEdge) {
    return RoundToStep(static_cast<double>(cells) * cellEdge * cellEdge, 1.0);
}

// The area comes from the water cell count and the water grid's cell edge, which is the sector
// edge divided by kWaterGridSide. Levels stay raw until each one is converted here.
JsonValue Water(const MapDocument& document, const SectorTotals& totals) {
    JsonValue levels = JsonValue::MakeArray();
    for (const std::int32_t level : totals.waterLevels) {
        // Stops at kWaterLevelLimit; because the set is ascending, the highest levels are the ones
        // left out.
        if (levels.items.size() == kWaterLevelLimit) break;
        levels.Push(MetresRounded(document, level));
    }
    JsonValue water = JsonValue::MakeObject();
    water.Set("area_m2", Number(RoundedArea(totals.waterCells, SectorEdgeMetres(document) / kWaterGridSide)));
    water.Set("levels_m", std::move(levels));
    return water;
}

// All three areas share the attribute cell edge, which is the sector edge divided by
// kAttributeGridSide. A cell with several flags adds to each of their areas.
JsonValue Attributes(const MapDocument& document, const SectorTotals& totals) {
    const double edge = SectorEdgeMetres(document) / kAttributeGridSide;
    JsonValue attributes = JsonValue::MakeObject();
    attributes.Set("block_m2", Number(RoundedArea(totals.blockCells, edge)));
    attributes.Set("water_m2", Number(RoundedArea(totals.waterAttributeCells, edge)));
    attributes.Set("nopvp_m2", Number(RoundedArea(totals.noPvpCells, edge)));
    return attributes;
}

// The load report without its information lines.
JsonValue Issues(const MapDocument& document) {
    JsonValue issues = JsonValue::MakeArray();
    for (const MapIssue& issue : document.loadIssues) {
        if (issue.issueLevel == kIssueInfo) continue;
        JsonValue entry = JsonValue::MakeObject();
        // Every level that is neither info nor error is written as warning.
        entry.Set("level", JsonValue::FromText(issue.issueLevel == kIssueError ? "error" : "warning"));
        // The stored text goes through Translate before it is converted to UTF-8.
        entry.Set("text", TextJson(Translate(issue.issueText)));
        issues.Push(std::move(entry));
    }
    return issues;
}

}  // namespace

// The exit code parameter is unnamed and left untouched; this function does not report failures
// through it.
JsonValue RunInfoCommand(const CliContext& context, const ParsedArgs& args, std::int32_t&) {
    const std::wstring argument = RequirePositional(args, 1, "<map>");
    MapDocument document;
    std::wstring folder;
    // Passes true so the texture slots are loaded, which Textures reads.
    LoadMapForCommand(folder, context, argument, document, true);
    AssetCatalogue library;
    // The flag is tested first, so the library is not loaded at all when --no-catalog is given. If
    // the flag is given or loading fails, the most_used entries carry only ids and counts.
    const bool named = !args.HasFlag(L"--no-catalog") && LoadObjectLibrary(context, library, false);

    const MapSettings& settings = document.settings;
    JsonValue result = JsonValue::MakeObject();
    result.Set("ok", JsonValue::FromBool(true));
    result.Set("map", TextJson(document.mapName));
    result.Set("path", TextJson(folder));
    JsonValue sectors = JsonValue::MakeObject();
    sectors.Set("x", JsonValue::FromInt(settings.MapSize.x));
    sectors.Set("y", JsonValue::FromInt(settings.MapSize.y));
    result.Set("sectors", std::move(sectors));
    result.Set("present_sectors", JsonValue::FromInt(document.PresentSectorCount()));
    result.Set("size_m", PointJson(MapWidthMetres(document), MapHeightMetres(document)));
    // Base position and cell scale are divided by 100 to give the metre values that the key names
    // promise.
    result.Set("base_m", PointJson(settings.BasePosition.x / 100.0, settings.BasePosition.y / 100.0));
    result.Set("cell_m", Number(settings.CellScale / 100.0));

    SectorTotals totals;
    // Sectors without height data are skipped entirely, so their tiles, water and attributes count
    // nowhere.
    for (const Sector& sector : document.sectorGrid) {
        if (sector.heightPresent) CountSector(sector, totals);
    }
    result.Set("height_m", HeightRange(document, totals));
    result.Set("texture_set", TextJson(WideFromAnsi(settings.TextureSet)));
    result.Set("environment", TextJson(WideFromAnsi(settings.Environment)));
    result.Set("textures", Textures(context, document, totals));
    result.Set("objects", Objects(document, named ? &library : nullptr));
    result.Set("water", Water(document, totals));
    result.Set("attributes", Attributes(document, totals));
    result.Set("issues", Issues(document));
    return result;
}

}  // namespace qor::cli
