// Reading ".mdatr" files, building the box tree and the downward ray of the ground height.

#include "editor/view/AttributeMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/FileIo.h"

namespace qor {

namespace {

// Compared together with its zero byte, so the first 14 bytes must match exactly; these 14 bytes
// and the two 32-bit counts after them make up kHeaderBytes, 22.
constexpr char kAttributeHeader[14] = "AttributeData";  // with its zero byte
constexpr std::size_t kHeaderBytes = 22;
// 32 skipped bytes and a 32-bit vertex count; each record is checked for this much room before
// either is read.
constexpr std::size_t kHeightRecordHead = 36;  // name and vertex count
// A node with this many triangles or fewer stays a leaf; larger ranges are halved.
constexpr std::int32_t kLeafTriangles = 8;
constexpr float kBoxSlack = 0.001f;
// A direction component smaller than this counts as parallel to its axis, which avoids dividing by
// almost zero.
constexpr float kParallel = 0.00000001f;

// Reads little-endian values and never past the end of the bytes.
class ByteCursor {
public:
    // Holds a reference to the string, so the cursor must not outlive it.
    explicit ByteCursor(const std::string& bytes) : bytes_(bytes) {}
    std::size_t Left() const { return bytes_.size() - at_; }
    bool Skip(std::size_t count) {
        if (count > Left()) return false;
        at_ += count;
        return true;
    }
    bool ReadU32(std::uint32_t& value) {
        if (Left() < 4) return false;
        value = 0;
        // Assembled from the fourth byte down, so the first byte is the lowest: bytes 01 02 00 00
        // give 513.
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes_[at_ + i]);
        at_ += 4;
        return true;
    }
    bool ReadFloat(float& value) {
        std::uint32_t raw = 0;
        if (!ReadU32(raw)) return false;
        std::memcpy(&value, &raw, 4);
        return true;
    }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

// Size of a collision record after its 4-byte type; an unknown type gives 0, which LoadBytes
// rejects because the record's length is then unknown.
std::size_t CollisionPayloadBytes(std::uint32_t type) {
    switch (type) {
        case 0:
        case 3: return 68;
        case 2: return 64;
        case 1:
        case 4:
        case 5: return 72;
        default: return 0;
    }
}

bool AllFinite(const AttributeTriangle& t) {
    for (const D3DXVECTOR3& c : t.corners) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) return false;
    }
    return true;
}

float AxisOf(const D3DXVECTOR3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

float TriangleKey(const AttributeTriangle& t, int axis) {
    return AxisOf(t.corners[0], axis) + AxisOf(t.corners[1], axis) + AxisOf(t.corners[2], axis);
}

}  // namespace

void AttributeMesh::Clear() {
    // Swapping with an empty vector frees the storage, which clear alone would keep.
    std::vector<AttributeTriangle>().swap(triangles);
    std::vector<AttributeNode>().swap(nodes);
    centre = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    radius = 0.0f;
    fromAttributeFile = false;
}

int AttributeMesh::LoadFile(const std::wstring& path) {
    Clear();
    std::uint64_t size = 0;
    // The size is checked before reading, so an oversized file is refused without being read.
    if (!QueryFileSize(path, size)) return kNotOpened;
    if (size < kAttributeFileMinBytes || size > kAttributeFileMaxBytes) return kRejected;
    std::string bytes;
    if (!ReadWholeFileAtMost(path, kAttributeFileMaxBytes, bytes)) return kRejected;
    return LoadBytes(bytes);
}

int AttributeMesh::LoadBytes(const std::string& bytes) {
    Clear();
    const std::size_t size = bytes.size();
    if (size < kAttributeFileMinBytes || size > kAttributeFileMaxBytes) return kRejected;
    // The size is at least 22 here, so all 14 compared bytes exist.
    if (std::memcmp(bytes.data(), kAttributeHeader, sizeof kAttributeHeader) != 0) return kRejected;
    ByteCursor cursor(bytes);
    cursor.Skip(sizeof kAttributeHeader);
    std::uint32_t collisionCount = 0;
    std::uint32_t heightCount = 0;
    if (!cursor.ReadU32(collisionCount) || !cursor.ReadU32(heightCount)) return kRejected;
    // Upper bounds before any loop: the smallest collision record is 4 type bytes plus 64, so at
    // most (size - 22) / 68 fit, and each height record needs at least its 36-byte head.
    if (collisionCount > (size - kHeaderBytes) / 68 || heightCount > size / 36) return kRejected;

    for (std::uint32_t i = 0; i < collisionCount; ++i) {
        std::uint32_t type = 0;
        if (!cursor.ReadU32(type)) return kRejected;
        const std::size_t payload = CollisionPayloadBytes(type);
        if (payload == 0 || !cursor.Skip(payload)) return kRejected;
    }

    std::vector<AttributeTriangle> read;
    for (std::uint32_t i = 0; i < heightCount; ++i) {
        std::uint32_t vertexCount = 0;
        if (cursor.Left() < kHeightRecordHead) return kRejected;
        // Neither read can fail after the check above; the 32 bytes before the count are not used.
        cursor.Skip(32);
        cursor.ReadU32(vertexCount);
        // Each triangle is 3 corners of 3 floats of 4 bytes, 36 bytes, so the float reads below
        // cannot run short; a count not divisible by 3 is rejected.
        if (vertexCount % 3 != 0 || vertexCount / 3 > cursor.Left() / 36) return kRejected;
        // Caps the triangles over all records together, which bounds the vector however the counts
        // are spread.
        if (read.size() + vertexCount / 3 > kAttributeMaxTriangles) return kRejected;
        for (std::uint32_t t = 0; t < vertexCount / 3; ++t) {
            AttributeTriangle triangle;
            for (D3DXVECTOR3& corner : triangle.corners) {
                float x = 0.0f, y = 0.0f, z = 0.0f;
                cursor.ReadFloat(x);
                cursor.ReadFloat(y);
                cursor.ReadFloat(z);
                if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return kRejected;
                // Stored in editor axes: the file's third coordinate becomes the height and its
                // second the negated depth, so (1, 2, 3) becomes (1, 3, -2).
                corner = D3DXVECTOR3(x, z, -y);
            }
            read.push_back(triangle);
        }
    }
    Build(std::move(read), true);
    return kLoaded;
}

// Triangles with a non-finite corner or almost no area are dropped, the rest form the box tree,
// and centre and radius describe a sphere round the root box.
void AttributeMesh::Build(std::vector<AttributeTriangle> source, bool fromFile) {
    Clear();
    fromAttributeFile = fromFile;
    for (const AttributeTriangle& t : source) {
        if (!AllFinite(t)) continue;
        const D3DXVECTOR3 e1 = t.corners[1] - t.corners[0];
        const D3DXVECTOR3 e2 = t.corners[2] - t.corners[0];
        D3DXVECTOR3 n;
        D3DXVec3Cross(&n, &e1, &e2);
        // The squared length of the edge cross product, four times the squared area; legs of
        // 0.0001 give 1e-16, far under the limit, so such slivers never reach the ray test.
        const float area = D3DXVec3LengthSq(&n);
        if (std::isfinite(area) && area > 0.00000001f) triangles.push_back(t);
    }
    if (triangles.empty()) return;
    const auto count = static_cast<std::int32_t>(triangles.size());
    // An estimate of the node count; more nodes only make the vector grow.
    nodes.reserve(static_cast<std::size_t>(count / 4 + 1));
    BuildNode(0, count);
    const AttributeNode& root = nodes.front();
    // A root box (0,0,0)-(2,2,1) gives centre (1,1,0.5) and a diagonal of 3, so radius 1.5.
    centre = (root.boxMin + root.boxMax) * 0.5f;
    const D3DXVECTOR3 diagonal = root.boxMax - root.boxMin;
    radius = D3DXVec3Length(&diagonal) * 0.5f;
}

// Appends the node for triangles first..first+count-1 and returns its index; an inner node
// reorders its range so each child owns one contiguous half, nine triangles splitting into 4 and
// 5.
std::int32_t AttributeMesh::BuildNode(std::int32_t first, std::int32_t count) {
    AttributeNode node;
    node.boxMin = node.boxMax = triangles[static_cast<std::size_t>(first)].corners[0];
    for (std::int32_t i = first; i < first + count; ++i) {
        for (const D3DXVECTOR3& c : triangles[static_cast<std::size_t>(i)].corners) {
            D3DXVec3Minimize(&node.boxMin, &node.boxMin, &c);
            D3DXVec3Maximize(&node.boxMax, &node.boxMax, &c);
        }
    }
    node.firstTriangle = first;
    node.triangleCount = count;
    const auto index = static_cast<std::int32_t>(nodes.size());
    nodes.push_back(node);
    if (count <= kLeafTriangles) return index;

    const D3DXVECTOR3 extent = node.boxMax - node.boxMin;
    // The longest side of the box, ties going to x before y before z.
    const int axis = (extent.x >= extent.y && extent.x >= extent.z) ? 0 : (extent.y >= extent.z ? 1 : 2);
    const std::int32_t half = count / 2;
    const auto begin = triangles.begin() + first;
    // Orders around the median by the sum of the three corners on that axis, which orders as the
    // centroid does; no triangle in the left half has a larger key than one in the right.
    std::nth_element(begin, begin + half, begin + count,
                     [axis](const AttributeTriangle& a, const AttributeTriangle& b) {
                         return TriangleKey(a, axis) < TriangleKey(b, axis);
                     });
    const std::int32_t left = BuildNode(first, half);
    const std::int32_t right = BuildNode(first + half, count - half);
    // Fetched by index again because the recursive push_back calls may have moved the vector,
    // which would leave an earlier reference dangling.
    AttributeNode& self = nodes[static_cast<std::size_t>(index)];
    self.left = left;
    self.right = right;
    self.triangleCount = 0;
    return index;
}

// Shortens distance to the nearest triangle hit within it and sets hit; the left child is recursed
// into and the right taken by the loop, and the distance shortened by the left lets the right
// child's box be skipped when it lies farther.
void AttributeMesh::IntersectRay(std::int32_t nodeIndex, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                                 float& distance, bool& hit) const {
    while (nodeIndex >= 0 && static_cast<std::size_t>(nodeIndex) < nodes.size()) {
        const AttributeNode& node = nodes[static_cast<std::size_t>(nodeIndex)];
        float tmin = 0.0f;
        // The ray interval starts as [0, distance], so boxes beyond the best hit so far are passed
        // over.
        float tmax = distance;
        for (int axis = 0; axis < 3; ++axis) {
            const float o = AxisOf(origin, axis);
            const float d = AxisOf(direction, axis);
            const float lo = AxisOf(node.boxMin, axis);
            const float hi = AxisOf(node.boxMax, axis);
            if (std::fabs(d) < kParallel) {
                if (o < lo - kBoxSlack || o > hi + kBoxSlack) return;
                continue;
            }
            float t1 = (lo - o) / d;
            float t2 = (hi - o) / d;
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax + kBoxSlack) return;
        }
        // Also false for NaN, which fails every comparison.
        if (!(tmax >= 0.0f)) return;

        if (node.left >= 0) {
            IntersectRay(node.left, origin, direction, distance, hit);
            nodeIndex = node.right;
            continue;
        }
        // The ray must meet the triangle's plane with a cosine to its normal of at least k: for a
        // model's own triangles 0.5, so with a downward ray faces steeper than 60 degrees are
        // ignored, while file triangles only skip nearly edge-on ones.
        const float k = fromAttributeFile ? 0.00001f : 0.5f;
        const float directionLength = D3DXVec3Length(&direction);
        for (std::int32_t i = node.firstTriangle; i < node.firstTriangle + node.triangleCount; ++i) {
            const AttributeTriangle& t = triangles[static_cast<std::size_t>(i)];
            const D3DXVECTOR3 e1 = t.corners[1] - t.corners[0];
            const D3DXVECTOR3 e2 = t.corners[2] - t.corners[0];
            D3DXVECTOR3 n, p, q;
            D3DXVec3Cross(&n, &e1, &e2);
            const float nLength = D3DXVec3Length(&n);
            if (std::fabs(D3DXVec3Dot(&n, &direction)) < nLength * directionLength * k) continue;
            D3DXVec3Cross(&p, &direction, &e2);
            const float det = D3DXVec3Dot(&e1, &p);
            // Thresholds scale with both lengths, so a direction stretched by the inverse world
            // matrix is judged the same.
            if (std::fabs(det) < nLength * directionLength * 0.0000001f) continue;
            const D3DXVECTOR3 s = origin - t.corners[0];
            const float u = D3DXVec3Dot(&s, &p) / det;
            // Barycentric coordinates with a small tolerance, so a point on an edge shared by two
            // triangles is not missed by both.
            if (u < -0.00001f || u > 1.00001f) continue;
            D3DXVec3Cross(&q, &s, &e1);
            const float v = D3DXVec3Dot(&direction, &q) / det;
            if (v < -0.00001f || u + v > 1.00001f) continue;
            // The ray parameter of the hit; only hits ahead of the origin and not past the current
            // distance count.
            const float along = D3DXVec3Dot(&e2, &q) / det;
            if (std::isfinite(along) && along >= 0.0f && along <= distance + kBoxSlack) {
                distance = std::min(along, distance);
                hit = true;
            }
        }
        return;
    }
}

// Raises height to the highest mesh surface between it and a start point above the placed mesh at
// (x, z), in world coordinates; false when no surface lies there.
bool AttributeMesh::RaiseHeightAt(float x, float z, const D3DXMATRIX& world, float& height) const {
    if (triangles.empty() || !std::isfinite(x) || !std::isfinite(z) || !std::isfinite(height)) return false;
    D3DXVECTOR3 c;
    D3DXVec3TransformCoord(&c, &centre, &world);
    const float dx = x - c.x;
    const float dz = z - c.z;
    const float reach = radius + 0.01f;
    // Quick reject by horizontal distance from the placed centre, with the same 0.01 margin the
    // collision index uses.
    if (dx * dx + dz * dz > reach * reach) return false;
    // Starts 1 above the sphere round the placed mesh; a height already above that cannot be
    // raised.
    const float top = c.y + radius + 1.0f;
    if (height > top) return false;
    D3DXMATRIX inverse;
    if (D3DXMatrixInverse(&inverse, nullptr, &world) == nullptr) return false;
    const D3DXVECTOR3 worldOrigin(x, top, z);
    const D3DXVECTOR3 down(0.0f, -1.0f, 0.0f);
    D3DXVECTOR3 origin, direction;
    D3DXVec3TransformCoord(&origin, &worldOrigin, &inverse);
    // TransformNormal leaves out translation, as a direction needs; the ray parameter is the same
    // in both spaces, so a distance found in model space is a world distance along the downward
    // ray.
    D3DXVec3TransformNormal(&direction, &down, &inverse);
    // Only surfaces between the start and the current height count: top 110 and height 50 give 60,
    // and a hit at 25 raises height to 85.
    float distance = top - height;
    bool hit = false;
    IntersectRay(0, origin, direction, distance, hit);
    if (!hit) return false;
    // A hit inside the slack past the start distance would lower height slightly; max keeps it.
    height = std::max(top - distance, height);
    return true;
}

}  // namespace qor
