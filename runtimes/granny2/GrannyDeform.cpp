// Mesh bindings (bone bindings resolved by name in a skeleton) and linear-blend deformation.

#include <memory>
#include <new>
#include <vector>

#include "runtimes/common/ModelLayouts.h"
#include "runtimes/granny2/GrannyInternal.h"

// For each bone binding of the mesh, holds the index of the bone with the same name in the target
// skeleton; any name the skeleton lacks keeps the initial 0, so entries are never negative.
struct GrannyMeshBinding {
    std::vector<int32_t> toBoneIndices;  // one per bone binding of the mesh
};

// Both layouts are copied in by value, so the caller's vertex type objects need not outlive the
// deformer.
struct GrannyMeshDeformer {
    GrannyVertexType source;
    GrannyVertexType dest;
};

namespace {

// p · M for a point (with the translation) or a direction (without it).
void Transform(const float* m, const float* v, bool point, float* out) {
    // The row vector times a row-major 4x4, where m[row * 4 + col] is read and column 3 is
    // ignored. With an identity upper 3x3 and m[12..14] = (5, 0, 0), the point (1, 2, 3) becomes
    // (6, 2, 3), while the same values as a direction stay (1, 2, 3).
    for (int col = 0; col < 3; ++col) {
        out[col] = v[0] * m[col] + v[1] * m[4 + col] + v[2] * m[8 + col] + (point ? m[12 + col] : 0.0f);
    }
}

}  // namespace

extern "C" {

GRANNY_API GrannyMeshBinding* GRANNY_CALL GrannyNewMeshBinding(const GrannyMesh* mesh,
                                                               const GrannySkeleton* fromSkeleton,
                                                               const GrannySkeleton* toSkeleton) {
    if (mesh == nullptr || fromSkeleton == nullptr || toSkeleton == nullptr) return nullptr;
    // A mesh with bone bindings needs at least one bone to map them onto.
    if (mesh->BoneBindingCount > 0 && toSkeleton->BoneCount <= 0) return nullptr;
    try {
        auto binding = std::make_unique<GrannyMeshBinding>();
        // Starts every entry at 0, so a binding whose name is not found maps to bone 0.
        binding->toBoneIndices.assign(static_cast<std::size_t>(mesh->BoneBindingCount), 0);
        qor::granny::BoneNameIndex bones;
        // The name index is built once, so resolving all bindings costs one lookup each. Matching
        // ignores ASCII case, and the first bone keeps a duplicated name.
        for (int32_t b = 0; b < toSkeleton->BoneCount; ++b) bones.Add(toSkeleton->Bones[b].Name, b);
        for (int32_t k = 0; k < mesh->BoneBindingCount; ++k) {
            const int32_t bone = bones.Find(mesh->BoneBindings[k].BoneName);
            if (bone >= 0) binding->toBoneIndices[static_cast<std::size_t>(k)] = bone;
        }
        // Ownership passes to the caller, who releases it with GrannyFreeMeshBinding.
        return binding.release();
    } catch (const std::bad_alloc&) {
        // Allocation failure in the vector or the name index becomes a null result instead of an
        // exception leaving the C interface.
        return nullptr;
    }
}

GRANNY_API void GRANNY_CALL GrannyFreeMeshBinding(GrannyMeshBinding* binding) { delete binding; }

// Points into the binding's own vector, which has one entry per bone binding. It is valid until
// GrannyFreeMeshBinding and is meant to be the matrixIndices of GrannyDeformVertices.
GRANNY_API const int32_t* GRANNY_CALL GrannyGetMeshBindingToBoneIndices(const GrannyMeshBinding* binding) {
    return binding != nullptr ? binding->toBoneIndices.data() : nullptr;
}

GRANNY_API GrannyMeshDeformer* GRANNY_CALL GrannyNewMeshDeformer(const GrannyVertexType* sourceType,
                                                                 const GrannyVertexType* destType,
                                                                 int32_t deformationType, int32_t tailFlag) {
    // Only position-and-normal deformation is accepted.
    if (sourceType == nullptr || destType == nullptr || deformationType != GrannyDeformPositionNormal) return nullptr;
    // Both layouts must keep their fields inside their stride, so every read and write below stays
    // within one vertex.
    if (!qor::granny::IsUsableVertexType(*sourceType) || !qor::granny::IsUsableVertexType(*destType)) return nullptr;
    return new (std::nothrow) GrannyMeshDeformer{*sourceType, *destType};
}

GRANNY_API void GRANNY_CALL GrannyFreeMeshDeformer(GrannyMeshDeformer* deformer) { delete deformer; }

GRANNY_API void GRANNY_CALL GrannyDeformVertices(const GrannyMeshDeformer* deformer, const int32_t* matrixIndices,
                                                 const float* matrixBuffer4x4, int32_t vertexCount,
                                                 const void* sourceVertices, void* destVertices) {
    if (deformer == nullptr || sourceVertices == nullptr || destVertices == nullptr) return;
    // Without both tables, each vertex is only converted from the source layout to the dest
    // layout.
    const bool haveMatrices = matrixIndices != nullptr && matrixBuffer4x4 != nullptr;
    for (int32_t v = 0; v < vertexCount; ++v) {
        const auto index = static_cast<std::size_t>(v);
        // Fields absent from the source layout stay 0. Weights load only when the layout has both
        // bone indices and weights, so a layout without influences passes through unmoved.
        qor::granny::VertexFields fields = qor::granny::ReadVertex(deformer->source, sourceVertices, index);
        float position[3] = {};
        float normal[3] = {};
        bool weighted = false;
        for (std::size_t k = 0; haveMatrices && k < qor::layout::kBonesPerVertex; ++k) {
            const float weight = fields.weights[k];
            // A zero weight is skipped before its bone slot is used as an index into
            // matrixIndices.
            if (weight == 0.0f) continue;
            // Two lookups: the vertex's bone slot picks a mesh bone binding, whose matrixIndices
            // entry picks a matrix. Parsed meshes keep weighted slots below BoneBindingCount.
            const int32_t matrix = matrixIndices[fields.bones[k]];
            if (matrix < 0) continue;
            // Each matrix takes 16 floats, so matrix 2 starts at float 32.
            const float* m = matrixBuffer4x4 + 16 * static_cast<std::size_t>(matrix);
            float moved[3];
            float turned[3];
            Transform(m, fields.position, true, moved);
            Transform(m, fields.normal, false, turned);
            for (int i = 0; i < 3; ++i) {
                // Weights are summed as given, without normalising. One influence of weight 0.5
                // through an identity matrix moves the position (2, 0, 0) to (1, 0, 0).
                position[i] += weight * moved[i];
                normal[i] += weight * turned[i];
            }
            weighted = true;
        }
        // A vertex that no bone moves stays where it was modelled.
        if (weighted) {
            for (int i = 0; i < 3; ++i) {
                fields.position[i] = position[i];
                fields.normal[i] = normal[i];
            }
        }
        // UV, bone and weight fields come over from the source unchanged wherever the dest layout
        // has them.
        qor::granny::WriteVertex(deformer->dest, fields, destVertices, index);
    }
}

}  // extern "C"
