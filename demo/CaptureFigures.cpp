/*
 * Builds box-made character content as GR2 and DDS bytes, plus the race data text that names such
 * files. BoxMesh runs each box through AppendBox into one mesh. CharacterFile pairs those meshes
 * with the skeleton from CharacterSkeleton and with per-part materials, then encodes them.
 * CharacterMotion walks the same skeleton's bones to key one track per bone. RaceDataText prefixes
 * every path with GamePath of the class folder, and WriteNpcFigure writes a model and its wait
 * motion through the writer.
 */
#include "demo/CaptureFigures.h"

#include <cmath>

namespace qor {

void AppendBox(Gr2FileContent::Mesh& mesh, const Box& box, bool bound) {
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            // For side +1 the face uses (a, b) = (axis+1, axis+2) mod 3, and for side -1 the pair
            // is swapped, so the winding flips with the normal. For axis 0 that gives (1, 2) on
            // the high face and (2, 1) on the low face.
            const int a = side > 0 ? (axis + 1) % 3 : (axis + 2) % 3;
            const int b = side > 0 ? (axis + 2) % 3 : (axis + 1) % 3;
            // Index of this face's first vertex, taken before its four corners are pushed, so the
            // face's indices below are offset into the shared vertex list.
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
                // Only the first weight is set, so a bound vertex follows the mesh's first bone
                // binding.
                vertex.weights[0] = bound ? 1.0f : 0.0f;
                mesh.vertices.push_back(vertex);
            }
            // Each face becomes two triangles, 0-1-2 and 0-2-3. Six faces give 24 vertices and 36
            // indices per box, the 12 triangles of kBoxTriangles.
            for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
        }
    }
}

Gr2FileContent::Mesh BoxMesh(const char* name, const std::vector<Box>& boxes, const char* bone) {
    Gr2FileContent::Mesh mesh;
    mesh.name = name;
    for (const Box& box : boxes) AppendBox(mesh, box, bone != nullptr);
    // Bone bindings are set only with a bone, matching the zero weights AppendBox writes
    // otherwise.
    if (bone != nullptr) mesh.boneBindings = {bone};
    return mesh;
}

Gr2FileContent::Skeleton CharacterSkeleton(const char* name) {
    // Each parent is an index into this same table and always precedes its child, with -1 for the
    // root. Only x and z of the local position are given.
    struct BoneAt {
        const char* name;
        int parent;
        float x, z;
    } const bones[] = {
        {"Bip01", -1, 0.0f, 90.0f},         {"Bip01 Spine", 0, 0.0f, 0.0f},   {"Bip01 Head", 1, 0.0f, 70.0f},
        {"Bip01 R Hand", 1, 38.0f, 20.0f},  {"Bip01 L Hand", 1, -38.0f, 20.0f}, {"equip_right", 3, -3.0f, 10.0f},
    };
    Gr2FileContent::Skeleton skeleton;
    skeleton.name = name;
    for (const BoneAt& at : bones) {
        Gr2FileContent::Bone bone;
        bone.name = at.name;
        bone.parent = at.parent;
        bone.local.position[0] = at.x;
        bone.local.position[2] = at.z;
        skeleton.bones.push_back(bone);
    }
    // Called only after every bone is pushed, so it sees the whole hierarchy.
    SetRestInverseWorld(skeleton);
    return skeleton;
}

std::string CharacterFile(const char* name, const std::vector<FigurePart>& parts) {
    Gr2FileContent content;
    content.skeletons.push_back(CharacterSkeleton(name));
    // Each call appends a texture and a material that points to it, adds a type-2 map naming the
    // material's own index, and returns that index. For a first part with an opacity map: texture
    // 0 and material 0 get map {2,0}, texture 1 and material 1 get {2,1}, then material 0 gains
    // {5,1}.
    const auto addMaterial = [&content](const char* texture) {
        content.textures.push_back(texture);
        Gr2FileContent::Material material;
        material.name = texture;
        material.texture = static_cast<std::int32_t>(content.textures.size() - 1);
        material.maps.push_back({2, static_cast<std::int32_t>(content.materials.size())});
        content.materials.push_back(material);
        return static_cast<std::int32_t>(content.materials.size() - 1);
    };
    for (const FigurePart& part : parts) {
        Gr2FileContent::Mesh mesh = BoxMesh(part.mesh, part.boxes, part.bone);
        if (part.texture == nullptr) {
            // Untextured parts get no groups or material bindings.
            mesh.hasTopology = false;
        } else {
            const std::int32_t material = addMaterial(part.texture);
            if (part.opacity != nullptr) {
                const std::int32_t opacity = addMaterial(part.opacity);
                content.materials[static_cast<std::size_t>(material)].maps.push_back({5, opacity});
            }
            // One group spans every triangle of the mesh, for example 36 indices / 3 = 12 for one
            // box.
            mesh.groups.push_back({0, 0, static_cast<std::int32_t>(mesh.indices.size() / 3)});
            mesh.materialBindings.push_back(material);
        }
        content.meshes.push_back(mesh);
    }
    content.models.push_back({std::string(name), 0});
    return EncodeGr2File(content);
}

std::string CharacterMotion(const char* name, const FigureMotion& motion) {
    Gr2FileContent content;
    Gr2FileContent::Animation animation;
    animation.name = name;
    animation.duration = motion.duration;
    // A fresh skeleton supplies the bone order and rest transforms, so every bone gets a track
    // even when it does not move.
    for (const Gr2FileContent::Bone& bone : CharacterSkeleton(name).bones) {
        Gr2FileContent::Track track;
        track.boneName = bone.name;
        const bool hips = *bone.name == "Bip01";
        const bool spine = *bone.name == "Bip01 Spine";
        const bool hand = *bone.name == "Bip01 R Hand";
        for (int step = 0; step <= 4; ++step) {
            Gr2FileContent::Key key;
            // Steps 0 to 4 give times 0, 0.25, 0.5, 0.75 and 1.0 of the duration.
            key.time = motion.duration * static_cast<float>(step) / 4.0f;
            key.transform = bone.local;
            // Swing is 1 only at steps 1 and 3, so the first and last keys match except for the
            // hips' forward travel.
            const float swing = (step % 2 == 1) ? 1.0f : 0.0f;
            if (hips) {
                // The run motion's 40 per key moves the hips 160 units along -y by the last key.
                key.transform.position[1] -= motion.hipsForward * static_cast<float>(step);
                key.transform.position[2] += motion.hipsBob * swing;
            } else if (spine) {
                key.transform.orientation[0] = motion.lean * swing;
                // w is derived from x alone, so |lean| must stay at most 1. A lean of 0.17 gives w
                // ≈ 0.9854.
                key.transform.orientation[3] =
                    std::sqrt(1.0f - key.transform.orientation[0] * key.transform.orientation[0]);
            } else if (hand) {
                key.transform.position[2] += motion.reach * swing;
            }
            track.keys.push_back(key);
        }
        animation.tracks.push_back(track);
    }
    content.animations.push_back(animation);
    return EncodeGr2File(content);
}

std::string PlateTexture(Rgba colour, std::uint32_t seed) {
    return EncodeDds(32, 32, [=](float u, float v, int x, int y) {
        // Rivets sit where x and y are both 2 mod 8, which gives 16 rivet texels on the 32 x 32
        // image.
        const bool rivet = (x % 8 == 2) && (y % 8 == 2);
        const Rgba light{static_cast<std::uint8_t>(colour.r / 2 + 90), static_cast<std::uint8_t>(colour.g / 2 + 90),
                         static_cast<std::uint8_t>(colour.b / 2 + 90)};
        return rivet ? Rgba{200, 200, 190} : Blend(colour, light, TiledNoise(u, v, 4, 2, seed) * 0.6f);
    });
}

std::string GamePath(const std::string& relative) {
    std::string path = "D:\\vira work\\" + relative;
    // "pc/warrior" becomes "D:\vira work\pc\warrior".
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
}

// Shapes name their model in the class folder that SpecialPath gives, the hair by its full path.
std::string RaceDataText(const std::string& classFolder, const std::string& body, const std::vector<RaceShape>& shapes) {
    const std::string game = GamePath(classFolder) + "\\";
    std::string text = "ScriptType RaceDataScript\r\n\r\nBaseModelFileName \"" + game + body + "\"\r\n\r\n";
    text += "Group ShapeData\r\n{\r\n    ShapeDataCount " + std::to_string(shapes.size()) + "\r\n";
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const RaceShape& shape = shapes[i];
        // Pads the index to two digits: 3 gives ShapeData03 and 12 gives ShapeData12.
        text += "    Group ShapeData" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n    {\r\n";
        text += "        SpecialPath \"" + game + "\"\r\n";
        text += "        ShapeIndex " + std::to_string(shape.id) + "\r\n";
        text += "        Model \"" + shape.model + "\"\r\n";
        // The target skin is written only together with a source skin.
        if (!shape.sourceSkin.empty()) {
            text += "        SourceSkin \"" + shape.sourceSkin + "\"\r\n";
            text += "        TargetSkin \"" + shape.targetSkin + "\"\r\n";
        }
        text += "    }\r\n";
    }
    text += "}\r\n\r\nGroup HairData\r\n{\r\n    HairDataCount 1\r\n    Group HairData00\r\n    {\r\n"
            "        HairIndex 1\r\n        Model \"" +
            game + "hair\\hair_01_01.gr2\"\r\n    }\r\n}\r\n";
    return text;
}

void WriteNpcFigure(DemoRootWriter& writer, const std::string& folder, const char* name, const Box& box) {
    // A single untextured part, so the mesh is written without topology and bound to the spine.
    writer.Write(folder + "/" + name + ".gr2", CharacterFile(name, {{name, {box}, "Bip01 Spine"}}));
    writer.Write(folder + "/wait.gr2", CharacterMotion("wait", kCaptureWaitMotion));
}

}  // namespace qor
