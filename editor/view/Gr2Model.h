#pragma once
// A GR2 model read through granny2.dll and turned into one vertex and one 32-bit index buffer,
// with its draw subsets and textures, its skeleton and animations, and its sphere-map pass.
// Loading is in Gr2Model.cpp, texture names in Gr2ModelTextures.cpp, skinning and animation in
// Gr2ModelAnimation.cpp, drawing in Gr2ModelDrawing.cpp, the sphere map in SphereMap.cpp.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>
// clang-format on

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/view/AttributeMesh.h"
#include "runtimes/granny2/Granny.h"

namespace qor {

// Vertex of every model: XYZ | NORMAL | DIFFUSE | TEX1, 36 bytes.
struct ModelVertex {
    float x, y, z;
    float nx, ny, nz;
    DWORD diffuse;
    float u, v;
};
static_assert(sizeof(ModelVertex) == 36, "the model vertex is 36 bytes");
constexpr DWORD kModelVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr DWORD kModelVertexColour = 0xFFEBEBEB;

struct DrawSubset {
    std::int32_t firstIndex = 0;
    std::int32_t indexCount = 0;
    IDirect3DTexture9* texture = nullptr;  // one of the model's textures, not owned
    bool skinLike = false;
    bool replacementSkinLike = false;
    bool alphaTest = false;
};

// One mesh in the buffers. Binding and deformer are freed by Gr2Model::Release, not here.
struct Gr2MeshRecord {
    GrannyMesh* mesh = nullptr;
    GrannyMeshBinding* binding = nullptr;
    GrannyMeshDeformer* deformer = nullptr;
    std::int32_t vertexOffset = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> bonePairs;  // own bone, base bone
    std::vector<D3DXMATRIX> compositeMatrices;
    std::vector<std::int32_t> matrixIndices;

    Gr2MeshRecord() = default;
    Gr2MeshRecord(Gr2MeshRecord&&) = default;
    Gr2MeshRecord& operator=(Gr2MeshRecord&&) = default;
    Gr2MeshRecord(const Gr2MeshRecord&) = delete;
    Gr2MeshRecord& operator=(const Gr2MeshRecord&) = delete;
};

class Gr2Model;

// The additive specular pass over the non-skin parts of a model.
struct SphereMap {
    IDirect3DTexture9* texture = nullptr;
    IDirect3DDevice9* device = nullptr;  // not owned
    std::wstring assetRoot;
    float strength = 0.0f;  // 0 .. 3; 0 = off

    SphereMap() = default;
    ~SphereMap() { Clear(); }
    SphereMap(const SphereMap&) = delete;
    SphereMap& operator=(const SphereMap&) = delete;

    bool Set(IDirect3DDevice9* device, const std::wstring& assetRoot, float strength);
    void Apply(IDirect3DDevice9* device, const Gr2Model& model) const;
    void Clear();
    bool CreateFallbackTexture(IDirect3DDevice9* device);
};

class Gr2Model {
public:
    Gr2Model() = default;
    ~Gr2Model() { Release(); }
    // Bound models point into their base: neither may move.
    Gr2Model(const Gr2Model&) = delete;
    Gr2Model& operator=(const Gr2Model&) = delete;

    // ---- loading (Gr2Model.cpp) ----
    void Release();
    // On failure `error` gets a user message and the model is empty; on success it is untouched.
    bool Load(IDirect3DDevice9* device, const std::wstring& path, std::wstring& error);
    // Load without the guard against running out of memory.
    bool LoadFile(IDirect3DDevice9* device, const std::wstring& path, std::wstring& error);
    bool IsLoaded() const { return vertexBuffer != nullptr && indexBuffer != nullptr; }

    // ---- skinning and animation (Gr2ModelAnimation.cpp) ----
    bool SetupAnimation(const std::wstring& firstPath, const std::wstring& secondPath);
    void Animate(float seconds, bool secondAnimation);
    // On failure the model is left static: no bindings, no bound pose.
    bool BindToSkeleton(Gr2Model& base, std::wstring* error);
    bool GetBoneMatrix(const char* boneName, D3DXMATRIX& matrix) const;
    bool PlayAnimationFile(const std::wstring& path, float startTime, bool loop);
    bool IsBound() const { return boundWorldPose != nullptr; }
    // Seconds of the motion started last by PlayAnimationFile, else of the first animation; 0 without.
    float MotionDuration() const;

    // ---- collision (Gr2ModelCollision.cpp) ----
    // From the ".mdatr" file beside `path`, else from the model's own triangles.
    void LoadAttributeMesh(const std::wstring& path);
    bool CollisionHeightAt(float x, float z, const D3DXVECTOR3& position, float rotationX, float rotationY,
                           float rotationZ, float& height) const;

    // ---- drawing (Gr2ModelDrawing.cpp) ----
    void Draw(IDirect3DDevice9* device, const D3DXMATRIX& view, const D3DXMATRIX& projection,
              const D3DXVECTOR3& position, float rotationX, float rotationY, float rotationZ, bool alphaTest,
              D3DCOLOR flatColour, bool blended) const;
    void DrawSubsets(IDirect3DDevice9* device, D3DCOLOR flatColour) const;
    bool DrawOnBone(IDirect3DDevice9* device, const Gr2Model& base, const char* boneName, const D3DXMATRIX& view,
                    const D3DXMATRIX& projection, const D3DXVECTOR3& basePosition, float baseYawDegrees,
                    float heightOffset, bool alphaTest) const;
    void DrawPreview(IDirect3DDevice9* device, const D3DVIEWPORT9& viewport, float yaw, float pitch,
                     float zoom) const;
    bool IsInFrustum(const D3DXMATRIX& view, const D3DXMATRIX& projection, const D3DXVECTOR3& position,
                     float rotationX, float rotationY, float rotationZ) const;
    bool ReplaceTexture(IDirect3DDevice9* device, const std::wstring& textureName, const std::wstring& newPath);
    bool SetSphereMap(IDirect3DDevice9* device, const std::wstring& assetRoot, float strength) {
        return sphereMap.Set(device, assetRoot, strength);
    }

    // ---- fields, in their fixed order ----
    GrannyFile* modelFile = nullptr;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    std::int32_t vertexCount = 0;
    std::int32_t indexCount = 0;
    float boundingRadius = 1.0f;
    D3DXVECTOR3 boundingCentre{0.0f, 0.0f, 0.0f};
    std::vector<DrawSubset> subsets;
    SphereMap sphereMap;
    AttributeMesh attributeMesh;
    std::vector<IDirect3DTexture9*> textures;  // one reference each
    std::vector<std::wstring> texturePaths;
    std::vector<Gr2MeshRecord> meshRecords;
    GrannyModelInstance* modelInstance = nullptr;
    GrannySkeleton* skeleton = nullptr;  // inside the model file
    GrannyLocalPose* localPose = nullptr;
    GrannyWorldPose* worldPose = nullptr;
    GrannyFile* animationFiles[2] = {nullptr, nullptr};
    GrannyAnimation* animations[2] = {nullptr, nullptr};
    GrannyControl* control = nullptr;
    std::int32_t currentAnimation = -1;
    std::map<std::filesystem::path, GrannyFile*> animationFileCache;
    GrannyAnimation* fileAnimation = nullptr;
    GrannyWorldPose* boundWorldPose = nullptr;  // the base's, not owned
    GrannySkeleton* bindSkeleton = nullptr;     // this file's own
    float bindDeviation = 0.0f;
    std::uint64_t deformHash = 0;  // 0 = never deformed

    // Lives as long as the world pose: a bound model holds a weak reference to its base's and
    // stops using the base's pose once it has gone.
    std::shared_ptr<int> worldPoseAlive;
    std::weak_ptr<int> boundPoseAlive;
    // Files this model handed to GrannyReadEntireFile, for tests of the animation cache.
    int filesRead = 0;

private:
    // GrannyReadEntireFile with a narrow path that reaches the file; null when there is none.
    GrannyFile* ReadGrannyFile(const std::wstring& path);
    void FreeBindings();
    // Static again: no bindings, no bound pose, the vertex buffer back in the bind pose.
    void Unbind();
    void WriteRestPose();
};

// Load's error for a file that no narrow path reaches (its folder's name has letters outside
// the ANSI code page and no short form); the file's path follows it.
extern const wchar_t kGr2PathUnreadable[];

// ---- texture names (Gr2ModelTextures.cpp) ----

// The existing file that a texture name stored in a GR2 file refers to, or empty. Names of
// network shares or devices ("\\..." or "//...") are never opened as written.
std::wstring ResolveModelTexturePath(const std::wstring& modelPath, const char* textureName);
std::wstring ExistingFileOrDds(const std::wstring& path);
GrannyTexture* FindMaterialTexture(const GrannyMaterial* material, int depth);
// The searches of one model share what they found per material and depth: materials whose
// maps lead back to each other would otherwise be searched once per path through them.
struct MaterialTextureSearch {
    std::map<std::pair<const GrannyMaterial*, int>, GrannyTexture*> found;
};
GrannyTexture* FindMaterialTexture(const GrannyMaterial* material, int depth, MaterialTextureSearch& search);
bool IsSkinLikeName(std::wstring_view text);
// Level 0 is DXT1 and has a transparent texel (index 3 in a block whose colour 0 <= colour 1).
bool HasDxt1PunchThrough(IDirect3DTexture9* texture);
bool HasDxt1PunchThrough(const std::uint8_t* blocks, int rowPitch, int width, int height);

// The 64-bit FNV-1a of bytes, continued from `hash`.
constexpr std::uint64_t kFnv64Basis = 14695981039346656037ull;
constexpr std::uint64_t kFnv64Prime = 1099511628211ull;
inline std::uint64_t Fnv1a64(std::uint64_t hash, const void* bytes, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < count; ++i) hash = (hash ^ p[i]) * kFnv64Prime;
    return hash;
}

// A vertex as copied from Granny in editor axes: position (x, z, -y), the normal likewise and
// normalised, or (0, 1, 0) when it has next to no length. Colour and texture coordinates stay.
void StoreRestVertex(const GrannyPNT332Vertex& from, ModelVertex& to);

// The first bone whose name equals `name` without regard to ASCII case (unnamed bones are
// skipped); -1 when there is none.
int FindBoneIndex(const GrannySkeleton* skeleton, const char* name);

// The placement rotation of the map: yaw = rotation z, pitch = rotation x, roll = -rotation y
// (degrees), then the translation to the position.
D3DXMATRIX PlacementMatrix(const D3DXVECTOR3& position, float rotationX, float rotationY, float rotationZ);
// Whether a sphere reaches into the view frustum of view x projection (six normalised planes).
bool SphereInFrustum(const D3DXMATRIX& view, const D3DXMATRIX& projection, const D3DXVECTOR3& centre, float radius);
// A Granny world matrix in editor axes: S^-1 · W · S with S swapping y and z.
D3DXMATRIX EditorAxesMatrix(const float* grannyMatrix);

}  // namespace qor
