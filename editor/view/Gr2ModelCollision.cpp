// The collision surface of a placed model and its ground height.

#include <filesystem>
#include <vector>

#include "editor/view/Gr2Model.h"

namespace qor {

void Gr2Model::LoadAttributeMesh(const std::wstring& path) {
    // For example, "models\tree.gr2" looks for "models\tree.mdatr". Any load result other than
    // kLoaded falls back to the model's own triangles.
    const std::wstring attributePath = std::filesystem::path(path).replace_extension(L".mdatr").native();
    if (attributeMesh.LoadFile(attributePath) == AttributeMesh::kLoaded) return;

    std::vector<AttributeTriangle> triangles;
    for (const Gr2MeshRecord& record : meshRecords) {
        if (record.mesh == nullptr) continue;
        const int vertexCount = GrannyGetMeshVertexCount(record.mesh);
        const int indexCount = GrannyGetMeshIndexCount(record.mesh);
        if (vertexCount <= 0 || indexCount <= 0) continue;
        std::vector<GrannyPNT332Vertex> vertices(static_cast<std::size_t>(vertexCount));
        std::vector<std::uint32_t> indices(static_cast<std::size_t>(indexCount));
        GrannyCopyMeshVertices(record.mesh, GrannyPNT332VertexType, vertices.data());
        // Indices are copied 4 bytes wide to fill the 32-bit array.
        GrannyCopyMeshIndices(record.mesh, 4, indices.data());
        // Steps a whole triangle at a time, ignoring a trailing partial one, and skips triangles
        // with an index past the mesh's vertices.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const auto limit = static_cast<std::uint32_t>(vertexCount);
            if (indices[i] >= limit || indices[i + 1] >= limit || indices[i + 2] >= limit) continue;
            AttributeTriangle triangle;
            for (int c = 0; c < 3; ++c) {
                const float* p = vertices[indices[i + static_cast<std::size_t>(c)]].Position;
                // The rest pose in the vertex buffer's axes: animation never changes the collision
                // surface.
                triangle.corners[c] = D3DXVECTOR3(p[0], p[2], -p[1]);
            }
            triangles.push_back(triangle);
        }
    }
    attributeMesh.Build(std::move(triangles), false);
}

bool Gr2Model::CollisionHeightAt(float x, float z, const D3DXVECTOR3& position, float rotationX, float rotationY,
                                 float rotationZ, float& height) const {
    if (attributeMesh.Empty()) return false;
    // The surface is placed with the same matrix as Draw, so heights follow the drawn model.
    return attributeMesh.RaiseHeightAt(x, z, PlacementMatrix(position, rotationX, rotationY, rotationZ), height);
}

}  // namespace qor
