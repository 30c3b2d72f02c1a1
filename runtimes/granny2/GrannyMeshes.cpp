// Meshes: vertex layouts, the field-wise vertex conversion they share, and the mesh calls.

#include <cstring>

#include "runtimes/common/ModelLayouts.h"
#include "runtimes/granny2/GrannyInternal.h"

// A 32-byte vertex with position at 0, normal at 12 and UV at 24 (3 + 3 + 2 floats), and no bone
// fields (-1).
extern "C" GRANNY_API const GrannyVertexType GrannyPNT332VertexType[1] = {{32, 0, 12, 24, -1, -1}};

namespace qor::granny {

// Same first three fields as the 32-byte layout, then 4 bone bytes at 32 and 4 weight floats at
// 36.
const GrannyVertexType kMeshVertexType = {static_cast<int32_t>(layout::kGr2VertexBytes), 0, 12, 24, 32, 36};

namespace {

bool FieldFits(int32_t offset, std::size_t size, int32_t stride) {
    // -1 marks an absent field and always fits; any other negative offset fails. With stride 32,
    // an 8-byte field at 24 ends at 32 and fits, but one at 28 fails.
    return offset == -1 || (offset >= 0 && static_cast<std::size_t>(offset) + size <= static_cast<std::size_t>(stride));
}

template <std::size_t N, typename T>
void Load(const unsigned char* vertex, int32_t offset, T (&field)[N]) {
    // A negative offset leaves the field at its zero default.
    if (offset >= 0) std::memcpy(field, vertex + offset, sizeof field);
}

template <std::size_t N, typename T>
void Store(unsigned char* vertex, int32_t offset, const T (&field)[N]) {
    if (offset >= 0) std::memcpy(vertex + offset, field, sizeof field);
}

}  // namespace

bool IsUsableVertexType(const GrannyVertexType& type) {
    // Position is the one field a usable layout must have; the others may be absent.
    return type.Stride > 0 && type.PositionOffset >= 0 && FieldFits(type.PositionOffset, 12, type.Stride) &&
           FieldFits(type.NormalOffset, 12, type.Stride) && FieldFits(type.TexCoordOffset, 8, type.Stride) &&
           FieldFits(type.BoneIndexOffset, 4, type.Stride) && FieldFits(type.BoneWeightOffset, 16, type.Stride);
}

VertexFields ReadVertex(const GrannyVertexType& type, const void* vertices, std::size_t index) {
    // A vertex's address is index times Stride bytes from the start.
    const auto* vertex = static_cast<const unsigned char*>(vertices) + index * static_cast<std::size_t>(type.Stride);
    VertexFields fields;
    Load(vertex, type.PositionOffset, fields.position);
    Load(vertex, type.NormalOffset, fields.normal);
    Load(vertex, type.TexCoordOffset, fields.uv);
    // Influences count only when the layout has both halves of them.
    if (type.BoneIndexOffset >= 0 && type.BoneWeightOffset >= 0) {
        Load(vertex, type.BoneIndexOffset, fields.bones);
        Load(vertex, type.BoneWeightOffset, fields.weights);
    }
    return fields;
}

void WriteVertex(const GrannyVertexType& type, const VertexFields& fields, void* vertices, std::size_t index) {
    auto* vertex = static_cast<unsigned char*>(vertices) + index * static_cast<std::size_t>(type.Stride);
    Store(vertex, type.PositionOffset, fields.position);
    Store(vertex, type.NormalOffset, fields.normal);
    Store(vertex, type.TexCoordOffset, fields.uv);
    // Each influence field is stored on its own whenever the layout has it, even if the layout
    // lacks the other one.
    Store(vertex, type.BoneIndexOffset, fields.bones);
    Store(vertex, type.BoneWeightOffset, fields.weights);
}

namespace {

// Folds ASCII letters only, so "Bip01_Head" and "BIP01_HEAD" share the key "bip01_head"; other
// bytes are kept as they are.
std::string NameKey(const char* name) {
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

}  // namespace

void BoneNameIndex::Add(const char* name, std::int32_t index) {
    // emplace leaves an existing key untouched, so the first bone with a name keeps it. Null names
    // are never added.
    if (name != nullptr) first_.emplace(NameKey(name), index);
}

std::int32_t BoneNameIndex::Find(const char* name) const {
    if (name == nullptr) return -1;
    const auto found = first_.find(NameKey(name));
    return found != first_.end() ? found->second : -1;
}

}  // namespace qor::granny

extern "C" {

GRANNY_API int32_t GRANNY_CALL GrannyGetMeshVertexCount(const GrannyMesh* mesh) {
    return mesh != nullptr ? mesh->VertexCount : 0;
}

GRANNY_API int32_t GRANNY_CALL GrannyGetMeshIndexCount(const GrannyMesh* mesh) {
    return mesh != nullptr ? mesh->IndexCount : 0;
}

GRANNY_API const GrannyVertexType* GRANNY_CALL GrannyGetMeshVertexType(const GrannyMesh* mesh) {
    return mesh != nullptr ? mesh->VertexType : nullptr;
}

GRANNY_API const void* GRANNY_CALL GrannyGetMeshVertices(const GrannyMesh* mesh) {
    return mesh != nullptr ? mesh->Vertices : nullptr;
}

GRANNY_API void GRANNY_CALL GrannyCopyMeshVertices(const GrannyMesh* mesh, const GrannyVertexType* type, void* dest) {
    // dest must hold VertexCount times type->Stride bytes.
    if (mesh == nullptr || type == nullptr || dest == nullptr || !qor::granny::IsUsableVertexType(*type)) return;
    for (int32_t v = 0; v < mesh->VertexCount; ++v) {
        const auto index = static_cast<std::size_t>(v);
        // Fields the target layout lacks are dropped, and fields the mesh lacks are written as 0.
        qor::granny::WriteVertex(*type, qor::granny::ReadVertex(*mesh->VertexType, mesh->Vertices, index), dest, index);
    }
}

// Any bytesPerIndex other than 2 or 4 writes nothing.
GRANNY_API void GRANNY_CALL GrannyCopyMeshIndices(const GrannyMesh* mesh, int32_t bytesPerIndex, void* dest) {
    if (mesh == nullptr || dest == nullptr) return;
    auto* out = static_cast<unsigned char*>(dest);
    for (int32_t i = 0; i < mesh->IndexCount; ++i) {
        const auto index = static_cast<uint32_t>(mesh->Indices[i]);
        if (bytesPerIndex == 4) {
            std::memcpy(out + 4 * static_cast<std::size_t>(i), &index, 4);
        } else if (bytesPerIndex == 2) {
            // Keeps the low 16 bits, so index 70000 is written as 4464.
            const auto low = static_cast<uint16_t>(index);
            std::memcpy(out + 2 * static_cast<std::size_t>(i), &low, 2);
        }
    }
}

}  // extern "C"
