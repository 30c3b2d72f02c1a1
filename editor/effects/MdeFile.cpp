/*
 * Decodes MDE bytes held in memory into a list of MdeObject. An MdeCursor walks the data once from
 * the front, and the readers follow the file's order: an 11-byte header, object and frame counts,
 * then per object a skipped 32-byte field, a 128-byte texture name and its frames. "EffectData"
 * stores counts once per object. "MDEData002" puts a skipped byte before each frame and counts
 * after its visibility. Any failed read aborts, and ReadMdeObjects then leaves the output empty.
 */
#include "editor/effects/MdeFile.h"

#include <cstring>

#include "core/ByteView.h"

namespace qor {

namespace {

// Reads forward through the file; every read checks that enough bytes remain.
class MdeCursor {
public:
    // bytes_ serves the record views handed out by Block; view_ does the checked number reads.
    explicit MdeCursor(std::string_view bytes) : bytes_(bytes), view_(bytes) {}

    bool Skip(std::size_t count) {
        if (!view_.Has(offset_, count)) return false;
        offset_ += count;
        return true;
    }
    // The checked read comes first, so the Skip after it cannot fail.
    bool I32(std::int32_t& value) { return view_.I32(offset_, value) && Skip(4); }
    bool F32(float& value) {
        std::uint32_t raw = 0;
        if (!view_.U32(offset_, raw)) return false;
        std::memcpy(&value, &raw, 4);
        return Skip(4);
    }
    // `count` records of `size` bytes, left in the file and returned as a view.
    bool Block(std::size_t count, std::size_t size, std::string_view& block) {
        // Dividing avoids the overflow of count * size. For example, 20 bytes left with 12-byte
        // records allows at most one. offset_ never passes the end, because it only moves by
        // checked amounts.
        if (count > (bytes_.size() - offset_) / size) return false;
        block = bytes_.substr(offset_, count * size);
        offset_ += count * size;
        return true;
    }

private:
    std::string_view bytes_;
    ByteView view_;
    std::size_t offset_ = 0;
};

float FloatAt(std::string_view block, std::size_t index) {
    float value = 0.0f;
    // Unchecked: callers pass only indexes that Block sized and ReadFrame validated. memcpy also
    // copes with data at any alignment.
    std::memcpy(&value, block.data() + index * 4, 4);
    return value;
}

std::int32_t IntAt(std::string_view block, std::size_t index) {
    std::int32_t value = 0;
    std::memcpy(&value, block.data() + index * 4, 4);
    return value;
}

struct FrameCounts {
    std::int32_t vertices = 0;
    std::int32_t indices = 0;
    std::int32_t textureCoordinates = 0;
};

bool ReadCounts(MdeCursor& cursor, FrameCounts& counts) {
    return cursor.I32(counts.vertices) && cursor.I32(counts.indices) && cursor.I32(counts.textureCoordinates);
}

bool CountsAllowed(const FrameCounts& counts, std::int64_t& indexTotal) {
    if (counts.vertices < 0 || counts.indices < 0 || counts.textureCoordinates < 0) return false;
    if (counts.vertices > kMdeMaxVertices || counts.textureCoordinates > kMdeMaxTextureCoordinates) return false;
    // Indexes must come in whole triangles of three.
    if (counts.indices > kMdeMaxIndices || counts.indices % 3 != 0) return false;
    // The sum runs over every frame of every object, capping the expanded output at 8,000,000
    // vertices of 24 bytes each.
    indexTotal += counts.indices;
    return indexTotal <= kMdeMaxIndexTotal;
}

// One frame's arrays, expanded to a triangle list: (x, y, z) becomes (x, z, -y) and (u, v)
// becomes (u, -v).
bool ReadFrame(MdeCursor& cursor, const FrameCounts& counts, MdeFrame& frame) {
    std::string_view positions, positionIndices, coordinates, coordinateIndices;
    const auto vertices = static_cast<std::size_t>(counts.vertices);
    const auto indices = static_cast<std::size_t>(counts.indices);
    const auto uvs = static_cast<std::size_t>(counts.textureCoordinates);
    // The arrays follow each other in the file in this order: positions, position indexes, texture
    // coordinates, then coordinate indexes.
    if (!cursor.Block(vertices, 12, positions) || !cursor.Block(indices, 4, positionIndices) ||
        !cursor.Block(uvs, 8, coordinates) || !cursor.Block(indices, 4, coordinateIndices)) {
        return false;
    }
    frame.vertices.reserve(indices);
    for (std::size_t k = 0; k < indices; ++k) {
        const std::int32_t p = IntAt(positionIndices, k);
        const std::int32_t q = IntAt(coordinateIndices, k);
        // Each index is checked against its own array before any element is read.
        if (p < 0 || p >= counts.vertices || q < 0 || q >= counts.textureCoordinates) return false;
        const auto pi = static_cast<std::size_t>(p) * 3;
        const auto qi = static_cast<std::size_t>(q) * 2;
        EffectVertex vertex;
        vertex.x = FloatAt(positions, pi);
        vertex.y = FloatAt(positions, pi + 2);
        // Y and Z are swapped with the sign turned, e.g. (1, 2, 3) becomes (1, 3, -2).
        vertex.z = -FloatAt(positions, pi + 1);
        vertex.u = FloatAt(coordinates, qi);
        vertex.v = -FloatAt(coordinates, qi + 1);
        frame.vertices.push_back(vertex);
    }
    return true;
}

bool ReadObjects(std::string_view bytes, std::vector<MdeObject>& objects) {
    MdeCursor cursor(bytes);
    // A 10-byte magic and one further byte, which is skipped.
    if (bytes.size() < 11) return false;
    const std::string_view magic = bytes.substr(0, 10);
    const bool perFrameCounts = magic == "MDEData002";
    if (!perFrameCounts && magic != "EffectData") return false;
    // Cannot fail, since at least 11 bytes are present.
    cursor.Skip(11);

    std::int32_t objectCount = 0;
    std::int32_t frameCount = 0;
    if (!cursor.I32(objectCount) || objectCount < 1 || objectCount > kMdeMaxObjects) return false;
    if (!cursor.I32(frameCount) || frameCount < 1 || frameCount > kMdeMaxFrames) return false;

    std::int64_t indexTotal = 0;
    for (std::int32_t o = 0; o < objectCount; ++o) {
        MdeObject object;
        std::string_view textureField;
        if (!cursor.Skip(32) || !cursor.Block(1, 128, textureField)) return false;
        object.textureName = std::string(textureField.substr(0, textureField.find('\0')));
        FrameCounts objectCounts;
        // In the EffectData layout the counts are read once here and copied into every frame
        // below.
        if (!perFrameCounts && !ReadCounts(cursor, objectCounts)) return false;
        object.frames.resize(static_cast<std::size_t>(frameCount));
        for (MdeFrame& frame : object.frames) {
            FrameCounts counts = objectCounts;
            if (perFrameCounts && !cursor.Skip(1)) return false;
            if (!cursor.F32(frame.visibility)) return false;
            if (perFrameCounts && !ReadCounts(cursor, counts)) return false;
            // Counts are checked before ReadFrame, so no reservation is made from unchecked sizes.
            if (!CountsAllowed(counts, indexTotal) || !ReadFrame(cursor, counts, frame)) return false;
        }
        objects.push_back(std::move(object));
    }
    return true;
}

}  // namespace

bool ReadMdeObjects(std::string_view bytes, std::vector<MdeObject>& objects) {
    objects.clear();
    // The size limit is checked before any parsing. A failure clears any objects already read, so
    // callers never see partial output.
    if (bytes.size() <= kMdeMaxFileBytes && ReadObjects(bytes, objects)) return true;
    objects.clear();
    return false;
}

}  // namespace qor
