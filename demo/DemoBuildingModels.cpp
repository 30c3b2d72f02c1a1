// The GR2 models of the demo root (a house, a tower, a rock) and their textures. Model
// space is z up in world units (centimetres), the origin on the ground at the model's foot.

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "demo/DemoImages.h"
#include "demo/DemoRootParts.h"
#include "runtimes/modelwriter/Gr2FileWriter.h"

namespace qor {

namespace {

constexpr float kPi = 3.14159265f;

struct Point {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Corner {
    Point at;
    float u = 0.0f;
    float v = 0.0f;
};

Point Minus(Point a, Point b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Point Cross(Point a, Point b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Point Normalised(Point p) {
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return length > 0.0f ? Point{p.x / length, p.y / length, p.z / length} : Point{0.0f, 0.0f, 1.0f};
}

// The triangles of one mesh gathered per material, so that each material becomes one group.
// Every vertex is bound fully to the skeleton's one bone, which the rest pose leaves in place.
class MeshBuilder {
public:
    explicit MeshBuilder(std::size_t materialCount) : triangles_(materialCount) {}

    // A flat polygon whose corners run counter-clockwise seen from outside, as a fan.
    void Face(int material, std::initializer_list<Corner> corners) {
        const std::vector<Corner> c(corners);
        const Point normal = Normalised(Cross(Minus(c[1].at, c[0].at), Minus(c[2].at, c[0].at)));
        for (std::size_t i = 1; i + 1 < c.size(); ++i) {
            for (const Corner& corner : {c[0], c[i], c[i + 1]}) {
                Gr2FileContent::Vertex vertex;
                vertex.position[0] = corner.at.x, vertex.position[1] = corner.at.y, vertex.position[2] = corner.at.z;
                vertex.normal[0] = normal.x, vertex.normal[1] = normal.y, vertex.normal[2] = normal.z;
                vertex.uv[0] = corner.u, vertex.uv[1] = corner.v;
                vertex.weights[0] = 1.0f;
                triangles_[static_cast<std::size_t>(material)].push_back(vertex);
            }
        }
    }

    // Upright walls along a loop of ground points that runs counter-clockwise seen from above;
    // the texture repeats every `tile` units along the wall and spans the wall's height.
    void Walls(int material, const std::vector<Point>& loop, float bottom, float top, float tile) {
        float run = 0.0f;
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const Point p = loop[i];
            const Point q = loop[(i + 1) % loop.size()];
            const float next = run + std::hypot(q.x - p.x, q.y - p.y) / tile;
            Face(material, {{{p.x, p.y, bottom}, run, 1.0f},
                            {{q.x, q.y, bottom}, next, 1.0f},
                            {{q.x, q.y, top}, next, 0.0f},
                            {{p.x, p.y, top}, run, 0.0f}});
            run = next;
        }
    }

    // A pointed roof over a loop of points at `eaves` height, up to the apex above the origin.
    void Spire(int material, const std::vector<Point>& loop, float eaves, float apex) {
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const Point p = loop[i];
            const Point q = loop[(i + 1) % loop.size()];
            Face(material,
                 {{{p.x, p.y, eaves}, 0.0f, 1.0f}, {{q.x, q.y, eaves}, 1.0f, 1.0f}, {{0, 0, apex}, 0.5f, 0.0f}});
        }
    }

    Gr2FileContent::Mesh Finish(const char* name) const {
        Gr2FileContent::Mesh mesh;
        mesh.name = name;
        for (std::size_t material = 0; material < triangles_.size(); ++material) {
            const std::vector<Gr2FileContent::Vertex>& list = triangles_[material];
            if (list.empty()) continue;
            mesh.groups.push_back({static_cast<std::int32_t>(material),
                                   static_cast<std::int32_t>(mesh.indices.size() / 3),
                                   static_cast<std::int32_t>(list.size() / 3)});
            for (const Gr2FileContent::Vertex& vertex : list) {
                mesh.indices.push_back(static_cast<std::uint32_t>(mesh.vertices.size()));
                mesh.vertices.push_back(vertex);
            }
            mesh.materialBindings.push_back(static_cast<std::int32_t>(material));
        }
        // Groups address the bindings, which list the used materials in order.
        for (std::size_t g = 0; g < mesh.groups.size(); ++g) mesh.groups[g].material = static_cast<std::int32_t>(g);
        mesh.boneBindings = {"Root"};
        return mesh;
    }

private:
    std::vector<std::vector<Gr2FileContent::Vertex>> triangles_;
};

std::string ModelFile(const char* name, const std::vector<const char*>& textures, const MeshBuilder& builder) {
    return OneBoneModelFile(name, textures, builder.Finish(name));
}

std::vector<Point> Rectangle(float halfX, float halfY) {
    return {{-halfX, -halfY, 0}, {halfX, -halfY, 0}, {halfX, halfY, 0}, {-halfX, halfY, 0}};
}

std::vector<Point> Ring(int corners, float radius, float turn) {
    std::vector<Point> ring;
    for (int i = 0; i < corners; ++i) {
        const float angle = turn + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(corners);
        ring.push_back({radius * std::cos(angle), radius * std::sin(angle), 0.0f});
    }
    return ring;
}

// 8 x 6 m, walls 3.5 m, a gable roof along x with a stone chimney.
std::string HouseModel() {
    enum { kWall, kRoof, kStone };
    MeshBuilder mesh(3);
    mesh.Walls(kWall, Rectangle(400, 300), 0, 350, 350);
    for (float side : {-1.0f, 1.0f}) {
        const float x = 400 * side;
        mesh.Face(kWall, {{{x, -300 * side, 350}, 0, 1}, {{x, 300 * side, 350}, 1.7f, 1}, {{x, 0, 650}, 0.85f, 0.15f}});
        mesh.Face(kRoof, {{{-460 * side, -360 * side, 330}, 0, 1.6f},
                          {{460 * side, -360 * side, 330}, 3, 1.6f},
                          {{460 * side, 0, 650}, 3, 0},
                          {{-460 * side, 0, 650}, 0, 0}});
    }
    std::vector<Point> chimney = Rectangle(35, 35);
    for (Point& p : chimney) p.x += 230, p.y += 130;
    mesh.Walls(kStone, chimney, 450, 760, 140);
    mesh.Face(
        kStone,
        {{{195, 95, 760}, 0, 0}, {{265, 95, 760}, 0.5f, 0}, {{265, 165, 760}, 0.5f, 0.5f}, {{195, 165, 760}, 0, 0.5f}});
    return ModelFile("demo_house", {"demo_wall.dds", "demo_roof.dds", "demo_stone.dds"}, mesh);
}

// An octagonal stone tower 11 m high under a pointed roof.
std::string TowerModel() {
    enum { kStone, kRoof };
    MeshBuilder mesh(2);
    mesh.Walls(kStone, Ring(8, 220, kPi / 8), 0, 1100, 300);
    const std::vector<Point> eaves = Ring(8, 280, kPi / 8);
    mesh.Spire(kRoof, eaves, 1060, 1550);
    return ModelFile("demo_tower", {"demo_stone.dds", "demo_roof.dds"}, mesh);
}

// A weathered boulder: a coarse ellipsoid with a fixed set of dents, sunk a little.
std::string RockModel() {
    constexpr int kRings = 5;
    constexpr int kSegments = 8;
    auto point = [](int ring, int segment) {
        const float polar = kPi * static_cast<float>(ring) / kRings;
        const float azimuth = 2.0f * kPi * static_cast<float>(segment % kSegments) / kSegments;
        const float dent = (ring == 0 || ring == kRings)
                               ? 1.0f
                               : 0.8f + 0.4f * (PixelHash(ring, segment % kSegments, 7) % 100) / 100.0f;
        return Point{170 * dent * std::sin(polar) * std::cos(azimuth), 120 * dent * std::sin(polar) * std::sin(azimuth),
                     100 * dent * std::cos(polar) + 50};
    };
    MeshBuilder mesh(1);
    for (int ring = 0; ring < kRings; ++ring) {
        for (int segment = 0; segment < kSegments; ++segment) {
            const float u0 = 2.0f * segment / kSegments;
            const float u1 = 2.0f * (segment + 1) / kSegments;
            const float v0 = static_cast<float>(ring) / kRings;
            const float v1 = static_cast<float>(ring + 1) / kRings;
            // From the top down, around counter-clockwise seen from above: outward faces.
            const Corner a{point(ring, segment), u0, v0};
            const Corner b{point(ring + 1, segment), u0, v1};
            const Corner c{point(ring + 1, segment + 1), u1, v1};
            const Corner d{point(ring, segment + 1), u1, v0};
            if (ring == 0) {
                mesh.Face(0, {a, b, c});
            } else if (ring == kRings - 1) {
                mesh.Face(0, {a, b, d});
            } else {
                mesh.Face(0, {a, b, c, d});
            }
        }
    }
    return ModelFile("demo_rock", {"demo_stone.dds"}, mesh);
}

constexpr int kModelTextureSide = 64;

// Light plaster between dark timber: posts at the tile's sides, beams at top and bottom.
Rgba WallPixel(float u, float v, int, int) {
    const bool timber = u < 0.08f || u > 0.92f || v < 0.06f || v > 0.94f || std::fabs(v - 0.5f) < 0.04f;
    const float grain = TiledNoise(u, v, 4, 4, 21);
    return timber ? Blend(Rgba{60, 42, 28}, Rgba{92, 66, 42}, grain)
                  : Blend(Rgba{206, 192, 164}, Rgba{232, 222, 200}, grain);
}

// Rows of red clay tiles, each row darker towards its lower edge.
Rgba RoofPixel(float u, float v, int, int) {
    const float row = v * 8.0f - std::floor(v * 8.0f);
    const float stagger = (static_cast<int>(v * 8.0f) % 2) * 0.5f;
    const float column = u * 6.0f + stagger - std::floor(u * 6.0f + stagger);
    const Rgba tile = Blend(Rgba{132, 52, 36}, Rgba{184, 84, 54}, TiledNoise(u, v, 6, 3, 22));
    const float edge = std::fmin(column, 1.0f - column) < 0.05f ? 0.5f : row * 0.45f;
    return Blend(tile, Rgba{70, 28, 20}, edge);
}

// Irregular grey blocks in light mortar.
Rgba StonePixel(float u, float v, int, int) {
    const int course = static_cast<int>(v * 4.0f);
    const float y = v * 4.0f - course;
    const float x = u * 3.0f + (course % 2) * 0.5f;
    const float inBlock = x - std::floor(x);
    const bool mortar = y < 0.07f || inBlock < 0.04f;
    const float shade =
        TiledNoise(u, v, 8, 3, 23) * 0.6f + (PixelHash(static_cast<int>(std::floor(x)), course, 24) % 100) / 250.0f;
    return mortar ? Rgba{180, 176, 166} : Blend(Rgba{92, 90, 86}, Rgba{150, 146, 138}, shade);
}

}  // namespace

std::string OneBoneModelFile(const char* name, const std::vector<const char*>& textures,
                             const Gr2FileContent::Mesh& mesh) {
    Gr2FileContent content;
    for (std::size_t i = 0; i < textures.size(); ++i) {
        content.textures.push_back(textures[i]);
        Gr2FileContent::Material material;
        material.name = textures[i];
        material.texture = static_cast<std::int32_t>(i);
        material.maps.push_back({2, static_cast<std::int32_t>(i)});
        content.materials.push_back(material);
    }
    Gr2FileContent::Skeleton skeleton;
    skeleton.name = name;
    skeleton.bones.resize(1);
    skeleton.bones[0].name = "Root";
    SetRestInverseWorld(skeleton);
    content.skeletons.push_back(skeleton);
    content.meshes.push_back(mesh);
    content.models.push_back({name, 0});
    return EncodeGr2File(content);
}

bool WriteDemoBuildings(DemoRootWriter& writer) {
    const int side = kModelTextureSide;
    writer.Write("object/demo/demo_wall.dds", EncodeDds(side, side, WallPixel));
    writer.Write("object/demo/demo_roof.dds", EncodeDds(side, side, RoofPixel));
    writer.Write("object/demo/demo_stone.dds", EncodeDds(side, side, StonePixel));
    writer.Write(kDemoHouseModel, HouseModel());
    writer.Write(kDemoTowerModel, TowerModel());
    return writer.Write(kDemoRockModel, RockModel());
}

}  // namespace qor
