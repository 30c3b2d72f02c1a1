// Parser of the ".gr2" layout (docs/model-file-layouts.md). Every count is checked against the
// bytes that are left before anything is allocated for it, every index against the list it
// points into, and the file must end exactly after its last record.

#include <cmath>

#include "runtimes/common/LayoutReader.h"
#include "runtimes/granny2/GrannyInternal.h"

namespace qor::granny {
namespace {

using layout::LayoutReader;

// Smallest size of one record of each list, counting only its fixed fields.
constexpr std::size_t kMaterialBytes = 12;
constexpr std::size_t kMapBytes = 8;
constexpr std::size_t kSkeletonBytes = 8;
constexpr std::size_t kMeshBytes = 28;
constexpr std::size_t kModelBytes = 8;
constexpr std::size_t kAnimationBytes = 12;
constexpr std::size_t kTrackBytes = 8;
// The arena holds vertices as floats, so each vertex takes kGr2VertexBytes / 4 of them.
constexpr std::size_t kFloatsPerVertex = layout::kGr2VertexBytes / sizeof(float);

// A list of the file info: allocated whole and published in the info before its first record
// is read, so a record may point at any member of its own list (a map at any material).
template <typename T, typename ReadRecord>
bool ReadList(LayoutReader& in, GrannyFile& file, std::size_t recordBytes, std::int32_t& count, T**& list,
              ReadRecord readRecord) {
    std::uint32_t size = 0;
    // The count is weighed against recordBytes before either array below is allocated.
    if (!in.Count(size, recordBytes)) return false;
    // Array returns null for a size of 0, and the loops below then never touch it.
    T* items = file.arena.Array<T>(size);
    count = static_cast<std::int32_t>(size);
    list = file.arena.Array<T*>(size);
    for (std::uint32_t i = 0; i < size; ++i) list[i] = &items[i];
    for (std::uint32_t i = 0; i < size; ++i) {
        // The first bad record stops the read. The partly filled list stays published and is freed
        // with the arena.
        if (!readRecord(items[i])) return false;
    }
    return true;
}

// An index into a list of the file info, turned into a pointer (null for none).
template <typename T>
bool ReadReference(LayoutReader& in, std::int32_t count, T* const* list, T*& target) {
    std::int32_t index = -1;
    // An index of -1 means none. Any other index must be below count, so for count 3 only 0 to 2
    // reach list[index].
    if (!in.OptionalIndex(index, static_cast<std::uint32_t>(count))) return false;
    target = index >= 0 ? list[index] : nullptr;
    return true;
}

bool ReadTransform(LayoutReader& in, GrannyTransform& transform) {
    // Ten floats in this order: 3 of position, 4 of orientation and 3 of scale.
    return in.F32s(transform.Position, 3) && in.F32s(transform.Orientation, 4) && in.F32s(transform.Scale, 3);
}

bool ReadTextures(LayoutReader& in, GrannyFile& file) {
    // A texture record is only its source file name.
    return ReadList(in, file, 4, file.info.TextureCount, file.info.Textures,
                    [&](GrannyTexture& texture) { return in.Name(texture.SourceFileName); });
}

bool ReadMaterials(LayoutReader& in, GrannyFile& file) {
    GrannyFileInfo& info = file.info;
    // Textures are already read, so a material can name any texture. Its maps can name any
    // material, even a later one, because ReadList publishes the whole list first.
    return ReadList(in, file, kMaterialBytes, info.MaterialCount, info.Materials, [&](GrannyMaterial& material) {
        std::uint32_t mapCount = 0;
        if (!in.Name(material.Name) || !ReadReference(in, info.TextureCount, info.Textures, material.Texture) ||
            !in.Count(mapCount, kMapBytes)) {
            return false;
        }
        material.MapCount = static_cast<std::int32_t>(mapCount);
        // Map storage is allocated only after mapCount has passed the kMapBytes check.
        material.Maps = file.arena.Array<GrannyMaterialMap>(mapCount);
        for (std::uint32_t m = 0; m < mapCount; ++m) {
            GrannyMaterialMap& map = material.Maps[m];
            if (!in.I32(map.Usage) || !ReadReference(in, info.MaterialCount, info.Materials, map.Material)) {
                return false;
            }
        }
        return true;
    });
}

bool ReadSkeleton(LayoutReader& in, Arena& arena, GrannySkeleton& skeleton) {
    std::uint32_t boneCount = 0;
    if (!in.Name(skeleton.Name) || !in.Count(boneCount, layout::kGr2BoneBytes)) return false;
    skeleton.BoneCount = static_cast<std::int32_t>(boneCount);
    skeleton.Bones = arena.Array<GrannyBone>(boneCount);
    for (std::uint32_t b = 0; b < boneCount; ++b) {
        GrannyBone& bone = skeleton.Bones[b];
        // Parents come before their children, so one pass in bone order builds a pose.
        if (!in.Name(bone.Name) || !in.OptionalIndex(bone.ParentIndex, b) || !ReadTransform(in, bone.LocalTransform) ||
            !in.F32s(bone.InverseWorld4x4, 16)) {
            return false;
        }
    }
    return true;
}

bool ReadVertices(LayoutReader& in, Arena& arena, GrannyMesh& mesh) {
    std::uint32_t count = 0;
    if (!in.Count(count, layout::kGr2VertexBytes)) return false;
    // Vertices are repacked into arena memory in the kMeshVertexType layout, not kept as pointers
    // into the file bytes.
    float* vertices = arena.Array<float>(count * kFloatsPerVertex);
    for (std::uint32_t v = 0; v < count; ++v) {
        VertexFields fields;
        // The file stores each vertex as 3 position floats, 3 normal floats, 2 UV floats, 4 bone
        // bytes and 4 weight floats.
        if (!in.F32s(fields.position, 3) || !in.F32s(fields.normal, 3) || !in.F32s(fields.uv, 2)) return false;
        for (std::uint8_t& bone : fields.bones) {
            if (!in.U8(bone)) return false;
        }
        if (!in.F32s(fields.weights, 4)) return false;
        WriteVertex(kMeshVertexType, fields, vertices, v);
    }
    // Every parsed mesh shares the one static layout.
    mesh.VertexType = &kMeshVertexType;
    mesh.VertexCount = static_cast<std::int32_t>(count);
    mesh.Vertices = vertices;
    return true;
}

bool ReadIndices(LayoutReader& in, Arena& arena, GrannyMesh& mesh) {
    std::uint32_t count = 0;
    if (!in.Count(count, 4)) return false;
    std::int32_t* indices = arena.Array<std::int32_t>(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t index = 0;
        if (!in.U32(index)) return false;
        // Indices come after the vertices so each can be checked against VertexCount; an index
        // equal to the count is rejected.
        if (index >= static_cast<std::uint32_t>(mesh.VertexCount)) return in.Fail();
        indices[i] = static_cast<std::int32_t>(index);
    }
    mesh.IndexCount = static_cast<std::int32_t>(count);
    mesh.Indices = indices;
    return true;
}

bool ReadTopology(LayoutReader& in, Arena& arena, std::uint32_t flags, GrannyMesh& mesh) {
    std::uint32_t count = 0;
    if (!in.Count(count, layout::kGr2GroupBytes)) return false;
    // The group count is always read. Without the topology flag, any nonzero count fails, and
    // PrimaryTopology stays null.
    if ((flags & layout::kGr2MeshHasTopology) == 0) return count == 0 || in.Fail();
    GrannyTriTopology* topology = arena.Array<GrannyTriTopology>(1);
    topology->GroupCount = static_cast<std::int32_t>(count);
    topology->Groups = arena.Array<GrannyTriMaterialGroup>(count);
    for (std::uint32_t g = 0; g < count; ++g) {
        GrannyTriMaterialGroup& group = topology->Groups[g];
        // Group fields are read raw and checked in GroupsAreInRange once the material bindings are
        // known.
        if (!in.I32(group.MaterialIndex) || !in.I32(group.TriFirst) || !in.I32(group.TriCount)) return false;
    }
    mesh.PrimaryTopology = topology;
    return true;
}

// Every weighted influence must name a bone binding of the mesh, and weights must be numbers,
// so that deformation never reads past the binding's index list.
bool InfluencesAreBound(const GrannyMesh& mesh) {
    for (std::int32_t v = 0; v < mesh.VertexCount; ++v) {
        const VertexFields fields = ReadVertex(kMeshVertexType, mesh.Vertices, static_cast<std::size_t>(v));
        for (std::size_t k = 0; k < layout::kBonesPerVertex; ++k) {
            // A weight that is not finite fails even when its influence is unused.
            if (!std::isfinite(fields.weights[k])) return false;
            // Only weighted slots must name a bone binding. With 2 bindings, bone 5 passes at
            // weight 0 but fails at weight 0.1.
            if (fields.weights[k] != 0.0f && fields.bones[k] >= mesh.BoneBindingCount) return false;
        }
    }
    return true;
}

// Every group names a material binding of the mesh and a range of its triangles, so that a
// renderer walking the groups never reads past the index list.
bool GroupsAreInRange(const GrannyMesh& mesh) {
    if (mesh.PrimaryTopology == nullptr) return true;
    // Integer division drops a trailing partial triangle, so 7 indices give 2 triangles.
    const std::int64_t triangles = mesh.IndexCount / 3;
    for (std::int32_t g = 0; g < mesh.PrimaryTopology->GroupCount; ++g) {
        const GrannyTriMaterialGroup& group = mesh.PrimaryTopology->Groups[g];
        if (group.MaterialIndex < 0 || group.MaterialIndex >= mesh.MaterialBindingCount) return false;
        if (group.TriFirst < 0 || group.TriCount < 0) return false;
        // The sum is taken in 64 bits so that int32 values cannot overflow. With 2 triangles,
        // first 1 and count 1 pass, while first 1 and count 2 reach 3 and fail.
        if (static_cast<std::int64_t>(group.TriFirst) + group.TriCount > triangles) return false;
    }
    return true;
}

bool ReadMesh(LayoutReader& in, GrannyFile& file, GrannyMesh& mesh) {
    Arena& arena = file.arena;
    std::uint32_t flags = 0;
    if (!in.Name(mesh.Name) || !in.U32(flags)) return false;
    // Any flag bit other than the topology bit fails.
    if ((flags & ~layout::kGr2MeshHasTopology) != 0) return in.Fail();
    // Indices need VertexCount, so vertices come first; topology follows the indices.
    if (!ReadVertices(in, arena, mesh) || !ReadIndices(in, arena, mesh) || !ReadTopology(in, arena, flags, mesh)) {
        return false;
    }
    std::uint32_t materialCount = 0;
    if (!in.Count(materialCount, 4)) return false;
    mesh.MaterialBindingCount = static_cast<std::int32_t>(materialCount);
    mesh.MaterialBindings = arena.Array<GrannyMaterialBinding>(materialCount);
    for (std::uint32_t m = 0; m < materialCount; ++m) {
        // Materials precede meshes in the file, so the full material list is already in place.
        if (!ReadReference(in, file.info.MaterialCount, file.info.Materials, mesh.MaterialBindings[m].Material)) {
            return false;
        }
    }
    std::uint32_t boneCount = 0;
    if (!in.Count(boneCount, 4)) return false;
    mesh.BoneBindingCount = static_cast<std::int32_t>(boneCount);
    mesh.BoneBindings = arena.Array<GrannyBoneBinding>(boneCount);
    for (std::uint32_t b = 0; b < boneCount; ++b) {
        // Bone bindings are only names; GrannyNewMeshBinding later matches them to a skeleton.
        if (!in.Name(mesh.BoneBindings[b].BoneName)) return false;
    }
    // Influences and groups are checked only after both binding counts are known.
    return (InfluencesAreBound(mesh) && GroupsAreInRange(mesh)) || in.Fail();
}

bool ReadModels(LayoutReader& in, GrannyFile& file) {
    GrannyFileInfo& info = file.info;
    return ReadList(in, file, kModelBytes, info.ModelCount, info.Models, [&](GrannyModel& model) {
        // Skeletons are read before models, so every reference resolves into a complete list.
        return in.Name(model.Name) && ReadReference(in, info.SkeletonCount, info.Skeletons, model.Skeleton);
    });
}

bool ReadTrack(LayoutReader& in, Arena& arena, GrannyTransformTrack& track) {
    std::uint32_t count = 0;
    if (!in.Name(track.BoneName) || !in.Count(count, layout::kGr2KeyBytes)) return false;
    track.KeyCount = static_cast<std::int32_t>(count);
    track.Keys = arena.Array<GrannyKeyframe>(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        GrannyKeyframe& key = track.Keys[k];
        if (!in.FiniteF32(key.Time) || !ReadTransform(in, key.Transform)) return false;
        // Key times must not decrease, and equal times are allowed: 0, 0.5, 0.5 passes but 0, 0.5,
        // 0.4 fails.
        if (k > 0 && key.Time < track.Keys[k - 1].Time) return in.Fail();
    }
    return true;
}

bool ReadAnimation(LayoutReader& in, Arena& arena, GrannyAnimation& animation) {
    std::uint32_t trackCount = 0;
    if (!in.Name(animation.Name) || !in.FiniteF32(animation.Duration)) return false;
    // A zero duration is allowed; only a negative one fails.
    if (animation.Duration < 0.0f) return in.Fail();
    if (!in.Count(trackCount, kTrackBytes)) return false;
    animation.TrackCount = static_cast<std::int32_t>(trackCount);
    animation.Tracks = arena.Array<GrannyTransformTrack>(trackCount);
    for (std::uint32_t t = 0; t < trackCount; ++t) {
        if (!ReadTrack(in, arena, animation.Tracks[t])) return false;
    }
    return true;
}

}  // namespace

bool ParseGr2File(GrannyFile& file) {
    LayoutReader in(file.bytes);
    GrannyFileInfo& info = file.info;
    Arena& arena = file.arena;
    if (!in.ReadHeader(layout::kGr2Magic, layout::kGr2Version)) return false;
    info.LayoutVersion = static_cast<std::int32_t>(layout::kGr2Version);
    // Points into file.fileName and stays valid while the file lives.
    info.FileName = file.fileName.c_str();
    info.ByteCount = static_cast<std::int32_t>(file.bytes.size());
    // The order is fixed: textures, materials, skeletons, meshes, models, then animations. Each
    // list refers only to lists read earlier or to itself. AtEnd rejects any trailing bytes.
    return ReadTextures(in, file) && ReadMaterials(in, file) &&
           ReadList(in, file, kSkeletonBytes, info.SkeletonCount, info.Skeletons,
                    [&](GrannySkeleton& skeleton) { return ReadSkeleton(in, arena, skeleton); }) &&
           ReadList(in, file, kMeshBytes, info.MeshCount, info.Meshes,
                    [&](GrannyMesh& mesh) { return ReadMesh(in, file, mesh); }) &&
           ReadModels(in, file) &&
           ReadList(in, file, kAnimationBytes, info.AnimationCount, info.Animations,
                    [&](GrannyAnimation& animation) { return ReadAnimation(in, arena, animation); }) &&
           in.AtEnd();
}

}  // namespace qor::granny
