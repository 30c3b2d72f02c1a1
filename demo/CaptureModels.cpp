// The GR2 models of the capture root, built from boxes: an arena, three bridges whose ".mdatr"
// decks stand above their feet, buildings, a loose model without ".mdatr", and the warrior
// class base with its motions, hair and the sample sword. Model space is z up in world units.

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/ByteView.h"
#include "demo/CaptureAssetRoot.h"
#include "demo/CaptureFigures.h"
#include "demo/CaptureRootParts.h"
#include "demo/DemoImages.h"
#include "demo/DemoRootParts.h"
#include "runtimes/modelwriter/Gr2FileWriter.h"

namespace qor {

namespace {

// One mesh of boxes on a one-bone skeleton; with a texture, one material that uses it.
std::string StaticModel(const char* name, const std::vector<Box>& boxes, const char* texture) {
    Gr2FileContent::Mesh mesh = BoxMesh(name, boxes, "Root");
    std::vector<const char*> textures;
    if (texture != nullptr) {
        textures.push_back(texture);
        mesh.groups.push_back({0, 0, static_cast<std::int32_t>(mesh.indices.size() / 3)});
        mesh.materialBindings.push_back(0);
    }
    return OneBoneModelFile(name, textures, mesh);
}

std::vector<Box> ArenaBoxes() {
    std::vector<Box> boxes{{{-1500, -1500, 0}, {1500, 1500, kCaptureArenaFloorHeight}}};
    for (const float at : {-1400.0f, 1400.0f}) {
        boxes.push_back({{at - 100, -1500, 0}, {at + 100, 1500, 600}});
        boxes.push_back({{-1300, at - 100, 0}, {1300, at + 100, 600}});
    }
    return boxes;
}

std::vector<Box> BridgeBoxes() {
    const float deck = kCaptureBridgeDeckHeight;
    return {{{-800, -200, deck - 60}, {800, 200, deck}},
            {{-700, -150, 0}, {-600, 150, deck - 60}},
            {{600, -150, 0}, {700, 150, deck - 60}}};
}

struct CaptureModel {
    const char* file;
    std::vector<Box> boxes;
};

const std::vector<CaptureModel>& CaptureModels() {
    static const std::vector<CaptureModel> models = {
        {kCaptureArenaModel, ArenaBoxes()},
        {kCaptureBridgeModels[0], BridgeBoxes()},
        {kCaptureBridgeModels[1], BridgeBoxes()},
        {kCaptureBridgeModels[2], BridgeBoxes()},
        {kCaptureObjB01Model, {{{-300, -200, 0}, {300, 200, 350}}, {{-340, -240, 350}, {340, 240, 420}}}},
        {kCaptureDasModel, {{{-75, -75, 0}, {75, 75, 120}}}},
        {kCaptureTowerModel, {{{-150, -150, 0}, {150, 150, 1200}}}},
    };
    return models;
}

// A blade 8 units thick and 80 long, held out sideways from the hand.
std::string SwordModel() {
    Gr2FileContent content;
    Gr2FileContent::Mesh blade = BoxMesh("blade", {{{0, -4, -4}, {80, 4, 4}}}, nullptr);
    blade.hasTopology = false;
    content.meshes.push_back(blade);
    return EncodeGr2File(content);
}

}  // namespace

int CaptureModelTriangles(const char* model) {
    for (const CaptureModel& entry : CaptureModels()) {
        if (std::strcmp(entry.file, model) == 0) return static_cast<int>(entry.boxes.size()) * kBoxTriangles;
    }
    return 0;
}

bool WriteCaptureModels(DemoRootWriter& writer) {
    writer.Write("object/capture/capture_stone.dds", EncodeDds(32, 32, [](float u, float v, int, int) {
                     return Blend(Rgba{120, 112, 100}, Rgba{176, 168, 150}, TiledNoise(u, v, 4, 2, 61));
                 }));
    for (const CaptureModel& model : CaptureModels()) {
        writer.Write(model.file, StaticModel("capture", model.boxes, "capture_stone.dds"));
    }
    for (const char* bridge : kCaptureBridgeModels) {
        std::string deck(bridge);
        deck.replace(deck.size() - 4, 4, ".mdatr");
        writer.Write(deck, FlatAttributeFile("deck", 800.0f, 200.0f, kCaptureBridgeDeckHeight));
    }
    return writer.Write("no-mdatr-qa.gr2", StaticModel("qa", {{{-100, -100, 0}, {100, 100, 200}}}, nullptr));
}

bool WriteCaptureCharacter(DemoRootWriter& writer) {
    writer.Write("pc/warrior/warrior.gr2", CharacterFile("warrior", {{"warrior", {kCaptureBodyBox}, "Bip01 Spine"}}));
    writer.Write("pc/warrior/general/wait.gr2", CharacterMotion("wait", kCaptureWaitMotion));
    writer.Write("pc/warrior/general/run.gr2", CharacterMotion("run", kCaptureRunMotion));
    writer.Write("pc/warrior/hair/hair_01_01.gr2", CharacterFile("hair", {{"hair", {kCaptureHairBox}, "Bip01 Head"}}));
    return writer.Write("item/weapon/sword_01.gr2", SwordModel());
}

}  // namespace qor
