/*
 * Samples one layer of a map over a regular grid and returns it row by row. ReadLayer picks the
 * layer from --layer. ReadShape turns --area and --step into an origin, a cell size and a number
 * of columns and rows. RowWriter then samples the centre of each cell through FindMapCell: numbers
 * for height and textures, one character per cell for the other layers. For the objects layer the
 * counts are gathered once for the whole grid. The result carries the shape, a description of
 * where samples are taken and the layer's legend.
 */
#include "cli/GridCommand.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "assets/WideText.h"
#include "cli/CliErrors.h"
#include "cli/CliNumbers.h"
#include "cli/CliText.h"
#include "cli/MapCellSample.h"
#include "cli/MapCommandStart.h"
#include "cli/MapUnits.h"

namespace qor::cli {

namespace {

// The largest number of cells (columns times rows) a grid may have.
constexpr double kMostCells = 65536;
constexpr double kSmallestStep = 0.5;
// Without --step, the longer side is split into about this many cells.
constexpr double kCellsAlongLongerSide = 64;
// Keeps a sample point of a last cell that reaches past the map edge on the edge.
constexpr double kEdgeInset = 0.01;

enum class Layer { kHeight, kAttributes, kTextures, kWater, kObjects };

struct LayerInfo {
    const wchar_t* name;
    Layer layer;
    const char* legend;
};

// The names that --layer accepts, each with the legend returned beside the data.
const LayerInfo kLayers[] = {
    {L"height", Layer::kHeight, "ground height in metres, null = missing sector"},
    {L"attributes", Layer::kAttributes, ". free, B block, W water, X block+water, P no-pvp, # missing sector"},
    {L"textures", Layer::kTextures, "texture number n from 'info', null = missing sector"},
    {L"water", Layer::kWater, "~ water, . dry, # missing sector"},
    {L"objects", Layer::kObjects, "objects per cell: 0-9, + more than 9"},
};

const LayerInfo& ReadLayer(const ParsedArgs& args) {
    // Compared in lower case, so HEIGHT works; height is the default.
    const std::wstring name = ToLowerCase(args.OptionValue(L"--layer", L"height"));
    for (const LayerInfo& info : kLayers) {
        if (name == info.name) return info;
    }
    ThrowCliError("--layer must be height, attributes, textures, water or objects", kExitUsage);
}

// The covered part of the map and its cells, in metres.
struct GridShape {
    double originX = 0;
    double originY = 0;
    double width = 0;
    double height = 0;
    double step = 0;
    std::size_t columns = 0;
    std::size_t rows = 0;
};

// The upper limit is tested first, so an area starting on the far edge becomes empty.
double AreaLength(double wanted, double room) {
    // Example: with room 200, a wanted 500 gives 200 and a wanted 0.2 gives 1.
    if (wanted > room) return room;
    return std::max(wanted, 1.0);
}

GridShape ReadShape(const ParsedArgs& args, const MapDocument& document) {
    const double mapWidth = MapWidthMetres(document);
    const double mapHeight = MapHeightMetres(document);
    GridShape shape;
    shape.width = mapWidth;
    shape.height = mapHeight;
    if (args.HasOption(L"--area")) {
        const std::vector<double> area = ParseNumberList(args.OptionValue(L"--area"), 4, "--area X,Y,W,H");
        // The origin is clamped into the map, so a negative X starts at 0.
        shape.originX = std::clamp(area[0], 0.0, mapWidth);
        shape.originY = std::clamp(area[1], 0.0, mapHeight);
        shape.width = AreaLength(area[2], mapWidth - shape.originX);
        shape.height = AreaLength(area[3], mapHeight - shape.originY);
        if (shape.width <= 0 || shape.height <= 0) ThrowCliError("--area is outside the map", kExitUsage);
    }
    // Default example: a 1000 x 600 m map gives ceil(1000 / 64) = 16 m, hence 63 columns and 38
    // rows.
    shape.step = args.HasOption(L"--step")
                     ? ParseNumber(args.OptionValue(L"--step"), "--step")
                     : std::max(std::ceil(std::max(shape.width, shape.height) / kCellsAlongLongerSide), 1.0);
    // A given --step is checked only against the lower bound here; the cell limit below catches a
    // step too small for the area.
    if (shape.step < kSmallestStep) ThrowCliError("--step must be at least 0.5 m", kExitUsage);
    // In doubles: a huge map with a small step must not overflow before the size check.
    const double columns = std::max(std::ceil(shape.width / shape.step), 1.0);
    const double rows = std::max(std::ceil(shape.height / shape.step), 1.0);
    if (columns * rows > kMostCells) {
        ThrowCliError("grid too large (" + std::to_string(static_cast<long long>(columns)) + "x" +
                          std::to_string(static_cast<long long>(rows)) + "); use a bigger --step or a smaller --area",
                      kExitUsage);
    }
    shape.columns = static_cast<std::size_t>(columns);
    shape.rows = static_cast<std::size_t>(rows);
    return shape;
}

// Live objects per cell, row by row; objects outside the grid are not counted.
std::vector<std::size_t> CountObjectsPerCell(const MapDocument& document, const GridShape& shape) {
    std::vector<std::size_t> counts(shape.columns * shape.rows, 0);
    // Only live objects count. World coordinates are divided by 100 to get metres before the cell
    // is located.
    for (const std::uint32_t index : LiveObjectIndices(document)) {
        const MapObject& object = document.placedObjects[index];
        const double column = std::floor((object.worldX / 100.0 - shape.originX) / shape.step);
        const double row = std::floor((object.worldY / 100.0 - shape.originY) / shape.step);
        // Written as negated tests, so a NaN coordinate is skipped as well.
        if (!(column >= 0 && column < static_cast<double>(shape.columns))) continue;
        if (!(row >= 0 && row < static_cast<double>(shape.rows))) continue;
        ++counts[static_cast<std::size_t>(row) * shape.columns + static_cast<std::size_t>(column)];
    }
    return counts;
}

char AttributeCharacter(std::uint8_t bits) {
    // No-pvp wins over the other bits, so block plus no-pvp shows P.
    if (bits & kAttributeNoPvp) return 'P';
    const bool block = bits & kAttributeBlock;
    const bool water = bits & kAttributeWater;
    if (block && water) return 'X';
    if (block) return 'B';
    if (water) return 'W';
    return '.';
}

// Counts of 10 or more print as +.
char CountCharacter(std::size_t count) { return count > 9 ? '+' : static_cast<char>('0' + count); }

// Builds the rows of one layer: number arrays for height and textures, text for the others.
class RowWriter {
public:
    RowWriter(const MapDocument& document, const GridShape& shape, Layer layer)
        : document_(document), shape_(shape), layer_(layer) {
        // Counted once here, so each Row call only reads the table.
        if (layer_ == Layer::kObjects) objectCounts_ = CountObjectsPerCell(document, shape);
    }

    JsonValue Row(std::size_t row) const {
        const bool numbers = layer_ == Layer::kHeight || layer_ == Layer::kTextures;
        JsonValue values = JsonValue::MakeArray();
        std::string text;
        // A last cell's centre can fall past the map edge; the same clamp applies to x below. For
        // example, with a 1000 m side and step 16, column 62 lands at 1000 and is pulled back to
        // 999.99.
        const double y = std::min(shape_.originY + (row + 0.5) * shape_.step, MapHeightMetres(document_) - kEdgeInset);
        for (std::size_t column = 0; column < shape_.columns; ++column) {
            const double x =
                std::min(shape_.originX + (column + 0.5) * shape_.step, MapWidthMetres(document_) - kEdgeInset);
            MapCell cell;
            const bool present = FindMapCell(document_, x, y, cell);
            if (numbers) {
                // A cell that FindMapCell cannot find gives a default JsonValue, which the legend
                // shows as null.
                values.Push(present ? NumberCell(cell, x, y) : JsonValue());
            } else {
                // Cells are indexed row by row, matching CountObjectsPerCell.
                text += present ? TextCell(cell, row * shape_.columns + column) : '#';
            }
        }
        return numbers ? values : JsonValue::FromText(text);
    }

private:
    JsonValue NumberCell(const MapCell& cell, double x, double y) const {
        if (layer_ == Layer::kTextures) return JsonValue::FromInt(TextureNumberAt(cell));
        // Height is read at the exact sample point and rounded to 0.1 m.
        return JsonValue::FromNumber(RoundToStep(GroundMetres(document_, x, y), 0.1));
    }

    char TextCell(const MapCell& cell, std::size_t cellIndex) const {
        switch (layer_) {
            case Layer::kWater:
                // A negative level means the cell is dry.
                return WaterLevelAt(cell) >= 0 ? '~' : '.';
            case Layer::kAttributes:
                return AttributeCharacter(AttributeBitsAt(cell));
            default:
                // Reached only for the objects layer, the one case whose counts were filled.
                return CountCharacter(objectCounts_[cellIndex]);
        }
    }

    const MapDocument& document_;
    // Held by reference: the writer must not outlive the document and the shape it was built from.
    const GridShape& shape_;
    Layer layer_;
    std::vector<std::size_t> objectCounts_;
};

}  // namespace

JsonValue RunGridCommand(const CliContext& context, const ParsedArgs& args, std::int32_t&) {
    // The exit code parameter is left untouched; layer and shape errors throw before any row is
    // built.
    const MapDocument document = LoadMapOfCommand(context, args, false);
    const LayerInfo& layer = ReadLayer(args);
    const GridShape shape = ReadShape(args, document);

    const RowWriter writer(document, shape, layer.layer);
    JsonValue data = JsonValue::MakeArray();
    // One entry per row, starting with row 0 at originY.
    for (std::size_t row = 0; row < shape.rows; ++row) data.Push(writer.Row(row));

    JsonValue result = OkResultForMap(document);
    result.Set("layer", JsonValue::FromText(Utf8FromWide(layer.name)));
    result.Set("step_m", JsonValue::FromNumber(shape.step));
    result.Set("origin_m", PointJson(shape.originX, shape.originY));
    result.Set("columns", JsonValue::FromNumber(static_cast<double>(shape.columns)));
    result.Set("rows", JsonValue::FromNumber(static_cast<double>(shape.rows)));
    result.Set("sample", JsonValue::FromText("data[row][column] is taken at x = origin.x + (column + 0.5) * step, "
                                             "y = origin.y + (row + 0.5) * step"));
    result.Set("legend", JsonValue::FromText(layer.legend));
    result.Set("data", std::move(data));
    return result;
}

}  // namespace qor::cli
