/*
 * Tests the SpeedTree runtime reading SPT bytes made by EncodeSptFile from one small in-memory
 * tree. Each test loads through LoadTree, may call SetTreeSize, then Compute, and reads results
 * with GetGeometry, GetTextures and GetBoundingBox. Geometry read before Compute is the file's
 * own; Compute scales it by the drawn height and can drop normals. The remaining tests check that
 * damaged, oversized, truncated and randomly mutated files are refused, or that what is read
 * survives every call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtimes/modelwriter/SptFileWriter.h"
#include "runtimes/speedtree/SpeedTreeRT.h"

namespace qor {
namespace {

SptFileContent::Vertex TreeVertex(float x, float y, float z, float u, float v) {
    SptFileContent::Vertex vertex;
    vertex.position[0] = x, vertex.position[1] = y, vertex.position[2] = z;
    // Normal x is 1 on every vertex, which RoundTrip checks through Branches.Normals[0].
    vertex.normal[0] = 1.0f, vertex.normal[2] = 0.0f;
    vertex.uv[0] = u, vertex.uv[1] = v;
    return vertex;
}

// A tree 10 units high with variance 2: a trunk strip of four vertices, a frond strip without
// normals and texture coordinates, and two leaves.
SptFileContent MakeTree() {
    SptFileContent tree;
    tree.size = 10.0f;
    tree.variance = 2.0f;
    // Minimum x, y, z, then maximum x, y, z; "box inside out" breaks this by making min z 11 above
    // max z 10.
    const float box[6] = {-2, -2, 0, 2, 2, 10};
    std::memcpy(tree.box, box, sizeof box);
    tree.branchTexture = "bark.tga";
    tree.compositeTexture = "oak_composite.dds";
    // The empty middle slot still counts: the loaded tree reports three leaf names, with a null in
    // the middle.
    tree.leafTextures = {"leaf1.tga", std::nullopt, "leaf2.tga"};
    tree.frondTextures = {"frond.tga"};
    tree.branches.vertices = {TreeVertex(-1, 0, 0, 0, 1), TreeVertex(1, 0, 0, 1, 1), TreeVertex(-1, 0, 8, 0, 0),
                              TreeVertex(1, 0, 8, 1, 0)};
    tree.branches.strips = {{0, 1, 2, 3}};
    tree.fronds.hasNormals = false;
    tree.fronds.hasTexCoords = false;
    tree.fronds.vertices = {TreeVertex(0, 0, 8, 0, 0), TreeVertex(1, 1, 9, 0, 0), TreeVertex(0, 1, 9, 0, 0)};
    // The second frond strip is empty and must load as length 0.
    tree.fronds.strips = {{0, 1, 2}, {}};
    SptFileContent::Leaf leaf;
    leaf.centre[2] = 9.0f;
    leaf.width = 2.0f;
    leaf.height = 4.0f;
    // Only the first rectangle value is set, giving the rectangle (0.5, 0, 1, 1) whose corner
    // coordinates RoundTrip checks.
    leaf.rect[0] = 0.5f;
    tree.leaves = {leaf, leaf};
    // Moves the second leaf to x 1, so the two centres can be told apart through CenterCoords[3].
    tree.leaves[1].centre[0] = 1.0f;
    return tree;
}

std::unique_ptr<CSpeedTreeRT> LoadTree(const std::string& bytes) {
    auto tree = std::make_unique<CSpeedTreeRT>();
    // A refused file gives null, so tests can check loading with ASSERT_TRUE or EXPECT_FALSE.
    if (!tree->LoadTree(reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<unsigned int>(bytes.size()))) {
        return nullptr;
    }
    return tree;
}

TEST(SpeedTreeTest, RoundTripGivesTheFilesGeometryBeforeCompute) {
    std::unique_ptr<CSpeedTreeRT> tree = LoadTree(EncodeSptFile(MakeTree()));
    ASSERT_TRUE(tree);
    CSpeedTreeRT::SGeometry geometry;
    // Read before any Compute, so every value below is the file's unscaled data.
    tree->GetGeometry(geometry, 15, 0, 0, 0);

    const CSpeedTreeRT::SGeometry::SStrips& branches = geometry.Branches;
    ASSERT_EQ(branches.StripCount, 1);
    ASSERT_EQ(branches.StripLengths[0], 4);
    EXPECT_EQ(std::vector<unsigned short>(branches.StripIndices[0], branches.StripIndices[0] + 4),
              (std::vector<unsigned short>{0, 1, 2, 3}));
    ASSERT_EQ(branches.VertexCount, 4);
    // Three floats per vertex: index 11 is vertex 3's z, from TreeVertex(1, 0, 8).
    EXPECT_FLOAT_EQ(branches.Coords[3 * 3 + 2], 8.0f);
    ASSERT_NE(branches.Normals, nullptr);
    EXPECT_FLOAT_EQ(branches.Normals[0], 1.0f);
    ASSERT_NE(branches.TexCoords0, nullptr);
    // Two floats per vertex: index 2 is vertex 1's u, which is 1.
    EXPECT_FLOAT_EQ(branches.TexCoords0[2 * 1], 1.0f);

    const CSpeedTreeRT::SGeometry::SStrips& fronds = geometry.Fronds;
    ASSERT_EQ(fronds.StripCount, 2);
    EXPECT_EQ(fronds.StripLengths[1], 0);
    EXPECT_EQ(fronds.VertexCount, 3);
    EXPECT_EQ(fronds.Normals, nullptr);
    EXPECT_EQ(fronds.TexCoords0, nullptr);

    ASSERT_EQ(geometry.Leaves.LeafCount, 2);
    // Index 3 starts the second leaf's centre, which was moved to x 1 and lies at z 9.
    EXPECT_FLOAT_EQ(geometry.Leaves.CenterCoords[3 + 0], 1.0f);
    EXPECT_FLOAT_EQ(geometry.Leaves.CenterCoords[3 + 2], 9.0f);
    // Corners top right, top left, bottom left, bottom right over the rectangle (0.5, 0, 1, 1).
    const float* uv = geometry.Leaves.CardTexCoords;
    EXPECT_EQ(std::vector<float>(uv, uv + 8), (std::vector<float>{1, 0, 0.5f, 0, 0.5f, 1, 1, 1}));

    float box[6];
    tree->GetBoundingBox(box);
    // Before Compute the box is the file's box unchanged.
    EXPECT_EQ(std::vector<float>(box, box + 6), (std::vector<float>{-2, -2, 0, 2, 2, 10}));
}

// What the dependency check and the export take from an SPT file: the first field, the sixth
// field, then the list of the second and third fields.
TEST(SpeedTreeTest, TextureNamesAsTheExportCollectsThem) {
    CSpeedTreeRT::STextures textures;
    {
        std::unique_ptr<CSpeedTreeRT> tree = LoadTree(EncodeSptFile(MakeTree()));
        ASSERT_TRUE(tree);
        tree->GetTextures(textures);
    }  // the record keeps its own copies
    // The names are read after the tree has been destroyed, which only works because the record
    // holds copies.
    std::vector<std::string> names;
    if (textures.BranchTextureName) names.push_back(textures.BranchTextureName);
    if (textures.CompositeTextureName) names.push_back(textures.CompositeTextureName);
    // The null leaf slot is skipped here, while LeafTextureCount still reports 3.
    for (unsigned int i = 0; i < textures.LeafTextureCount; ++i) {
        if (textures.LeafTextureNames[i]) names.push_back(textures.LeafTextureNames[i]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"bark.tga", "oak_composite.dds", "leaf1.tga", "leaf2.tga"}));
    EXPECT_EQ(textures.LeafTextureCount, 3u);
    ASSERT_EQ(textures.FrondTextureCount, 1u);
    EXPECT_STREQ(textures.FrondTextureNames[0], "frond.tga");

    SptFileContent bare = MakeTree();
    bare.branchTexture = std::nullopt;
    bare.leafTextures.clear();
    std::unique_ptr<CSpeedTreeRT> tree = LoadTree(EncodeSptFile(bare));
    ASSERT_TRUE(tree);
    // The same record is reused, so this checks that it is refilled and not appended to.
    tree->GetTextures(textures);  // refilled, not appended
    EXPECT_EQ(textures.BranchTextureName, nullptr);
    EXPECT_EQ(textures.LeafTextureCount, 0u);
    EXPECT_EQ(textures.LeafTextureNames, nullptr);
}

// Height = size + variance * r, r = (seed * 1664525 + 1013904223 mod 2^32) / (2^32 - 1) * 2 - 1.
// For seed 0 that is 1013904223 / 4294967295 * 2 - 1 = -0.5278640.
TEST(SpeedTreeTest, SizeVarianceAndSeedScaleTheTree) {
    const std::string bytes = EncodeSptFile(MakeTree());
    struct Case {
        bool setSize;
        float size, variance;
        unsigned int seed;
        float scale;  // 0: Compute fails
    };
    // First case: 10 + 2 * (-0.527864) = 8.944272, scale 0.8944272. Fourth case: 5 + 4 *
    // (-0.527864) = 2.888544, scale 0.2888544. Fifth case: 1 + 5 * (-0.527864) = -1.639, so
    // Compute fails.
    const Case cases[] = {
        {false, 0, 0, 0, (10.0f - 2.0f * 0.5278640f) / 10.0f},  // the file's own size and variance
        {true, 20, 0, 7, 2.0f},                                 // no variance: the seed changes nothing
        {true, 20, 0, 8, 2.0f},
        {true, 5, 4, 0, (5.0f - 4.0f * 0.5278640f) / 10.0f},
        {true, 1, 5, 0, 0.0f},  // 1 - 2.64 is no height
        {true, -1, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", variance " << c.variance << ", seed " << c.seed);
        std::unique_ptr<CSpeedTreeRT> tree = LoadTree(bytes);
        ASSERT_TRUE(tree);
        if (c.setSize) tree->SetTreeSize(c.size, c.variance);
        // The third argument true keeps normals; the refusal test shows that false drops them.
        const bool computed = tree->Compute(nullptr, c.seed, true);
        EXPECT_EQ(computed, c.scale > 0.0f);
        if (!computed) continue;
        float box[6];
        tree->GetBoundingBox(box);
        // Scaling is about the origin: max z 10 and min x -2 both become value * scale.
        EXPECT_NEAR(box[5], 10.0f * c.scale, 1e-4f);
        EXPECT_NEAR(box[0], -2.0f * c.scale, 1e-4f);
        CSpeedTreeRT::SGeometry geometry;
        tree->GetGeometry(geometry, 15, 0, 0, 0);
        EXPECT_NEAR(geometry.Branches.Coords[3 * 3 + 2], 8.0f * c.scale, 1e-4f);
        EXPECT_NEAR(geometry.Leaves.CenterCoords[2], 9.0f * c.scale, 1e-4f);
        // The card of a leaf 2 wide is 2 * scale wide.
        const float* corners = geometry.Leaves.CardCorners;
        // The distance between the first two corners is the card's top edge.
        const float width = std::hypot(corners[0] - corners[3], corners[1] - corners[4], corners[2] - corners[5]);
        EXPECT_NEAR(width, 2.0f * c.scale, 1e-4f);
    }

    // Seeds draw different heights when there is variance, the same seed the same one.
    auto heightFor = [&bytes](unsigned int seed) {
        std::unique_ptr<CSpeedTreeRT> tree = LoadTree(bytes);
        float box[6] = {};
        // The box stays zero when loading or Compute fails.
        if (tree && tree->Compute(nullptr, seed, true)) tree->GetBoundingBox(box);
        return box[5];
    };
    // The file's variance of 2 lets different seeds draw different heights.
    EXPECT_NE(heightFor(1), heightFor(2));
    EXPECT_EQ(heightFor(3), heightFor(3));
}

TEST(SpeedTreeTest, ComputeRefusesWithoutTreeOrWithTransformAndCanDropNormals) {
    CSpeedTreeRT empty;
    // A tree with nothing loaded must refuse Compute.
    EXPECT_FALSE(empty.Compute(nullptr, 1, true));
    std::unique_ptr<CSpeedTreeRT> tree = LoadTree(EncodeSptFile(MakeTree()));
    ASSERT_TRUE(tree);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Any transform matrix is refused, even the identity.
    EXPECT_FALSE(tree->Compute(identity, 1, true));

    // Dropping normals clears them for branches and leaves, while texture coordinates and card
    // corners remain.
    ASSERT_TRUE(tree->Compute(nullptr, 1, false));
    CSpeedTreeRT::SGeometry geometry;
    tree->GetGeometry(geometry, 15, 0, 0, 0);
    EXPECT_EQ(geometry.Branches.Normals, nullptr);
    EXPECT_NE(geometry.Branches.TexCoords0, nullptr);
    EXPECT_EQ(geometry.Leaves.Normals, nullptr);
    EXPECT_NE(geometry.Leaves.CardCorners, nullptr);
}

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

TEST(SpeedTreeTest, LeafCardsFaceTheCamera) {
    std::unique_ptr<CSpeedTreeRT> tree = LoadTree(EncodeSptFile(MakeTree()));
    ASSERT_TRUE(tree);
    tree->SetTreeSize(10.0f, 0.0f);
    // With variance 0 the scale is exactly 1.
    ASSERT_TRUE(tree->Compute(nullptr, 1, true));  // at the file's height: cards 2 wide, 4 high
    const float eye[3] = {0, -50, 5};
    // These directions are not unit length; (3, 4, 0) has length 5, so the normal check compares
    // against -length. Corner dot direction must be 0 even for (0, 0, -1) with leaves at z 9, so
    // corners are offsets from the leaf centre.
    const float directions[][3] = {{0, 1, 0}, {1, 0, 0}, {3, 4, 0}, {0, 0, -1}, {1, 1, 1}};
    for (const auto& direction : directions) {
        SCOPED_TRACE(testing::Message() << direction[0] << " " << direction[1] << " " << direction[2]);
        CSpeedTreeRT::SetCamera(eye, direction);
        CSpeedTreeRT::SGeometry geometry;
        tree->GetGeometry(geometry, CSpeedTreeRT::LeafGeometry, 0, 0, 0);
        ASSERT_EQ(geometry.Leaves.LeafCount, 2);
        const float length = std::sqrt(Dot(direction, direction));
        for (int leaf = 0; leaf < 2; ++leaf) {
            // Each leaf has four corners of three floats, 12 in all.
            const float* corners = geometry.Leaves.CardCorners + 12 * leaf;
            const float* normal = geometry.Leaves.Normals + 3 * leaf;
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(Dot(corners + 3 * c, direction), 0.0f, 1e-5f);  // in the view plane
            EXPECT_NEAR(Dot(normal, direction), -length, 1e-5f);                                    // towards the eye
            // The top edge runs from corner 0 to corner 1, and the side edge from corner 1 to
            // corner 2, in the order top right, top left, bottom left.
            const float top[3] = {corners[0] - corners[3], corners[1] - corners[4], corners[2] - corners[5]};
            const float side[3] = {corners[3] - corners[6], corners[4] - corners[7], corners[5] - corners[8]};
            EXPECT_NEAR(std::sqrt(Dot(top, top)), 2.0f, 1e-5f);
            EXPECT_NEAR(std::sqrt(Dot(side, side)), 4.0f, 1e-5f);
        }
    }
    // Looking along +y, right is +x and up is +z: the first corner is (1, 0, 2).
    const float north[3] = {0, 1, 0};
    // With scale 1 the half width is 1 and the half height 2, giving the first corner (1, 0, 2).
    CSpeedTreeRT::SetCamera(eye, north);
    CSpeedTreeRT::SGeometry geometry;
    tree->GetGeometry(geometry, CSpeedTreeRT::LeafGeometry, 0, 0, 0);
    EXPECT_EQ(std::vector<float>(geometry.Leaves.CardCorners, geometry.Leaves.CardCorners + 3),
              (std::vector<float>{1, 0, 2}));
    // Only the leaves were filled.
    EXPECT_EQ(geometry.Branches.StripCount, 0);
}

// A damage either edits the content before encoding or the bytes after it; the unused function is
// null.
struct Damage {
    const char* what;
    std::function<void(SptFileContent&)> editContent;
    std::function<void(std::string&)> editBytes;
};

// Writes in host byte order at any offset, aligned or not.
void PutU32(std::string& bytes, std::size_t offset, uint32_t value) { std::memcpy(&bytes[offset], &value, 4); }

// Bytes 0 to 3 are the magic, 4 to 7 the version and 8 to 11 the string table length; the body
// follows the table.
std::size_t BodyStart(const std::string& bytes) {
    uint32_t tableBytes = 0;
    std::memcpy(&tableBytes, &bytes[8], 4);
    return 12 + tableBytes;
}

TEST(SpeedTreeTest, RefusesDamagedFiles) {
    const float nan = std::nanf("");
    // Body: size, variance, box (6), branch name, composite name, leaf name count.
    const std::size_t leafCount = 4 * 10;
    // The leaf name count follows ten 4-byte fields: size, variance, six box values and two names.
    // Offset 32 is the branch name, pointed at BodyStart, which is past the table.
    const std::vector<Damage> damages = {
        {"wrong magic", nullptr, [](std::string& b) { b[3] = 'X'; }},
        {"unknown version", nullptr, [](std::string& b) { PutU32(b, 4, 7); }},
        {"string table past the end", nullptr, [](std::string& b) { PutU32(b, 8, 0xFFFFFFF0u); }},
        {"leaf name count beyond the file", nullptr,
         [leafCount](std::string& b) { PutU32(b, BodyStart(b) + leafCount, 0x40000000); }},
        {"name outside the string table", nullptr,
         [](std::string& b) { PutU32(b, BodyStart(b) + 32, static_cast<uint32_t>(BodyStart(b))); }},
        {"trailing byte", nullptr, [](std::string& b) { b.push_back('\0'); }},
        {"no height", [](SptFileContent& c) { c.size = 0.0f; }, nullptr},
        {"height that is no number", [nan](SptFileContent& c) { c.size = nan; }, nullptr},
        {"negative variance", [](SptFileContent& c) { c.variance = -1.0f; }, nullptr},
        {"box inside out", [](SptFileContent& c) { c.box[2] = 11.0f; }, nullptr},
        {"strip index past the vertices", [](SptFileContent& c) { c.branches.strips[0][3] = 4; }, nullptr},
        {"more vertices than 16-bit indices reach", [](SptFileContent& c) { c.fronds.vertices.resize(65537); },
         nullptr},
    };
    // The undamaged file must load, so each refusal below comes from its damage.
    ASSERT_TRUE(LoadTree(EncodeSptFile(MakeTree())));
    for (const Damage& damage : damages) {
        SptFileContent content = MakeTree();
        if (damage.editContent) damage.editContent(content);
        std::string bytes = EncodeSptFile(content);
        if (damage.editBytes) damage.editBytes(bytes);
        EXPECT_FALSE(LoadTree(bytes)) << damage.what;
    }
    // An unknown strip flag: the branch flags follow the four name lists.
    std::string flagged = EncodeSptFile(MakeTree());
    // 32 bytes of floats, 8 of the two names, 4 for the leaf count, 12 for three leaf names, 4 for
    // the frond count and 4 for one frond name: offset 64.
    const std::size_t branchFlags = BodyStart(flagged) + 4 * 8 + 4 * 2 + 4 + 4 * 3 + 4 + 4 * 1;
    ASSERT_EQ(flagged[branchFlags], 3);
    // 7 is a flag value the reader does not accept.
    flagged[branchFlags] = 7;
    EXPECT_FALSE(LoadTree(flagged));
}

TEST(SpeedTreeTest, StripsHoldAtMostTheLimitOfIndicesPerSet) {
    // Each index becomes up to three drawn vertices: a file of millions would fill the memory.
    const auto withIndices = [](std::size_t branchIndices, std::size_t frondIndices) {
        // The branch indices are split over two strips so that the limit applies to the set's
        // total, not to one strip.
        SptFileContent content = MakeTree();
        content.branches.strips = {std::vector<std::uint16_t>(branchIndices / 2, 1),
                                   std::vector<std::uint16_t>(branchIndices - branchIndices / 2, 2)};
        content.fronds.strips = {std::vector<std::uint16_t>(frondIndices, 0)};
        return EncodeSptFile(content);
    };
    // 262144 indices per set is accepted; one more in either set is refused.
    EXPECT_TRUE(LoadTree(withIndices(262144, 262144)));
    EXPECT_FALSE(LoadTree(withIndices(262145, 3)));
    EXPECT_FALSE(LoadTree(withIndices(3, 262145)));
    EXPECT_FALSE(LoadTree(withIndices(4000000, 3)));
}

TEST(SpeedTreeTest, RefusesEveryTruncation) {
    const std::string bytes = EncodeSptFile(MakeTree());
    // Every prefix from 1 byte to one short of the full file must be refused.
    for (std::size_t size = 1; size < bytes.size(); ++size) {
        EXPECT_FALSE(LoadTree(bytes.substr(0, size))) << size << " of " << bytes.size() << " bytes";
    }
    CSpeedTreeRT tree;
    // Null data with a nonzero size and valid data with size 0 are both refused.
    EXPECT_FALSE(tree.LoadTree(nullptr, 10));
    EXPECT_FALSE(tree.LoadTree(reinterpret_cast<const unsigned char*>(bytes.data()), 0));
}

// Every byte of a valid file changed in turn, every field position set to values that break
// counts and indices, and random bytes with a fixed seed: the reader refuses or reads, and what
// it reads is safe to size and to hand out.
TEST(SpeedTreeTest, SurvivesDamagedBytes) {
    const std::string valid = EncodeSptFile(MakeTree());
    std::vector<std::string> mutants;
    for (std::size_t at = 0; at < valid.size(); ++at) {
        // Each byte is flipped three ways (all bits, top bit, low bit), giving three mutants per
        // position.
        for (unsigned char flip : {0xFFu, 0x80u, 0x01u}) {
            mutants.push_back(valid);
            mutants.back()[at] = static_cast<char>(valid[at] ^ flip);
        }
    }
    for (std::size_t at = 0; at + 4 <= valid.size(); ++at) {
        // At every offset, aligned or not: zero, one, the signed and unsigned extremes, and 65536
        // and 65537 just past the 16-bit index range.
        for (uint32_t value : {0u, 1u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x10000u, 0x10001u}) {
            mutants.push_back(valid);
            PutU32(mutants.back(), at, value);
        }
    }
    std::uint32_t state = 12345;
    for (int round = 0; round < 2000; ++round) {
        mutants.push_back(valid);
        for (int k = 0; k < 4; ++k) {
            // A linear congruential step from a fixed seed gives the same 2000 mutants every run.
            // Bits 8 and up pick the position and the top byte is the value, four bytes per
            // mutant.
            state = state * 1664525u + 1013904223u;
            mutants.back()[(state >> 8) % valid.size()] = static_cast<char>(state >> 24);
        }
    }
    std::size_t read = 0;
    for (const std::string& bytes : mutants) {
        std::unique_ptr<CSpeedTreeRT> tree = LoadTree(bytes);
        if (!tree) continue;
        ++read;
        // The seed follows the read count and normals alternate, so both Compute paths run on
        // mutants.
        tree->Compute(nullptr, static_cast<unsigned int>(read), read % 2 == 0);
        CSpeedTreeRT::SGeometry geometry;
        tree->GetGeometry(
            geometry, CSpeedTreeRT::BranchGeometry | CSpeedTreeRT::FrondGeometry | CSpeedTreeRT::LeafGeometry, 0, 0, 0);
        CSpeedTreeRT::STextures textures;
        tree->GetTextures(textures);
        float box[6];
        tree->GetBoundingBox(box);
    }
    // At least one mutant must load, so the calls after LoadTree are exercised.
    EXPECT_GT(read, 0u);  // damaged floats still read
}

}  // namespace
}  // namespace qor
