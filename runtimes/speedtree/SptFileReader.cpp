// Parser of the ".spt" layout (docs/model-file-layouts.md). Counts are checked against the
// bytes that are left before anything is allocated for them, strip indices against the vertex
// list and their total against the layout's limit, and the file must end exactly after its
// last record.

#include "runtimes/common/LayoutReader.h"
#include "runtimes/speedtree/SpeedTreeInternal.h"

namespace qor::speedtree {
namespace {

using layout::LayoutReader;

bool ReadNames(LayoutReader& in, std::vector<const char*>& names) {
    std::uint32_t count = 0;
    if (!in.Count(count, 4)) return false;
    // Count has already weighed count against the bytes left before this resize; a failure partway
    // leaves names partly filled, but ParseSptFile then fails and LoadTree drops the tree.
    names.resize(count);
    for (const char*& name : names) {
        if (!in.Name(name)) return false;
    }
    return true;
}

bool ReadFloats(LayoutReader& in, std::vector<float>& values, std::size_t count) {
    // Appends count floats after what values already holds and reads straight into the new tail.
    const std::size_t start = values.size();
    values.resize(start + count);
    return in.F32s(values.data() + start, count);
}

bool ReadStripSet(LayoutReader& in, StripSet& set) {
    std::uint32_t flags = 0;
    if (!in.U32(flags)) return false;
    // A flag bit other than the two known ones rejects the file.
    if ((flags & ~(layout::kSptHasNormals | layout::kSptHasTexCoords)) != 0) return in.Fail();
    const bool normals = (flags & layout::kSptHasNormals) != 0;
    const bool texCoords = (flags & layout::kSptHasTexCoords) != 0;
    std::uint32_t vertexCount = 0;
    // Bytes per vertex are 12 for coordinates, plus 12 with normals and 8 with texture
    // coordinates; with both flags, 100 vertices need 3200 bytes left.
    if (!in.Count(vertexCount, 12 + (normals ? 12 : 0) + (texCoords ? 8 : 0))) return false;
    if (vertexCount > layout::kSptMaxVertices) return in.Fail();
    // Reserved once so the per-vertex appends to coords don't reallocate; normals and texCoords
    // grow as they go.
    set.coords.reserve(3 * std::size_t{vertexCount});
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        if (!ReadFloats(in, set.coords, 3) || (normals && !ReadFloats(in, set.normals, 3)) ||
            (texCoords && !ReadFloats(in, set.texCoords, 2))) {
            return false;
        }
    }
    std::uint32_t stripCount = 0;
    if (!in.Count(stripCount, 4)) return false;
    set.strips.resize(stripCount);
    std::uint32_t indices = 0;
    for (std::vector<std::uint16_t>& strip : set.strips) {
        std::uint32_t length = 0;
        if (!in.Count(length, 2)) return false;
        // Compared by subtraction so that indices + length cannot overflow; indices never exceeds
        // the limit, so the subtraction cannot wrap.
        if (length > layout::kSptMaxStripIndices - indices) return in.Fail();
        indices += length;
        strip.resize(length);
        for (std::uint16_t& index : strip) {
            if (!in.U16(index)) return false;
            // Each index must name a vertex that was read; with 4 vertices, index 4 fails.
            if (index >= vertexCount) return in.Fail();
        }
    }
    return true;
}

bool ReadLeaves(LayoutReader& in, std::vector<Leaf>& leaves) {
    std::uint32_t count = 0;
    if (!in.Count(count, layout::kSptLeafBytes)) return false;
    leaves.resize(count);
    for (Leaf& leaf : leaves) {
        // Nine floats per leaf: centre, width, height and rect.
        if (!in.F32s(leaf.centre, 3) || !in.F32(leaf.width) || !in.F32(leaf.height) || !in.F32s(leaf.rect, 4)) {
            return false;
        }
    }
    return true;
}

bool ReadShape(LayoutReader& in, TreeFile& tree) {
    if (!in.FiniteF32(tree.size) || !in.FiniteF32(tree.variance)) return false;
    // The test is negated, so a NaN size fails as well; a variance of zero is allowed.
    if (!(tree.size > 0.0f) || tree.variance < 0.0f) return in.Fail();
    for (float& bound : tree.box) {
        if (!in.FiniteF32(bound)) return false;
    }
    // box holds min x, y, z, then max x, y, z, so each axis pairs with axis + 3; min x 3 with max
    // x 1 fails, while equal bounds pass.
    for (int axis = 0; axis < 3; ++axis) {
        if (tree.box[axis] > tree.box[axis + 3]) return in.Fail();
    }
    return true;
}

}  // namespace

bool ParseSptFile(std::string_view bytes, TreeFile& tree) {
    LayoutReader in(bytes);
    // Records are read in this fixed order and the chain stops at the first failure; AtEnd rejects
    // any bytes after the leaves.
    return in.ReadHeader(layout::kSptMagic, layout::kSptVersion) && ReadShape(in, tree) &&
           in.Name(tree.branchTexture) && in.Name(tree.compositeTexture) && ReadNames(in, tree.leafTextures) &&
           ReadNames(in, tree.frondTextures) && ReadStripSet(in, tree.branches) && ReadStripSet(in, tree.fronds) &&
           ReadLeaves(in, tree.leaves) && in.AtEnd();
}

}  // namespace qor::speedtree
