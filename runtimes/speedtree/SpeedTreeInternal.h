#pragma once
// What the parts of SpeedTreeRT.dll share: the tree as its file describes it, the tree as
// Compute sizes it, the parser and the sizing step.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qor::speedtree {

// Branches or fronds: triangle strips over one vertex list.
struct StripSet {
    std::vector<float> coords;     // 3 per vertex
    std::vector<float> normals;    // 3 per vertex, or empty
    std::vector<float> texCoords;  // 2 per vertex, or empty
    std::vector<std::vector<std::uint16_t>> strips;
};

struct Leaf {
    float centre[3] = {};
    float width = 0.0f;
    float height = 0.0f;
    float rect[4] = {};  // u0, v0, u1, v1
};

// Names point into the file's string table (null for none); the bytes must outlive them.
struct TreeFile {
    float size = 0.0f;
    float variance = 0.0f;
    float box[6] = {};
    const char* branchTexture = nullptr;
    const char* compositeTexture = nullptr;
    std::vector<const char*> leafTextures;
    std::vector<const char*> frondTextures;
    StripSet branches;
    StripSet fronds;
    std::vector<Leaf> leaves;
};

// Fills `tree` from the bytes; false for anything that is not a complete file of the layout.
bool ParseSptFile(std::string_view bytes, TreeFile& tree);

// The tree at its computed size.
struct SizedTree {
    StripSet branches;
    StripSet fronds;
    std::vector<Leaf> leaves;
    float box[6] = {};
    bool normals = true;
};

// The unit draw of a seed, in [-1, 1].
double SeedUnit(std::uint32_t seed);
// False when the height that size, variance and seed give is not above 0.
bool SizeTree(const TreeFile& file, float size, float variance, std::uint32_t seed, bool normals, SizedTree& out);

}  // namespace qor::speedtree

#include "runtimes/speedtree/SpeedTreeRT.h"

struct CSpeedTreeRT::Tree {
    std::string bytes;  // the file's names point into it
    qor::speedtree::TreeFile file;
    qor::speedtree::SizedTree sized;  // the file's own size until Compute
    bool sizeSet = false;
    float size = 0.0f;
    float variance = 0.0f;
    float lodLevel = 1.0f;
    int lightingMethods[3] = {};  // branches, fronds, leaves
    int windMethods[3] = {};
};
