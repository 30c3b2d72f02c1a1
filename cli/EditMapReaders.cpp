/*
 * Reads and checks the map-related arguments of edit operations, and converts between metres and
 * the map's own units. Every check that fails throws with kExitFailed. All conversions read
 * through context.units, where world units are centimetres (metres times 100) and heights and
 * brush sizes also depend on the map's HeightScale and CellScale settings.
 */
#include "cli/EditMapReaders.h"

#include "cli/AssetRootPaths.h"
#include "cli/CliErrors.h"
#include "cli/CliNumbers.h"
#include "cli/CliText.h"
#include "cli/MapUnits.h"
#include "cli/PathForms.h"
#include "core/FileIo.h"

namespace qor::cli {

MetrePoint ReadMapPosition(const EditContext& context, const EditOperation& operation, std::size_t index) {
    const double x = ParseNumber(operation.values.at(index), "x");
    const double y = ParseNumber(operation.values.at(index + 1), "y");
    const double width = MapWidthMetres(context.units);
    const double height = MapHeightMetres(context.units);
    // Both bounds are inclusive: on a map 512 m wide, x=512 is accepted and 512.01 is refused. The
    // message shows the position rounded to 0.01.
    if (x < 0.0 || x > width || y < 0.0 || y > height) {
        ThrowCliError("position " + Utf8FromWide(NumberText(RoundToStep(x, 0.01))) + "," +
                          Utf8FromWide(NumberText(RoundToStep(y, 0.01))) + " is outside the map (" +
                          Utf8FromWide(NumberText(width)) + " x " + Utf8FromWide(NumberText(height)) + " m)",
                      kExitFailed);
    }
    return MetrePoint{x, y};
}

double ReadRadius(const EditOperation& operation, double minimum, double maximum) {
    const double radius = operation.RequiredNumber(L"radius");
    if (radius < minimum || radius > maximum) {
        ThrowCliError("radius must be between " + Utf8FromWide(NumberText(minimum)) + " and " +
                          Utf8FromWide(NumberText(maximum)) + " m",
                      kExitFailed);
    }
    return radius;
}

void RequireTextureSet(const MapDocument& document) {
    if (document.textureSlots.empty()) {
        ThrowCliError(
            "the map's TextureSet could not be loaded (check --assets); texture operations are blocked to protect "
            "the map",
            kExitFailed);
    }
}

std::int64_t ReadTextureNumber(const MapDocument& document, const std::wstring& text) {
    const std::int64_t number = ParseWholeNumber(text, "texture number");
    const std::size_t count = document.textureSlots.size();
    // The cast only happens after the number < 1 test has failed, so a negative number never wraps
    // into a huge unsigned value. With 4 slots, only 1 to 4 pass.
    if (number < 1 || static_cast<std::uint64_t>(number) > count) {
        ThrowCliError("texture number must be 1.." + std::to_string(count) + " (see 'info')", kExitFailed);
    }
    return number;
}

std::wstring ResolveAssetFile(const CliContext& cli, const std::wstring& text,
                              const std::vector<std::wstring>& subFolders) {
    // Candidates are tried in this order: the text as given, then under the asset root, then each
    // sub-folder in the order passed. The first regular file wins.
    std::vector<std::wstring> candidates{text, AssetRootPath(cli, text)};
    for (const std::wstring& folder : subFolders) candidates.push_back(JoinPath(JoinPath(cli.assetRoot, folder), text));
    for (const std::wstring& candidate : candidates) {
        if (IsRegularFile(candidate)) return AbsoluteNormalPath(candidate);
    }
    ThrowCliError("file not found: " + Utf8FromWide(text) + " (absolute path or relative to the asset root " +
                      Utf8FromWide(cli.assetRoot) + ")",
                  kExitFailed);
}

double GroundHeightMetres(const EditContext& context, double xMetres, double yMetres) {
    // Metres are scaled by 100 into world units for the lookup, and the height is divided by 100
    // back into metres.
    return static_cast<double>(context.units.TerrainHeightAt(static_cast<float>(xMetres * 100.0),
                                                             static_cast<float>(yMetres * 100.0))) /
           100.0;
}

double MetresToRawHeight(const EditContext& context, double metres) {
    // For example, with a HeightScale of 2, 1 m becomes 100 / 2 = 50 raw units.
    return metres * 100.0 / static_cast<double>(context.units.settings.HeightScale);
}

float RadiusInCells(const EditContext& context, double radiusMetres) {
    // CellScale / 100 is the cell size in metres. With CellScale 200, a 5 m radius becomes 5 / 2 =
    // 2.5 cells.
    return static_cast<float>(radiusMetres / (static_cast<double>(context.units.settings.CellScale) / 100.0));
}

}  // namespace qor::cli
