// Loading GR2 models: the failures of the load, vertices in editor axes, subsets from the
// material groups, material textures, texture names on disk and the DXT1 punch-through test.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/TextHelpers.h"
#include "editor/view/Gr2Model.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/support/ShortPathSeam.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestDevice.h"
#include "tests/support/TestShare.h"

namespace qor {
namespace {

using test::TempFolder;

TEST(Gr2ModelLoad, FailuresLeaveTheModelEmptyWithTheirMessage) {
    test::TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    TempFolder folder;
    Gr2FileContent noMesh;
    Gr2FileContent noIndices = test::MakeQuadModel();
    noIndices.meshes[0].indices.clear();
    ASSERT_TRUE(test::WriteGr2(folder / L"nomesh.gr2", noMesh));
    ASSERT_TRUE(test::WriteGr2(folder / L"noindices.gr2", noIndices));
    ASSERT_TRUE(test::WriteFileBytes(folder / L"garbage.gr2", "not a model"));
    ASSERT_TRUE(test::WriteGr2(folder / L"good.gr2", test::MakeQuadModel()));

    struct Case {
        IDirect3DDevice9* device;
        std::wstring file;
        std::wstring error;
    };
    const Case cases[] = {
        {device.Get(), L"missing.gr2", L"GR2-Datei fehlt."},
        {nullptr, L"good.gr2", L"GR2-Datei fehlt."},
        {device.Get(), L"garbage.gr2", L"Granny konnte die GR2-Datei nicht lesen."},
        {device.Get(), L"nomesh.gr2", L"Die GR2-Datei enthält kein darstellbares Mesh."},
        {device.Get(), L"noindices.gr2", L"Keine Vertex-/Indexdaten in der GR2-Datei gefunden."},
        // A device, or a name cut at a NUL before a good model, is missing.
        {device.Get(), L"con", L"GR2-Datei fehlt."},
        {device.Get(), L"com1.gr2", L"GR2-Datei fehlt."},
        {device.Get(), L"x\\..\\aux.gr2", L"GR2-Datei fehlt."},
        {device.Get(), std::wstring(L"good.gr2\0\\..\\good.gr2", 21), L"GR2-Datei fehlt."},
    };
    Gr2Model model;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file.begin(), c.file.end()));
        std::wstring okError;
        ASSERT_TRUE(model.Load(device.Get(), folder / L"good.gr2", okError));  // failures release a loaded model
        std::wstring error;
        EXPECT_FALSE(model.Load(c.device, folder / c.file, error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(model.IsLoaded());
        EXPECT_EQ(model.modelFile, nullptr);
        EXPECT_EQ(model.vertexCount, 0);
        EXPECT_TRUE(model.subsets.empty());
        EXPECT_TRUE(model.meshRecords.empty());
        EXPECT_EQ(model.boundingRadius, 1.0f);
    }
}

TEST(Gr2ModelLoad, VerticesTurnToEditorAxesAndGroupsBecomeSubsets) {
    test::TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    TempFolder folder;
    Gr2FileContent content = test::MakeQuadModel({0});
    content.materials.resize(1);
    content.materials[0].name = "Face01";
    Gr2FileContent::Mesh second = content.meshes[0];
    for (auto& v : second.vertices) v.position[2] = 40.0f;  // z up becomes y
    second.groups = {{0, 1, 1}, {0, 0, 1}, {0, 0, 0}};
    second.materialBindings = {0};
    content.meshes.push_back(second);
    ASSERT_TRUE(test::WriteGr2(folder / L"two.gr2", content));

    Gr2Model model;
    std::wstring error = L"untouched";
    for (int load = 0; load < 2; ++load) {  // a second load gives the same model
        ASSERT_TRUE(model.Load(device.Get(), folder / L"two.gr2", error)) << std::string(error.begin(), error.end());
        EXPECT_EQ(error, L"untouched");
        EXPECT_EQ(model.vertexCount, 8);
        EXPECT_EQ(model.indexCount, 12);
        ASSERT_EQ(model.meshRecords.size(), 2u);
        EXPECT_EQ(model.meshRecords[1].vertexOffset, 4);
        // Subsets: mesh 1's one group, then mesh 2's groups in file order; an empty group gives none.
        ASSERT_EQ(model.subsets.size(), 3u);
        EXPECT_EQ(model.subsets[0].firstIndex, 0);
        EXPECT_EQ(model.subsets[0].indexCount, 6);
        EXPECT_TRUE(model.subsets[0].skinLike);  // material Face01
        EXPECT_EQ(model.subsets[1].firstIndex, 9);
        EXPECT_EQ(model.subsets[1].indexCount, 3);
        EXPECT_EQ(model.subsets[2].firstIndex, 6);
        EXPECT_EQ(model.boundingCentre.y, 20.0f);
        EXPECT_NEAR(model.boundingRadius, std::sqrt(4.0f + 1600.0f + 4.0f) / 2.0f, 1e-4f);
    }

    ModelVertex* vertices = nullptr;
    ASSERT_TRUE(SUCCEEDED(model.vertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&vertices), D3DLOCK_READONLY)));
    // Granny (1, 1, 40) is editor (1, 40, -1); the normal (0, 0, 1) is (0, 1, 0).
    EXPECT_EQ(vertices[6].x, 1.0f);
    EXPECT_EQ(vertices[6].y, 40.0f);
    EXPECT_EQ(vertices[6].z, -1.0f);
    EXPECT_EQ(vertices[6].ny, 1.0f);
    EXPECT_EQ(vertices[6].diffuse, 0xFFEBEBEBu);
    model.vertexBuffer->Unlock();
    std::uint32_t* indices = nullptr;
    ASSERT_TRUE(SUCCEEDED(model.indexBuffer->Lock(0, 0, reinterpret_cast<void**>(&indices), D3DLOCK_READONLY)));
    EXPECT_EQ(indices[6], 4u);  // the second mesh's indices follow its vertex offset
    model.indexBuffer->Unlock();
}

TEST(Gr2ModelLoad, SmallModelsKeepRadiusOneAndMeshesWithoutTopologyDrawWhole) {
    test::TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    TempFolder folder;
    Gr2FileContent content = test::MakeQuadModel();
    for (auto& v : content.meshes[0].vertices) v.position[0] *= 0.3f, v.position[1] *= 0.3f;
    ASSERT_TRUE(test::WriteGr2(folder / L"small.gr2", content));
    Gr2Model model;
    std::wstring error;
    ASSERT_TRUE(model.Load(device.Get(), folder / L"small.gr2", error));
    EXPECT_EQ(model.boundingRadius, 1.0f);
    ASSERT_EQ(model.subsets.size(), 1u);
    EXPECT_EQ(model.subsets[0].indexCount, 6);
    EXPECT_EQ(model.subsets[0].texture, nullptr);
    EXPECT_FALSE(model.subsets[0].alphaTest);
}

// Granny takes narrow paths: a folder named with letters outside the ANSI code page is reached
// through its short form, never through the best-fit name of another folder, and a file that
// no narrow path reaches is named in the error.
TEST(Gr2ModelLoad, FoldersNamedOutsideTheCodePage) {
    test::TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    TempFolder folder;
    const std::wstring lodz = folder / L"Mapy \u0142\u00f3d\u017a\\hut.gr2";
    const std::wstring mixed = folder / L"Mapy \u0142\u00f3d\u017a \u5730\u56fe\\hut.gr2";
    ASSERT_TRUE(test::WriteGr2(lodz, test::MakeQuadModel()));
    ASSERT_TRUE(test::WriteGr2(mixed, test::MakeQuadModel()));
    ASSERT_TRUE(test::WriteGr2(folder / L"Mapy l\u00f3dz\\hut.gr2", test::MakeBoxModel()));  // the best-fit name

    for (const std::wstring& path : {lodz, mixed}) {
        SCOPED_TRACE(WideToAnsi(path));
        Gr2Model model;
        std::wstring error;
        ASSERT_TRUE(model.Load(device.Get(), path, error)) << WideToAnsi(error);
        EXPECT_EQ(model.vertexCount, 4);  // the quad, not the box
        EXPECT_EQ(model.filesRead, 1);
    }

    const test::ScopedShortPathSource noShortForms(&test::NoShortPath);
    Gr2Model model;
    std::wstring okError;
    ASSERT_TRUE(model.Load(device.Get(), folder / L"Mapy l\u00f3dz\\hut.gr2", okError));
    std::wstring error;
    EXPECT_FALSE(model.Load(device.Get(), mixed, error));
    EXPECT_EQ(error, kGr2PathUnreadable + mixed);
    EXPECT_FALSE(model.IsLoaded());
    EXPECT_EQ(model.modelFile, nullptr);
    EXPECT_EQ(model.filesRead, 1);  // nothing more handed to Granny
}

// Writes a 4 x 4 DXT1 DDS whose one block has the given colours and index bits.
bool WriteDxt1Dds(const std::wstring& path, std::uint16_t colour0, std::uint16_t colour1, std::uint32_t bits) {
    std::string bytes(128 + 8, '\0');
    auto put32 = [&bytes](std::size_t at, std::uint32_t value) { std::memcpy(&bytes[at], &value, 4); };
    std::memcpy(&bytes[0], "DDS ", 4);
    put32(4, 124);
    put32(8, 0x81007);
    put32(12, 4);
    put32(16, 4);
    put32(20, 8);
    put32(76, 32);
    put32(80, 4);  // FOURCC
    std::memcpy(&bytes[84], "DXT1", 4);
    put32(108, 0x1000);
    std::memcpy(&bytes[128], &colour0, 2);
    std::memcpy(&bytes[130], &colour1, 2);
    std::memcpy(&bytes[132], &bits, 4);
    return test::WriteFileBytes(path, bytes);
}

TEST(Gr2ModelLoad, MaterialTexturesAreSharedAndSetAlphaTesting) {
    test::TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    TempFolder folder;
    ASSERT_TRUE(WriteDxt1Dds(folder / L"cut.dds", 0x0000, 0xFFFF, 0x000000C0u));    // texel (3, 0) transparent
    ASSERT_TRUE(WriteDxt1Dds(folder / L"solid.dds", 0xFFFF, 0x0000, 0xFFFFFFFFu));  // four-colour block
    ASSERT_TRUE(test::WriteFileBytes(folder / L"mask.tga", "only needs to exist"));

    Gr2FileContent content = test::MakeQuadModel({0});
    // Textures: 0 cut (named as .tga: found as .dds), 1 solid, 2 the opacity mask, 3 a missing mask.
    content.textures = {std::string("cut.tga"), std::string("solid.dds"), std::string("mask.tga"),
                        std::string("absent.tga")};
    auto map = [](std::int32_t usage, std::int32_t material) { return Gr2FileContent::MaterialMap{usage, material}; };
    auto material = [](const char* name, std::int32_t texture, std::vector<Gr2FileContent::MaterialMap> maps) {
        Gr2FileContent::Material m;
        m.name = std::string(name);
        m.texture = texture;
        m.maps = std::move(maps);
        return m;
    };
    content.materials = {
        material("cut", 0, {}), material("solid", 1, {}), material("mask", 2, {}), material("absent", 3, {}),
        material("w_solid", -1, {map(2, 1)}), material("w_mask", -1, {map(2, 2)}),
        material("w_absent", -1, {map(2, 3)}),
        // 7: diffuse from the first map's material, the second texture from the second's
        material("BlendLayer", -1, {map(7, 4), map(7, 5)}),
        material("blend_missing", -1, {map(7, 4), map(7, 6)}),
        // 9: diffuse by usage; the punch-through test decides
        material("Stone", -1, {map(2, 0)}),
        // 10: no diffuse map: found through the maps' materials
        material("Solid", -1, {map(9, 4)}),
    };
    Gr2FileContent::Mesh mesh = content.meshes[0];
    content.meshes.clear();
    for (std::int32_t bound : {7, 8, 9, 10, 9}) {
        mesh.materialBindings = {bound};
        content.meshes.push_back(mesh);
    }
    ASSERT_TRUE(test::WriteGr2(folder / L"materials.gr2", content));

    Gr2Model model;
    std::wstring error;
    ASSERT_TRUE(model.Load(device.Get(), folder / L"materials.gr2", error));
    ASSERT_EQ(model.subsets.size(), 5u);
    ASSERT_EQ(model.textures.size(), 2u);  // solid and cut, each made once
    EXPECT_EQ(model.texturePaths[0], folder / L"solid.dds");
    EXPECT_EQ(model.texturePaths[1], folder / L"cut.dds");
    EXPECT_EQ(model.subsets[0].texture, model.textures[0]);
    EXPECT_TRUE(model.subsets[0].alphaTest);   // the opacity texture exists
    EXPECT_FALSE(model.subsets[1].alphaTest);  // it does not; a second texture rules out the DXT1 test
    EXPECT_EQ(model.subsets[2].texture, model.textures[1]);
    EXPECT_TRUE(model.subsets[2].alphaTest);  // punch-through texel
    EXPECT_EQ(model.subsets[3].texture, model.textures[0]);
    EXPECT_FALSE(model.subsets[3].alphaTest);
    EXPECT_EQ(model.subsets[4].texture, model.textures[1]);
}

TEST(Dxt1PunchThrough, HandMadeBlocks) {
    struct Case {
        const char* what;
        std::uint16_t colour0, colour1;
        std::uint32_t bits;
        int width, height;
        bool expected;
    };
    const Case cases[] = {
        {"index 3 in a three-colour block", 0x0000, 0x0000, 0x3u, 4, 4, true},
        {"index 3 in a four-colour block", 0x8000, 0x0001, 0xFFFFFFFFu, 4, 4, false},
        {"no index 3", 0x0001, 0x8000, 0xAAAAAAAAu, 4, 4, false},
        {"last texel", 0x0001, 0x8000, 0xC0000000u, 4, 4, true},
        {"texel right of a 3-wide texture", 0x0001, 0x8000, 0xC0u, 3, 4, false},
        {"texel below a 4 x 3 texture", 0x0001, 0x8000, 0x3000000u, 4, 3, false},
        {"row 1, column 2", 0x0001, 0x8000, 0x3000u, 3, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint8_t block[8];
        std::memcpy(block, &c.colour0, 2);
        std::memcpy(block + 2, &c.colour1, 2);
        std::memcpy(block + 4, &c.bits, 4);
        EXPECT_EQ(HasDxt1PunchThrough(block, 8, c.width, c.height), c.expected);
    }
    // Blocks run row by row with the row pitch: the second row's second block decides.
    std::uint8_t blocks[32] = {};
    for (int b = 0; b < 4; ++b) blocks[b * 8] = 0xFF;  // colour 0 > colour 1: four-colour blocks
    blocks[24] = 0x00;
    blocks[28] = 0x03;
    EXPECT_TRUE(HasDxt1PunchThrough(blocks, 16, 8, 8));
    EXPECT_TRUE(HasDxt1PunchThrough(blocks, 16, 5, 8));  // that texel is x = 4: still inside
    EXPECT_FALSE(HasDxt1PunchThrough(blocks, 16, 4, 8));
    EXPECT_FALSE(HasDxt1PunchThrough(blocks, 16, 8, 4));
}

TEST(Dxt1PunchThrough, OnlyDxt1TexturesCount) {
    test::TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    IDirect3DTexture9* argb = nullptr;
    ASSERT_TRUE(SUCCEEDED(device.Get()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &argb, nullptr)));
    D3DLOCKED_RECT locked{};
    ASSERT_TRUE(SUCCEEDED(argb->LockRect(0, &locked, nullptr, 0)));
    std::memset(locked.pBits, 0, 16);  // transparent pixels
    argb->UnlockRect(0);
    EXPECT_FALSE(HasDxt1PunchThrough(argb));
    argb->Release();
    EXPECT_FALSE(HasDxt1PunchThrough(nullptr));
}

TEST(ModelTexturePaths, ResolveInTemporaryTrees) {
    TempFolder folder;
    const std::wstring work = folder / L"Vira Work";
    const std::wstring model = work + L"\\object\\house\\house.gr2";
    ASSERT_TRUE(test::WriteFileBytes(model, "x"));
    ASSERT_TRUE(test::WriteFileBytes(work + L"\\object\\house\\wall.dds", "x"));
    ASSERT_TRUE(test::WriteFileBytes(work + L"\\textures\\roof.dds", "x"));
    ASSERT_TRUE(test::WriteFileBytes(work + L"\\textures\\door.tga", "x"));
    ASSERT_TRUE(test::WriteFileBytes(folder / L"outside\\tree.gr2", "x"));
    ASSERT_TRUE(test::WriteFileBytes(folder / L"outside\\bark.dds", "x"));
    ASSERT_TRUE(test::WriteFileBytes(folder / L"elsewhere\\secret.dds", "x"));
    const std::string secret = "\\\\?\\" + WideToAnsi(folder / L"elsewhere\\secret.dds");
    const std::string rawSecret = "\\??\\" + WideToAnsi(folder / L"elsewhere\\secret.dds");

    struct Case {
        std::wstring model;
        std::string name;
        std::wstring expected;
    };
    const Case cases[] = {
        // another drive's "vira work", .tga asked for, only the .dds there
        {model, "Q:\\Game\\vira work\\textures\\roof.tga", work + L"\\textures\\roof.dds"},
        {model, "q:/game/VIRA WORK/textures/door.tga", work + L"\\textures\\door.tga"},
        {model, "textures/roof.dds", work + L"\\textures\\roof.dds"},       // relative to "vira work"
        {model, "D:\\art\\wall.tga", work + L"\\object\\house\\wall.dds"},  // beside the model
        {folder / L"outside\\tree.gr2", "C:\\art\\bark.tga", folder / L"outside\\bark.dds"},
        {folder / L"outside\\tree.gr2", "textures\\roof.dds", L""},  // no "vira work" above the model
        {model, "", L""},
        // share and device names are never opened as written, though they exist...
        {model, secret, L""},
        {model, rawSecret, L""},
        // ...but remap into the model's folders like any name
        {model, "\\\\server\\share\\vira work\\textures\\roof.dds", work + L"\\textures\\roof.dds"},
        {model, "//server/share/wall.dds", work + L"\\object\\house\\wall.dds"},
        {model, "\\??\\UNC\\server\\share\\wall.dds", work + L"\\object\\house\\wall.dds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolveModelTexturePath(c.model, c.name.c_str()), c.expected);
    }
    EXPECT_EQ(ResolveModelTexturePath(model, nullptr), L"");
    // The secret file itself is there: only the name's form kept it closed. Its raw object form
    // is a device path, which no file call opens.
    EXPECT_FALSE(ExistingFileOrDds(std::wstring(secret.begin(), secret.end())).empty());
    EXPECT_TRUE(ExistingFileOrDds(std::wstring(rawSecret.begin(), rawSecret.end())).empty());

    EXPECT_EQ(ExistingFileOrDds(work + L"\\textures\\door.tga"), work + L"\\textures\\door.tga");
    EXPECT_EQ(ExistingFileOrDds(work + L"\\textures\\roof.png"), work + L"\\textures\\roof.dds");
    EXPECT_EQ(ExistingFileOrDds(work + L"\\textures\\roof"), work + L"\\textures\\roof.dds");
    EXPECT_EQ(ExistingFileOrDds(work + L"\\textures\\door.DDS"), L"");
    EXPECT_EQ(ExistingFileOrDds(work + L"\\textures"), L"");
}

// A model under a root on the share finds its textures as under the drive letter: by the part
// after "vira work" (whatever share the name was saved on) and beside the model. A texture
// named by a network form of a file on the share is missing and never loaded.
TEST(Gr2ModelLoadOnAShare, TexturesLoadAsUnderTheDriveLetterAndNamesOfTheShareAreMissing) {
    std::optional<test::TestShare> share = test::TestShare::Open();
    if (!share) GTEST_SKIP() << "no test share";
    test::TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    const std::wstring work = L"\\vira work";
    ASSERT_TRUE(WriteDxt1Dds(share->Local() + work + L"\\textures\\roof.dds", 0xFFFF, 0x0000, 0xFFFFFFFFu));
    ASSERT_TRUE(WriteDxt1Dds(share->Local() + work + L"\\object\\wall.dds", 0xFFFF, 0x0000, 0xFFFFFFFFu));
    ASSERT_TRUE(WriteDxt1Dds(share->Local() + L"\\secret.dds", 0xFFFF, 0x0000, 0xFFFFFFFFu));

    Gr2FileContent content = test::MakeQuadModel({0});
    content.textures = {std::string("D:\\vira work\\textures\\roof.tga"), std::string("wall.dds"),
                        std::string("\\\\nas\\share\\Vira Work\\textures\\roof.dds")};
    for (const std::string& form : test::NetworkForms(*share, "secret.dds")) content.textures.emplace_back(form);
    const Gr2FileContent::Mesh mesh = content.meshes[0];
    content.meshes.clear();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(content.textures.size()); ++i) {
        Gr2FileContent::Material material;
        material.name = std::string("m") + std::to_string(i);
        material.texture = i;
        content.materials.push_back(material);
        content.meshes.push_back(mesh);
        content.meshes.back().materialBindings = {i};
    }
    ASSERT_TRUE(test::WriteGr2(share->Local() + work + L"\\object\\hut.gr2", content));

    for (const std::wstring& root : {share->Local() + work, share->Network() + work}) {
        SCOPED_TRACE(WideToAnsi(root));
        Gr2Model model;
        std::wstring error;
        ASSERT_TRUE(model.Load(device.Get(), root + L"\\object\\hut.gr2", error)) << WideToAnsi(error);
        EXPECT_EQ(model.texturePaths,
                  (std::vector<std::wstring>{root + L"\\textures\\roof.dds", root + L"\\object\\wall.dds"}));
        ASSERT_EQ(model.subsets.size(), content.meshes.size());
        for (std::size_t i = 3; i < model.subsets.size(); ++i) EXPECT_EQ(model.subsets[i].texture, nullptr) << i;
    }
}

TEST(ModelTexturePaths, FindMaterialTextureSearchesMapsToDepthEight) {
    GrannyTexture texture{"deep.dds"};
    // A chain of materials 0 -> 1 -> ... -> 9; only the last has a texture.
    GrannyMaterial chain[10]{};
    GrannyMaterialMap maps[10]{};
    for (int i = 0; i < 10; ++i) {
        chain[i].Name = "link";
        if (i + 1 < 10) {
            maps[i].Material = &chain[i + 1];
            chain[i].MapCount = 1;
            chain[i].Maps = &maps[i];
        }
    }
    chain[9].Texture = &texture;
    EXPECT_EQ(FindMaterialTexture(&chain[2], 1), &texture);  // chain[9] at depth 8
    EXPECT_EQ(FindMaterialTexture(&chain[1], 1), nullptr);   // it would be depth 9
    EXPECT_EQ(FindMaterialTexture(&chain[9], 8), &texture);
    EXPECT_EQ(FindMaterialTexture(nullptr, 0), nullptr);
    // A material that maps to itself ends at the depth limit.
    GrannyMaterial self{};
    GrannyMaterialMap selfMap{2, &self};
    self.MapCount = 1;
    self.Maps = &selfMap;
    EXPECT_EQ(FindMaterialTexture(&self, 0), nullptr);
}

TEST(ModelTexturePaths, MaterialsThatMapToEachOtherAreSearchedOncePerDepth) {
    // Two materials with twenty maps each, all to each other and themselves: a search along
    // every path would take 40^8 steps. Only the texture at depth 8 below `a` is found.
    GrannyTexture texture{"far.dds"};
    GrannyMaterial a{}, b{}, chain[7]{}, end{};
    std::vector<GrannyMaterialMap> loops;
    for (int i = 0; i < 20; ++i) loops.push_back({2, i % 2 == 0 ? &a : &b});
    std::vector<GrannyMaterialMap> aMaps = loops;
    GrannyMaterialMap toChain{2, &chain[0]};
    aMaps.push_back(toChain);  // a -> chain[0] -> ... -> chain[6] -> end
    a.Maps = aMaps.data();
    a.MapCount = static_cast<int>(aMaps.size());
    b.Maps = loops.data();
    b.MapCount = static_cast<int>(loops.size());
    GrannyMaterialMap links[7]{};
    for (int i = 0; i < 7; ++i) {
        links[i] = {2, i + 1 < 7 ? &chain[i + 1] : &end};
        chain[i].Maps = &links[i];
        chain[i].MapCount = 1;
    }
    end.Texture = &texture;
    EXPECT_EQ(FindMaterialTexture(&a, 0), &texture);
    EXPECT_EQ(FindMaterialTexture(&a, 1), nullptr);  // `end` would lie at depth 9
    EXPECT_EQ(FindMaterialTexture(&b, 0), nullptr);  // through a, `end` lies at depth 9
    MaterialTextureSearch search;
    EXPECT_EQ(FindMaterialTexture(&b, 1, search), nullptr);
    EXPECT_EQ(FindMaterialTexture(&a, 0, search), &texture);  // what the first search stored stays right
}

TEST(Gr2ModelLoad, AMaterialOfManyMapsToItselfLoadsWithoutTexture) {
    test::TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    TempFolder folder;
    Gr2FileContent content = test::MakeQuadModel({0});
    Gr2FileContent::Material self;
    self.name = std::string("loop");
    self.maps.assign(20, Gr2FileContent::MaterialMap{2, 0});
    content.materials = {self};
    ASSERT_TRUE(test::WriteGr2(folder / L"loop.gr2", content));
    Gr2Model model;
    std::wstring error;
    ASSERT_TRUE(model.Load(device.Get(), folder / L"loop.gr2", error));
    ASSERT_EQ(model.subsets.size(), 1u);
    EXPECT_EQ(model.subsets[0].texture, nullptr);
    EXPECT_TRUE(model.textures.empty());
}

TEST(ModelTexturePaths, SkinLikeNames) {
    for (const wchar_t* name : {L"Face01", L"eye_l", L"MOUTH", L"eyes2", L"pc_skin.dds", L"teeth", L"FLESH-2"}) {
        EXPECT_TRUE(IsSkinLikeName(name)) << std::string(name, name + std::wcslen(name));
    }
    for (const wchar_t* name : {L"surface", L"eyebrow", L"skins", L"", L"f ace", L"facé"}) {
        EXPECT_FALSE(IsSkinLikeName(name)) << std::string(name, name + std::wcslen(name));
    }
}

}  // namespace
}  // namespace qor
