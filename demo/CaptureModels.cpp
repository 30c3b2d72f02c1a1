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
#include "demo/CaptureRootParts.h"
#include "demo/DemoImages.h"
#include "demo/DemoRootParts.h"
#include "runtimes/modelwriter/Gr2FileWriter.h"

namespace qor {

namespace {

struct Box {
    std::array<float, 3> low;
    std::array<float, 3> high;
};

constexpr int kBoxTriangles = 12;

// Six faces of four corners each, wound counter-clockwise seen from outside; every vertex is
// bound fully to the mesh's first bone binding when it has one.
void AppendBox(Gr2FileContent::Mesh& mesh, const Box& box, bool bound) {
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            const int a = side > 0 ? (axis + 1) % 3 : (axis + 2) % 3;
            const int b = side > 0 ? (axis + 2) % 3 : (axis + 1) % 3;
            const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& corner : corners) {
                Gr2FileContent::Vertex vertex;
                vertex.position[axis] = side > 0 ? box.high[axis] : box.low[axis];
                vertex.position[a] = corner[0] > 0 ? box.high[a] : box.low[a];
                vertex.position[b] = corner[1] > 0 ? box.high[b] : box.low[b];
                vertex.normal[0] = vertex.normal[1] = vertex.normal[2] = 0.0f;
                vertex.normal[axis] = side;
                vertex.uv[0] = corner[0];
                vertex.uv[1] = corner[1];
                vertex.weights[0] = bound ? 1.0f : 0.0f;
                mesh.vertices.push_back(vertex);
            }
            for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
        }
    }
}

// Without a bone, a rigid mesh of no bone bindings.
Gr2FileContent::Mesh BoxMesh(const char* name, const std::vector<Box>& boxes, const char* bone) {
    Gr2FileContent::Mesh mesh;
    mesh.name = name;
    for (const Box& box : boxes) AppendBox(mesh, box, bone != nullptr);
    if (bone != nullptr) mesh.boneBindings = {bone};
    return mesh;
}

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

// The warrior's skeleton: the hips, the spine, the head and the right hand's weapon bone.
Gr2FileContent::Skeleton WarriorSkeleton() {
    Gr2FileContent::Skeleton skeleton;
    skeleton.name = "warrior";
    skeleton.bones.resize(4);
    skeleton.bones[0].name = "Bip01";
    skeleton.bones[0].local.position[2] = 90.0f;
    skeleton.bones[1].name = "Bip01 Spine";
    skeleton.bones[1].parent = 0;
    skeleton.bones[2].name = "Bip01 Head";
    skeleton.bones[2].parent = 1;
    skeleton.bones[2].local.position[2] = 70.0f;
    skeleton.bones[3].name = "equip_right";
    skeleton.bones[3].parent = 1;
    skeleton.bones[3].local.position[0] = 35.0f;
    skeleton.bones[3].local.position[2] = 30.0f;
    SetRestInverseWorld(skeleton);
    return skeleton;
}

std::string WarriorPart(const char* name, const Box& box, const char* bone) {
    Gr2FileContent content;
    content.skeletons.push_back(WarriorSkeleton());
    Gr2FileContent::Mesh mesh = BoxMesh(name, {box}, bone);
    mesh.hasTopology = false;
    content.meshes.push_back(mesh);
    content.models.push_back({std::string(name), 0});
    return EncodeGr2File(content);
}

// A motion over one second with a track for every bone at its rest place: the spine swings
// (wait), or the hips bob forward (run).
std::string WarriorMotion(const char* name, bool run) {
    Gr2FileContent content;
    Gr2FileContent::Animation animation;
    animation.name = name;
    animation.duration = 1.0f;
    for (const Gr2FileContent::Bone& bone : WarriorSkeleton().bones) {
        Gr2FileContent::Track track;
        track.boneName = bone.name;
        const bool hips = *bone.name == "Bip01";
        const bool spine = *bone.name == "Bip01 Spine";
        for (int step = 0; step <= 4; ++step) {
            Gr2FileContent::Key key;
            key.time = static_cast<float>(step) / 4.0f;
            key.transform = bone.local;
            const float swing = (step % 2 == 1) ? 1.0f : 0.0f;
            if (run && hips) {
                key.transform.position[1] -= 40.0f * static_cast<float>(step);
                key.transform.position[2] += 12.0f * swing;
            } else if (!run && spine) {
                key.transform.orientation[0] = 0.17f * swing;
                key.transform.orientation[3] = std::sqrt(1.0f - key.transform.orientation[0] * key.transform.orientation[0]);
            }
            track.keys.push_back(key);
        }
        animation.tracks.push_back(track);
    }
    content.animations.push_back(animation);
    return EncodeGr2File(content);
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
    writer.Write("pc/warrior/warrior.gr2", WarriorPart("warrior", {{-25, -15, 0}, {25, 15, 150}}, "Bip01 Spine"));
    writer.Write("pc/warrior/general/wait.gr2", WarriorMotion("wait", false));
    writer.Write("pc/warrior/general/run.gr2", WarriorMotion("run", true));
    writer.Write("pc/warrior/hair/hair_01_01.gr2", WarriorPart("hair", {{-14, -14, 150}, {14, 14, 185}}, "Bip01 Head"));
    return writer.Write("item/weapon/sword_01.gr2", SwordModel());
}

}  // namespace qor
