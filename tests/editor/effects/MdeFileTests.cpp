// The MDE reader over files made here: both layouts, every limit, damaged data, the axes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/ByteView.h"
#include "editor/effects/MdeFile.h"
#include "tests/editor/effects/MdeBytes.h"

namespace qor {
namespace {

using test::MdeBytes;

// One object of one frame: a triangle from position (1, 2, 3) and coordinate (0.25, 0.75).
std::string OneTriangle(bool perFrameCounts) {
    // Counts 1, 3, 1: one position, three indices and one coordinate. MdeBytes writes the counts
    // with the object in the "EffectData" layout and with the frame in "MDEData002", so both calls
    // carry them.
    MdeBytes mde(perFrameCounts, 1, 1);
    mde.Object("fire.dds", {1, 3, 1});
    // Every index is 0, so all three vertices are the same point.
    mde.Frame(0.5f, {1, 3, 1}, {1.0f, 2.0f, 3.0f}, {0, 0, 0}, {0.25f, 0.75f}, {0, 0, 0});
    return mde.bytes;
}

TEST(MdeFile, BothLayoutsGiveTriangleListsInTheEditorAxes) {
    for (bool perFrameCounts : {true, false}) {
        SCOPED_TRACE(perFrameCounts);
        std::vector<MdeObject> objects;
        ASSERT_TRUE(ReadMdeObjects(OneTriangle(perFrameCounts), objects));
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0].textureName, "fire.dds");
        ASSERT_EQ(objects[0].frames.size(), 1u);
        const MdeFrame& frame = objects[0].frames[0];
        EXPECT_FLOAT_EQ(frame.visibility, 0.5f);
        ASSERT_EQ(frame.vertices.size(), 3u);
        // File axes (x, y, z) become (x, z, -y), so (1, 2, 3) gives (1, 3, -2). v is negated, 0.75
        // to -0.75, and diffuse is opaque white.
        const EffectVertex& v = frame.vertices[2];
        EXPECT_FLOAT_EQ(v.x, 1.0f);
        EXPECT_FLOAT_EQ(v.y, 3.0f);
        EXPECT_FLOAT_EQ(v.z, -2.0f);
        EXPECT_FLOAT_EQ(v.u, 0.25f);
        EXPECT_FLOAT_EQ(v.v, -0.75f);
        EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
    }
}

TEST(MdeFile, IndicesPickPositionsAndCoordinatesApart) {
    MdeBytes mde(true, 1, 1);
    mde.Object(std::string(128, 't'), {});  // a name filling its field has no zero byte
    // Two positions and two coordinates, with position and coordinate indices that differ per
    // vertex.
    mde.Frame(1.0f, {2, 6, 2}, {0, 0, 0, 10, 20, 30}, {1, 0, 1, 0, 0, 1}, {0.1f, 0.2f, 0.3f, 0.4f}, {0, 1, 1, 0, 1, 0});
    std::vector<MdeObject> objects;
    ASSERT_TRUE(ReadMdeObjects(mde.bytes, objects));
    // All 128 bytes form the name when none of them is zero.
    EXPECT_EQ(objects[0].textureName, std::string(128, 't'));
    const std::vector<EffectVertex>& v = objects[0].frames[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    // Vertex 0 takes position 1, (10, 20, 30), which becomes (10, 30, -20), and coordinate 0,
    // (0.1, 0.2).
    EXPECT_FLOAT_EQ(v[0].x, 10.0f);
    EXPECT_FLOAT_EQ(v[0].y, 30.0f);
    EXPECT_FLOAT_EQ(v[0].z, -20.0f);
    EXPECT_FLOAT_EQ(v[0].u, 0.1f);
    // Vertex 1 takes position 0 and coordinate 1, (0.3, 0.4), whose v becomes -0.4.
    EXPECT_FLOAT_EQ(v[1].x, 0.0f);
    EXPECT_FLOAT_EQ(v[1].u, 0.3f);
    EXPECT_FLOAT_EQ(v[1].v, -0.4f);
}

TEST(MdeFile, CountLimits) {
    struct Case {
        const char* what;
        int objects;
        int frames;
        bool accepted;
    };
    // The largest accepted file has 128 objects of 4,096 frames. One more of either, none, or a
    // negative count is refused.
    const Case cases[] = {
        {"128 objects of 4,096 frames", 128, 4096, true},
        {"129 objects", 129, 1, false},
        {"4,097 frames", 1, 4097, false},
        {"no objects", 0, 1, false},
        {"no frames", 1, 0, false},
        {"negative objects", -1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MdeBytes mde(true, c.objects, c.frames);
        for (int o = 0; o < c.objects; ++o) {
            mde.Object("t.dds", {});
            // Frames with every count 0 and no data.
            for (int f = 0; f < c.frames; ++f) mde.Frame(1.0f, {0, 0, 0}, {}, {}, {}, {});
        }
        std::vector<MdeObject> objects;
        EXPECT_EQ(ReadMdeObjects(mde.bytes, objects), c.accepted);
        if (c.accepted) {
            ASSERT_EQ(objects.size(), static_cast<std::size_t>(c.objects));
            EXPECT_EQ(objects.back().frames.size(), static_cast<std::size_t>(c.frames));
            EXPECT_TRUE(objects.back().frames.back().vertices.empty());  // index count 0: no vertices
        } else {
            // A refused file leaves the output empty.
            EXPECT_TRUE(objects.empty());
        }
    }
}

TEST(MdeFile, DamagedFramesFailTheWholeFile) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> counts;
        std::vector<float> positions;
        std::vector<std::int32_t> positionIndices;
        std::vector<float> coordinates;
        std::vector<std::int32_t> coordinateIndices;
    };
    const std::vector<float> one{0, 0, 0};
    const std::vector<float> uv{0, 0};
    // Index counts must be multiples of 3. Position and coordinate indices must lie inside their
    // counts, and counts may not be negative. Per frame the most is 1,000,000 vertices or
    // coordinates and 3,000,000 indices, so 3,000,003 fails even though it divides by 3. The data
    // must be as long as the counts say.
    const Case cases[] = {
        {"index count 4", {1, 4, 1}, one, {0, 0, 0, 0}, uv, {0, 0, 0, 0}},
        {"position index equal to the vertex count", {1, 3, 1}, one, {0, 0, 1}, uv, {0, 0, 0}},
        {"negative position index", {1, 3, 1}, one, {0, -1, 0}, uv, {0, 0, 0}},
        {"coordinate index out of range", {1, 3, 1}, one, {0, 0, 0}, uv, {0, 1, 0}},
        {"negative vertex count", {-1, 0, 0}, {}, {}, {}, {}},
        {"negative index count", {0, -3, 0}, {}, {}, {}, {}},
        {"1,000,001 vertices", {1000001, 0, 0}, {}, {}, {}, {}},
        {"1,000,001 coordinates", {0, 0, 1000001}, {}, {}, {}, {}},
        {"3,000,003 indices", {1, 3000003, 1}, {}, {}, {}, {}},
        {"data shorter than the counts", {2, 3, 1}, one, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good first object, so that failing later discards what was read.
        MdeBytes mde(true, 2, 1);
        mde.Object("good.dds", {});
        mde.Frame(1.0f, {1, 3, 1}, one, {0, 0, 0}, uv, {0, 0, 0});
        mde.Object("bad.dds", {});
        mde.Frame(1.0f, c.counts, c.positions, c.positionIndices, c.coordinates, c.coordinateIndices);
        std::vector<MdeObject> objects;
        EXPECT_FALSE(ReadMdeObjects(mde.bytes, objects));
        EXPECT_TRUE(objects.empty());
    }
}

TEST(MdeFile, MagicAndEveryShortenedFile) {
    const std::string good = OneTriangle(true);
    std::vector<MdeObject> objects;
    std::string otherEleventh = good;
    // Byte 10 is the zero after the ten-letter magic; it is not compared.
    otherEleventh[10] = 'Z';
    EXPECT_TRUE(ReadMdeObjects(otherEleventh, objects));
    for (std::size_t at = 0; at < 10; ++at) {
        std::string changed = good;
        // Flipping the low bit of any of the first ten bytes changes the magic.
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        EXPECT_FALSE(ReadMdeObjects(changed, objects)) << at;
    }
    // Every prefix of a whole file, from empty to one byte short, fails in both layouts.
    for (const std::string& file : {good, OneTriangle(false)}) {
        for (std::size_t size = 0; size < file.size(); ++size) {
            EXPECT_FALSE(ReadMdeObjects(file.substr(0, size), objects)) << size;
        }
    }
}

TEST(MdeFile, FileSizeAndIndexTotal) {
    // Trailing bytes are not examined: a good file padded to exactly 64 MiB loads, one more byte fails.
    std::string padded = OneTriangle(true);
    padded.resize(kMdeMaxFileBytes);
    std::vector<MdeObject> objects;
    EXPECT_TRUE(ReadMdeObjects(padded, objects));
    padded.push_back('\0');
    EXPECT_FALSE(ReadMdeObjects(padded, objects));
    // Frees the 64 MiB copy before the large files below.
    padded = std::string();

    // Three frames of one object: 3 M + 3 M + (2 M - 2) indices stay just within the 8 M total
    // (counts are multiples of 3); 2 M + 4 in the last frame passes every per-frame limit but
    // not the total.
    for (std::int32_t lastFrame : {2000000 - 2, 2000000 + 4}) {
        SCOPED_TRACE(lastFrame);
        MdeBytes mde(true, 1, 3);
        mde.Object("t.dds", {});
        for (std::int32_t indices : {3000000, 3000000, lastFrame}) {
            // Each ZeroFrame names one position and one coordinate with all-zero indices, so every
            // frame is valid by itself.
            mde.ZeroFrame(indices);
        }
        // 3,000,000 + 3,000,000 + 1,999,998 = 7,999,998 stays within the total, while 2,000,004 in
        // the last frame brings the sum to 8,000,004.
        const bool accepted = lastFrame < 2000000;
        EXPECT_EQ(ReadMdeObjects(mde.bytes, objects), accepted);
        if (accepted) {
            EXPECT_EQ(objects[0].frames[2].vertices.size(), static_cast<std::size_t>(lastFrame));
        }
        // Cleared so the next round's check starts from an empty list.
        objects.clear();
    }
}

}  // namespace
}  // namespace qor
