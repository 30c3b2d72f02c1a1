#pragma once
// A SpeedTree tree (".spt") read through SpeedTreeRT.dll and turned into triangle lists that
// the device draws from memory: branches and fronds once at load, the leaf cards again for the
// camera before every draw. Loading is in TreeModel.cpp, drawing in TreeModelDrawing.cpp.

// clang-format off
#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>
// clang-format on

#include <memory>
#include <string>
#include <vector>

#include "runtimes/speedtree/SpeedTreeRT.h"

namespace qor {

// Position, normal, one texture coordinate: 32 bytes.
struct TreeVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(TreeVertex) == 32, "the tree vertex is 32 bytes");
constexpr DWORD kTreeVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// The tree keys of a property file.
struct TreeParameters {
    float size = -1.0f;
    float variance = 0.0f;
    unsigned int seed = 1;
};
// Lines of "treesize", "treevariance" and "treeseed" (first word, any case); a later line wins.
void ParseTreeParameters(const std::string& text, TreeParameters& parameters);

class TreeModel {
public:
    ~TreeModel();
    TreeModel(const TreeModel&) = delete;
    TreeModel& operator=(const TreeModel&) = delete;

    bool Load(IDirect3DDevice9* device, const std::wstring& treePath, const std::wstring& propertyPath);
    void Draw(IDirect3DDevice9* device, const D3DXVECTOR3& position, float tiltX, float tiltY, float heading,
              D3DCOLOR flatColour, bool highlight);
    void DrawPreview(IDirect3DDevice9* device, const D3DVIEWPORT9& viewport, float yaw, float pitch, float zoom);
    bool IsVisible(const D3DXMATRIX& view, const D3DXMATRIX& projection, const D3DXVECTOR3& position, float tiltX,
                   float tiltY, float heading) const;
    void DestroySpeedTree();

    CSpeedTreeRT* tree = nullptr;  // owned
    CSpeedTreeRT::SGeometry geometry;
    IDirect3DTexture9* branchTexture = nullptr;
    IDirect3DTexture9* leafTexture = nullptr;
    std::vector<TreeVertex> branchVertices;
    std::vector<TreeVertex> frondVertices;
    std::vector<TreeVertex> leafVertices;
    D3DXVECTOR3 centre{0.0f, 0.0f, 0.0f};
    float radius = 1.0f;

private:
    // Load without the guard against running out of memory.
    bool LoadFile(IDirect3DDevice9* device, const std::wstring& treePath, const std::wstring& propertyPath);
    friend std::unique_ptr<TreeModel> MakeTreeModel();
    TreeModel() = default;
};

std::unique_ptr<TreeModel> MakeTreeModel();
// The camera of all following TreeModel::Draw calls (editor axes).
void SetTreeCamera(const D3DXVECTOR3& eye, const D3DXVECTOR3& direction);
// The texture a tree names: the ".dds" of its file name beside the tree first, else the name as
// written (never a network share or device). Null when there is none.
IDirect3DTexture9* LoadTreeTexture(IDirect3DDevice9* device, const std::wstring& treePath, const char* name);
// Triangles of the strips in one winding (odd triangles swap their first two corners), three
// vertices each, in editor axes.
void AppendStripTriangles(const CSpeedTreeRT::SGeometry::SStrips& strips, std::vector<TreeVertex>& vertices);

}  // namespace qor
