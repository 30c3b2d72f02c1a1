// Skinning and animation: the deform hash over time, the choice between the two animations,
// hair binding (and what a failed or orphaned binding leaves), bone matrices and played files.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "editor/view/Gr2Model.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestDevice.h"

namespace qor {
namespace {

using test::TempFolder;

// The fixture files of a body with its wait and run animations and two hairs.
class SkinnedBody : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(device.Get(), nullptr);
        ASSERT_TRUE(test::WriteGr2(folder / L"body.gr2", test::MakeSkinnedBody()));
        ASSERT_TRUE(test::WriteGr2(folder / L"wait.gr2", test::MakeArmAnimation(2.0f, 1.0f)));
        ASSERT_TRUE(test::WriteGr2(folder / L"run.gr2", test::MakeArmAnimation(1.0f, -2.0f)));
        ASSERT_TRUE(test::WriteGr2(folder / L"still.gr2", test::MakeArmAnimation(0.0f, 1.0f)));
        ASSERT_TRUE(test::WriteGr2(folder / L"hair.gr2", test::MakeHair({"ROOT", "arm"})));
        ASSERT_TRUE(test::WriteGr2(folder / L"foreign.gr2", test::MakeHair({"Root", "Tail"})));
    }
    bool LoadBody(Gr2Model& body, bool withRun = true) {
        std::wstring error;
        return body.Load(device.Get(), folder / L"body.gr2", error) &&
               body.SetupAnimation(folder / L"wait.gr2", withRun ? folder / L"run.gr2" : folder / L"none.gr2");
    }
    // Position of vertex `index` as the vertex buffer holds it.
    static D3DXVECTOR3 VertexAt(const Gr2Model& model, int index) {
        ModelVertex* vertices = nullptr;
        if (FAILED(model.vertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&vertices), D3DLOCK_READONLY))) return {};
        const D3DXVECTOR3 p(vertices[index].x, vertices[index].y, vertices[index].z);
        model.vertexBuffer->Unlock();
        return p;
    }

    test::TestDevice device;
    TempFolder folder;
};

TEST_F(SkinnedBody, DeformHashesDifferBetweenTimesAndAgreeAtOneTime) {
    Gr2Model body;
    std::wstring error;
    ASSERT_TRUE(body.Load(device.Get(), folder / L"body.gr2", error));
    body.Animate(0.5f, false);  // only loaded: nothing happens
    EXPECT_EQ(body.deformHash, 0u);
    EXPECT_EQ(VertexAt(body, 1), D3DXVECTOR3(2.0f, 0.0f, 0.5f));

    ASSERT_TRUE(body.SetupAnimation(folder / L"wait.gr2", folder / L"run.gr2"));
    EXPECT_FALSE(body.SetupAnimation(folder / L"wait.gr2", folder / L"run.gr2"));  // once only
    body.Animate(0.5f, false);  // the wait animation starts here
    const std::uint64_t early = body.deformHash;
    EXPECT_NE(early, 0u);
    EXPECT_EQ(VertexAt(body, 1), D3DXVECTOR3(2.0f, 0.0f, 0.5f));
    body.Animate(0.9f, false);
    const std::uint64_t later = body.deformHash;
    EXPECT_NE(later, early);
    // The far vertex turned about the Arm joint at (1, 0, 0).
    const D3DXVECTOR3 moved = VertexAt(body, 1) - D3DXVECTOR3(2.0f, 0.0f, 0.5f);
    EXPECT_GT(D3DXVec3Length(&moved), 0.05f);
    body.Animate(0.5f, false);
    EXPECT_EQ(body.deformHash, early);
    body.Animate(0.9f, false);
    EXPECT_EQ(body.deformHash, later);
}

TEST_F(SkinnedBody, TheFlagChoosesTheSecondAnimationAndASwitchRestartsIt) {
    Gr2Model body;
    ASSERT_TRUE(LoadBody(body));
    body.Animate(0.0f, true);
    const std::uint64_t runStart = body.deformHash;
    EXPECT_EQ(body.currentAnimation, 1);
    body.Animate(0.25f, true);
    EXPECT_NE(body.deformHash, runStart);
    body.Animate(0.4f, false);
    EXPECT_EQ(body.currentAnimation, 0);
    body.Animate(0.7f, true);  // started again at 0.7: its first frame
    EXPECT_EQ(body.deformHash, runStart);

    Gr2Model waitOnly, reference;
    ASSERT_FALSE(waitOnly.SetupAnimation(folder / L"wait.gr2", folder / L"run.gr2"));  // not loaded
    ASSERT_TRUE(LoadBody(waitOnly, false));
    ASSERT_TRUE(LoadBody(reference));
    waitOnly.Animate(0.4f, true);  // no second animation: the first plays
    waitOnly.Animate(0.5f, true);
    reference.Animate(0.4f, false);
    reference.Animate(0.5f, false);
    EXPECT_EQ(waitOnly.currentAnimation, 0);
    EXPECT_EQ(waitOnly.deformHash, reference.deformHash);
}

TEST_F(SkinnedBody, HairBindsWithoutDeviationAndFollowsTheBody) {
    Gr2Model body, hair;
    ASSERT_TRUE(LoadBody(body));
    std::wstring error;
    ASSERT_TRUE(hair.Load(device.Get(), folder / L"hair.gr2", error));
    std::wstring bindError = L"untouched";
    ASSERT_TRUE(hair.BindToSkeleton(body, &bindError));
    EXPECT_EQ(bindError, L"untouched");
    EXPECT_TRUE(hair.IsBound());
    EXPECT_EQ(hair.bindDeviation, 0.0f);
    ASSERT_EQ(hair.meshRecords[0].bonePairs.size(), 2u);
    EXPECT_EQ(hair.meshRecords[0].bonePairs[1], std::make_pair(1, 1));

    body.Animate(0.2f, false);
    body.Animate(0.7f, false);
    hair.Animate(0.7f, false);
    // The same mesh under the same pose.
    const D3DXVECTOR3 bodyVertex = VertexAt(body, 1);
    const D3DXVECTOR3 hairVertex = VertexAt(hair, 1);
    EXPECT_GT(std::fabs(bodyVertex.x - 2.0f), 0.05f);
    EXPECT_NEAR(hairVertex.x, bodyVertex.x, 1e-5f);
    EXPECT_NEAR(hairVertex.y, bodyVertex.y, 1e-5f);
    EXPECT_NEAR(hairVertex.z, bodyVertex.z, 1e-5f);
}

TEST_F(SkinnedBody, AForeignBoneFailsWithItsNameAndLeavesTheHairStatic) {
    Gr2Model body, hair;
    ASSERT_TRUE(LoadBody(body));
    std::wstring error;
    ASSERT_TRUE(hair.Load(device.Get(), folder / L"hair.gr2", error));
    ASSERT_TRUE(hair.BindToSkeleton(body, nullptr));
    body.Animate(0.7f, false);
    hair.Animate(0.7f, false);

    // A hair with a bone the body lacks: no half-built binding stays.
    Gr2Model foreign;
    ASSERT_TRUE(foreign.Load(device.Get(), folder / L"foreign.gr2", error));
    std::wstring bindError;
    EXPECT_FALSE(foreign.BindToSkeleton(body, &bindError));
    EXPECT_EQ(bindError, L"Nicht kompatibler Rüstungs-/Frisur-Bone: Tail");
    EXPECT_FALSE(foreign.IsBound());
    EXPECT_EQ(foreign.bindSkeleton, nullptr);
    for (const Gr2MeshRecord& record : foreign.meshRecords) {
        EXPECT_EQ(record.binding, nullptr);
        EXPECT_EQ(record.deformer, nullptr);
        EXPECT_TRUE(record.bonePairs.empty());
    }
    foreign.Animate(1.0f, false);
    EXPECT_EQ(foreign.deformHash, 0u);
    EXPECT_EQ(VertexAt(foreign, 1), D3DXVECTOR3(2.0f, 0.0f, 0.5f));  // the bind pose

    // A body without a skeleton binds nothing and says nothing.
    Gr2Model plain;
    ASSERT_TRUE(plain.Load(device.Get(), folder / L"body.gr2", error));
    bindError.clear();
    EXPECT_FALSE(hair.BindToSkeleton(plain, &bindError));
    EXPECT_TRUE(bindError.empty());
}

TEST_F(SkinnedBody, AHairStopsUsingABodyThatWasReleased) {
    auto body = std::make_unique<Gr2Model>();
    Gr2Model hair;
    ASSERT_TRUE(LoadBody(*body));
    std::wstring error;
    ASSERT_TRUE(hair.Load(device.Get(), folder / L"hair.gr2", error));
    ASSERT_TRUE(hair.BindToSkeleton(*body, nullptr));
    body->Animate(0.7f, false);
    hair.Animate(0.7f, false);
    body.reset();  // the body's world pose is freed

    hair.Animate(0.9f, false);
    EXPECT_FALSE(hair.IsBound());
    EXPECT_EQ(hair.meshRecords[0].binding, nullptr);
    EXPECT_EQ(VertexAt(hair, 1), D3DXVECTOR3(2.0f, 0.0f, 0.5f));
}

TEST_F(SkinnedBody, BoneMatricesMatchNamesWithoutCaseInEditorAxes) {
    Gr2Model body;
    D3DXMATRIX matrix;
    std::wstring error;
    ASSERT_TRUE(body.Load(device.Get(), folder / L"body.gr2", error));
    EXPECT_FALSE(body.GetBoneMatrix("Arm", matrix));  // not animated
    ASSERT_TRUE(body.SetupAnimation(folder / L"wait.gr2", folder / L"run.gr2"));
    body.Animate(0.0f, false);
    ASSERT_TRUE(body.GetBoneMatrix("ARM", matrix));
    EXPECT_NEAR(matrix._41, 1.0f, 1e-6f);  // Arm stands one unit along x
    EXPECT_NEAR(matrix._42, 0.0f, 1e-6f);
    EXPECT_FALSE(body.GetBoneMatrix("Tail", matrix));
    EXPECT_FALSE(body.GetBoneMatrix(nullptr, matrix));

    // A Granny translation (1, 2, 3) is (1, 3, -2) in editor axes.
    const float w[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    const D3DXMATRIX editor = EditorAxesMatrix(w);
    EXPECT_EQ(D3DXVECTOR3(editor._41, editor._42, editor._43), D3DXVECTOR3(1.0f, 3.0f, -2.0f));
}

TEST_F(SkinnedBody, PlayedFilesAreReadOnceAndMustLast) {
    Gr2Model body;
    ASSERT_TRUE(LoadBody(body));
    EXPECT_FALSE(body.PlayAnimationFile(folder / L"still.gr2", 0.0f, true));  // zero duration
    EXPECT_FALSE(body.PlayAnimationFile(folder / L"hair.gr2", 0.0f, true));   // no animation
    EXPECT_EQ(body.fileAnimation, nullptr);
    EXPECT_TRUE(body.animationFileCache.empty());

    const int before = body.filesRead;
    ASSERT_TRUE(body.PlayAnimationFile(folder / L"run.gr2", 0.0f, false));
    ASSERT_TRUE(body.PlayAnimationFile(folder / L"run.gr2", 0.0f, false));
    EXPECT_EQ(body.filesRead, before + 1);
    EXPECT_EQ(body.animationFileCache.size(), 1u);
    const std::uint64_t played = body.deformHash;
    body.Animate(0.0f, false);  // the flag no longer switches: the file animation stays
    EXPECT_EQ(body.deformHash, played);
    body.Animate(5.0f, true);  // played once: holds its last pose
    const std::uint64_t held = body.deformHash;
    body.Animate(6.0f, true);
    EXPECT_EQ(body.deformHash, held);
}

// Motions are read by their own paths: those in a folder named outside the ANSI code page are
// reached too.
TEST_F(SkinnedBody, AnimationsInAFolderNamedOutsideTheCodePagePlay) {
    const std::wstring motions = folder / L"\u5730\u56fe \u0142\u00f3d\u017a\\";
    ASSERT_TRUE(test::WriteGr2(motions + L"wait.gr2", test::MakeArmAnimation(2.0f, 1.0f)));
    ASSERT_TRUE(test::WriteGr2(motions + L"run.gr2", test::MakeArmAnimation(1.0f, -2.0f)));
    Gr2Model body;
    std::wstring error;
    ASSERT_TRUE(body.Load(device.Get(), folder / L"body.gr2", error));
    ASSERT_TRUE(body.SetupAnimation(motions + L"wait.gr2", motions + L"run.gr2"));
    EXPECT_NE(body.animations[1], nullptr);
    EXPECT_TRUE(body.PlayAnimationFile(motions + L"run.gr2", 0.0f, true));
}

}  // namespace
}  // namespace qor
