// The edit words that change terrain heights, texture slots and tiles, attribute bits, water
// and the environment. Each checks its shape and arguments before the one core call it makes.

#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "cli/AssetRootPaths.h"
#include "cli/CliErrors.h"
#include "cli/CliNumbers.h"
#include "cli/CliText.h"
#include "cli/EditMapReaders.h"
#include "cli/EditOperationWords.h"
#include "cli/MapUnits.h"
#include "core/AsciiCase.h"
#include "core/EnvironmentCopies.h"
#include "core/EnvironmentFaceNames.h"
#include "core/UndoStep.h"

namespace qor::cli {

namespace {

// Brush radius bounds in metres, which ReadBrushPlace uses unless the caller passes its own, as
// the water words do.
constexpr double kMinBrushRadius = 0.5;
constexpr double kMaxBrushRadius = 4096.0;
// Passed as the holes argument of every terrain brush call; only noise lets the user choose
// another value, through holes=.
constexpr int kDefaultNoiseHoles = 6;

// The brush centre and reach as the map core takes them: world units and height cells.
struct BrushPlace {
    // Kept in metres so that the water word can look up the ground height at the brush centre.
    MetrePoint metres;
    // World units are metres times 100: a centre at 12.5 m becomes 1250.
    float x = 0.0f;
    float y = 0.0f;
    // Converted from the metre radius by RadiusInCells, using the map's units.
    float radiusCells = 0.0f;
};

// Reads the position starting at value positionIndex, then checks radius= against the given
// bounds, and packs both in the forms the document calls need.
BrushPlace ReadBrushPlace(const EditContext& context, const EditOperation& operation, std::size_t positionIndex,
                          double minimumRadius = kMinBrushRadius, double maximumRadius = kMaxBrushRadius) {
    const MetrePoint point = ReadMapPosition(context, operation, positionIndex);
    const double radius = ReadRadius(operation, minimumRadius, maximumRadius);
    return BrushPlace{point, static_cast<float>(point.x * 100.0), static_cast<float>(point.y * 100.0),
                      RadiusInCells(context, radius)};
}

// JSON numbers are doubles, so counts are widened here.
JsonValue Count(std::size_t count) { return JsonValue::FromNumber(static_cast<double>(count)); }

// An absent key gives the fallback. A present value goes through ParseWholeNumber with the key as
// its label, unlike NumberSetting, which takes any finite number.
std::int64_t WholeSetting(const EditOperation& operation, const std::wstring& key, std::int64_t fallback) {
    const auto found = operation.settings.find(key);
    if (found == operation.settings.end()) return fallback;
    return ParseWholeNumber(found->second, Utf8FromWide(key));
}

// Narrows amount and target to float for the document call; every height word comes through here
// with its own kBrush mode.
UndoStep RunTerrainBrush(EditContext& context, const BrushPlace& place, double amount, int mode, double target,
                         bool square, int holes) {
    return context.document.TerrainBrush(place.x, place.y, place.radiusCells, static_cast<float>(amount), mode,
                                         static_cast<float>(target), square, holes);
}

bool HasDdsExtension(const std::wstring& path) {
    // Only a dot after the last slash or backslash counts: in maps.v2\grass the dot belongs to a
    // folder, so the result is false.
    const std::size_t dot = path.find_last_of(L'.');
    const std::size_t separator = path.find_last_of(L"\\/");
    if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator)) return false;
    // Compared after ASCII folding, so Grass.DDS passes; a name that ends in a bare dot yields "."
    // and fails.
    return FoldAscii(path.substr(dot)) == L".dds";
}

[[noreturn]] void ThrowBadAttributeKinds() { ThrowCliError("attr kinds are block, water and nopvp", kExitUsage); }

// Expects a piece already folded to lower case. no-pvp and safe are aliases of nopvp, and any
// other word throws.
std::uint8_t AttributeBitOf(const std::wstring& piece) {
    if (piece == L"block") return kAttributeBlock;
    if (piece == L"water") return kAttributeWater;
    if (piece == L"nopvp" || piece == L"no-pvp" || piece == L"safe") return kAttributeNoPvp;
    ThrowBadAttributeKinds();
}

// "block+water,nopvp": parts split at "+", pieces at ","; a separator at the end of a part
// and an empty part name nothing, an empty piece anywhere else is an error.
std::uint8_t ParseAttributeKinds(const std::wstring& value) {
    // Folded once so that every piece compares in lower case. With "block+water,nopvp" the parts
    // are "block" and "water,nopvp", and the result holds all three bits.
    const std::wstring text = FoldAscii(value);
    std::uint8_t bits = 0;
    std::size_t partStart = 0;
    // The <= lets a text ending in "+" run one more pass with an empty part, which adds nothing;
    // an empty value likewise yields no bits.
    while (partStart <= text.size()) {
        std::size_t partEnd = text.find(L'+', partStart);
        if (partEnd == std::wstring::npos) partEnd = text.size();
        std::size_t pieceStart = partStart;
        while (pieceStart < partEnd) {
            std::size_t pieceEnd = text.find(L',', pieceStart);
            // A comma beyond the part's end belongs to a later part, so the piece stops at the
            // '+'.
            if (pieceEnd == std::wstring::npos || pieceEnd > partEnd) pieceEnd = partEnd;
            // Two adjacent commas, or a comma at the start of a part, leave an empty piece and
            // fail, as in "block,,water" or "+,water".
            if (pieceEnd == pieceStart) ThrowBadAttributeKinds();
            bits |= AttributeBitOf(text.substr(pieceStart, pieceEnd - pieceStart));
            // Moves past the comma. When the comma was the part's last character the loop ends, so
            // "block," is accepted.
            pieceStart = pieceEnd + 1;
        }
        partStart = partEnd + 1;
    }
    return bits;
}

}  // namespace

void RunRaiseOrLowerOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    operation.CheckShape(2, 2, {L"radius", L"amount"}, {L"square"});
    const BrushPlace place = ReadBrushPlace(context, operation, 0);
    const double amount = operation.RequiredNumber(L"amount");
    // The highest height the raw 16-bit range holds, in metres: with HeightScale 10 that is 65535
    // * 10 / 100 = 6553.5.
    const double maximum = 65535.0 * static_cast<double>(context.units.settings.HeightScale) / 100.0;
    if (amount <= 0.0 || amount > maximum) ThrowCliError("amount must be a positive height in metres", kExitUsage);
    // Any word other than lower raises.
    const int mode = operation.word == L"lower" ? kBrushLower : kBrushRaise;
    const UndoStep step = RunTerrainBrush(context, place, MetresToRawHeight(context, amount), mode, 0.0,
                                          operation.HasFlag(L"square"), kDefaultNoiseHoles);
    // Counts the height edits that the brush recorded in its undo step.
    result.Set("changed_points", Count(step.heightEdits.size()));
}

void RunFlattenOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    operation.CheckShape(2, 2, {L"radius", L"height", L"strength"}, {L"square", L"hard"});
    const BrushPlace place = ReadBrushPlace(context, operation, 0);
    // Converted before the range test, so the limit is in raw units; the message converts 65535
    // back to metres.
    const double target = MetresToRawHeight(context, operation.RequiredNumber(L"height"));
    if (target < 0.0 || target > 65535.0) {
        const double highest = RoundToStep(RawHeightToMetres(context.units, 65535.0), 0.01);
        ThrowCliError("height must be between 0 and " + Utf8FromWide(NumberText(highest)) + " m", kExitUsage);
    }
    // Hard: a strength so large that the blend reaches the target wherever the brush touches.
    double strength = 1000000.0;
    // With hard, any strength= given is neither read nor range-checked.
    if (!operation.HasFlag(L"hard")) {
        strength = operation.NumberSetting(L"strength", 100.0);
        if (strength < 1.0 || strength > 100.0) ThrowCliError("strength must be 1..100", kExitUsage);
    }
    const UndoStep step = RunTerrainBrush(context, place, strength, kBrushFlatten, target, operation.HasFlag(L"square"),
                                          kDefaultNoiseHoles);
    result.Set("changed_points", Count(step.heightEdits.size()));
}

void RunSmoothOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    operation.CheckShape(2, 2, {L"radius", L"strength", L"repeat"}, {L"square"});
    const BrushPlace place = ReadBrushPlace(context, operation, 0);
    const double strength = operation.NumberSetting(L"strength", 100.0);
    // Defaults to one pass. Both repeat and strength are checked before any pass runs, so a bad
    // value changes nothing.
    const std::int64_t repeat = WholeSetting(operation, L"repeat", 1);
    if (strength < 1.0 || strength > 100.0 || repeat < 1 || repeat > 50) {
        ThrowCliError("smooth: strength 1..100, repeat 1..50", kExitUsage);
    }
    // A point changed by several passes counts once. One bit per height cell of the map: a
    // large brush touches millions of points, too many for a tree of pairs.
    const std::size_t cellsPerSector = static_cast<std::size_t>(kHeightGridSide) * kHeightGridSide;
    // Indexed by sector, then by cell, so every edit's sectorIndex must lie within sectorGrid.
    std::vector<bool> seen(context.document.sectorGrid.size() * cellsPerSector, false);
    std::size_t changed = 0;
    // Each pass is a separate brush call that smooths the result of the pass before and returns
    // its own undo step.
    for (std::int64_t pass = 0; pass < repeat; ++pass) {
        const UndoStep step = RunTerrainBrush(context, place, strength, kBrushSmooth, 0.0, operation.HasFlag(L"square"),
                                              kDefaultNoiseHoles);
        for (const HeightCellEdit& edit : step.heightEdits) {
            const std::size_t bit = edit.sectorIndex * cellsPerSector + static_cast<std::size_t>(edit.cellIndex);
            if (seen[bit]) continue;
            seen[bit] = true;
            ++changed;
        }
    }
    result.Set("changed_points", Count(changed));
}

void RunNoiseOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    operation.CheckShape(2, 2, {L"radius", L"depth", L"holes"}, {L"square"});
    const BrushPlace place = ReadBrushPlace(context, operation, 0);
    const double depth = operation.RequiredNumber(L"depth");
    // Defaults to kDefaultNoiseHoles; depth is in metres and is converted to raw height for the
    // call.
    const std::int64_t holes = WholeSetting(operation, L"holes", kDefaultNoiseHoles);
    if (depth <= 0.0 || holes < 1 || holes > 32) ThrowCliError("noise: depth > 0, holes 1..32", kExitUsage);
    const UndoStep step = RunTerrainBrush(context, place, MetresToRawHeight(context, depth), kBrushNoise, 0.0,
                                          operation.HasFlag(L"square"), static_cast<int>(holes));
    result.Set("changed_points", Count(step.heightEdits.size()));
}

void RunPaintOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    // Three values: the texture number first, then the position values, which ReadBrushPlace reads
    // from index 1.
    operation.CheckShape(3, 3, {L"radius"}, {L"square"});
    // Runs before the texture number is read, so a map without a texture set fails here first.
    RequireTextureSet(context.document);
    const std::int64_t number = ReadTextureNumber(context.document, operation.values[0]);
    const BrushPlace place = ReadBrushPlace(context, operation, 1);
    const UndoStep step = context.document.PaintTexture(
        place.x, place.y, place.radiusCells, static_cast<std::uint8_t>(number), operation.HasFlag(L"square"));
    // Painting changes tiles, so the count comes from the tile edits.
    result.Set("changed_tiles", Count(step.tileEdits.size()));
}

void RunTextureAddOrReplaceOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    const bool adds = operation.word == L"texture-add";
    // Neither form allows settings or flags.
    operation.CheckShape(adds ? 1 : 2, adds ? 1 : 2, {}, {});
    RequireTextureSet(context.document);
    // Adding needs no slot number, and this 0 is never used on that path.
    const std::int64_t number = adds ? 0 : ReadTextureNumber(context.document, operation.values[0]);
    // The file is the last value in both forms; ResolveAssetFile resolves it with the folder list
    // {terrainmaps}.
    const std::wstring file = ResolveAssetFile(context.cli, operation.values.back(), {L"terrainmaps"});
    if (!HasDdsExtension(file)) ThrowCliError("terrain textures must be .dds files", kExitFailed);
    // -1 asks for an appended slot. Otherwise the one-based number becomes a slot index, so
    // texture 3 replaces slot 2.
    const UndoStep step = context.document.SetTextureSlot(file, adds ? -1 : static_cast<int>(number - 1));
    if (!step.slotsChanged) ThrowCliError("the texture could not be added (at most 255 textures)", kExitFailed);
    // For an add, n is the slot count after adding; for a replace, it is the number given.
    result.Set("n", Count(adds ? context.document.textureSlots.size() : static_cast<std::size_t>(number)));
    result.Set("file", JsonValue::FromWide(AssetRootRelativeText(context.cli, file)));
}

void RunTextureRemoveOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    operation.CheckShape(1, 1, {L"replace"}, {});
    RequireTextureSet(context.document);
    const std::int64_t number = ReadTextureNumber(context.document, operation.values[0]);
    const auto replace = operation.settings.find(L"replace");
    // Without replace=, the replacement is 0, which reaches the document as slot -1.
    const std::int64_t replacement =
        replace == operation.settings.end() ? 0 : ReadTextureNumber(context.document, replace->second);
    const UndoStep step =
        context.document.RemoveTextureSlot(static_cast<int>(number - 1), static_cast<int>(replacement - 1));
    // The document reports a refusal only through slotsChanged, so this one message covers every
    // refused case.
    if (!step.slotsChanged) {
        ThrowCliError("texture " + std::to_string(number) +
                          " is still painted on the map: give replace=<m> (the last texture cannot be removed)",
                      kExitFailed);
    }
    // Reports how many slots are left after the removal.
    result.Set("textures", Count(context.document.textureSlots.size()));
}

void RunAttrOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    operation.CheckShape(3, 3, {L"radius"}, {L"erase", L"square"});
    // Parsed before the position is read, so a bad kinds value fails first.
    const std::uint8_t bits = ParseAttributeKinds(operation.values[0]);
    const BrushPlace place = ReadBrushPlace(context, operation, 1);
    const UndoStep step = context.document.PaintAttributes(place.x, place.y, place.radiusCells, bits,
                                                           operation.HasFlag(L"erase"), operation.HasFlag(L"square"));
    result.Set("changed_cells", Count(step.attributeEdits.size()));
}

void RunAttrResetOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    operation.CheckShape(0, 0, {}, {});
    // Takes no values; the attribute edits in the undo step give the number of cells cleared.
    const UndoStep step = context.document.ResetAttributes();
    result.Set("cleared_cells", Count(step.attributeEdits.size()));
}

void RunWaterOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    const bool erases = operation.word == L"water-erase";
    if (erases) {
        operation.CheckShape(2, 2, {L"radius"}, {L"square"});
    } else {
        operation.CheckShape(2, 2, {L"radius", L"level", L"above"}, {L"square"});
    }
    // One to 64 height cells.
    const double cellMetres = static_cast<double>(context.units.settings.CellScale) / 100.0;
    const BrushPlace place = ReadBrushPlace(context, operation, 0, cellMetres, 64.0 * cellMetres);
    double level = 0.0;
    std::uint32_t rawLevel = 0;
    if (!erases) {
        // level= takes precedence. above= is used only when level= is absent, and is added to the
        // ground height at the brush centre.
        if (operation.HasSetting(L"level")) {
            level = operation.NumberSetting(L"level", 0.0);
        } else if (operation.HasSetting(L"above")) {
            level =
                GroundHeightMetres(context, place.metres.x, place.metres.y) + operation.NumberSetting(L"above", 0.0);
        } else {
            ThrowCliError("water needs level=<m> or above=<m>", kExitUsage);
        }
        // Range-checked in raw units, then rounded to the nearest whole raw height for the
        // document.
        const double raw = MetresToRawHeight(context, level);
        if (raw < 0.0 || raw > 65535.0) ThrowCliError("water level out of range", kExitUsage);
        rawLevel = static_cast<std::uint32_t>(std::lround(raw));
    }
    // PaintWater fills this text when it will not paint. A non-empty text fails the word, with
    // that text as the message.
    std::wstring refusal;
    const UndoStep step = context.document.PaintWater(place.x, place.y, place.radiusCells, rawLevel, erases,
                                                      operation.HasFlag(L"square"), refusal);
    if (!refusal.empty()) ThrowCliErrorWide(Message().Fixed(refusal), kExitFailed);
    result.Set("changed_cells", Count(step.waterEdits.size()));
    // The level in metres, rounded to 0.01, reported only when painting.
    if (!erases) result.Set("level", JsonValue::FromNumber(RoundToStep(level, 0.01)));
}

void RunEnvironmentOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    operation.CheckShape(1, 1, {}, {});
    const std::wstring file = ResolveAssetFile(context.cli, operation.values[0], {L"environment"});
    // Read whole; an empty file is refused before any text is relocated.
    const std::string bytes = ReadWholeFile(file);
    if (bytes.empty()) ThrowCliError("the environment file is empty", kExitFailed);
    // As the editor's "load environment": the face names, which resolve from the file's folder,
    // are rewritten to resolve from the map folder to the same files, and so are the copy's.
    const std::wstring& root = context.cli.assetRoot;
    const RelocatedEnvironment relocated = RelocateEnvironmentText(
        bytes, root, std::filesystem::path(file).parent_path().wstring(), context.document.folderPath);
    MapDocument& document = context.document;
    // The faces that relocation refused are handed over together with the text.
    TakeEnvironmentText(document, relocated.text, root, relocated.refusedFaces);
    // Checked after the document has taken the new environment, so a refused face fails the word
    // and names the face.
    const std::wstring refused = document.FirstUnwritableSkyboxFace();
    if (!refused.empty()) {
        ThrowCliErrorWide(Message().Fixed(kUnwritableSkyboxFace).Value(refused), kExitFailed);
    }
    result.Set("environment", JsonValue::FromWide(AssetRootRelativeText(context.cli, file)));
}

}  // namespace qor::cli
