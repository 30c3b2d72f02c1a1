#pragma once
// Writer of the ".spt" stand-in layout, for test fixtures and the demo asset root. It writes
// what it is given, so tests can also make files that the reader must refuse.

#include <cstdint>
#include <string>
#include <vector>

#include "runtimes/modelwriter/LayoutWriter.h"

namespace qor {

// One tree as its file describes it, z up, at the height `size`.
struct SptFileContent {
    struct Vertex {
        float position[3] = {};
        float normal[3] = {0.0f, 0.0f, 1.0f};
        float uv[2] = {};
    };
    struct StripSet {
        bool hasNormals = true;
        bool hasTexCoords = true;
        std::vector<Vertex> vertices;
        std::vector<std::vector<std::uint16_t>> strips;
    };
    struct Leaf {
        float centre[3] = {};
        float width = 1.0f;
        float height = 1.0f;
        float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1
    };

    float size = 1.0f;
    float variance = 0.0f;
    float box[6] = {};  // min x, y, z, max x, y, z
    LayoutName branchTexture;
    LayoutName compositeTexture;
    std::vector<LayoutName> leafTextures;
    std::vector<LayoutName> frondTextures;
    StripSet branches;
    StripSet fronds;
    std::vector<Leaf> leaves;
};

std::string EncodeSptFile(const SptFileContent& content);

}  // namespace qor
