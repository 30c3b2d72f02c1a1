#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtimes/granny2/Granny.h"
#include "runtimes/modelwriter/Gr2FileWriter.h"
#include "tests/runtimes/RuntimeTestFiles.h"

namespace qor {
namespace {

using test::GrannyFilePtr;
using test::MakeKey;
using test::ReadGr2Bytes;
using test::TempFolder;

const float kHalfRoot2 = std::sqrt(0.5f);

Gr2FileContent::Vertex SkinVertex(float x, float y, float z, float nx, float ny, float nz) {
    Gr2FileContent::Vertex vertex;
    vertex.position[0] = x, vertex.position[1] = y, vertex.position[2] = z;
    vertex.normal[0] = nx, vertex.normal[1] = ny, vertex.normal[2] = nz;
    return vertex;
}

// Two bones: Root at the origin and Arm one unit along x under it. Vertex 0 follows the arm,
// vertex 1 both bones half and half, vertex 2 no bone. The animation "Wave" lasts 2 s: the arm
// turns about z from 0 to 90 degrees at 1 s and back at 2 s, the root rises from z 0 to 4.
// Track and binding names differ from the bone names in case only; of the arm's tracks, the
// first one with keys drives it.
Gr2FileContent MakeSkinnedModel() {
    Gr2FileContent content;
    content.skeletons = {test::MakeRootAndArmSkeleton()};

    Gr2FileContent::Mesh skin;
    skin.name = "Skin";
    skin.vertices = {SkinVertex(2, 0, 0, 0, 0, 1), SkinVertex(1, 1, 0, 1, 0, 0), SkinVertex(0, 0, 5, 0, 1, 0)};
    skin.vertices[0].bones[0] = 1;
    skin.vertices[0].weights[0] = 1.0f;
    skin.vertices[1].bones[0] = 0, skin.vertices[1].bones[1] = 1;
    skin.vertices[1].weights[0] = 0.5f, skin.vertices[1].weights[1] = 0.5f;
    skin.indices = {0, 1, 2};
    skin.boneBindings = {"root", "ARM"};
    content.meshes = {skin};
    content.models = {{"Body", 0}};

    const float quarter = 3.14159265f / 2.0f;
    content.animations = {{"Wave",
                           2.0f,
                           {{"ARM", {}},
                            {"arm", {MakeKey(0, 1, 0, 0, 0), MakeKey(1, 1, 0, 0, quarter), MakeKey(2, 1, 0, 0, 0)}},
                            {"ROOT", {MakeKey(0, 0, 0, 0, 0), MakeKey(2, 0, 0, 4, 0)}},
                            {"Arm", {MakeKey(0, 9, 9, 9, 0)}}}}};
    return content;
}

// The model posed and deformed with the calls and in the order the editor makes them.
class SkinnedScene {
public:
    explicit SkinnedScene(const TempFolder& folder) : file_(ReadGr2Bytes(folder, EncodeGr2File(MakeSkinnedModel()))) {
        if (!file_) return;
        info_ = GrannyGetFileInfo(file_.get());
        skeleton_ = info_->Models[0]->Skeleton;
        mesh_ = info_->Meshes[0];
        instance_ = GrannyInstantiateModel(info_->Models[0]);
        local_ = GrannyNewLocalPose(skeleton_->BoneCount);
        world_ = GrannyNewWorldPose(skeleton_->BoneCount);
        binding_ = GrannyNewMeshBinding(mesh_, skeleton_, skeleton_);
        deformer_ = GrannyNewMeshDeformer(GrannyGetMeshVertexType(mesh_), GrannyPNT332VertexType,
                                          GrannyDeformPositionNormal, 0);
    }
    ~SkinnedScene() {
        GrannyFreeControl(control_);
        GrannyFreeModelInstance(instance_);
        GrannyFreeLocalPose(local_);
        GrannyFreeWorldPose(world_);
        GrannyFreeMeshBinding(binding_);
        GrannyFreeMeshDeformer(deformer_);
    }

    bool Ready() const { return instance_ && local_ && world_ && binding_ && deformer_; }

    void Play(float startTime, int32_t loopCount) {
        GrannyFreeControl(control_);
        control_ = GrannyPlayControlledAnimation(startTime, info_->Animations[0], instance_);
        GrannySetControlLoopCount(control_, loopCount);
        GrannySetControlEaseIn(control_, false);
        GrannySetControlEaseOut(control_, false);
    }

    std::vector<GrannyPNT332Vertex> DeformAt(float time) {
        GrannySetModelClock(instance_, time);
        GrannySampleModelAnimations(instance_, 0, skeleton_->BoneCount, local_);
        GrannyBuildWorldPose(skeleton_, 0, skeleton_->BoneCount, local_, nullptr, world_);
        std::vector<GrannyPNT332Vertex> vertices(static_cast<std::size_t>(GrannyGetMeshVertexCount(mesh_)));
        GrannyDeformVertices(deformer_, GrannyGetMeshBindingToBoneIndices(binding_),
                             GrannyGetWorldPoseComposite4x4Array(world_), GrannyGetMeshVertexCount(mesh_),
                             GrannyGetMeshVertices(mesh_), vertices.data());
        return vertices;
    }

    const GrannyWorldPose* World() const { return world_; }

private:
    GrannyFilePtr file_;
    const GrannyFileInfo* info_ = nullptr;
    const GrannySkeleton* skeleton_ = nullptr;
    const GrannyMesh* mesh_ = nullptr;
    GrannyModelInstance* instance_ = nullptr;
    GrannyLocalPose* local_ = nullptr;
    GrannyWorldPose* world_ = nullptr;
    GrannyControl* control_ = nullptr;
    GrannyMeshBinding* binding_ = nullptr;
    GrannyMeshDeformer* deformer_ = nullptr;
};

void ExpectVector(const float* actual, float x, float y, float z) {
    EXPECT_NEAR(actual[0], x, 1e-5f);
    EXPECT_NEAR(actual[1], y, 1e-5f);
    EXPECT_NEAR(actual[2], z, 1e-5f);
}

// By hand: the arm's composite matrix takes p to (p - (1, 0, 0)) turned about z, plus (1, 0, 0)
// and the root's rise; the root's takes p to p plus the rise.
TEST(GrannySkinningTest, DeformedVerticesAtTwoTimes) {
    TempFolder folder;
    SkinnedScene scene(folder);
    ASSERT_TRUE(scene.Ready());
    scene.Play(0.0f, 0);

    // 0.5 s: the arm halfway to 90 degrees (45), the root at z 1.
    std::vector<GrannyPNT332Vertex> at = scene.DeformAt(0.5f);
    ExpectVector(at[0].Position, 1.0f + kHalfRoot2, kHalfRoot2, 1.0f);
    ExpectVector(at[0].Normal, 0.0f, 0.0f, 1.0f);
    // Half (1, 1, 1) from the root and half (1 - 0.7071, 0.7071, 1) from the arm.
    ExpectVector(at[1].Position, 1.0f - kHalfRoot2 / 2.0f, 0.5f + kHalfRoot2 / 2.0f, 1.0f);
    ExpectVector(at[1].Normal, 0.5f + kHalfRoot2 / 2.0f, kHalfRoot2 / 2.0f, 0.0f);  // not normalised
    ExpectVector(at[2].Position, 0.0f, 0.0f, 5.0f);                                 // no bone moves it
    ExpectVector(at[2].Normal, 0.0f, 1.0f, 0.0f);

    // 3 s loops to 1 s: the arm at 90 degrees, the root at z 2.
    at = scene.DeformAt(3.0f);
    ExpectVector(at[0].Position, 1.0f, 1.0f, 2.0f);
    ExpectVector(at[1].Position, 0.5f, 0.5f, 2.0f);
    ExpectVector(at[1].Normal, 0.5f, 0.5f, 0.0f);
    ExpectVector(at[2].Position, 0.0f, 0.0f, 5.0f);
}

TEST(GrannySkinningTest, LoopingStartTimeAndHeldEnds) {
    struct Case {
        float start;
        int32_t loops;
        float time;
        float x, y, z;  // of vertex 0, which follows the arm
    };
    const Case cases[] = {
        {0.0f, 0, -1.0f, 1.0f, 1.0f, 2.0f},                      // endless loops wrap backwards too: 1 s
        {10.0f, 0, 10.5f, 1.0f + kHalfRoot2, kHalfRoot2, 1.0f},  // counted from the start time
        {0.0f, 1, 5.0f, 2.0f, 0.0f, 4.0f},                       // one loop holds its last pose
        {0.0f, 1, -1.0f, 2.0f, 0.0f, 0.0f},                      // and its first before the start
        {0.0f, 2, 3.0f, 1.0f, 1.0f, 2.0f},                       // second of two loops
    };
    TempFolder folder;
    SkinnedScene scene(folder);
    ASSERT_TRUE(scene.Ready());
    for (const Case& c : cases) {
        scene.Play(c.start, c.loops);
        const std::vector<GrannyPNT332Vertex> at = scene.DeformAt(c.time);
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", loops " << c.loops << ", time " << c.time);
        ExpectVector(at[0].Position, c.x, c.y, c.z);
    }
}

TEST(GrannySkinningTest, WorldPoseOfTheBones) {
    TempFolder folder;
    SkinnedScene scene(folder);
    ASSERT_TRUE(scene.Ready());

    // Without a control the rest pose holds, and every composite matrix is the identity.
    scene.DeformAt(0.7f);
    const float* composite = GrannyGetWorldPoseComposite4x4Array(scene.World());
    ASSERT_NE(composite, nullptr);
    for (int i = 0; i < 32; ++i) EXPECT_NEAR(composite[i], (i % 16) % 5 == 0 ? 1.0f : 0.0f, 1e-6f) << i;

    scene.Play(0.0f, 0);
    scene.DeformAt(1.0f);
    const float* arm = GrannyGetWorldPose4x4(scene.World(), 1);
    ASSERT_NE(arm, nullptr);
    ExpectVector(arm, 0.0f, 1.0f, 0.0f);       // x axis turned to y
    ExpectVector(arm + 12, 1.0f, 0.0f, 2.0f);  // translation row
    EXPECT_EQ(GrannyGetWorldPose4x4(scene.World(), 2), nullptr);
    EXPECT_EQ(GrannyGetWorldPose4x4(scene.World(), -1), nullptr);
}

TEST(GrannySkinningTest, BindingResolvesBoneNamesInTheTargetSkeleton) {
    TempFolder folder;
    Gr2FileContent content = MakeSkinnedModel();
    content.meshes[0].boneBindings = {"ARM", "root", "Tail", std::nullopt};
    content.meshes.push_back(content.meshes[0]);
    content.meshes[1].boneBindings.clear();
    for (auto& vertex : content.meshes[1].vertices) vertex.weights[0] = vertex.weights[1] = 0.0f;
    content.skeletons.push_back({"Nothing", {}});
    content.skeletons[0].bones.push_back(content.skeletons[0].bones[1]);  // a second "Arm": the first counts
    GrannyFilePtr file = ReadGr2Bytes(folder, EncodeGr2File(content));
    ASSERT_TRUE(file);
    const GrannyFileInfo* info = GrannyGetFileInfo(file.get());

    GrannyMeshBinding* binding = GrannyNewMeshBinding(info->Meshes[0], info->Skeletons[1], info->Skeletons[0]);
    ASSERT_NE(binding, nullptr);
    const int32_t* bones = GrannyGetMeshBindingToBoneIndices(binding);
    // Case is ignored; a missing or absent name falls back to the root.
    EXPECT_EQ(std::vector<int32_t>(bones, bones + 4), (std::vector<int32_t>{1, 0, 0, 0}));
    GrannyFreeMeshBinding(binding);

    EXPECT_EQ(GrannyNewMeshBinding(info->Meshes[0], info->Skeletons[0], info->Skeletons[1]), nullptr);
    GrannyMeshBinding* unbound = GrannyNewMeshBinding(info->Meshes[1], info->Skeletons[0], info->Skeletons[1]);
    EXPECT_NE(unbound, nullptr);
    GrannyFreeMeshBinding(unbound);
    EXPECT_EQ(GrannyNewMeshBinding(nullptr, info->Skeletons[0], info->Skeletons[0]), nullptr);
}

TEST(GrannySkinningTest, DeformerRefusesOtherKindsAndCopiesUnskinnedLayouts) {
    EXPECT_EQ(GrannyNewMeshDeformer(GrannyPNT332VertexType, GrannyPNT332VertexType, 1, 0), nullptr);
    EXPECT_EQ(GrannyNewMeshDeformer(nullptr, GrannyPNT332VertexType, GrannyDeformPositionNormal, 0), nullptr);
    const GrannyVertexType tooShort = {8, 0, -1, -1, -1, -1};
    EXPECT_EQ(GrannyNewMeshDeformer(&tooShort, GrannyPNT332VertexType, GrannyDeformPositionNormal, 0), nullptr);

    GrannyMeshDeformer* copier =
        GrannyNewMeshDeformer(GrannyPNT332VertexType, GrannyPNT332VertexType, GrannyDeformPositionNormal, 0);
    ASSERT_NE(copier, nullptr);
    const GrannyPNT332Vertex source = {{1, 2, 3}, {0, 0, 1}, {0.25f, 0.5f}};
    GrannyPNT332Vertex dest = {};
    const int32_t indices[1] = {0};
    const float scaleAll[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    GrannyDeformVertices(copier, indices, scaleAll, 1, &source, &dest);
    ExpectVector(dest.Position, 1, 2, 3);
    EXPECT_FLOAT_EQ(dest.UV[1], 0.5f);
    GrannyFreeMeshDeformer(copier);
}

TEST(GrannySkinningTest, ControlsOutliveTheirInstance) {
    TempFolder folder;
    GrannyFilePtr file = ReadGr2Bytes(folder, EncodeGr2File(MakeSkinnedModel()));
    ASSERT_TRUE(file);
    const GrannyFileInfo* info = GrannyGetFileInfo(file.get());
    GrannyModelInstance* instance = GrannyInstantiateModel(info->Models[0]);
    GrannyControl* control = GrannyPlayControlledAnimation(0.0f, info->Animations[0], instance);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GrannyPlayControlledAnimation(0.0f, nullptr, instance), nullptr);
    GrannyFreeModelInstance(instance);
    GrannyFreeControl(control);  // detached, so freeing it touches no freed instance
    EXPECT_EQ(GrannyInstantiateModel(nullptr), nullptr);
    EXPECT_EQ(GrannyNewLocalPose(-1), nullptr);
}

}  // namespace
}  // namespace qor
