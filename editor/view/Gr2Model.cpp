// Loading a GR2 model into Direct3D buffers with its draw subsets and material textures, and
// releasing it.

#include "editor/view/Gr2Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/NarrowPaths.h"
#include "core/TextHelpers.h"
#include "editor/app/ReleaseInterface.h"

namespace qor {

// Error prefix for a path Granny cannot be given; the path itself is appended after it.
const wchar_t kGr2PathUnreadable[] = L"Granny kann die GR2-Datei wegen Zeichen in ihrem Pfad nicht lesen: ";

namespace {

// Textures made during one load, by lower-cased path, with their punch-through test.
struct LoadTextures {
    // Keyed by the lower-cased resolved path, so one file named with different case is loaded only
    // once per model load.
    std::unordered_map<std::wstring, IDirect3DTexture9*> byPath;
    // Caches the punch-through result per texture, so each texture is tested once per load.
    std::unordered_map<IDirect3DTexture9*, bool> punchThrough;
    MaterialTextureSearch search;
    // Each texture name is looked for on disk once per load, however many groups use it.
    std::unordered_map<const GrannyTexture*, std::wstring> resolved;

    // Callers treat an empty result as no texture. The returned reference stays valid because
    // later inserts into an unordered_map do not move its elements.
    const std::wstring& Resolve(const std::wstring& modelPath, const GrannyTexture* texture) {
        auto found = resolved.find(texture);
        if (found == resolved.end()) {
            found = resolved.emplace(texture, ResolveModelTexturePath(modelPath, texture->SourceFileName)).first;
        }
        return found->second;
    }
};

// The file-name part of a narrow name, converted.
std::wstring WideFileNamePart(const char* name) {
    // Keeps the part after the last slash or backslash, e.g. maps\skin_01.dds gives skin_01.dds; a
    // null name gives an empty string.
    if (name == nullptr) return std::wstring();
    const std::wstring wide = AnsiToWideWithFallback(name);
    const std::size_t slash = wide.find_last_of(L"\\/");
    return slash == std::wstring::npos ? wide : wide.substr(slash + 1);
}

// Case-insensitive test for the five-letter prefix blend. A name shorter than five characters
// stops at its terminator and fails, so BlendRock passes and Ble does not.
bool StartsWithBlend(const char* name) {
    if (name == nullptr) return false;
    static const char kBlend[] = "blend";
    for (int i = 0; i < 5; ++i) {
        const char c = name[i];
        if (c == '\0') return false;
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kBlend[i]) return false;
    }
    return true;
}

// The subset of a material group: its texture, alpha test and skin-like flags.
void ApplyMaterial(Gr2Model& model, IDirect3DDevice9* device, const std::wstring& modelPath,
                   const GrannyMaterial* material, LoadTextures& made, DrawSubset& subset) {
    GrannyTexture* diffuse = nullptr;
    GrannyTexture* second = nullptr;
    // A blend material with at least two maps takes its colour from the first map's diffuse
    // texture and its second texture from the second map's diffuse. Any other material pairs its
    // own diffuse texture with its opacity texture.
    if (material->MapCount > 1 && StartsWithBlend(material->Name) && material->Maps != nullptr) {
        diffuse = GrannyGetMaterialTextureByType(material->Maps[0].Material, GrannyDiffuseColourTexture);
        second = GrannyGetMaterialTextureByType(material->Maps[1].Material, GrannyDiffuseColourTexture);
    } else {
        diffuse = GrannyGetMaterialTextureByType(material, GrannyDiffuseColourTexture);
        second = GrannyGetMaterialTextureByType(material, GrannyOpacityTexture);
    }
    if (diffuse == nullptr) diffuse = material->Texture;
    // The material's own texture is null here, so this is the search of its maps at depth 1.
    if (diffuse == nullptr) diffuse = FindMaterialTexture(material, 0, made.search);

    // A second texture whose path resolves to a non-empty name turns on the alpha test.
    if (second != nullptr && !made.Resolve(modelPath, second).empty()) {
        subset.alphaTest = true;
    }
    // Skin-likeness comes from the material name or the diffuse file name, and is set even when no
    // texture loads below.
    subset.skinLike = (material->Name != nullptr && IsSkinLikeName(AnsiToWideWithFallback(material->Name))) ||
                      (diffuse != nullptr && IsSkinLikeName(WideFileNamePart(diffuse->SourceFileName)));

    if (diffuse == nullptr) return;
    const std::wstring resolved = made.Resolve(modelPath, diffuse);
    if (resolved.empty()) return;
    const std::wstring key = ToLowerCase(resolved);
    const auto found = made.byPath.find(key);
    if (found != made.byPath.end()) {
        subset.texture = found->second;
    } else {
        IDirect3DTexture9* texture = nullptr;
        // A texture that fails to load leaves the subset untextured, and the model load goes on.
        if (FAILED(D3DXCreateTextureFromFileW(device, resolved.c_str(), &texture)) || texture == nullptr) return;
        made.byPath.emplace(key, texture);
        // The model owns each texture made here and releases it in Release.
        model.textures.push_back(texture);
        model.texturePaths.push_back(resolved);
        subset.texture = texture;
    }
    // Without a second texture, the alpha test follows the texture's DXT1 punch-through test,
    // whether the texture was just made or reused.
    if (second == nullptr) {
        auto test = made.punchThrough.find(subset.texture);
        if (test == made.punchThrough.end()) {
            test = made.punchThrough.emplace(subset.texture, HasDxt1PunchThrough(subset.texture)).first;
        }
        subset.alphaTest = test->second;
    }
}

// Locks the whole buffer and copies every item. The caller sizes each buffer to items.size() *
// sizeof(Item).
template <typename Buffer, typename Item>
bool FillBuffer(Buffer* buffer, const std::vector<Item>& items) {
    void* data = nullptr;
    if (FAILED(buffer->Lock(0, 0, &data, 0)) || data == nullptr) return false;
    std::memcpy(data, items.data(), items.size() * sizeof(Item));
    buffer->Unlock();
    return true;
}

}  // namespace

// Granny's axes map to the editor's as (x, y, z) to (x, z, -y), so (1, 2, 3) becomes (1, 3, -2). A
// normal with squared length under 0.00001 becomes straight up; any other is normalised. UV and
// colour are left for the caller.
void StoreRestVertex(const GrannyPNT332Vertex& from, ModelVertex& to) {
    to.x = from.Position[0], to.y = from.Position[2], to.z = -from.Position[1];
    D3DXVECTOR3 normal(from.Normal[0], from.Normal[2], -from.Normal[1]);
    if (D3DXVec3LengthSq(&normal) < 0.00001f) {
        normal = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    } else {
        D3DXVec3Normalize(&normal, &normal);
    }
    to.nx = normal.x, to.ny = normal.y, to.nz = normal.z;
}

// Returns the model to its empty state: Granny objects freed, Direct3D buffers and textures
// released, counts at zero and a bounding radius of 1. LoadFile calls it first and on every
// failure, so a failed load leaves nothing half-built.
void Gr2Model::Release() {
    sphereMap.Clear();
    attributeMesh.Clear();
    if (control != nullptr) GrannyFreeControl(control);
    control = nullptr;
    if (modelInstance != nullptr) GrannyFreeModelInstance(modelInstance);
    modelInstance = nullptr;
    if (localPose != nullptr) GrannyFreeLocalPose(localPose);
    localPose = nullptr;
    if (worldPose != nullptr) GrannyFreeWorldPose(worldPose);
    worldPose = nullptr;
    worldPoseAlive.reset();  // models bound to this one stop using its pose
    skeleton = nullptr;
    FreeBindings();
    meshRecords.clear();
    for (int i = 0; i < 2; ++i) {
        if (animationFiles[i] != nullptr) GrannyFreeFile(animationFiles[i]);
        animationFiles[i] = nullptr;
        animations[i] = nullptr;
    }
    currentAnimation = -1;
    for (auto& cached : animationFileCache) GrannyFreeFile(cached.second);
    animationFileCache.clear();
    fileAnimation = nullptr;
    boundWorldPose = nullptr;
    boundPoseAlive.reset();
    bindSkeleton = nullptr;
    bindDeviation = 0.0f;
    deformHash = 0;
    for (IDirect3DTexture9*& texture : textures) ReleaseInterface(texture);
    textures.clear();
    texturePaths.clear();
    subsets.clear();
    ReleaseInterface(indexBuffer);
    ReleaseInterface(vertexBuffer);
    if (modelFile != nullptr) GrannyFreeFile(modelFile);
    modelFile = nullptr;
    vertexCount = 0;
    indexCount = 0;
    boundingRadius = 1.0f;
    boundingCentre = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

// Returns null when the path cannot be narrowed for Granny. filesRead counts only files actually
// handed to Granny.
GrannyFile* Gr2Model::ReadGrannyFile(const std::wstring& path) {
    const std::string narrow = NarrowPathReaching(path);
    if (narrow.empty()) return nullptr;
    ++filesRead;
    return GrannyReadEntireFile(narrow.c_str());
}

// Only std::bad_alloc is caught here; any other exception from LoadFile passes on to the caller.
bool Gr2Model::Load(IDirect3DDevice9* device, const std::wstring& path, std::wstring& error) {
    try {
        return LoadFile(device, path, error);
    } catch (const std::bad_alloc&) {
        // A model too large for the memory fails its own load, not the editor.
        Release();
        error = L"Granny konnte die GR2-Datei nicht lesen.";
        return false;
    }
}

bool Gr2Model::LoadFile(IDirect3DDevice9* device, const std::wstring& path, std::wstring& error) {
    // Any model loaded before is released first, so a load replaces it whether or not it succeeds.
    Release();
    // Core's check: a device or a name holding a NUL is no file either.
    if (device == nullptr || !IsRegularFile(path)) {
        error = L"GR2-Datei fehlt.";
        return false;
    }
    // Granny takes narrow names only; a path it cannot be given is named, not "unreadable".
    const std::string narrow = NarrowPathReaching(path);
    if (narrow.empty()) {
        error = kGr2PathUnreadable + path;
        return false;
    }
    ++filesRead;
    modelFile = GrannyReadEntireFile(narrow.c_str());
    if (modelFile == nullptr) {
        error = L"Granny konnte die GR2-Datei nicht lesen.";
        return false;
    }
    const GrannyFileInfo* info = GrannyGetFileInfo(modelFile);
    // A file with no meshes is rejected before any buffer is made.
    if (info == nullptr || info->MeshCount <= 0 || info->Meshes == nullptr) {
        error = L"Die GR2-Datei enthält kein darstellbares Mesh.";
        Release();
        return false;
    }

    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;
    LoadTextures made;
    // All meshes are packed into one vertex list and one index list, each mesh's vertices
    // following the previous mesh's. Null meshes and meshes with no vertices or no indices are
    // skipped.
    for (int m = 0; m < info->MeshCount; ++m) {
        GrannyMesh* mesh = info->Meshes[m];
        if (mesh == nullptr) continue;
        const int meshVertices = GrannyGetMeshVertexCount(mesh);
        const int meshIndices = GrannyGetMeshIndexCount(mesh);
        if (meshVertices <= 0 || meshIndices <= 0) continue;
        std::vector<GrannyPNT332Vertex> copied(static_cast<std::size_t>(meshVertices));
        std::vector<std::uint32_t> copiedIndices(static_cast<std::size_t>(meshIndices));
        GrannyCopyMeshVertices(mesh, GrannyPNT332VertexType, copied.data());
        // Indices are copied as 4-byte values, matching the 32-bit index buffer made below.
        GrannyCopyMeshIndices(mesh, 4, copiedIndices.data());

        Gr2MeshRecord record;
        record.mesh = mesh;
        // The record keeps where this mesh's vertices start in the shared list.
        record.vertexOffset = static_cast<std::int32_t>(vertices.size());
        meshRecords.push_back(std::move(record));
        const std::uint32_t vertexOffset = static_cast<std::uint32_t>(vertices.size());
        for (const GrannyPNT332Vertex& v : copied) {
            ModelVertex out{};
            StoreRestVertex(v, out);
            out.diffuse = kModelVertexColour;
            out.u = v.UV[0], out.v = v.UV[1];
            vertices.push_back(out);
        }
        const std::int64_t indexBase = static_cast<std::int64_t>(indices.size());
        // Indices are rebased by the vertices already stored; after 120 vertices, index 5 becomes
        // 125.
        for (std::uint32_t index : copiedIndices) indices.push_back(index + vertexOffset);

        const GrannyTriTopology* topology = mesh->PrimaryTopology;
        // A mesh without material groups becomes one subset over all its indices, with no material
        // applied.
        if (topology == nullptr || topology->GroupCount <= 0 || topology->Groups == nullptr) {
            DrawSubset whole;
            whole.firstIndex = static_cast<std::int32_t>(indexBase);
            whole.indexCount = meshIndices;
            subsets.push_back(whole);
            continue;
        }
        for (int g = 0; g < topology->GroupCount; ++g) {
            const GrannyTriMaterialGroup& group = topology->Groups[g];
            // Triangle ranges become index ranges: with indexBase 300, TriFirst 10 and TriCount 4
            // give first 330 and count 12. Empty, negative or overrunning groups are skipped.
            const std::int64_t first = indexBase + 3 * static_cast<std::int64_t>(group.TriFirst);
            const std::int64_t count = 3 * static_cast<std::int64_t>(group.TriCount);
            if (count <= 0 || group.TriFirst < 0 || first + count > indexBase + meshIndices) continue;
            DrawSubset subset;
            subset.firstIndex = static_cast<std::int32_t>(first);
            subset.indexCount = static_cast<std::int32_t>(count);
            const int materialIndex = group.MaterialIndex;
            // The material is applied only when its index is in range and its binding holds a
            // material; otherwise the subset keeps its defaults.
            if (materialIndex >= 0 && materialIndex < mesh->MaterialBindingCount && mesh->MaterialBindings != nullptr &&
                mesh->MaterialBindings[materialIndex].Material != nullptr) {
                ApplyMaterial(*this, device, path, mesh->MaterialBindings[materialIndex].Material, made, subset);
            }
            subsets.push_back(subset);
        }
    }
    if (vertices.empty() || indices.empty()) {
        error = L"Keine Vertex-/Indexdaten in der GR2-Datei gefunden.";
        Release();
        return false;
    }

    // The bounding sphere takes the box's centre and half its diagonal, at least 1. A box from (0,
    // 0, 0) to (6, 8, 0) gives radius 5.
    D3DXVECTOR3 low(vertices[0].x, vertices[0].y, vertices[0].z);
    D3DXVECTOR3 high = low;
    for (const ModelVertex& v : vertices) {
        const D3DXVECTOR3 p(v.x, v.y, v.z);
        D3DXVec3Minimize(&low, &low, &p);
        D3DXVec3Maximize(&high, &high, &p);
    }
    boundingCentre = (low + high) * 0.5f;
    const D3DXVECTOR3 diagonal = high - low;
    boundingRadius = std::max(D3DXVec3Length(&diagonal) * 0.5f, 1.0f);

    // The buffers are managed and write-only, with 32-bit indices. Any failed creation or fill
    // releases the whole model.
    const UINT vertexBytes = static_cast<UINT>(vertices.size() * sizeof(ModelVertex));
    const UINT indexBytes = static_cast<UINT>(indices.size() * sizeof(std::uint32_t));
    const bool made_ =
        SUCCEEDED(device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, kModelVertexFormat, D3DPOOL_MANAGED,
                                             &vertexBuffer, nullptr)) &&
        SUCCEEDED(device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED,
                                            &indexBuffer, nullptr)) &&
        FillBuffer(vertexBuffer, vertices) && FillBuffer(indexBuffer, indices);
    if (!made_) {
        error = L"DirectX konnte keine Preview-Puffer anlegen.";
        Release();
        return false;
    }
    // The counts are set only after every step has succeeded.
    vertexCount = static_cast<std::int32_t>(vertices.size());
    indexCount = static_cast<std::int32_t>(indices.size());
    return true;
}

}  // namespace qor
