// Collision meshes: the ".mdatr" reader and its refusals, the box tree, the downward ray and
// the ground height of the map view over placed objects.

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/app/EditorApp.h"
#include "editor/view/AttributeMesh.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutFloat(std::string& out, float value) {
    std::uint32_t raw = 0;
    std::memcpy(&raw, &value, 4);
    PutU32(out, raw);
}

struct Collision {
    std::uint32_t type;
    std::size_t payload;
};

// A ".mdatr" file; vertices are z up as stored.
std::string AttributeFile(const std::vector<Collision>& collisions, const std::vector<std::vector<float>>& heights) {
    std::string out("AttributeData", 14);
    PutU32(out, static_cast<std::uint32_t>(collisions.size()));
    PutU32(out, static_cast<std::uint32_t>(heights.size()));
    for (const Collision& c : collisions) {
        PutU32(out, c.type);
        out.append(c.payload, '\x7F');
    }
    for (const std::vector<float>& coords : heights) {
        out.append(32, 'n');
        PutU32(out, static_cast<std::uint32_t>(coords.size() / 3));
        for (float f : coords) PutFloat(out, f);
    }
    return out;
}

// A flat square at stored height z (z up), two triangles, side 2 around the origin.
std::vector<float> Deck(float z) {
    return {-1, -1, z, 1, -1, z, 1, 1, z, -1, -1, z, 1, 1, z, -1, 1, z};
}

const std::vector<Collision> kEveryCollisionType = {{0, 68}, {1, 72}, {2, 64}, {3, 68}, {4, 72}, {5, 72}};

TEST(AttributeFile, RefusesDamagedFilesWhole) {
    const std::string good = AttributeFile(kEveryCollisionType, {Deck(3.0f), Deck(5.0f)});
    std::string noZero = good;
    noZero[13] = ' ';
    std::string otherFirst = good;
    otherFirst[0] = 'a';
    std::string hugeCollisions = good;
    hugeCollisions[17] = '\x7F';
    std::string hugeHeights = good;
    hugeHeights[21] = '\x7F';
    std::vector<float> nan = Deck(1.0f);
    nan[4] = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> infinite = Deck(1.0f);
    infinite[8] = std::numeric_limits<float>::infinity();

    struct Case {
        const char* name;
        std::string bytes;
        int result;
        std::size_t triangles;
    };
    const Case cases[] = {
        {"every collision type skipped", good, AttributeMesh::kLoaded, 4},
        {"header without its zero byte", noZero, AttributeMesh::kRejected, 0},
        {"different first byte", otherFirst, AttributeMesh::kRejected, 0},
        {"collision type 6", AttributeFile({{0, 68}, {6, 72}}, {Deck(1.0f)}), AttributeMesh::kRejected, 0},
        {"4 vertices", AttributeFile({}, {Deck(1.0f), {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}}),
         AttributeMesh::kRejected, 0},
        {"no height records", AttributeFile(kEveryCollisionType, {}), AttributeMesh::kLoaded, 0},
        {"collision count above its limit", hugeCollisions, AttributeMesh::kRejected, 0},
        {"height count above its limit", hugeHeights, AttributeMesh::kRejected, 0},
        {"a NaN coordinate", AttributeFile({}, {Deck(1.0f), nan}), AttributeMesh::kRejected, 0},
        {"an infinite coordinate", AttributeFile({}, {infinite}), AttributeMesh::kRejected, 0},
        {"shorter than the header", std::string("AttributeData", 14), AttributeMesh::kRejected, 0},
        {"a trailing byte", good + "x", AttributeMesh::kLoaded, 4},
    };
    AttributeMesh mesh;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(mesh.LoadBytes(good), AttributeMesh::kLoaded);  // a refusal empties a loaded mesh
        EXPECT_EQ(mesh.LoadBytes(c.bytes), c.result);
        EXPECT_EQ(mesh.triangles.size(), c.triangles);
        EXPECT_EQ(mesh.fromAttributeFile, c.result == AttributeMesh::kLoaded);
    }
    // z up in the file: stored (x, y, z) is held as (x, z, -y).
    ASSERT_EQ(mesh.LoadBytes(AttributeFile({}, {{1, 2, 3, 4, 2, 3, 1, 5, 3}})), AttributeMesh::kLoaded);
    ASSERT_EQ(mesh.triangles.size(), 1u);
    EXPECT_EQ(mesh.triangles[0].corners[2], D3DXVECTOR3(1, 3, -5));

    // Every truncation is refused; garbage never reads past the end.
    for (std::size_t size = 0; size < good.size(); ++size) {
        EXPECT_EQ(mesh.LoadBytes(good.substr(0, size)), AttributeMesh::kRejected) << size;
        EXPECT_TRUE(mesh.Empty());
    }
    std::mt19937 random(22);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = good;
        for (int i = 0; i < 4; ++i) {
            damaged[14 + random() % (damaged.size() - 14)] = static_cast<char>(random());
        }
        damaged.resize(damaged.size() - random() % 40);
        const int result = mesh.LoadBytes(damaged);
        EXPECT_TRUE(result == AttributeMesh::kRejected || result == AttributeMesh::kLoaded);
        EXPECT_LE(mesh.triangles.size(), 4u);
    }
}

TEST(AttributeFile, OpeningGivesNoFileRefusedOrLoaded) {
    test::TempFolder folder;
    ASSERT_TRUE(test::WriteFileBytes(folder / L"good.mdatr", AttributeFile({}, {Deck(2.0f)})));
    ASSERT_TRUE(test::WriteFileBytes(folder / L"short.mdatr", "AttributeData"));
    AttributeMesh mesh;
    EXPECT_EQ(mesh.LoadFile(folder / L"missing.mdatr"), AttributeMesh::kNotOpened);
    EXPECT_EQ(mesh.LoadFile(folder.Path()), AttributeMesh::kNotOpened);
    EXPECT_EQ(mesh.LoadFile(folder / L"short.mdatr"), AttributeMesh::kRejected);
    EXPECT_EQ(mesh.LoadFile(folder / L"good.mdatr"), AttributeMesh::kLoaded);
    EXPECT_EQ(mesh.triangles.size(), 2u);
}

std::vector<AttributeTriangle> Strip(int count) {
    std::vector<AttributeTriangle> out;
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(count - i) * 3.0f;  // reversed, so the split must order them
        out.push_back({{D3DXVECTOR3(x, 0, 0), D3DXVECTOR3(x + 1, 0, 0), D3DXVECTOR3(x, 0, 1)}});
    }
    return out;
}

TEST(AttributeMesh, TreeSplitsAtTheMedianAboveEightTriangles) {
    AttributeMesh mesh;
    mesh.Build(Strip(8), false);
    ASSERT_EQ(mesh.nodes.size(), 1u);
    EXPECT_EQ(mesh.nodes[0].triangleCount, 8);
    EXPECT_EQ(mesh.nodes[0].left, -1);

    mesh.Build(Strip(9), false);
    ASSERT_EQ(mesh.nodes.size(), 3u);
    const AttributeNode& root = mesh.nodes[0];
    EXPECT_EQ(root.triangleCount, 0);
    ASSERT_EQ(root.left, 1);
    ASSERT_EQ(root.right, 2);
    EXPECT_EQ(mesh.nodes[1].triangleCount, 4);
    EXPECT_EQ(mesh.nodes[2].triangleCount, 5);
    EXPECT_LE(mesh.nodes[1].boxMax.x, mesh.nodes[2].boxMin.x);  // split along x, the longest side
    EXPECT_FLOAT_EQ(mesh.centre.x, (3.0f + 28.0f) / 2.0f);

    // A degenerate triangle is dropped; a mesh of nothing usable is empty.
    std::vector<AttributeTriangle> withDegenerate = Strip(2);
    withDegenerate.push_back({{D3DXVECTOR3(0, 5, 0), D3DXVECTOR3(0, 5, 0), D3DXVECTOR3(1, 5, 1)}});
    mesh.Build(withDegenerate, true);
    EXPECT_EQ(mesh.triangles.size(), 2u);
    mesh.Build({{{D3DXVECTOR3(0, 5, 0), D3DXVECTOR3(0, 5, 0), D3DXVECTOR3(1, 5, 1)}}}, true);
    EXPECT_TRUE(mesh.Empty());
    EXPECT_TRUE(mesh.nodes.empty());
    EXPECT_EQ(mesh.radius, 0.0f);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    float height = -100.0f;
    EXPECT_FALSE(mesh.RaiseHeightAt(0.5f, 0.5f, identity, height));
    EXPECT_EQ(height, -100.0f);
}

// A square face through the origin tilted `degrees` from the horizontal (0 = flat, 90 = wall),
// rising along x, 10 units a side.
std::vector<AttributeTriangle> Slope(float degrees) {
    const float r = degrees * D3DX_PI / 180.0f;
    const D3DXVECTOR3 a(-5 * std::cos(r), -5 * std::sin(r), -5), b(5 * std::cos(r), 5 * std::sin(r), -5);
    const D3DXVECTOR3 c(5 * std::cos(r), 5 * std::sin(r), 5), d(-5 * std::cos(r), -5 * std::sin(r), 5);
    return {{{a, b, c}}, {{a, c, d}}};
}

TEST(AttributeMesh, DownwardRayMeetsSlopesByWhereTheMeshCameFrom) {
    struct Case {
        float degrees;
        bool fromFile;
        bool hit;
    };
    const Case cases[] = {
        {0, false, true},   {50, false, true}, {70, false, false}, {90, false, false},
        {0, true, true},    {80, true, true},  {90, true, false},
    };
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + (c.fromFile ? " from a file" : " from the model"));
        AttributeMesh mesh;
        mesh.Build(Slope(c.degrees), c.fromFile);
        float height = -1000.0f;
        EXPECT_EQ(mesh.RaiseHeightAt(0.5f, 1.0f, identity, height), c.hit);
        if (c.hit) {
            EXPECT_NEAR(height, 0.5f * std::tan(c.degrees * D3DX_PI / 180.0f), 0.01f);
        } else {
            EXPECT_EQ(height, -1000.0f);
        }
    }
}

TEST(AttributeMesh, HeightQueryBoundsAndPlacement) {
    AttributeMesh mesh;
    mesh.Build(Slope(0), true);  // flat square at y 0, radius sqrt(50)
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const float radius = mesh.radius;
    // 0.005 outside the circle is still tested (and misses the square's corner-less edge here,
    // so only the bound is checked: the far query is rejected before the ray).
    float height = -5.0f;
    EXPECT_TRUE(mesh.RaiseHeightAt(4.99f, 4.99f, identity, height));
    EXPECT_FLOAT_EQ(height, 0.0f);
    height = -5.0f;
    EXPECT_FALSE(mesh.RaiseHeightAt(radius + 0.005f, 0.0f, identity, height));  // outside the square itself
    EXPECT_FALSE(mesh.RaiseHeightAt(radius + 0.02f, 0.0f, identity, height));
    // Above the mesh's top: false and unchanged; at the surface or a little above: not lowered.
    height = radius + 1.5f;
    EXPECT_FALSE(mesh.RaiseHeightAt(0.0f, 0.0f, identity, height));
    EXPECT_EQ(height, radius + 1.5f);
    height = 0.0005f;
    EXPECT_TRUE(mesh.RaiseHeightAt(0.0f, 0.0f, identity, height));
    EXPECT_FLOAT_EQ(height, 0.0005f);
    height = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(mesh.RaiseHeightAt(0.0f, 0.0f, identity, height));

    // Placed: raised by 100 and turned by a heading of 90 (the slope then rises along z).
    AttributeMesh slope;
    slope.Build(Slope(45), true);
    const D3DXMATRIX placed = PlacementMatrix(D3DXVECTOR3(1000, 100, 2000), 0.0f, 0.0f, 90.0f);
    D3DXVECTOR3 probe;
    const D3DXVECTOR3 local(2.0f, 0.0f, 0.0f);
    D3DXVec3TransformCoord(&probe, &local, &placed);
    height = 0.0f;
    EXPECT_TRUE(slope.RaiseHeightAt(probe.x, probe.z, placed, height));
    EXPECT_NEAR(height, 102.0f, 0.01f);
}

// ---- the ground height of the map view ----

AssetEntry Entry(std::uint32_t id, const std::wstring& modelPath) {
    AssetEntry entry;
    entry.id = id;
    entry.name = L"object " + std::to_wstring(id);
    entry.modelPath = modelPath;
    entry.modelPresent = true;
    return entry;
}

MapObject Placed(std::uint32_t id, float x, float y, float heading) {
    MapObject object;
    object.propertyId = id;
    object.worldX = x;
    object.worldY = y;
    object.worldHeight = 50.0f;
    object.heading = heading;
    return object;
}

TEST(GroundHeight, RisesToTheDeckOfAPlacedBridge) {
    test::TempFolder folder;
    // A bridge: a box model whose attribute file is a deck 400 x 100 at height 300 (z up).
    ASSERT_TRUE(test::WriteGr2(folder / L"bridge.gr2", test::MakeBoxModel()));
    const std::vector<float> deck = {-200, -50, 300, 200, -50, 300, 200, 50, 300,
                                     -200, -50, 300, 200, 50, 300, -200, 50, 300};
    ASSERT_TRUE(test::WriteFileBytes(folder / L"bridge.mdatr", AttributeFile({{1, 72}}, {deck})));
    // A box without an attribute file stands on its own top; a damaged one falls back to it too.
    ASSERT_TRUE(test::WriteGr2(folder / L"box.gr2", test::MakeBoxModel()));
    ASSERT_TRUE(test::WriteGr2(folder / L"broken.gr2", test::MakeBoxModel()));
    ASSERT_TRUE(test::WriteFileBytes(folder / L"broken.mdatr", AttributeFile({{6, 72}}, {deck})));

    auto app = std::make_unique<EditorApp>();
    app->JobPath = L"C:\\unused.job";
    app->MainWindow = CreateWindowExW(0, L"STATIC", L"ground test", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(app->CreateDevice());
    app->Catalogue.entries = {Entry(1, folder / L"bridge.gr2"), Entry(2, folder / L"box.gr2"),
                              Entry(3, folder / L"broken.gr2")};
    app->Catalogue.SortAndIndex();
    app->Catalogue.loaded = true;
    app->Document.placedObjects = {Placed(1, 1000, 1000, 90.0f), Placed(2, 5000, 5000, 0.0f),
                                   Placed(3, 8000, 8000, 0.0f)};
    app->Document.objectsRevision = NewObjectsRevision();
    app->LoadSceneObjects(true);
    ASSERT_EQ(app->SceneModels.models.size(), 3u);
    EXPECT_TRUE(app->SceneModels.models.at(1)->attributeMesh.fromAttributeFile);
    EXPECT_FALSE(app->SceneModels.models.at(2)->attributeMesh.fromAttributeFile);
    EXPECT_FALSE(app->SceneModels.models.at(3)->attributeMesh.fromAttributeFile);
    const float boxTop = app->SceneModels.models.at(2)->attributeMesh.nodes[0].boxMax.y;

    // Turned by 90 degrees, the deck runs along z.
    EXPECT_NEAR(app->GroundHeightAt(1000, 1150), 350.0f, 0.01f);
    EXPECT_NEAR(app->GroundHeightAt(1020, 850), 350.0f, 0.01f);
    EXPECT_EQ(app->GroundHeightAt(1150, 1000), 0.0f);  // beside the turned deck: the terrain
    EXPECT_NEAR(app->GroundHeightAt(5000, 5000), 50.0f + boxTop, 0.01f);
    EXPECT_NEAR(app->GroundHeightAt(8000, 8000), 50.0f + boxTop, 0.01f);
    EXPECT_EQ(app->GroundHeightAt(3000, 3000), 0.0f);

    // Moving the bridge moves its deck; removing it leaves the terrain, undoing brings it back.
    app->Document.placedObjects[0].worldX = app->Document.placedObjects[0].worldY = 3000.0f;
    app->Document.objectsRevision = NewObjectsRevision();
    EXPECT_NEAR(app->GroundHeightAt(3000, 3150), 350.0f, 0.01f);
    EXPECT_EQ(app->GroundHeightAt(1000, 1150), 0.0f);
    const UndoStep removal = app->Document.RemoveObjects({0});
    EXPECT_EQ(app->GroundHeightAt(3000, 3150), 0.0f);
    app->Document.ApplyUndoStep(removal, false);
    EXPECT_NEAR(app->GroundHeightAt(3000, 3150), 350.0f, 0.01f);

    app->ReleaseDeviceResources();
    DestroyWindow(app->MainWindow);
    app->MainWindow = nullptr;
}

}  // namespace
}  // namespace qor
