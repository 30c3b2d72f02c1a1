// The maps of the capture root: the capture map, 2 x 2 sectors with seven texture slots, a
// pond, attributes, baked-looking sector shadows, the root's environment and every object the
// scenarios look for; and a small second map. Positions and radii are in height cells.

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/ByteView.h"
#include "core/UndoStep.h"
#include "demo/CaptureAssetRoot.h"
#include "demo/CaptureRootParts.h"
#include "demo/DemoImages.h"
#include "demo/DemoMapSketch.h"
#include "demo/DemoRootParts.h"

namespace qor {

namespace {

using Spot = MapSketch::Spot;
using Placement = MapSketch::Placement;

// The two slots added to the demo set, as the game's own sets name them.
const char* const kExtraSlots[] = {"terrainmaps/capture_moss.dds", "terrainmaps/field/capture_clay.DDS"};

// clang-format off
const Placement kCaptureObjects[] = {
    {kCaptureArenaId, {64, 64}, 0},
    {kCaptureBridgeIds[0], {190, 50}, 0},
    {kCaptureBridgeIds[1], {190, 80}, 90},
    {kCaptureBridgeIds[2], {190, 110}, 0},
    {kCaptureObjB01Id, {90, 180}, 20},
    {kCaptureObjB01Id, {110, 200}, 200},
    {kCaptureDasId, {130, 180}, 0},
    {kCaptureTowerId, {150, 200}, 0},
    {kCaptureTreeIds[0], {40, 160}, 0},
    {kCaptureTreeIds[0], {50, 190}, 120},
    {kCaptureTreeIds[1], {60, 170}, 240},
    {kCaptureTreeIds[1], {30, 210}, 60},
    {kCapturePortalId, {128, 128}, 0},
    {kCaptureWaterwheelId, {210, 170}, 0},
    {kCaptureUnknownId, {230, 230}, 0},
};
// clang-format on

// shadowmap.raw: 256 x 256 R5G6B5, lit with a dark band along one diagonal.
std::string ShadowRaw(int seed) {
    std::string bytes;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const bool dark = ((x + y + seed * 64) / 32) % 4 == 0;
            AppendLittleEndian<std::uint16_t>(bytes, dark ? 0x4208 : 0xFFFF);
        }
    }
    return bytes;
}

void AddShadows(MapDocument& document) {
    int seed = 0;
    for (Sector& sector : document.sectorGrid) {
        sector.shadowRawBytes = ShadowRaw(seed);
        sector.shadowDdsBytes = EncodeDds(64, 64, [seed](float u, float v, int, int) {
            const bool dark = static_cast<int>((u + v) * 4.0f + static_cast<float>(seed)) % 4 == 0;
            return dark ? Rgba{66, 66, 66} : Rgba{255, 255, 255};
        });
        sector.shadowChanged = true;
        ++seed;
    }
}

void ShapeCaptureMap(DemoRootWriter& writer, MapSketch& map) {
    MapDocument& document = map.Document();
    // The map's own texture set names every slot in the game's form, found under whatever folder
    // the root is copied or moved to: the root's slots are read so, and the save keeps a slot's
    // text while it names the slot's file.
    for (const char* slot : kExtraSlots) {
        if (document.SetTextureSlot(writer.PathOf(slot), -1).IsEmpty()) continue;
        std::string text = "d:\\vira work\\" + std::string(slot);
        std::replace(text.begin(), text.end(), '/', '\\');
        document.textureSlots.back().writtenText = std::move(text);
    }
    map.Raise({200, 200}, 30, 2400);
    map.Smooth({200, 200}, 20, 40);
    map.Lower({128, 160}, 16, 1600);
    for (std::uint8_t slot = 1; slot <= kCaptureMapTextureSlots; ++slot) {
        map.Paint(slot, {24.0f + 30.0f * static_cast<float>(slot - 1), 240}, 10);
    }
    map.Paint(kSand, {128, 160}, 18);
    map.Paint(kDirt, {64, 64}, 12);
    map.FloodBelow(9800);
    map.Mark(kAttributeNoPvp, {64, 64}, 16, false);
    map.Mark(kAttributeBlock, {150, 200}, 3, true);
    for (const Placement& object : kCaptureObjects) map.Place(object);
    AddShadows(document);
}

void ShapeSmallMap(MapSketch& map) {
    map.Raise({64, 64}, 20, 1200);
    map.Paint(kMeadow, {64, 64}, 14);
    map.Place({kCaptureObjB01Id, {50, 60}, 0});
    map.Place({kCaptureTreeIds[0], {80, 70}, 0});
    map.Place({kCaptureDecoId, {64, 80}, 0});
}

}  // namespace

CaptureMapContent DescribeCaptureMap() {
    CaptureMapContent content;
    content.objects = static_cast<int>(std::size(kCaptureObjects));
    const std::pair<std::uint32_t, const char*> models[] = {
        {kCaptureArenaId, kCaptureArenaModel},           {kCaptureBridgeIds[0], kCaptureBridgeModels[0]},
        {kCaptureBridgeIds[1], kCaptureBridgeModels[1]}, {kCaptureBridgeIds[2], kCaptureBridgeModels[2]},
        {kCaptureObjB01Id, kCaptureObjB01Model},         {kCaptureDasId, kCaptureDasModel},
        {kCaptureTowerId, kCaptureTowerModel},
    };
    for (const auto& [id, model] : models) content.models.push_back({id, CaptureModelTriangles(model)});
    content.missingProperties = 1;
    return content;
}

bool WriteCaptureMaps(DemoRootWriter& writer) {
    return WriteSketchedMap(writer, kCaptureMap, kCaptureMapSectors,
                            [&writer](MapSketch& map) { ShapeCaptureMap(writer, map); }) &&
           WriteSketchedMap(writer, kCaptureSmallMap, 1, ShapeSmallMap);
}

}  // namespace qor
