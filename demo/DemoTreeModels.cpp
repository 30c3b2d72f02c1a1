// The SPT trees of the demo root (a pine, a birch, a bush) and their textures: a trunk as one
// triangle strip and the crown as leaf cards. Tree space is z up in world units.

#include <algorithm>
#include <cmath>
#include <string>

#include "demo/DemoImages.h"
#include "demo/DemoRootParts.h"
#include "runtimes/modelwriter/SptFileWriter.h"

namespace qor {

namespace {

constexpr float kPi = 3.14159265f;

struct TreeShape {
    float size;
    float trunkHeight;
    float trunkBase;  // radius at the ground
    float trunkTop;
    const char* bark;
    const char* leaves;
};

// Six-sided trunk, bark repeating every 2 m upwards.
SptFileContent::StripSet Trunk(const TreeShape& shape) {
    // The loop runs from 0 to kSides inclusive, so there are 7 columns. The last column repeats
    // the first position with u = 1, which lets the bark wrap around without a texture seam.
    constexpr int kSides = 6;
    SptFileContent::StripSet trunk;
    std::vector<std::uint16_t> strip;
    for (int i = 0; i <= kSides; ++i) {
        const float angle = 2.0f * kPi * static_cast<float>(i) / kSides;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // Each angle adds a base vertex and then a top vertex, so the strip alternates ground and
        // top: 14 vertices and 12 triangles in one strip.
        for (const auto& [radius, z] :
             {std::pair{shape.trunkBase, 0.0f}, std::pair{shape.trunkTop, shape.trunkHeight}}) {
            SptFileContent::Vertex vertex;
            vertex.position[0] = radius * c, vertex.position[1] = radius * s, vertex.position[2] = z;
            // The normals are horizontal and ignore the taper from trunkBase to trunkTop.
            vertex.normal[0] = c, vertex.normal[1] = s, vertex.normal[2] = 0.0f;
            // Dividing by 200 repeats the bark every 200 units of height. For example, the pine's
            // 1350-unit trunk reaches v = 6.75 at the top.
            vertex.uv[0] = static_cast<float>(i) / kSides, vertex.uv[1] = z / 200.0f;
            // Indices simply count the vertices pushed so far. With 14 vertices per trunk they
            // stay far inside the uint16 range.
            strip.push_back(static_cast<std::uint16_t>(trunk.vertices.size()));
            trunk.vertices.push_back(vertex);
        }
    }
    trunk.strips.push_back(strip);
    return trunk;
}

// Cards are square: width and height both take `side`. TreeFile's bounding box relies on this.
SptFileContent::Leaf Card(float x, float y, float z, float side) {
    SptFileContent::Leaf leaf;
    leaf.centre[0] = x, leaf.centre[1] = y, leaf.centre[2] = z;
    leaf.width = side;
    leaf.height = side;
    return leaf;
}

// Cards spread evenly over an ellipsoid crown (a Fibonacci sphere), the lowest half flattened.
std::vector<SptFileContent::Leaf> RoundCrown(int count, float centreZ, float radius, float height, float side) {
    std::vector<SptFileContent::Leaf> leaves;
    for (int i = 0; i < count; ++i) {
        // Heights on the unit sphere run in equal steps from near +1 down to near -1. With count
        // 10, card 0 sits at 0.9 and card 9 at -0.9.
        const float z = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        // This is the radius of the unit sphere's circle at height z, so cards near the poles pull
        // in towards the axis.
        const float across = std::sqrt(1.0f - z * z);
        const float angle = static_cast<float>(i) * 2.3999631f;
        // The vertical offset is scaled by `height` instead of `radius`, which makes the crown an
        // ellipsoid. Clamping z at -0.5 flattens its underside. For the birch (centreZ 820, height
        // 300), no card sits lower than 670.
        leaves.push_back(Card(radius * across * std::cos(angle), radius * across * std::sin(angle),
                              centreZ + height * std::max(z, -0.5f), side));
    }
    return leaves;
}

// Tiers of cards, wide at the bottom and narrowing to the tip.
std::vector<SptFileContent::Leaf> ConeCrown() {
    std::vector<SptFileContent::Leaf> leaves;
    constexpr int kTiers = 7;
    for (int tier = 0; tier < kTiers; ++tier) {
        // The narrowing factor falls from 1 at tier 0 to 1/7 at tier 6. It scales both the reach
        // and the card size.
        const float narrowing = 1.0f - static_cast<float>(tier) / kTiers;
        // Each tier has 7 - tier cards: 7, 6, … 1, which makes 28 cards in all.
        const int count = std::max(1, kTiers - tier);
        for (int i = 0; i < count; ++i) {
            // Offsetting each tier by 0.7 radians keeps a tier's cards from lining up over the
            // tier below.
            const float angle = 0.7f * static_cast<float>(tier) + 2.0f * kPi * static_cast<float>(i) / count;
            // The single card of the top tier sits on the trunk axis and forms the tip.
            const float reach = count == 1 ? 0.0f : 300.0f * narrowing;
            // Tiers rise from z = 320 to 1310 in steps of 165. Card sides shrink from 420 at the
            // bottom to about 197 at the top.
            leaves.push_back(Card(reach * std::cos(angle), reach * std::sin(angle), 320.0f + 165.0f * tier,
                                  160.0f + 260.0f * narrowing));
        }
    }
    return leaves;
}

std::string TreeFile(const TreeShape& shape, std::vector<SptFileContent::Leaf> leaves) {
    SptFileContent tree;
    tree.size = shape.size;
    tree.branchTexture = shape.bark;
    tree.compositeTexture = shape.leaves;
    // The leaf texture serves both as the composite texture and as the only entry in the leaf
    // texture list.
    tree.leafTextures = {shape.leaves};
    tree.branches = Trunk(shape);
    tree.leaves = std::move(leaves);
    // The box is laid out as min x, y, z followed by max x, y, z. It starts as the trunk's square
    // footprint from the ground up to trunkHeight and then grows to take in every card.
    float box[6] = {-shape.trunkBase, -shape.trunkBase, 0.0f, shape.trunkBase, shape.trunkBase, shape.trunkHeight};
    for (const SptFileContent::Leaf& leaf : tree.leaves) {
        // Half the card's width is applied on all three axes, including z. This is correct because
        // Card makes every card square.
        const float half = leaf.width / 2.0f;
        for (int axis = 0; axis < 3; ++axis) {
            box[axis] = std::min(box[axis], leaf.centre[axis] - half);
            box[axis + 3] = std::max(box[axis + 3], leaf.centre[axis] + half);
        }
    }
    std::copy(box, box + 6, tree.box);
    return EncodeSptFile(tree);
}

// The fields are, in order: size, trunkHeight, base radius, top radius, bark texture, leaf
// texture. The bush reuses the pine bark.
constexpr TreeShape kPine{kDemoPineHeight, 1350.0f, 38.0f, 8.0f, "demo_pine_bark.dds", "demo_pine_needles.dds"};
constexpr TreeShape kBirch{kDemoBirchHeight, 900.0f, 22.0f, 10.0f, "demo_birch_bark.dds", "demo_leaves.dds"};
constexpr TreeShape kBush{kDemoBushHeight, 90.0f, 10.0f, 5.0f, "demo_pine_bark.dds", "demo_leaves.dds"};

constexpr int kBarkSide = 64;
constexpr int kLeafSide = 128;

// Clusters of foliage that fill the card's middle; the rest is cut away by its alpha.
Rgba FoliagePixel(float u, float v, Rgba dark, Rgba light, std::uint32_t seed) {
    const float dx = u - 0.5f;
    const float dy = v - 0.5f;
    // `body` is 1 at the card centre and reaches 0 at a distance of 1/2.2 ≈ 0.45 from it. Beyond
    // that it goes negative, which is why the corners need strong clumps to stay visible.
    const float body = 1.0f - std::sqrt(dx * dx + dy * dy) * 2.2f;
    const float clumps = TiledNoise(u, v, 8, 3, seed);
    Rgba pixel = Blend(dark, light, clumps * 1.4f - 0.2f);
    // Alpha is strictly 0 or 255, giving a hard cutout. At the centre, body is 1, so a pixel there
    // is cut only when clumps falls below -0.75.
    pixel.a = body + clumps * 0.6f > 0.55f ? 255 : 0;
    return pixel;
}

}  // namespace

// The return value is the result of the last write only, the bush model. The four texture writes
// and the pine and birch writes are not checked.
bool WriteDemoTrees(DemoRootWriter& writer) {
    writer.Write("tree/demo/demo_pine_bark.dds", EncodeDds(kBarkSide, kBarkSide, [](float u, float v, int, int) {
                     return Blend(Rgba{52, 36, 26}, Rgba{104, 76, 54}, TiledNoise(u, v, 8, 3, 31));
                 }));
    writer.Write("tree/demo/demo_birch_bark.dds", EncodeDds(kBarkSide, kBarkSide, [](float u, float v, int, int) {
                     // A dark mark needs both high noise and a position in the lower 30% of one of
                     // 16 bands along v. The result is short horizontal streaks.
                     const bool mark = TiledNoise(u, v, 4, 3, 32) > 0.62f && std::fmod(v * 16.0f, 1.0f) < 0.3f;
                     return mark ? Rgba{34, 32, 30}
                                 : Blend(Rgba{200, 198, 186}, Rgba{236, 234, 226}, TiledNoise(u, v, 6, 2, 33));
                 }));
    writer.Write("tree/demo/demo_pine_needles.dds", EncodeDds(kLeafSide, kLeafSide, [](float u, float v, int, int) {
                     return FoliagePixel(u, v, Rgba{22, 58, 30}, Rgba{58, 104, 50}, 34);
                 }));
    writer.Write("tree/demo/demo_leaves.dds", EncodeDds(kLeafSide, kLeafSide, [](float u, float v, int, int) {
                     return FoliagePixel(u, v, Rgba{60, 110, 36}, Rgba{132, 180, 66}, 35);
                 }));
    writer.Write(kDemoPineModel, TreeFile(kPine, ConeCrown()));
    writer.Write(kDemoBirchModel, TreeFile(kBirch, RoundCrown(22, 820.0f, 260.0f, 300.0f, 300.0f)));
    return writer.Write(kDemoBushModel, TreeFile(kBush, RoundCrown(10, 120.0f, 110.0f, 90.0f, 150.0f)));
}

}  // namespace qor
