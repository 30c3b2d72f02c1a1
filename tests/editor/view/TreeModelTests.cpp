// Trees: the property keys, strips in one winding, loading with size, seed and textures beside
// the tree, leaf cards that face the camera of a turned placement, and the frustum test.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "editor/view/PngSaving.h"
#include "editor/view/TreeModel.h"
#include "runtimes/modelwriter/SptFileWriter.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/editor/view/OffscreenTarget.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestDevice.h"
#include "tests/support/TestShare.h"

namespace qor {
namespace {

TEST(TreeParameters, KeysOfThePropertyFile) {
    struct Case {
        const char* text;
        float size;
        float variance;
        unsigned int seed;
    };
    const Case cases[] = {
        {"", -1.0f, 0.0f, 1},
        {"TreeSize 12.5\ntreevariance\t2\nTREESEED 77\n", 12.5f, 2.0f, 77},
        {"treesize 3\ntreesize 4\n", 4.0f, 0.0f, 1},          // a later line wins
        {"treesize abc\ntreeseed -5\n", -1.0f, 0.0f, 1},      // unreadable numbers leave the values
        {"propertyname oak\r\ntreeseed 9\r\n", -1.0f, 0.0f, 9},
        {"  treesize 0\nxtreesize 8\n", 0.0f, 0.0f, 1},
        {"treeseed 4294967296\n", -1.0f, 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TreeParameters parameters;
        ParseTreeParameters(c.text, parameters);
        EXPECT_EQ(parameters.size, c.size);
        EXPECT_EQ(parameters.variance, c.variance);
        EXPECT_EQ(parameters.seed, c.seed);
    }
}

TEST(TreeStrips, OddTrianglesSwapSoAllKeepOneWinding) {
    // A flat strip of five vertices in the x-y plane (z up): three triangles.
    const float coords[] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 2, 0, 0};
    const unsigned short strip[] = {0, 1, 2, 3, 4};
    const unsigned short* strips[] = {strip};
    const int lengths[] = {5};
    CSpeedTreeRT::SGeometry::SStrips set;
    set.StripCount = 1;
    set.StripLengths = lengths;
    set.StripIndices = strips;
    set.VertexCount = 5;
    set.Coords = coords;
    std::vector<TreeVertex> vertices;
    AppendStripTriangles(set, vertices);
    ASSERT_EQ(vertices.size(), 9u);
    float firstFacing = 0.0f;
    for (std::size_t t = 0; t < 3; ++t) {
        const TreeVertex* v = &vertices[3 * t];
        const D3DXVECTOR3 a(v[0].x, v[0].y, v[0].z), b(v[1].x, v[1].y, v[1].z), c(v[2].x, v[2].y, v[2].z);
        const D3DXVECTOR3 e1 = b - a, e2 = c - a;
        D3DXVECTOR3 n;
        D3DXVec3Cross(&n, &e1, &e2);
        if (t == 0) firstFacing = n.y;
        EXPECT_NE(n.y, 0.0f);
        EXPECT_EQ(n.y > 0.0f, firstFacing > 0.0f) << t;  // every face the same way
        EXPECT_EQ(v[0].ny, 1.0f);   // no normals: up
    }
    EXPECT_EQ(vertices[3].x, 1.0f);  // the second triangle starts with vertex 2 (1, 0, 0)
    EXPECT_EQ(vertices[4].z, -1.0f);  // then vertex 1 (0, 1, 0) as (0, 0, -1)

    set.Coords = nullptr;  // nothing without positions
    vertices.clear();
    AppendStripTriangles(set, vertices);
    EXPECT_TRUE(vertices.empty());
}

// A tree 200 high: a trunk strip and one broad leaf, textures named .tga.
SptFileContent MakeTree() {
    SptFileContent tree;
    tree.size = 200.0f;
    const float box[6] = {-60, -60, 0, 60, 60, 200};
    std::memcpy(tree.box, box, sizeof box);
    tree.branchTexture = "textures/bark.tga";
    tree.compositeTexture = "leaves.tga";
    SptFileContent::Vertex v;
    for (int i = 0; i < 4; ++i) {
        v.position[0] = (i % 2 == 0) ? -10.0f : 10.0f;
        v.position[2] = (i < 2) ? 0.0f : 120.0f;
        tree.branches.vertices.push_back(v);
    }
    tree.branches.strips = {{0, 1, 2, 3}};
    SptFileContent::Leaf leaf;
    leaf.centre[2] = 150.0f;
    leaf.width = 100.0f;
    leaf.height = 80.0f;
    tree.leaves = {leaf};
    return tree;
}

class TreeDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(device.Get(), nullptr);
        ASSERT_TRUE(test::WriteFileBytes(folder / L"oak.spt", EncodeSptFile(MakeTree())));
        ASSERT_TRUE(test::WriteFileBytes(folder / L"oak.prb", "treeseed 3\n"));
        // The .dds beside the tree stands in for the .tga names (the content is a BMP).
        ASSERT_TRUE(test::WriteCheckerBmp(folder / L"bark.dds", 8, 4, 0x806040, 0x604020));
        ASSERT_TRUE(test::WriteCheckerBmp(folder / L"leaves.dds", 8, 2, 0x30A040, 0x208030));
    }
    test::TestDevice device;
    test::TempFolder folder;
};

TEST_F(TreeDrawing, LoadsSizesAndFindsTexturesBesideTheTree) {
    std::unique_ptr<TreeModel> tree = MakeTreeModel();
    EXPECT_EQ(tree->radius, 1.0f);
    ASSERT_TRUE(tree->Load(device.Get(), folder / L"oak.spt", folder / L"oak.prb"));
    EXPECT_NE(tree->tree, nullptr);
    EXPECT_NE(tree->branchTexture, nullptr);
    EXPECT_NE(tree->leafTexture, nullptr);
    EXPECT_EQ(tree->branchVertices.size(), 6u);
    EXPECT_TRUE(tree->frondVertices.empty());
    EXPECT_NEAR(tree->centre.y, 100.0f, 0.5f);
    EXPECT_GT(tree->radius, 100.0f);

    // treesize rescales; a tiny tree keeps radius 1.
    ASSERT_TRUE(test::WriteFileBytes(folder / L"tiny.prb", "treesize 0.5\n"));
    std::unique_ptr<TreeModel> tiny = MakeTreeModel();
    ASSERT_TRUE(tiny->Load(device.Get(), folder / L"oak.spt", folder / L"tiny.prb"));
    EXPECT_EQ(tiny->radius, 1.0f);
    EXPECT_LT(tiny->centre.y, 1.0f);

    // Failures: no file, an empty file, garbage.
    ASSERT_TRUE(test::WriteFileBytes(folder / L"empty.spt", ""));
    ASSERT_TRUE(test::WriteFileBytes(folder / L"junk.spt", "not a tree at all"));
    for (const wchar_t* name : {L"missing.spt", L"empty.spt", L"junk.spt"}) {
        std::unique_ptr<TreeModel> failed = MakeTreeModel();
        EXPECT_FALSE(failed->Load(device.Get(), folder / name, folder / L"oak.prb"));
        EXPECT_EQ(failed->tree, nullptr);
    }
}

TEST_F(TreeDrawing, TextureNamesPreferTheDdsBesideTheTree) {
    ASSERT_TRUE(test::WriteCheckerBmp(folder / L"elsewhere\\moss.bmp", 8, 4, 0x00FF00, 0x00FF00));
    const std::wstring tree = folder / L"oak.spt";
    const std::wstring elsewhereWide = folder / L"elsewhere/moss.bmp";
    const std::string elsewhere(elsewhereWide.begin(), elsewhereWide.end());
    struct Case {
        std::string name;
        bool loads;
    };
    const Case cases[] = {
        {"textures/bark.tga", true},      // bark.dds beside the tree
        {"C:/nowhere/leaves.TGA", true},  // leaves.dds beside the tree, whatever the folder
        {elsewhere, true},                // nothing beside: the name as written
        {"missing.tga", false},
        {"", false},
        {"\\\\server\\share\\moss.bmp", false},  // never a network share
        {"//./COM1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IDirect3DTexture9* texture = LoadTreeTexture(device.Get(), tree, c.name.c_str());
        EXPECT_EQ(texture != nullptr, c.loads);
        if (texture != nullptr) texture->Release();
    }
    EXPECT_EQ(LoadTreeTexture(device.Get(), tree, nullptr), nullptr);
}

using TreeDrawingOnAShare = TreeDrawing;

// A tree on the share loads with its textures as under the drive letter; a texture named by a
// network form of a file on the share is never loaded.
TEST_F(TreeDrawingOnAShare, TreesLoadAsUnderTheDriveLetterAndNamesOfTheShareAreMissing) {
    std::optional<test::TestShare> share = test::TestShare::Open();
    if (!share) GTEST_SKIP() << "no test share";
    for (const wchar_t* file : {L"oak.spt", L"oak.prb", L"bark.dds", L"leaves.dds"}) {
        ASSERT_TRUE(CopyFileW((folder / file).c_str(), (share->Local() + L"\\" + file).c_str(), FALSE));
    }
    ASSERT_TRUE(test::WriteCheckerBmp(share->Local() + L"\\moss.bmp", 8, 4, 0x00FF00, 0x00FF00));
    for (const std::wstring& where : {share->Local(), share->Network()}) {
        SCOPED_TRACE(std::string(where.begin(), where.end()));
        std::unique_ptr<TreeModel> tree = MakeTreeModel();
        ASSERT_TRUE(tree->Load(device.Get(), where + L"\\oak.spt", where + L"\\oak.prb"));
        EXPECT_NE(tree->branchTexture, nullptr);
        EXPECT_NE(tree->leafTexture, nullptr);
    }
    for (const std::string& form : test::NetworkForms(*share, "moss.bmp")) {
        EXPECT_EQ(LoadTreeTexture(device.Get(), folder / L"oak.spt", form.c_str()), nullptr) << form;
    }
}

TEST_F(TreeDrawing, LeafCardsFaceTheCameraOfATurnedPlacement) {
    std::unique_ptr<TreeModel> tree = MakeTreeModel();
    ASSERT_TRUE(tree->Load(device.Get(), folder / L"oak.spt", folder / L"oak.prb"));
    test::Offscreen offscreen(device.Get());
    ASSERT_TRUE(offscreen.Ok());

    // Seen from the side the preview uses, once unturned and once turned by heading 90.
    int covered[2] = {0, 0};
    for (int turned = 0; turned < 2; ++turned) {
        ASSERT_TRUE(offscreen.Render([&] {
            tree->DrawPreview(device.Get(), test::WholeViewport(), 0.0f, 0.2f, 1.0f);
            if (turned == 1) {
                device.Get()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, test::kPreviewClear, 1.0f, 0);
                tree->Draw(device.Get(), D3DXVECTOR3(0, 0, 0), 0.0f, 0.0f, 90.0f, 0, false);
            }
        }));
        covered[turned] = test::kSide * test::kSide - offscreen.Count(test::kPreviewClear);
        if (turned == 1) {
            ASSERT_TRUE(SaveSurfaceAsPng(offscreen.Copy(), nullptr, folder / L"turned.png"));
            test::ExpectMatchesGolden(folder / L"turned.png", "tree_preview_heading_90");
        }
    }
    // The trunk turns edge-on; the leaf card still faces the camera and covers as much.
    EXPECT_GT(covered[0], 1000);
    EXPECT_GT(covered[1], covered[0] * 7 / 10);
    EXPECT_EQ(tree->leafVertices.size(), 6u);
}

TEST(TreeVisibility, ACentreJustOutsideTheLeftPlaneButWithinTheRadiusCounts) {
    std::unique_ptr<TreeModel> tree = MakeTreeModel();
    tree->radius = 10.0f;
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, -1), up(0, 1, 0);
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovRH(&projection, D3DX_PI / 2.0f, 1.0f, 1.0f, 1000.0f);
    // With a 90 degree field of view the left plane is x = z (looking down -z): x = -100 at
    // z = -100; its normal is (1, 0, -1) / sqrt 2.
    const float outside = 9.0f * std::sqrt(2.0f);
    EXPECT_TRUE(tree->IsVisible(view, projection, D3DXVECTOR3(-100.0f - outside, 0, -100), 0, 0, 0));
    EXPECT_FALSE(tree->IsVisible(view, projection, D3DXVECTOR3(-100.0f - 2 * outside, 0, -100), 0, 0, 0));
    EXPECT_TRUE(tree->IsVisible(view, projection, D3DXVECTOR3(0, 0, -100), 0, 0, 0));
    EXPECT_FALSE(tree->IsVisible(view, projection, D3DXVECTOR3(0, 0, 100), 0, 0, 0));  // behind
}

}  // namespace
}  // namespace qor
