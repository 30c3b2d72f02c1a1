// Loading a tree: the file through SpeedTreeRT, the property file's tree keys, its textures
// and its strips.

#include "editor/view/TreeModel.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <new>
#include <sstream>

#include "core/FileIo.h"
#include "core/NumberText.h"
#include "core/WrittenPaths.h"
#include "editor/app/ReleaseInterface.h"

namespace qor {

namespace {

constexpr std::uint64_t kMaxPropertyFileBytes = 1024 * 1024;

// Converts a null-terminated string in the ANSI code page to UTF-16 in two passes. The first call,
// with no buffer, returns the length including the terminator; the second call fills the buffer;
// the resize then drops the terminator. A result of 0 (failure) or 1 (empty input) gives an empty
// string. Example: "bark.tga" gives 9, a buffer of 9, then a resize to 8.
std::wstring WideFromBytes(const char* text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 1) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

}  // namespace

// The constructor is private, so code outside the class gets a model through this friend, and the
// returned pointer owns it.
std::unique_ptr<TreeModel> MakeTreeModel() { return std::unique_ptr<TreeModel>(new TreeModel()); }

// Releases both textures and deletes the owned SpeedTree object; the vertex lists free themselves.
TreeModel::~TreeModel() {
    ReleaseInterface(branchTexture);
    ReleaseInterface(leafTexture);
    DestroySpeedTree();
}

// Setting the pointer to null after the delete lets this run more than once. Load's failure path,
// LoadFile and the destructor can each call it on the same model.
void TreeModel::DestroySpeedTree() {
    delete tree;
    tree = nullptr;
}

// Each line goes through CapNumberRuns before it is split into words, and only its first word is
// the key. The key is lowercased, so "TreeSize" and "TREESIZE" match. Blank lines and unknown keys
// are skipped. A value that fails to read keeps the earlier value. Example: "TreeSize 12" then
// "treesize 30" leaves size at 30.
void ParseTreeParameters(const std::string& text, TreeParameters& parameters) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(CapNumberRuns(line));
        std::string key;
        if (!(words >> key)) continue;
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (key == "treesize") {
            float value = 0.0f;
            if (words >> value) parameters.size = value;
        } else if (key == "treevariance") {
            float value = 0.0f;
            if (words >> value) parameters.variance = value;
        } else if (key == "treeseed") {
            std::string word;
            // Digits only: a minus sign must not wrap round to a huge seed.
            if ((words >> word) && !word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) {
                unsigned long long value = 0;
                std::istringstream number(word);
                // Reading into unsigned long long and checking against UINT_MAX drops seeds that
                // unsigned int cannot hold instead of truncating them. "4294967296" leaves the
                // seed as it was.
                if ((number >> value) && value <= UINT_MAX) parameters.seed = static_cast<unsigned int>(value);
            }
        }
    }
}

// Slashes become backslashes before the file part is taken. Example: name "maps/bark.tga" with
// tree "C:\t\oak.spt" tries "C:\t\bark.dds" first, then "maps\bark.tga". A failed D3DX load
// returns null.
IDirect3DTexture9* LoadTreeTexture(IDirect3DDevice9* device, const std::wstring& treePath, const char* name) {
    if (device == nullptr || name == nullptr || name[0] == '\0') return nullptr;
    std::wstring wide = WideFromBytes(name);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    const std::wstring fileName = std::filesystem::path(wide).filename().native();
    std::filesystem::path beside = std::filesystem::path(treePath).parent_path() / fileName;
    beside.replace_extension(L".dds");
    // The name is judged as the tree wrote it: beside the tree only its file part counts.
    std::wstring chosen = WrittenPath::FromText(fileName, WorkFolderAnchor::kNotAnchored, beside.native()).Openable();
    if (!IsRegularFile(chosen)) chosen = WrittenPath::FromText(wide, WorkFolderAnchor::kNotAnchored, wide).Openable();
    // An empty string means neither candidate was accepted as openable.
    if (chosen.empty()) return nullptr;
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(D3DXCreateTextureFromFileW(device, chosen.c_str(), &texture))) return nullptr;
    return texture;
}

// Returns without appending when any array the triangles need is missing. Normals and texture
// coordinates are optional, and each is checked per vertex.
void AppendStripTriangles(const CSpeedTreeRT::SGeometry::SStrips& strips, std::vector<TreeVertex>& vertices) {
    if (strips.Coords == nullptr || strips.StripCount <= 0 || strips.StripLengths == nullptr ||
        strips.StripIndices == nullptr) {
        return;
    }
    // SpeedTree's (x, y, z) becomes editor (x, z, -y). An index at or past VertexCount still
    // yields a vertex: it sits at the origin, with an up normal and zero texture coordinates.
    const auto append = [&](unsigned short index) {
        TreeVertex vertex{};
        if (static_cast<int>(index) < strips.VertexCount) {
            const float* p = strips.Coords + 3 * index;
            vertex.x = p[0], vertex.y = p[2], vertex.z = -p[1];
        }
        vertex.ny = 1.0f;
        if (strips.Normals != nullptr && static_cast<int>(index) < strips.VertexCount) {
            const float* n = strips.Normals + 3 * index;
            vertex.nx = n[0], vertex.ny = n[2], vertex.nz = -n[1];
        }
        if (strips.TexCoords0 != nullptr && static_cast<int>(index) < strips.VertexCount) {
            vertex.u = strips.TexCoords0[2 * index];
            vertex.v = strips.TexCoords0[2 * index + 1];
        }
        vertices.push_back(vertex);
    };
    // Counts the exact number of vertices first. A strip of n indices makes n-2 triangles of three
    // vertices each, so a length of 5 adds 9. Strips of length 2 or less, or with null indices,
    // add nothing.
    std::size_t added = 0;
    for (int s = 0; s < strips.StripCount; ++s) {
        if (strips.StripIndices[s] != nullptr && strips.StripLengths[s] > 2) added += 3 * (strips.StripLengths[s] - 2);
    }
    vertices.reserve(vertices.size() + added);  // exactly: no doubling of a large list
    for (int s = 0; s < strips.StripCount; ++s) {
        const unsigned short* indices = strips.StripIndices[s];
        const int length = strips.StripLengths[s];
        if (indices == nullptr) continue;
        // On odd i the first two corners swap so every triangle keeps one winding. Example:
        // indices a b c d give a,b,c for i=2 and c,b,d for i=3.
        for (int i = 2; i < length; ++i) {
            const bool odd = (i % 2) != 0;
            append(indices[odd ? i - 1 : i - 2]);
            append(indices[odd ? i - 2 : i - 1]);
            append(indices[i]);
        }
    }
}

// An allocation failure anywhere in LoadFile lands here. The vectors are replaced with new empty
// ones so their capacity is freed, which clear would keep.
bool TreeModel::Load(IDirect3DDevice9* device, const std::wstring& treePath, const std::wstring& propertyPath) {
    try {
        return LoadFile(device, treePath, propertyPath);
    } catch (const std::bad_alloc&) {
        // A tree too large for the memory fails its own load; the model is left empty.
        ReleaseInterface(branchTexture);
        ReleaseInterface(leafTexture);
        branchVertices = std::vector<TreeVertex>();
        frondVertices = std::vector<TreeVertex>();
        DestroySpeedTree();
        return false;
    }
}

// The tree's size must fit in unsigned int, because LoadTree takes that type. The unique_ptr
// deletes the new SpeedTree object on every early return. The previous tree is replaced only at
// the end, after all steps succeed.
bool TreeModel::LoadFile(IDirect3DDevice9* device, const std::wstring& treePath, const std::wstring& propertyPath) {
    std::string bytes;
    if (!ReadWholeFile(treePath, bytes) || bytes.empty() || bytes.size() > UINT_MAX) return false;
    std::unique_ptr<CSpeedTreeRT> made(new CSpeedTreeRT);
    if (!made->LoadTree(reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<unsigned int>(bytes.size()))) {
        return false;
    }
    made->SetBranchLightingMethod(0);
    made->SetFrondLightingMethod(0);
    made->SetLeafLightingMethod(0);
    made->SetBranchWindMethod(2);
    made->SetFrondWindMethod(2);
    made->SetLeafWindMethod(2);

    TreeParameters parameters;
    std::string properties;
    // When the property file cannot be read, the defaults stay: size -1, so SetTreeSize is
    // skipped, and seed 1.
    if (ReadWholeFileAtMost(propertyPath, kMaxPropertyFileBytes, properties)) {
        ParseTreeParameters(properties, parameters);
    }
    if (parameters.size > 0.0f) made->SetTreeSize(parameters.size, parameters.variance);
    // A failed compute returns false and leaves the previous tree in place.
    if (!made->Compute(nullptr, parameters.seed, true)) return false;
    made->SetLodLevel(1.0f);
    CSpeedTreeRT::SetDropToBillboard(false);
    // Fills the member geometry with branches, fronds and leaves. The strips are copied into
    // vertex lists below while made still owns the data.
    made->GetGeometry(geometry, CSpeedTreeRT::BranchGeometry | CSpeedTreeRT::FrondGeometry |
                                    CSpeedTreeRT::LeafGeometry, 0, 0, 0);

    CSpeedTreeRT::STextures textures;
    made->GetTextures(textures);
    branchTexture = LoadTreeTexture(device, treePath, textures.BranchTextureName);
    // The composite texture comes first; failing that, the first leaf texture is used. Fronds and
    // leaves share this texture.
    leafTexture = LoadTreeTexture(device, treePath, textures.CompositeTextureName);
    if (leafTexture == nullptr && textures.LeafTextureCount > 0 && textures.LeafTextureNames != nullptr) {
        leafTexture = LoadTreeTexture(device, treePath, textures.LeafTextureNames[0]);
    }

    AppendStripTriangles(geometry.Branches, branchVertices);
    AppendStripTriangles(geometry.Fronds, frondVertices);

    float box[6] = {};
    made->GetBoundingBox(box);
    // The box holds the minimum in [0..2] and the maximum in [3..5], in SpeedTree axes. The centre
    // is converted to editor axes, and the radius is half the diagonal but at least 1. Example:
    // min (-2,-3,0) and max (2,3,10) give centre (0,5,0) and a radius of about 6.16.
    centre = D3DXVECTOR3((box[0] + box[3]) * 0.5f, (box[2] + box[5]) * 0.5f, -(box[1] + box[4]) * 0.5f);
    const D3DXVECTOR3 diagonal(box[3] - box[0], box[4] - box[1], box[5] - box[2]);
    radius = std::max(1.0f, D3DXVec3Length(&diagonal) * 0.5f);

    DestroySpeedTree();
    tree = made.release();
    // A load succeeds when any branch, frond or leaf geometry exists.
    return !branchVertices.empty() || !frondVertices.empty() || geometry.Leaves.LeafCount > 0;
}

}  // namespace qor
