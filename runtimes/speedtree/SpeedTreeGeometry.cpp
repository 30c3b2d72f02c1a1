// Tree sizing, the geometry record, and leaf cards turned towards the class-wide camera.

#include <cmath>
#include <new>

#include "runtimes/speedtree/SpeedTreeInternal.h"

namespace qor::speedtree {
namespace {

// The camera is a single process-wide value shared by every tree. SetCamera writes it and CardAxes
// reads it, so leaf cards face whichever camera was set last before GetGeometry.
struct Camera {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float direction[3] = {0.0f, 1.0f, 0.0f};
};
Camera g_camera;

// Only coordinates are scaled. Normals keep their direction under a uniform scale and texture
// coordinates are untouched. Normals are dropped when they are not wanted.
void ScaleStrips(const StripSet& from, float scale, bool normals, StripSet& to) {
    to = from;
    for (float& value : to.coords) value *= scale;
    if (!normals) to.normals.clear();
}

void Cross(const float* a, const float* b, float* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

bool Normalise(float* v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Near-zero, NaN and infinite lengths are refused and v is left unchanged.
    if (!(length > 1e-12f) || !std::isfinite(length)) return false;
    for (int i = 0; i < 3; ++i) v[i] /= length;
    return true;
}

// The card plane of the camera: right and up across the view direction, with z as the world's
// up; looking straight up or down, right is +x.
void CardAxes(float* right, float* up, float* facing) {
    float view[3] = {g_camera.direction[0], g_camera.direction[1], g_camera.direction[2]};
    if (!Normalise(view)) view[0] = 0.0f, view[1] = 1.0f, view[2] = 0.0f;
    const float worldUp[3] = {0.0f, 0.0f, 1.0f};
    Cross(view, worldUp, right);
    // For example, view (0,1,0) crossed with z gives right (1,0,0), then up (0,0,1). A view along
    // z crosses to zero and falls back to +x.
    if (!Normalise(right)) right[0] = 1.0f, right[1] = 0.0f, right[2] = 0.0f;
    Cross(right, view, up);
    Normalise(up);
    // facing points back towards the camera and serves as each card's normal.
    for (int i = 0; i < 3; ++i) facing[i] = -view[i];
}

}  // namespace

double SeedUnit(std::uint32_t seed) {
    // One linear congruential step with unsigned wraparound, scaled onto [-1, 1]. For example,
    // seed 0 draws 1013904223, which maps to about -0.528.
    const std::uint32_t draw = seed * 1664525u + 1013904223u;
    return draw / 4294967295.0 * 2.0 - 1.0;
}

bool SizeTree(const TreeFile& file, float size, float variance, std::uint32_t seed, bool normals, SizedTree& out) {
    // For example, size 10, variance 2 and seed 0 give 10 + 2 × -0.528, about 8.944.
    const double height = double(size) + double(variance) * SeedUnit(seed);
    if (!(height > 0.0) || !std::isfinite(height)) return false;
    // The scale is relative to the height the file was authored at, so every coordinate, leaf size
    // and box bound shrinks or grows by the same factor.
    const auto scale = static_cast<float>(height / file.size);
    ScaleStrips(file.branches, scale, normals, out.branches);
    ScaleStrips(file.fronds, scale, normals, out.fronds);
    out.leaves = file.leaves;
    for (Leaf& leaf : out.leaves) {
        for (float& value : leaf.centre) value *= scale;
        leaf.width *= scale;
        leaf.height *= scale;
    }
    for (int i = 0; i < 6; ++i) out.box[i] = file.box[i] * scale;
    out.normals = normals;
    return true;
}

}  // namespace qor::speedtree

// The record's arrays; the public pointers point into them.
struct CSpeedTreeRT::SGeometry::Storage {
    // lengths and starts run parallel to set.strips, and starts point into set. The set must
    // therefore not change while the record's pointers are in use.
    struct Strips {
        std::vector<int> lengths;
        std::vector<const unsigned short*> starts;
        qor::speedtree::StripSet set;
    };
    Strips branches;
    Strips fronds;
    std::vector<float> centres;
    std::vector<float> corners;
    std::vector<float> texCoords;
    std::vector<float> normals;
};

namespace {

using Storage = CSpeedTreeRT::SGeometry::Storage;

template <typename T>
const T* DataOrNull(const std::vector<T>& values) {
    return values.empty() ? nullptr : values.data();
}

void FillStrips(const qor::speedtree::StripSet& from, Storage::Strips& store, CSpeedTreeRT::SGeometry::SStrips& out) {
    // The geometry is copied into the record's own storage first, and every pointer below refers
    // to that copy. The pointers stay valid until this record is filled again or destroyed.
    store.set = from;
    store.lengths.clear();
    store.starts.clear();
    for (const auto& strip : store.set.strips) {
        store.lengths.push_back(static_cast<int>(strip.size()));
        store.starts.push_back(strip.data());
    }
    out.StripCount = static_cast<int>(store.lengths.size());
    out.StripLengths = DataOrNull(store.lengths);
    out.StripIndices = DataOrNull(store.starts);
    out.VertexCount = static_cast<int>(store.set.coords.size() / 3);
    out.Coords = DataOrNull(store.set.coords);
    out.Normals = DataOrNull(store.set.normals);
    out.TexCoords0 = DataOrNull(store.set.texCoords);
}

void FillLeaves(const qor::speedtree::SizedTree& tree, Storage& store, CSpeedTreeRT::SGeometry::SLeaves& out) {
    float right[3], up[3], facing[3];
    qor::speedtree::CardAxes(right, up, facing);
    store.centres.clear();
    store.corners.clear();
    store.texCoords.clear();
    store.normals.clear();
    // Corners run top right, top left, bottom left, bottom right.
    const float signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (const qor::speedtree::Leaf& leaf : tree.leaves) {
        store.centres.insert(store.centres.end(), leaf.centre, leaf.centre + 3);
        // uv pairs follow the corner order, so the top corners take v0 and the right corners take
        // u1.
        const float uv[4][2] = {{leaf.rect[2], leaf.rect[1]},
                                {leaf.rect[0], leaf.rect[1]},
                                {leaf.rect[0], leaf.rect[3]},
                                {leaf.rect[2], leaf.rect[3]}};
        for (int c = 0; c < 4; ++c) {
            for (int i = 0; i < 3; ++i) {
                // Each corner is an offset from the leaf centre. For example, width 2 and height 4
                // with right (1,0,0) and up (0,0,1) give a top right corner of (1,0,2).
                store.corners.push_back(signs[c][0] * 0.5f * leaf.width * right[i] +
                                        signs[c][1] * 0.5f * leaf.height * up[i]);
            }
            store.texCoords.insert(store.texCoords.end(), uv[c], uv[c] + 2);
        }
        // There is one normal per leaf, not per corner.
        if (tree.normals) store.normals.insert(store.normals.end(), facing, facing + 3);
    }
    out.LeafCount = static_cast<int>(tree.leaves.size());
    out.CenterCoords = DataOrNull(store.centres);
    out.CardCorners = DataOrNull(store.corners);
    out.CardTexCoords = DataOrNull(store.texCoords);
    out.Normals = DataOrNull(store.normals);
}

}  // namespace

// If allocation fails, storage_ stays null and GetGeometry then leaves the record untouched.
CSpeedTreeRT::SGeometry::SGeometry() : storage_(new (std::nothrow) Storage) {}

CSpeedTreeRT::SGeometry::~SGeometry() { delete storage_; }

// Only the parts whose bits are set are refilled; the others keep their previous contents. The
// trailing int arguments are ignored.
void CSpeedTreeRT::GetGeometry(SGeometry& geometry, unsigned int parts, int, int, int) const {
    if (tree_ == nullptr || geometry.storage_ == nullptr) return;
    try {
        if (parts & BranchGeometry) FillStrips(tree_->sized.branches, geometry.storage_->branches, geometry.Branches);
        if (parts & FrondGeometry) FillStrips(tree_->sized.fronds, geometry.storage_->fronds, geometry.Fronds);
        if (parts & LeafGeometry) FillLeaves(tree_->sized, *geometry.storage_, geometry.Leaves);
    } catch (const std::bad_alloc&) {
        geometry.Branches = {};  // never leave pointers into half-filled arrays
        geometry.Fronds = {};
        geometry.Leaves = {};
    }
}

void CSpeedTreeRT::SetCamera(const float* position, const float* direction) {
    for (int i = 0; i < 3; ++i) {
        // A null pointer leaves that vector as it was. The direction need not be unit length
        // because CardAxes normalises it.
        if (position != nullptr) qor::speedtree::g_camera.position[i] = position[i];
        if (direction != nullptr) qor::speedtree::g_camera.direction[i] = direction[i];
    }
}
