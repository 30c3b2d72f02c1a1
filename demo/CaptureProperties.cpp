// The property files of the capture root, typed "Building", "Tree" and "effect" as the
// scenarios match them, and the nested terrain textures under terrainmaps.

#include <string>

#include "demo/CaptureAssetRoot.h"
#include "demo/CaptureRootParts.h"
#include "demo/DemoImages.h"
#include "demo/DemoRootParts.h"

namespace qor {

namespace {

// One row per property file, in writing order: its path under the root, id, name, type, the asset
// key, the asset path, a height that only the tree rows set, and false. Paths end in .prb for
// buildings, .prt for trees and .pre for effects.
const DemoProperty kCaptureProperties[] = {
    {"property/capture/colosseum_base.prb", kCaptureArenaId, "colosseum_base", "Building", "buildingfile",
     kCaptureArenaModel, 0, false},
    {"property/capture/bridge_01.prb", kCaptureBridgeIds[0], "bridge_01", "Building", "buildingfile",
     kCaptureBridgeModels[0], 0, false},
    {"property/capture/bridge_02.prb", kCaptureBridgeIds[1], "bridge_02", "Building", "buildingfile",
     kCaptureBridgeModels[1], 0, false},
    {"property/capture/bridge_03.prb", kCaptureBridgeIds[2], "bridge_03", "Building", "buildingfile",
     kCaptureBridgeModels[2], 0, false},
    {"property/capture/0007_obj_b01.prb", kCaptureObjB01Id, "0007_obj_b01", "Building", "buildingfile",
     kCaptureObjB01Model, 0, false},
    // The same id again, later in the walk: the catalogue keeps the first.
    {"property/capture_z/0007_obj_b01_copy.prb", kCaptureObjB01Id, "0007_obj_b01_copy", "Building", "buildingfile",
     kCaptureObjB01Model, 0, false},
    {"property/capture/das_well.prb", kCaptureDasId, "das_well", "Building", "buildingfile", kCaptureDasModel, 0,
     false},
    {"property/capture/capture_tower.prb", kCaptureTowerId, "capture_tower", "Building", "buildingfile",
     kCaptureTowerModel, 0, false},
    {"property/capture/capture_birch.prt", kCaptureTreeIds[0], "capture_birch", "Tree", "treefile", kDemoBirchModel,
     kDemoBirchHeight, false},
    {"property/capture/capture_bush.prt", kCaptureTreeIds[1], "capture_bush", "Tree", "treefile", kDemoBushModel,
     kDemoBushHeight, false},
    {"property/capture/kami_portal.pre", kCapturePortalId, "kami_portal", "effect", "effectfile",
     kCapturePortalEffect, 0, false},
    {"property/capture/waterwheel_big.pre", kCaptureWaterwheelId, "waterwheel_big", "effect", "effectfile",
     kCaptureWaterwheelEffect, 0, false},
    {"property/capture/deco00.pre", kCaptureDecoId, "deco00", "effect", "effectfile", kCaptureDecoEffect, 0, false},
    {"property/capture/dragonfire_grass_2.pre", kCaptureDragonfireId, "dragonfire_grass_2", "effect", "effectfile",
     kCaptureDragonfireEffect, 0, false},
    {"property/capture/kami_flame.pre", kCaptureKamiIds[0], "kami_flame", "effect", "effectfile",
     kCaptureKamiEffects[0], 0, false},
    {"property/capture/kami_smoke.pre", kCaptureKamiIds[1], "kami_smoke", "effect", "effectfile",
     kCaptureKamiEffects[1], 0, false},
    {"property/capture/broken_texture.pre", kCaptureMissingTextureId, "broken_texture", "effect", "effectfile",
     kCaptureMissingTextureEffect, 0, false},
};

}  // namespace

// Writes every table row, then the generated trail effects. A failed Write does not stop the
// loops; the writer's failure state is checked once at the end, so any failed write makes the
// result false.
bool WriteCaptureProperties(DemoRootWriter& writer) {
    for (const DemoProperty& property : kCaptureProperties) writer.Write(property.file, DemoPropertyText(property));
    for (int i = 0; i < kCaptureKamiTrailCount; ++i) {
        // Trail rows are built per index: ids run on from kCaptureKamiTrailFirstId, so index 2
        // gets that id plus 2, and each file sits in the kami_trail folder under its own name.
        const std::string name = CaptureKamiTrailName(i);
        const std::string file = "property/capture/kami_trail/" + name + ".pre";
        const std::string model = CaptureKamiTrailEffect(i);
        const std::uint32_t id = kCaptureKamiTrailFirstId + static_cast<std::uint32_t>(i);
        // The row borrows the c_str pointers of file, name and model, which live until the end of
        // this loop pass and so outlive the DemoPropertyText call.
        writer.Write(
            file, DemoPropertyText({file.c_str(), id, name.c_str(), "effect", "effectfile", model.c_str(), 0, false}));
    }
    return !writer.Failed();
}

// Four terrain textures at one to three folder levels below terrainmaps, two of them with an
// upper-case extension.
bool WriteCaptureTerrainMaps(DemoRootWriter& writer) {
    const char* const files[] = {"terrainmaps/capture_moss.dds", "terrainmaps/field/capture_clay.DDS",
                                 "terrainmaps/field/stones/capture_gravel.dds", "terrainmaps/snow/capture_snow.DDS"};
    // The seed sets both the red channel of the dark colour and the noise: 81, 111, 141 and 171
    // for the four files.
    std::uint32_t seed = 81;
    for (const char* file : files) {
        const Rgba dark{static_cast<std::uint8_t>(seed), 90, 70};
        // The lambda copies dark and seed, so each texture keeps the values of its own pass after
        // seed moves on.
        writer.Write(file, EncodeDds(32, 32, [=](float u, float v, int, int) {
                         return Blend(dark, Rgba{200, 190, 170}, TiledNoise(u, v, 4, 3, seed));
                     }));
        seed += 30;
    }
    return !writer.Failed();
}

}  // namespace qor
