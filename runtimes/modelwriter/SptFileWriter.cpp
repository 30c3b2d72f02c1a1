/*
 * Serialises an SptFileContent through a LayoutWriter. The fields go in this order: size, variance
 * and box; the branch and composite texture names; the leaf and frond name lists; the branch and
 * frond strip sets; then the leaf records. Each list is preceded by its u32 count and each name is
 * written as a string-table offset. Nothing is validated, so strip indices may point past the
 * vertices.
 */
#include "runtimes/modelwriter/SptFileWriter.h"

#include "runtimes/common/ModelLayouts.h"

namespace qor {
namespace {

void WriteNames(LayoutWriter& out, const std::vector<LayoutName>& names) {
    out.Count(names.size());
    for (const auto& name : names) out.Name(name);
}

void WriteStripSet(LayoutWriter& out, const SptFileContent::StripSet& set) {
    // The flag word tells the reader whether normal and uv follow each position. The vertex stride
    // is therefore 3, 5, 6 or 8 floats.
    out.U32((set.hasNormals ? layout::kSptHasNormals : 0) | (set.hasTexCoords ? layout::kSptHasTexCoords : 0));
    out.Count(set.vertices.size());
    for (const auto& vertex : set.vertices) {
        out.F32s(vertex.position, 3);
        if (set.hasNormals) out.F32s(vertex.normal, 3);
        if (set.hasTexCoords) out.F32s(vertex.uv, 2);
    }
    out.Count(set.strips.size());
    for (const auto& strip : set.strips) {
        out.Count(strip.size());
        // Each strip is written as its own u16 count followed by its u16 indices.
        for (std::uint16_t index : strip) out.U16(index);
    }
}

}  // namespace

std::string EncodeSptFile(const SptFileContent& content) {
    LayoutWriter out;
    out.F32(content.size);
    out.F32(content.variance);
    out.F32s(content.box, 6);
    out.Name(content.branchTexture);
    out.Name(content.compositeTexture);
    WriteNames(out, content.leafTextures);
    WriteNames(out, content.frondTextures);
    WriteStripSet(out, content.branches);
    WriteStripSet(out, content.fronds);
    out.Count(content.leaves.size());
    // Each leaf is 9 floats: centre 3, width, height, then the 4 floats of its texture rectangle.
    for (const auto& leaf : content.leaves) {
        out.F32s(leaf.centre, 3);
        out.F32(leaf.width);
        out.F32(leaf.height);
        out.F32s(leaf.rect, 4);
    }
    return out.Finish(layout::kSptMagic, layout::kSptVersion);
}

}  // namespace qor
