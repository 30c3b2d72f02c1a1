/*
 * Builds one model description in memory, encodes it with EncodeGr2File and reads the bytes back
 * through ReadGr2Bytes in a temporary folder, then checks what the Granny reader hands out. The
 * round trip, the texture-name collection, the material lookup and the mesh copies all read the
 * same undamaged file from MakeTexturedModel. The damage tests edit either that description before
 * encoding or the encoded bytes after it, and expect the reader to refuse. UseEveryPart then
 * drives the posing and deforming calls on any damaged file the reader still accepts.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runtimes/granny2/Granny.h"
#include "runtimes/modelwriter/Gr2FileWriter.h"
#include "tests/runtimes/RuntimeTestFiles.h"

namespace qor {
namespace {

using test::GrannyFilePtr;
using test::ReadGr2Bytes;
using test::TempFolder;

// The normal (0, 0, 2) is deliberately not unit length, so the copy test can show normals come
// back as stored; weights[0] of 1 puts the whole weight in the first slot.
Gr2FileContent::Vertex MakeVertex(float x, float y, float z, float u, float v) {
    Gr2FileContent::Vertex vertex;
    vertex.position[0] = x, vertex.position[1] = y, vertex.position[2] = z;
    vertex.normal[0] = 0.0f, vertex.normal[1] = 0.0f, vertex.normal[2] = 2.0f;
    vertex.uv[0] = u, vertex.uv[1] = v;
    vertex.weights[0] = 1.0f;
    return vertex;
}

// A model with every kind of record: four textures (one none, one empty), a "Blend" material
// whose maps lead to two others, a two-bone skeleton, a mesh with two material groups, a mesh
// without topology, and an animation.
Gr2FileContent MakeTexturedModel() {
    Gr2FileContent content;
    // Index 1 (none) must read back as a null name and index 2 as an empty string; the name
    // collection drops both, leaving entries 0 and 3.
    content.textures = {"wood.tga", std::nullopt, "", "vira work\\leaf\\Bark.TGA"};
    // Each entry is name, own texture index and maps of usage to material index: Blend01 has no
    // texture and maps to Wood (texture 0) and Mask (texture 3); the nameless last entry maps to
    // -1, which reads as a null material.
    content.materials = {
        {"Blend01", -1, {{GrannyDiffuseColourTexture, 1}, {GrannyOpacityTexture, 2}}},
        {"Wood", 0, {}},
        {"Mask", 3, {}},
        {std::nullopt, -1, {{GrannyDiffuseColourTexture, -1}}},
    };
    content.skeletons = {test::MakeRootAndArmSkeleton()};

    Gr2FileContent::Mesh body;
    body.name = "Body";
    body.vertices = {MakeVertex(0, 0, 0, 0, 0), MakeVertex(1, 0, 0, 1, 0), MakeVertex(0, 1, 0, 0, 1),
                     MakeVertex(1, 1, 0, 1, 1)};
    body.indices = {0, 1, 2, 2, 1, 3};
    // Each group is material, first triangle, triangle count: six indices make two triangles, so
    // group 0 covers triangle 0 with binding 0 and group 1 covers triangle 1 with binding 1.
    body.groups = {{0, 0, 1}, {1, 1, 1}};
    // Binding 0 points at the Blend01 material; -1 reads back as a null material pointer.
    body.materialBindings = {0, -1};
    body.boneBindings = {"Root"};
    Gr2FileContent::Mesh loose;
    loose.name = "Loose";
    // Without topology the mesh reads back with a null PrimaryTopology, and giving it groups makes
    // the file unreadable.
    loose.hasTopology = false;
    loose.vertices = {MakeVertex(0, 0, 1, 0, 0), MakeVertex(1, 0, 1, 0, 0), MakeVertex(0, 1, 1, 0, 0)};
    // Zero weights leave these vertices bound to no bone.
    for (auto& vertex : loose.vertices) vertex.weights[0] = 0.0f;
    loose.indices = {0, 1, 2};
    content.meshes = {body, loose};

    // The second model has no skeleton (-1) and must read back with a null skeleton pointer.
    content.models = {{"Body", 0}, {"Empty", -1}};
    // The second key of the Root track, at 1.5 s, has a z position of 3, which the round trip
    // reads back.
    content.animations = {{"Idle", 1.5f, {{"Root", {test::MakeKey(0, 0, 0, 0, 0), test::MakeKey(1.5f, 0, 0, 3, 0)}}}}};
    return content;
}

TEST(GrannyFileTest, RoundTripKeepsEveryRecord) {
    TempFolder folder;
    // ReadGr2Bytes yields an empty pointer when the reader refuses the bytes, so this assert is
    // the first check that the file is valid.
    GrannyFilePtr file = ReadGr2Bytes(folder, EncodeGr2File(MakeTexturedModel()));
    ASSERT_TRUE(file);
    const GrannyFileInfo* info = GrannyGetFileInfo(file.get());
    ASSERT_NE(info, nullptr);
    // Only layout 1 is accepted; writing 2 into the version field is one of the refused damages.
    EXPECT_EQ(info->LayoutVersion, 1);

    ASSERT_EQ(info->TextureCount, 4);
    EXPECT_STREQ(info->Textures[0]->SourceFileName, "wood.tga");
    // A texture given no name is told apart from one given an empty name: null here, "" below.
    EXPECT_EQ(info->Textures[1]->SourceFileName, nullptr);
    EXPECT_STREQ(info->Textures[2]->SourceFileName, "");

    ASSERT_EQ(info->MaterialCount, 4);
    const GrannyMaterial* blend = info->Materials[0];
    EXPECT_STREQ(blend->Name, "Blend01");
    EXPECT_EQ(blend->Texture, nullptr);
    ASSERT_EQ(blend->MapCount, 2);
    EXPECT_EQ(blend->Maps[0].Usage, GrannyDiffuseColourTexture);
    // References between records resolve to pointers into the same arrays of the file info, so
    // identity comparison works.
    EXPECT_EQ(blend->Maps[0].Material, info->Materials[1]);
    EXPECT_EQ(blend->Maps[1].Material, info->Materials[2]);
    EXPECT_EQ(info->Materials[1]->Texture, info->Textures[0]);
    EXPECT_EQ(info->Materials[3]->Name, nullptr);
    EXPECT_EQ(info->Materials[3]->Maps[0].Material, nullptr);

    ASSERT_EQ(info->SkeletonCount, 1);
    const GrannySkeleton* skeleton = info->Skeletons[0];
    ASSERT_EQ(skeleton->BoneCount, 2);
    EXPECT_STREQ(skeleton->Bones[1].Name, "Arm");
    EXPECT_EQ(skeleton->Bones[0].ParentIndex, -1);
    EXPECT_EQ(skeleton->Bones[1].ParentIndex, 0);
    EXPECT_FLOAT_EQ(skeleton->Bones[1].LocalTransform.Position[0], 1.0f);
    EXPECT_FLOAT_EQ(skeleton->Bones[1].LocalTransform.Orientation[3], 1.0f);
    // Arm sits one unit along x under a root at the origin, so its rest world translation is (1,
    // 0, 0) and the inverse holds -1 in the translation row, starting at element 12.
    EXPECT_FLOAT_EQ(skeleton->Bones[1].InverseWorld4x4[12], -1.0f);  // the rest pose's inverse

    ASSERT_EQ(info->MeshCount, 2);
    const GrannyMesh* body = info->Meshes[0];
    EXPECT_STREQ(body->Name, "Body");
    EXPECT_EQ(GrannyGetMeshVertexCount(body), 4);
    EXPECT_EQ(GrannyGetMeshIndexCount(body), 6);
    ASSERT_NE(body->PrimaryTopology, nullptr);
    ASSERT_EQ(body->PrimaryTopology->GroupCount, 2);
    EXPECT_EQ(body->PrimaryTopology->Groups[1].MaterialIndex, 1);
    EXPECT_EQ(body->PrimaryTopology->Groups[1].TriFirst, 1);
    EXPECT_EQ(body->PrimaryTopology->Groups[1].TriCount, 1);
    ASSERT_EQ(body->MaterialBindingCount, 2);
    EXPECT_EQ(body->MaterialBindings[0].Material, blend);
    EXPECT_EQ(body->MaterialBindings[1].Material, nullptr);
    ASSERT_EQ(body->BoneBindingCount, 1);
    EXPECT_STREQ(body->BoneBindings[0].BoneName, "Root");
    EXPECT_EQ(info->Meshes[1]->PrimaryTopology, nullptr);

    ASSERT_EQ(info->ModelCount, 2);
    EXPECT_EQ(info->Models[0]->Skeleton, skeleton);
    EXPECT_EQ(info->Models[1]->Skeleton, nullptr);

    ASSERT_EQ(info->AnimationCount, 1);
    const GrannyAnimation* idle = info->Animations[0];
    EXPECT_STREQ(idle->Name, "Idle");
    EXPECT_FLOAT_EQ(idle->Duration, 1.5f);
    ASSERT_EQ(idle->TrackCount, 1);
    EXPECT_STREQ(idle->Tracks[0].BoneName, "Root");
    ASSERT_EQ(idle->Tracks[0].KeyCount, 2);
    EXPECT_FLOAT_EQ(idle->Tracks[0].Keys[1].Time, 1.5f);
    EXPECT_FLOAT_EQ(idle->Tracks[0].Keys[1].Transform.Position[2], 3.0f);
}

// What the dependency check and the export take from a GR2 file: the source file name of
// every texture of the file info that is present and not empty, in list order.
TEST(GrannyFileTest, TextureNamesAsTheExportCollectsThem) {
    TempFolder folder;
    GrannyFilePtr file = ReadGr2Bytes(folder, EncodeGr2File(MakeTexturedModel()));
    ASSERT_TRUE(file);
    const GrannyFileInfo* info = GrannyGetFileInfo(file.get());
    std::vector<std::string> names;
    // The filter skips a null texture, a null name and an empty name; with this model that removes
    // entries 1 and 2 and keeps list order.
    for (int32_t i = 0; i < info->TextureCount; ++i) {
        const GrannyTexture* texture = info->Textures[i];
        if (texture != nullptr && texture->SourceFileName != nullptr && texture->SourceFileName[0] != '\0') {
            names.push_back(texture->SourceFileName);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"wood.tga", "vira work\\leaf\\Bark.TGA"}));
}

TEST(GrannyFileTest, MaterialTextureByUsage) {
    TempFolder folder;
    GrannyFilePtr file = ReadGr2Bytes(folder, EncodeGr2File(MakeTexturedModel()));
    ASSERT_TRUE(file);
    GrannyMaterial** materials = GrannyGetFileInfo(file.get())->Materials;
    GrannyTexture** textures = GrannyGetFileInfo(file.get())->Textures;
    // The lookup follows the material's map of that usage and returns the mapped material's
    // texture: diffuse leads to Wood and so textures[0], opacity to Mask and so textures[3].
    EXPECT_EQ(GrannyGetMaterialTextureByType(materials[0], GrannyDiffuseColourTexture), textures[0]);
    EXPECT_EQ(GrannyGetMaterialTextureByType(materials[0], GrannyOpacityTexture), textures[3]);
    // Wood has its own texture 0 but no maps, and the result is still null: only maps are
    // followed.
    EXPECT_EQ(GrannyGetMaterialTextureByType(materials[1], GrannyDiffuseColourTexture), nullptr);  // no maps
    EXPECT_EQ(GrannyGetMaterialTextureByType(materials[3], GrannyDiffuseColourTexture), nullptr);  // map of none
    EXPECT_EQ(GrannyGetMaterialTextureByType(nullptr, GrannyDiffuseColourTexture), nullptr);
}

TEST(GrannyFileTest, MeshCopiesInTheRequestedLayouts) {
    TempFolder folder;
    GrannyFilePtr file = ReadGr2Bytes(folder, EncodeGr2File(MakeTexturedModel()));
    ASSERT_TRUE(file);
    const GrannyMesh* body = GrannyGetFileInfo(file.get())->Meshes[0];

    std::vector<GrannyPNT332Vertex> vertices(4);
    // The destination must hold one PNT332 vertex per mesh vertex; four are sized by hand here.
    GrannyCopyMeshVertices(body, GrannyPNT332VertexType, vertices.data());
    EXPECT_FLOAT_EQ(vertices[3].Position[0], 1.0f);
    EXPECT_FLOAT_EQ(vertices[3].Position[1], 1.0f);
    EXPECT_FLOAT_EQ(vertices[3].Normal[2], 2.0f);  // copied as stored, not normalised
    EXPECT_FLOAT_EQ(vertices[2].UV[1], 1.0f);

    std::vector<uint32_t> wide(6);
    // The second argument is the index width in bytes: 4 fills 32-bit indices, 2 fills 16-bit
    // ones, and 3 writes nothing, leaving the 0xFFFF fill as it was.
    GrannyCopyMeshIndices(body, 4, wide.data());
    EXPECT_EQ(wide, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    std::vector<uint16_t> narrow(6, 0xFFFF);
    GrannyCopyMeshIndices(body, 2, narrow.data());
    EXPECT_EQ(narrow, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    std::vector<uint16_t> untouched(6, 0xFFFF);
    GrannyCopyMeshIndices(body, 3, untouched.data());
    EXPECT_EQ(untouched, std::vector<uint16_t>(6, 0xFFFF));
}

// Writes in host byte order; the caller keeps offset plus 4 within the string.
void PutU32(std::string& bytes, std::size_t offset, uint32_t value) { std::memcpy(&bytes[offset], &value, 4); }

// The header is twelve bytes, with the magic at 0, the version at 4 and the string-table size at
// 8; the body begins right after the table, so a table of 40 bytes puts the body at 52.
std::size_t BodyStart(const std::string& bytes) {
    uint32_t tableBytes = 0;
    std::memcpy(&tableBytes, &bytes[8], 4);
    return 12 + tableBytes;
}

// A case sets one editor: editContent changes the description before encoding, editBytes changes
// the encoded bytes; the other stays null.
struct Damage {
    const char* what;
    std::function<void(Gr2FileContent&)> editContent;
    std::function<void(std::string&)> editBytes;
};

TEST(GrannyFileTest, RefusesDamagedFiles) {
    const float nan = std::nanf("");
    // Header damages hit the magic, version and table size; a table size equal to the file size
    // cannot fit after the twelve header bytes. A name offset of BodyStart minus 12 equals the
    // table size, one past its last byte, and overwriting that last byte removes its NUL. The
    // remaining cases break references: with four textures, four materials, four vertices, one
    // bone binding, two material bindings, two triangles and one skeleton, every value written
    // here lies past its range.
    const std::vector<Damage> damages = {
        {"wrong magic", nullptr, [](std::string& b) { b[0] = 'X'; }},
        {"unknown version", nullptr, [](std::string& b) { PutU32(b, 4, 2); }},
        {"string table past the end", nullptr, [](std::string& b) { PutU32(b, 8, static_cast<uint32_t>(b.size())); }},
        {"texture count beyond the file", nullptr, [](std::string& b) { PutU32(b, BodyStart(b), 0x10000000); }},
        {"name outside the string table", nullptr,
         [](std::string& b) { PutU32(b, BodyStart(b) + 4, static_cast<uint32_t>(BodyStart(b) - 12)); }},
        {"name without its NUL", nullptr, [](std::string& b) { b[BodyStart(b) - 1] = 'x'; }},
        {"trailing byte", nullptr, [](std::string& b) { b.push_back('\0'); }},
        {"material texture out of range", [](Gr2FileContent& c) { c.materials[1].texture = 4; }, nullptr},
        {"map material out of range", [](Gr2FileContent& c) { c.materials[0].maps[0].material = 4; }, nullptr},
        {"bone parent not before the bone", [](Gr2FileContent& c) { c.skeletons[0].bones[1].parent = 1; }, nullptr},
        {"index past the vertices", [](Gr2FileContent& c) { c.meshes[0].indices[5] = 4; }, nullptr},
        {"weight on an unbound bone", [](Gr2FileContent& c) { c.meshes[0].vertices[0].bones[0] = 1; }, nullptr},
        {"weight that is no number", [nan](Gr2FileContent& c) { c.meshes[0].vertices[1].weights[2] = nan; }, nullptr},
        {"material binding out of range", [](Gr2FileContent& c) { c.meshes[0].materialBindings[1] = 9; }, nullptr},
        {"group material out of range",
         [](Gr2FileContent& c) {
             // Material index 2 while the mesh has only two material bindings, 0 and 1.
             c.meshes[0].groups[1] = {2, 1, 1};
         },
         nullptr},
        {"group past the triangles",
         [](Gr2FileContent& c) {
             // Triangles 1 and 2 of a mesh that has only triangles 0 and 1.
             c.meshes[0].groups[1] = {1, 1, 2};
         },
         nullptr},
        {"group with a negative first triangle",
         [](Gr2FileContent& c) {
             // A first triangle of -1 is refused even though the count stays in range.
             c.meshes[0].groups[0] = {0, -1, 1};
         },
         nullptr},
        {"groups without topology",
         [](Gr2FileContent& c) {
             // Mesh 1 is the one without topology.
             c.meshes[1].groups = {{0, 0, 1}};
         },
         nullptr},
        {"model skeleton out of range", [](Gr2FileContent& c) { c.models[0].skeleton = 1; }, nullptr},
        {"negative duration", [](Gr2FileContent& c) { c.animations[0].duration = -1.0f; }, nullptr},
        {"keys out of time order", [](Gr2FileContent& c) { c.animations[0].tracks[0].keys[0].time = 2.0f; }, nullptr},
        {"key time that is no number", [nan](Gr2FileContent& c) { c.animations[0].tracks[0].keys[1].time = nan; },
         nullptr},
    };
    TempFolder folder;
    // The undamaged file must read, so each refusal below comes from its damage.
    ASSERT_TRUE(ReadGr2Bytes(folder, EncodeGr2File(MakeTexturedModel())));  // the undamaged file reads
    for (const Damage& damage : damages) {
        // A fresh description for each case keeps the damages from stacking.
        Gr2FileContent content = MakeTexturedModel();
        if (damage.editContent) damage.editContent(content);
        std::string bytes = EncodeGr2File(content);
        if (damage.editBytes) damage.editBytes(bytes);
        EXPECT_FALSE(ReadGr2Bytes(folder, bytes)) << damage.what;
    }
}

TEST(GrannyFileTest, RefusesEveryTruncation) {
    TempFolder folder;
    const std::string bytes = EncodeGr2File(MakeTexturedModel());
    // Every prefix shorter than the whole file, the empty one included, must be refused; with the
    // trailing-byte case the reader accepts only the exact length.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(ReadGr2Bytes(folder, bytes.substr(0, size))) << size << " of " << bytes.size() << " bytes";
    }
}

TEST(GrannyFileTest, RefusesMissingFoldersAndOversizedFiles) {
    TempFolder folder;
    // A null path, a missing file and a folder all give no file.
    EXPECT_EQ(GrannyReadEntireFile(nullptr), nullptr);
    EXPECT_EQ(GrannyReadEntireFile(test::NarrowPath(folder / L"none.gr2").c_str()), nullptr);
    EXPECT_EQ(GrannyReadEntireFile(test::NarrowPath(folder.Path()).c_str()), nullptr);

    // A valid start followed by a size above the limit; the file is made sparse-fast by
    // setting its end rather than writing it.
    const std::wstring big = folder / L"big.gr2";
    ASSERT_TRUE(test::WriteFileBytes(big, EncodeGr2File(MakeTexturedModel())));
    HANDLE handle = CreateFileW(big.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end{};
    // One byte past 128 MiB; the valid header stays at the start so only the size can cause the
    // refusal.
    end.QuadPart = 128LL * 1024 * 1024 + 1;
    EXPECT_TRUE(SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) && SetEndOfFile(handle));
    CloseHandle(handle);
    EXPECT_EQ(GrannyReadEntireFile(test::NarrowPath(big).c_str()), nullptr);

    GrannyFreeFile(nullptr);  // harmless, as the editor's release relies on
    EXPECT_EQ(GrannyGetFileInfo(nullptr), nullptr);
}

// Walks everything a file offers through the calls the editor makes, so that a damaged file
// that still reads must also be safe to pose and deform.
void UseEveryPart(GrannyFile* file) {
    // Each call is made on whatever the file holds, so counts and pointers come from the possibly
    // damaged file info.
    GrannyFileInfo* info = GrannyGetFileInfo(file);
    for (int32_t m = 0; m < info->MaterialCount; ++m) {
        GrannyGetMaterialTextureByType(info->Materials[m], GrannyDiffuseColourTexture);
        GrannyGetMaterialTextureByType(info->Materials[m], GrannyOpacityTexture);
    }
    for (int32_t d = 0; d < info->ModelCount; ++d) {
        const GrannySkeleton* skeleton = info->Models[d]->Skeleton;
        // A model without a skeleton poses with zero bones and skips the mesh loop below.
        const int32_t boneCount = skeleton != nullptr ? skeleton->BoneCount : 0;
        GrannyModelInstance* instance = GrannyInstantiateModel(info->Models[d]);
        std::vector<GrannyControl*> controls;
        for (int32_t a = 0; a < info->AnimationCount; ++a) {
            controls.push_back(GrannyPlayControlledAnimation(0.0f, info->Animations[a], instance));
            // Loop counts alternate 0 and 1 across animations, so both the endless and the
            // single-loop paths run.
            GrannySetControlLoopCount(controls.back(), a % 2);
        }
        GrannyLocalPose* local = GrannyNewLocalPose(boneCount);
        GrannyWorldPose* world = GrannyNewWorldPose(boneCount);
        // Clocks before the start, at it, inside the animation and well past its end exercise
        // wrapping and held ends.
        for (float clock : {-1.0f, 0.0f, 0.7f, 100.0f}) {
            GrannySetModelClock(instance, clock);
            GrannySampleModelAnimations(instance, 0, boneCount, local);
            GrannyBuildWorldPose(skeleton, 0, boneCount, local, nullptr, world);
        }
        for (int32_t s = 0; s < info->MeshCount && skeleton != nullptr; ++s) {
            const GrannyMesh* mesh = info->Meshes[s];
            GrannyMeshBinding* binding = GrannyNewMeshBinding(mesh, skeleton, skeleton);
            // Converts from whatever vertex layout the mesh stores into PNT332 with position and
            // normal deformed.
            GrannyMeshDeformer* deformer = GrannyNewMeshDeformer(GrannyGetMeshVertexType(mesh), GrannyPNT332VertexType,
                                                                 GrannyDeformPositionNormal, 0);
            std::vector<GrannyPNT332Vertex> out(static_cast<std::size_t>(GrannyGetMeshVertexCount(mesh)));
            std::vector<uint32_t> indices(static_cast<std::size_t>(GrannyGetMeshIndexCount(mesh)));
            GrannyCopyMeshVertices(mesh, GrannyPNT332VertexType, out.data());
            // Width 4 matches the uint32_t buffer sized from the mesh's index count.
            GrannyCopyMeshIndices(mesh, 4, indices.data());
            // A binding can be null for a mesh whose bone names the skeleton cannot supply, so
            // deforming is skipped; the frees still run on it.
            if (binding != nullptr) {
                GrannyDeformVertices(deformer, GrannyGetMeshBindingToBoneIndices(binding),
                                     GrannyGetWorldPoseComposite4x4Array(world), GrannyGetMeshVertexCount(mesh),
                                     GrannyGetMeshVertices(mesh), out.data());
            }
            GrannyFreeMeshDeformer(deformer);
            GrannyFreeMeshBinding(binding);
        }
        GrannyFreeWorldPose(world);
        GrannyFreeLocalPose(local);
        // Controls are freed after the poses and before their instance.
        for (GrannyControl* control : controls) GrannyFreeControl(control);
        GrannyFreeModelInstance(instance);
    }
}

// Every field of a valid file set to values that break counts, indices and names (all fields
// of the body are four bytes wide and aligned to the body's start): the reader refuses or
// reads, and what it reads is safe to use. Reading goes through a file, so the cases are few.
TEST(GrannyFileTest, SurvivesDamagedFields) {
    TempFolder folder;
    const std::string valid = EncodeGr2File(MakeTexturedModel());
    std::vector<std::string> mutants;
    // Flipping every bit of each of the twelve header bytes damages magic, version and table size
    // in turn.
    for (std::size_t at = 0; at < 12; ++at) {
        mutants.push_back(valid);
        mutants.back()[at] = static_cast<char>(valid[at] ^ 0xFF);
    }
    // Every four-byte body field in turn becomes all ones (-1 when read as signed) or the largest
    // positive 32-bit value.
    for (std::size_t at = BodyStart(valid); at + 4 <= valid.size(); at += 4) {
        for (uint32_t value : {0xFFFFFFFFu, 0x7FFFFFFFu}) {
            mutants.push_back(valid);
            PutU32(mutants.back(), at, value);
        }
    }
    std::size_t read = 0;
    for (const std::string& bytes : mutants) {
        GrannyFilePtr file = ReadGr2Bytes(folder, bytes);
        // A refused mutant counts for nothing; only files that read are walked.
        if (!file) continue;
        ++read;
        UseEveryPart(file.get());
    }
    EXPECT_GT(read, 0u);  // damaged floats still read
}

}  // namespace
}  // namespace qor
