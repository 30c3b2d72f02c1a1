/*
 * Serialises a Gr2FileContent into the layout's bytes through one LayoutWriter. The sections go in
 * a fixed order: texture names, materials, skeletons, meshes, models, animations. Each list is
 * preceded by its u32 count, and each name becomes an offset into the shared string table.
 * Indices, counts and flags are written exactly as given, with no checks. SetRestInverseWorld is
 * separate and fills each bone's inverseWorld from the local transforms; a caller runs it before
 * encoding when the rest pose should deform nothing.
 */
#include "runtimes/modelwriter/Gr2FileWriter.h"

#include <algorithm>

#include "runtimes/common/ModelLayouts.h"
#include "runtimes/common/TransformMath.h"

namespace qor {
namespace {

// Ten floats in a fixed order: position 3, orientation 4, scale 3. Bone rest transforms and
// animation keys share this record.
void WriteTransform(LayoutWriter& out, const Gr2Transform& transform) {
    out.F32s(transform.position, 3);
    out.F32s(transform.orientation, 4);
    out.F32s(transform.scale, 3);
}

void WriteMaterials(LayoutWriter& out, const std::vector<Gr2FileContent::Material>& materials) {
    out.Count(materials.size());
    for (const auto& material : materials) {
        out.Name(material.name);
        out.I32(material.texture);
        out.Count(material.maps.size());
        for (const auto& map : material.maps) {
            out.I32(map.usage);
            out.I32(map.material);
        }
    }
}

void WriteSkeletons(LayoutWriter& out, const std::vector<Gr2FileContent::Skeleton>& skeletons) {
    out.Count(skeletons.size());
    for (const auto& skeleton : skeletons) {
        out.Name(skeleton.name);
        out.Count(skeleton.bones.size());
        for (const auto& bone : skeleton.bones) {
            out.Name(bone.name);
            out.I32(bone.parent);
            WriteTransform(out, bone.local);
            out.F32s(bone.inverseWorld, 16);
        }
    }
}

void WriteMesh(LayoutWriter& out, const Gr2FileContent::Mesh& mesh) {
    out.Name(mesh.name);
    // The flag word is either kGr2MeshHasTopology or 0, so the reader sees exactly one bit.
    out.U32(mesh.hasTopology ? layout::kGr2MeshHasTopology : 0);
    out.Count(mesh.vertices.size());
    // Each vertex is 52 bytes: position, normal and uv make 8 floats (32 bytes), then 4 bone
    // bytes, then 4 weight floats (16 bytes).
    for (const auto& vertex : mesh.vertices) {
        out.F32s(vertex.position, 3);
        out.F32s(vertex.normal, 3);
        out.F32s(vertex.uv, 2);
        // bones is a fixed uint8 array, so every vertex carries exactly four bone bytes, even when
        // some weights are zero.
        for (std::uint8_t bone : vertex.bones) out.U8(bone);
        out.F32s(vertex.weights, 4);
    }
    out.Count(mesh.indices.size());
    // Indices are written as they stand and are not checked against the vertex count.
    for (std::uint32_t index : mesh.indices) out.U32(index);
    out.Count(mesh.groups.size());
    for (const auto& group : mesh.groups) {
        out.I32(group.material);
        out.I32(group.firstTriangle);
        out.I32(group.triangleCount);
    }
    out.Count(mesh.materialBindings.size());
    for (std::int32_t material : mesh.materialBindings) out.I32(material);
    out.Count(mesh.boneBindings.size());
    for (const auto& name : mesh.boneBindings) out.Name(name);
}

void WriteAnimations(LayoutWriter& out, const std::vector<Gr2FileContent::Animation>& animations) {
    out.Count(animations.size());
    for (const auto& animation : animations) {
        out.Name(animation.name);
        out.F32(animation.duration);
        out.Count(animation.tracks.size());
        for (const auto& track : animation.tracks) {
            out.Name(track.boneName);
            out.Count(track.keys.size());
            for (const auto& key : track.keys) {
                out.F32(key.time);
                WriteTransform(out, key.transform);
            }
        }
    }
}

}  // namespace

// The section order here is the layout itself: reordering these calls changes the file the reader
// parses.
std::string EncodeGr2File(const Gr2FileContent& content) {
    LayoutWriter out;
    out.Count(content.textures.size());
    for (const auto& texture : content.textures) out.Name(texture);
    WriteMaterials(out, content.materials);
    WriteSkeletons(out, content.skeletons);
    out.Count(content.meshes.size());
    for (const auto& mesh : content.meshes) WriteMesh(out, mesh);
    out.Count(content.models.size());
    // A model is only its name and a skeleton index into this file's skeleton list; -1 means none.
    for (const auto& model : content.models) {
        out.Name(model.name);
        out.I32(model.skeleton);
    }
    WriteAnimations(out, content.animations);
    // Finish prepends the magic, the version and the string table that the Name calls above have
    // filled.
    return out.Finish(layout::kGr2Magic, layout::kGr2Version);
}

// world holds each bone's accumulated rest matrix, 16 floats per bone. A bone's matrix is read
// back while its children are processed, so the parent index must be lower than the bone's own
// index. For example, a root at position (0,0,1) with unit scale gets a world translation of +1 in
// z, so its inverseWorld translates by -1 in z.
bool SetRestInverseWorld(Gr2FileContent::Skeleton& skeleton) {
    std::vector<float> world(16 * skeleton.bones.size());
    for (std::size_t b = 0; b < skeleton.bones.size(); ++b) {
        Gr2FileContent::Bone& bone = skeleton.bones[b];
        if (bone.parent >= static_cast<std::int32_t>(b) || bone.parent < -1) return false;
        float local[16];
        layout::ComposeTransform(bone.local.position, bone.local.orientation, bone.local.scale, local);
        float* own = &world[16 * b];
        if (bone.parent < 0) {
            std::copy(local, local + 16, own);
        } else {
            // Uses the same ComposeTransform and Multiply argument order as GrannyBuildWorldPose.
            // Because of this, at rest the runtime's world matrix times this inverse gives the
            // identity.
            layout::Multiply(local, &world[16 * static_cast<std::size_t>(bone.parent)], own);
        }
        // If inversion fails, the function returns at this bone. Earlier bones have already been
        // updated; this bone and later ones are left as they were.
        if (!layout::InvertAffine(own, bone.inverseWorld)) return false;
    }
    return true;
}

}  // namespace qor
