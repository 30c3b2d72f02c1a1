#pragma once
// The surface characters stand on when they walk over a placed model: triangles in model space
// (editor axes) from the model's ".mdatr" file or its own triangles, in a tree of boxes that
// the ground height query walks.

// clang-format off
#include <windows.h>
#include <d3dx9.h>
// clang-format on

#include <cstdint>
#include <string>
#include <vector>

namespace qor {

struct AttributeTriangle {
    D3DXVECTOR3 corners[3];
};

struct AttributeNode {
    D3DXVECTOR3 boxMin;
    D3DXVECTOR3 boxMax;
    std::int32_t firstTriangle = 0;
    std::int32_t triangleCount = 0;  // 0 for inner nodes
    std::int32_t left = -1;          // -1 for a leaf
    std::int32_t right = -1;
};

// Limits of one ".mdatr" file: they bound the memory one file can take.
constexpr std::uint64_t kAttributeFileMinBytes = 22;
constexpr std::uint64_t kAttributeFileMaxBytes = 64ull * 1024 * 1024;
constexpr std::uint64_t kAttributeMaxTriangles = 1000000;

class AttributeMesh {
public:
    enum LoadResult { kNotOpened = 0, kRejected = 1, kLoaded = 2 };

    std::vector<AttributeTriangle> triangles;
    std::vector<AttributeNode> nodes;  // node 0 is the root
    D3DXVECTOR3 centre{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    bool fromAttributeFile = false;

    int LoadFile(const std::wstring& path);
    // The same over the bytes of a whole file; a damaged file leaves the mesh empty.
    int LoadBytes(const std::string& bytes);
    void Build(std::vector<AttributeTriangle> source, bool fromFile);
    std::int32_t BuildNode(std::int32_t first, std::int32_t count);
    bool RaiseHeightAt(float x, float z, const D3DXMATRIX& world, float& height) const;
    void IntersectRay(std::int32_t node, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float& distance,
                      bool& hit) const;
    void Clear();
    bool Empty() const { return triangles.empty(); }
};

}  // namespace qor
