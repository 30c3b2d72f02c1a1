/*
 * Builds GR2 content in memory for the model tests and writes it to disk through the project's
 * encoder: a flat quad, a skinned quad with a Root and Arm skeleton, a three-key arm animation,
 * and a box whose faces carry their own normals. Each builder returns a fresh value that tests may
 * edit before calling WriteGr2. UseBoxCatalogue then ties the box file to a catalogue entry.
 */
#include "tests/editor/view/Gr2ModelFixtures.h"

#include <cmath>

#include "tests/runtimes/RuntimeTestFiles.h"
#include "tests/support/TempFolder.h"

namespace qor::test {

namespace {

// UV comes only from the sign of x and y, giving 1 when positive and 0 otherwise, so (-1, 1) gets
// uv (0, 1).
Gr2FileContent::Vertex MakeVertex(float x, float y, float z, float nx, float ny, float nz) {
    Gr2FileContent::Vertex v;
    v.position[0] = x, v.position[1] = y, v.position[2] = z;
    v.normal[0] = nx, v.normal[1] = ny, v.normal[2] = nz;
    v.uv[0] = x > 0 ? 1.0f : 0.0f;
    v.uv[1] = y > 0 ? 1.0f : 0.0f;
    return v;
}

// The quad spans x 0..2 and y ±0.5. A bone index is a position in boneBindings.
Gr2FileContent::Mesh SkinnedQuad(const std::vector<std::string>& boneNames) {
    Gr2FileContent::Mesh mesh;
    mesh.name = "skin";
    const float xs[4] = {0.0f, 2.0f, 2.0f, 0.0f};
    const float ys[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        Gr2FileContent::Vertex v = MakeVertex(xs[i], ys[i], 0.0f, 0.0f, 0.0f, 1.0f);
        // Vertices 1 and 2 (x = 2) go to bone 1 only when two or more names are given. With one
        // name, or none, every vertex uses bone 0.
        const bool far = xs[i] > 1.0f && boneNames.size() > 1;
        v.bones[0] = far ? 1 : 0;
        v.weights[0] = 1.0f;
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.hasTopology = false;
    for (const std::string& name : boneNames) mesh.boneBindings.push_back(name);
    return mesh;
}

}  // namespace

bool WriteGr2(const std::wstring& path, const Gr2FileContent& content) {
    return WriteFileBytes(path, EncodeGr2File(content));
}

// Group fields read as material binding, first triangle, triangle count: {0, 0, 2} covers indices
// 0..5.
Gr2FileContent MakeQuadModel(const std::vector<std::int32_t>& materialBindings) {
    Gr2FileContent content;
    Gr2FileContent::Mesh mesh;
    mesh.name = "quad";
    mesh.vertices = {MakeVertex(-1, -1, 0, 0, 0, 1), MakeVertex(1, -1, 0, 0, 0, 1), MakeVertex(1, 1, 0, 0, 0, 1),
                     MakeVertex(-1, 1, 0, 0, 0, 1)};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.hasTopology = !materialBindings.empty();
    if (!materialBindings.empty()) mesh.groups.push_back({0, 0, 2});
    mesh.materialBindings = materialBindings;
    content.meshes.push_back(mesh);
    return content;
}

Gr2FileContent MakeSkinnedBody() {
    Gr2FileContent content;
    content.skeletons.push_back(MakeRootAndArmSkeleton());
    content.meshes.push_back(SkinnedQuad({"Root", "Arm"}));
    content.models.push_back({std::string("body"), 0});
    return content;
}

Gr2FileContent MakeArmAnimation(float duration, float turn) {
    Gr2FileContent content;
    Gr2FileContent::Animation animation;
    animation.name = "motion";
    animation.duration = duration;
    Gr2FileContent::Track track;
    track.boneName = "arm";  // tracks match bones without regard to case
    // There are three keys, at 0, duration/2 and duration.
    for (int k = 0; k <= 2; ++k) {
        Gr2FileContent::Key key;
        key.time = duration * static_cast<float>(k) / 2.0f;
        key.transform.position[0] = 1.0f;
        const float angle = turn * static_cast<float>(k) / 2.0f;
        // The rotation is a quaternion about z stored x, y, z, w from the half angle. With turn =
        // π, the middle key has angle π/2, so z = w ≈ 0.707.
        key.transform.orientation[2] = std::sin(angle / 2.0f);
        key.transform.orientation[3] = std::cos(angle / 2.0f);
        track.keys.push_back(key);
    }
    animation.tracks.push_back(track);
    content.animations.push_back(animation);
    return content;
}

Gr2FileContent MakeHair(const std::vector<std::string>& boneNames) {
    Gr2FileContent content;
    content.skeletons.push_back(MakeRootAndArmSkeleton());
    content.meshes.push_back(SkinnedQuad(boneNames));
    content.models.push_back({std::string("hair"), 0});
    return content;
}

Gr2FileContent::Mesh MakeBoxMesh(const std::string& name, const float low[3], const float high[3]) {
    Gr2FileContent::Mesh mesh;
    mesh.name = name;
    const float centre[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    const float half[3] = {(high[0] - low[0]) / 2, (high[1] - low[1]) / 2, (high[2] - low[2]) / 2};
    // Six faces, each four vertices with its own normal: +x, -x, +y, -y, +z, -z.
    const float normals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
        const float* n = normals[f];
        // Two axes across the face.
        const int axis = n[0] != 0 ? 0 : (n[1] != 0 ? 1 : 2);
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        // Each face appends 4 vertices and 6 indices offset by base, so the box ends with 24
        // vertices and 36 indices.
        const std::uint32_t base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (const auto& c : corners) {
            float p[3];
            // Along the normal the face sits at centre ± half, which is the high corner for +n and
            // the low corner for -n.
            p[axis] = centre[axis] + n[axis] * half[axis];
            p[a] = centre[a] + c[0] * half[a];
            p[b] = centre[b] + c[1] * half[b];
            mesh.vertices.push_back(MakeVertex(p[0], p[1], p[2], n[0], n[1], n[2]));
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
    }
    return mesh;
}

Gr2FileContent MakeBoxModel() {
    Gr2FileContent content;
    const float low[3] = {-100.0f, -50.0f, -30.0f};
    const float high[3] = {100.0f, 50.0f, 30.0f};
    Gr2FileContent::Mesh mesh = MakeBoxMesh("box", low, high);
    // The first 8 triangles are the four x and y faces and use binding 0. The last 4 are the z
    // faces and use binding 1.
    mesh.groups.push_back({0, 0, 8});
    mesh.groups.push_back({1, 8, 4});
    mesh.materialBindings = {0, 1};
    Gr2FileContent::Material plain;
    plain.name = "stone";
    content.materials = {plain, plain};
    content.meshes.push_back(mesh);
    return content;
}

bool UseBoxCatalogue(AssetCatalogue& catalogue, const std::wstring& path, std::uint32_t id) {
    // If the write fails, the catalogue is left untouched.
    if (!WriteGr2(path, MakeBoxModel())) return false;
    AssetEntry box;
    box.id = id;
    box.name = L"box";
    box.modelPath = path;
    box.modelPresent = true;
    // The box replaces every existing entry, and the index is rebuilt before the catalogue is
    // marked loaded.
    catalogue.entries = {box};
    catalogue.SortAndIndex();
    catalogue.loaded = true;
    return true;
}

}  // namespace qor::test
