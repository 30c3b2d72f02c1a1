#pragma once
// Writer of the ".gr2" stand-in layout, for test fixtures and the demo asset root. It writes
// what it is given, so tests can also make files that the reader must refuse.

#include <cstdint>
#include <string>
#include <vector>

#include "runtimes/modelwriter/LayoutWriter.h"

namespace qor {

struct Gr2Transform {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
    float scale[3] = {1.0f, 1.0f, 1.0f};
};

// One file's content; indices point into the file's own lists, -1 for none.
struct Gr2FileContent {
    struct MaterialMap {
        std::int32_t usage = 0;
        std::int32_t material = -1;
    };
    struct Material {
        LayoutName name;
        std::int32_t texture = -1;
        std::vector<MaterialMap> maps;
    };
    struct Bone {
        LayoutName name;
        std::int32_t parent = -1;
        Gr2Transform local;
        float inverseWorld[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    };
    struct Skeleton {
        LayoutName name;
        std::vector<Bone> bones;
    };
    struct Vertex {
        float position[3] = {};
        float normal[3] = {0.0f, 0.0f, 1.0f};
        float uv[2] = {};
        std::uint8_t bones[4] = {};  // indices into the mesh's bone bindings
        float weights[4] = {};
    };
    struct Group {
        std::int32_t material = 0;  // into the mesh's material bindings
        std::int32_t firstTriangle = 0;
        std::int32_t triangleCount = 0;
    };
    struct Mesh {
        LayoutName name;
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
        bool hasTopology = true;
        std::vector<Group> groups;
        std::vector<std::int32_t> materialBindings;  // materials
        std::vector<LayoutName> boneBindings;        // bone names
    };
    struct Model {
        LayoutName name;
        std::int32_t skeleton = -1;
    };
    struct Key {
        float time = 0.0f;
        Gr2Transform transform;
    };
    struct Track {
        LayoutName boneName;
        std::vector<Key> keys;
    };
    struct Animation {
        LayoutName name;
        float duration = 0.0f;
        std::vector<Track> tracks;
    };

    std::vector<LayoutName> textures;  // source file names
    std::vector<Material> materials;
    std::vector<Skeleton> skeletons;
    std::vector<Mesh> meshes;
    std::vector<Model> models;
    std::vector<Animation> animations;
};

std::string EncodeGr2File(const Gr2FileContent& content);

// Sets every bone's inverse world matrix from the local transforms, so that the rest pose
// deforms nothing. False, leaving later bones as they were, when a parent does not come before
// its bone or a world matrix cannot be inverted.
bool SetRestInverseWorld(Gr2FileContent::Skeleton& skeleton);

}  // namespace qor
