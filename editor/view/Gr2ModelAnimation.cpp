// Skinning and animation of a loaded model: its own skeleton with two set-up animations or a
// played animation file, binding to the skeleton of a base model, and bone matrices.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/TextHelpers.h"
#include "editor/view/Gr2Model.h"

namespace qor {

namespace {

// Folds only the ASCII letters A to Z, so other bytes must match exactly. Both strings are walked
// together: a string that ends early meets a non-zero byte in the other and fails. For example,
// "Bip01 Head" and "BIP01 HEAD" match.
bool SameNameIgnoringAsciiCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        const char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (ca != cb) return false;
        if (ca == '\0') return true;
    }
}

// Null for a null file, a file without info or one without models. Only the first model of a file
// is used for skeletons and bindings here.
const GrannyModel* FirstModel(GrannyFile* file) {
    const GrannyFileInfo* info = file != nullptr ? GrannyGetFileInfo(file) : nullptr;
    if (info == nullptr || info->ModelCount <= 0 || info->Models == nullptr) return nullptr;
    return info->Models[0];
}

// The deformer reads the mesh in its own vertex layout and writes PNT332, changing only position
// and normal, which are the only fields Animate copies out.
GrannyMeshDeformer* NewDeformer(const GrannyMesh* mesh) {
    return GrannyNewMeshDeformer(GrannyGetMeshVertexType(mesh), GrannyPNT332VertexType, GrannyDeformPositionNormal,
                                 0);
}

}  // namespace

int FindBoneIndex(const GrannySkeleton* skeleton, const char* name) {
    // A null name gives -1, which BindToSkeleton relies on to reject bone bindings that have no
    // name.
    if (skeleton == nullptr || name == nullptr || skeleton->Bones == nullptr) return -1;
    for (int i = 0; i < skeleton->BoneCount; ++i) {
        const char* boneName = skeleton->Bones[i].Name;
        if (boneName != nullptr && SameNameIgnoringAsciiCase(boneName, name)) return i;
    }
    return -1;
}

D3DXMATRIX EditorAxesMatrix(const float* grannyMatrix) {
    // With D3DX row vectors, s takes a Granny point (x, y, z) to (x, z, -y), the same axes that
    // StoreRestVertex and Animate use for vertices.
    const D3DXMATRIX s(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
    D3DXMATRIX sInverse;
    D3DXMatrixTranspose(&sInverse, &s);  // a rotation: its inverse is its transpose
    // Read left to right: an editor-axes point goes back to Granny axes, is moved by the Granny
    // matrix, then returns to editor axes.
    return sInverse * D3DXMATRIX(grannyMatrix) * s;
}

// Leaves each mesh and its vertexOffset in place. Animate skips records without a binding, so
// afterwards no mesh deforms, including those bound by SetupAnimation.
void Gr2Model::FreeBindings() {
    for (Gr2MeshRecord& record : meshRecords) {
        if (record.binding != nullptr) GrannyFreeMeshBinding(record.binding);
        if (record.deformer != nullptr) GrannyFreeMeshDeformer(record.deformer);
        record.binding = nullptr;
        record.deformer = nullptr;
        record.bonePairs.clear();
        record.compositeMatrices.clear();
        record.matrixIndices.clear();
    }
}

// Overwrites each mesh's span of the vertex buffer with its undeformed vertices, undoing any pose
// Animate wrote.
void Gr2Model::WriteRestPose() {
    if (vertexBuffer == nullptr) return;
    void* data = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, &data, 0)) || data == nullptr) return;
    auto* out = static_cast<ModelVertex*>(data);
    for (const Gr2MeshRecord& record : meshRecords) {
        const int n = GrannyGetMeshVertexCount(record.mesh);
        // Skips a mesh whose span would run past the buffer, e.g. offset 90 with 20 vertices when
        // vertexCount is 100.
        if (n <= 0 || record.vertexOffset + n > vertexCount) continue;
        std::vector<GrannyPNT332Vertex> rest(static_cast<std::size_t>(n));
        GrannyCopyMeshVertices(record.mesh, GrannyPNT332VertexType, rest.data());
        for (int i = 0; i < n; ++i) StoreRestVertex(rest[static_cast<std::size_t>(i)], out[record.vertexOffset + i]);
    }
    vertexBuffer->Unlock();
}

// Clears the binding state first and then rewrites the rest pose, so the buffer shows the unposed
// mesh once binding ends.
void Gr2Model::Unbind() {
    FreeBindings();
    boundWorldPose = nullptr;
    boundPoseAlive.reset();
    bindSkeleton = nullptr;
    bindDeviation = 0.0f;
    WriteRestPose();
}

bool Gr2Model::SetupAnimation(const std::wstring& firstPath, const std::wstring& secondPath) {
    // Runs only once per loaded file: a model that already has an instance is refused.
    if (modelFile == nullptr || modelInstance != nullptr) return false;
    const GrannyModel* model = FirstModel(modelFile);
    if (model == nullptr || model->Skeleton == nullptr) return false;
    skeleton = model->Skeleton;
    modelInstance = GrannyInstantiateModel(model);
    localPose = GrannyNewLocalPose(skeleton->BoneCount);
    worldPose = GrannyNewWorldPose(skeleton->BoneCount);
    if (modelInstance == nullptr || localPose == nullptr || worldPose == nullptr) return false;
    // A fresh token for this world pose. Bound models keep only a weak reference to it, so they
    // can tell when it is gone.
    worldPoseAlive = std::make_shared<int>(0);

    const std::wstring* paths[2] = {&firstPath, &secondPath};
    // Each slot frees its previous file and reads the new one. A slot keeps a null animation when
    // the file is missing or holds no animation, and only a file's first animation is taken.
    for (int i = 0; i < 2; ++i) {
        if (animationFiles[i] != nullptr) GrannyFreeFile(animationFiles[i]);
        animations[i] = nullptr;
        animationFiles[i] = ReadGrannyFile(*paths[i]);
        const GrannyFileInfo* info = animationFiles[i] != nullptr ? GrannyGetFileInfo(animationFiles[i]) : nullptr;
        if (info != nullptr && info->AnimationCount > 0 && info->Animations != nullptr) {
            animations[i] = info->Animations[0];
        }
    }
    // A model bound to another skeleton before keeps no trace of that binding.
    FreeBindings();
    boundWorldPose = nullptr;
    boundPoseAlive.reset();
    // Binds each mesh from this skeleton to itself, so Animate's unbound branch can use this world
    // pose's composite array with the binding's bone indices.
    for (Gr2MeshRecord& record : meshRecords) {
        record.binding = GrannyNewMeshBinding(record.mesh, skeleton, skeleton);
        record.deformer = NewDeformer(record.mesh);
    }
    // Only the first animation decides success; a missing second one makes Animate fall back to
    // the first.
    return animations[0] != nullptr;
}

void Gr2Model::Animate(float seconds, bool secondAnimation) {
    if (boundWorldPose == nullptr) {
        if (modelInstance == nullptr || worldPose == nullptr || animations[0] == nullptr) return;
        // Slot 1 is chosen only when it is asked for and was loaded.
        const int choice = (secondAnimation && animations[1] != nullptr) ? 1 : 0;
        // While a file animation from PlayAnimationFile is playing, this flag changes nothing and
        // that control keeps running. Otherwise the control is rebuilt only when the choice
        // changes, starting at the current clock with loop count 0, i.e. endless.
        if (fileAnimation == nullptr && choice != currentAnimation) {
            if (control != nullptr) GrannyFreeControl(control);
            control = GrannyPlayControlledAnimation(seconds, animations[choice], modelInstance);
            if (control != nullptr) {
                GrannySetControlLoopCount(control, 0);
                GrannySetControlEaseIn(control, false);
                GrannySetControlEaseOut(control, false);
            }
            currentAnimation = choice;
        }
        // Samples all bones at `seconds` and builds the world pose with no offset matrix.
        GrannySetModelClock(modelInstance, seconds);
        GrannySampleModelAnimations(modelInstance, 0, skeleton->BoneCount, localPose);
        GrannyBuildWorldPose(skeleton, 0, skeleton->BoneCount, localPose, nullptr, worldPose);
    } else if (boundPoseAlive.expired()) {
        // The base was released or reloaded: its pose is gone, so this model stands still.
        Unbind();
        return;
    }

    void* data = nullptr;
    // If the lock fails, the buffer and deformHash keep their previous values.
    if (vertexBuffer == nullptr || FAILED(vertexBuffer->Lock(0, 0, &data, 0)) || data == nullptr) return;
    auto* out = static_cast<ModelVertex*>(data);
    // The hash runs over the deformed positions of every deformed mesh in record order, so it
    // repeats exactly when those positions are bit-identical.
    std::uint64_t hash = kFnv64Basis;
    std::vector<GrannyPNT332Vertex> deformed;
    for (Gr2MeshRecord& record : meshRecords) {
        if (record.binding == nullptr || record.deformer == nullptr) continue;
        const int n = GrannyGetMeshVertexCount(record.mesh);
        if (n <= 0 || record.vertexOffset + n > vertexCount) continue;
        // One scratch array is reused across meshes and refilled with zeros for each mesh.
        deformed.assign(static_cast<std::size_t>(n), GrannyPNT332Vertex{});
        const float* matrices = nullptr;
        const std::int32_t* matrixIndices = nullptr;
        if (boundWorldPose != nullptr) {
            // Composite k = inverse bind of this model's bone × the base's current world matrix
            // for the same name. With row vectors, a vertex first goes into bone space, then to
            // where the base's bone is now.
            for (std::size_t k = 0; k < record.bonePairs.size(); ++k) {
                const D3DXMATRIX inverse(bindSkeleton->Bones[record.bonePairs[k].first].InverseWorld4x4);
                const float* world = GrannyGetWorldPose4x4(boundWorldPose, record.bonePairs[k].second);
                D3DXMATRIX worldMatrix;
                if (world != nullptr) {
                    worldMatrix = D3DXMATRIX(world);
                } else {
                    // A bone without a world matrix leaves its composite as the inverse bind
                    // alone.
                    D3DXMatrixIdentity(&worldMatrix);
                }
                record.compositeMatrices[k] = inverse * worldMatrix;
            }
            // Consecutive D3DXMATRIX values form one flat float array; matrixIndices is
            // 0..count-1, so binding k uses composite k.
            matrices = record.compositeMatrices.empty() ? nullptr : &record.compositeMatrices[0]._11;
            matrixIndices = record.matrixIndices.data();
        } else {
            matrices = GrannyGetWorldPoseComposite4x4Array(worldPose);
            matrixIndices = GrannyGetMeshBindingToBoneIndices(record.binding);
        }
        // The source is the mesh's own vertices in its own layout, matching the deformer made for
        // it.
        GrannyDeformVertices(record.deformer, matrixIndices, matrices, n, GrannyGetMeshVertices(record.mesh),
                             deformed.data());
        for (int i = 0; i < n; ++i) {
            const GrannyPNT332Vertex& d = deformed[static_cast<std::size_t>(i)];
            ModelVertex& v = out[record.vertexOffset + i];
            // The same axis swap as the rest pose, (x, z, -y). Colour and texture coordinates in
            // the buffer stay as they were loaded.
            v.x = d.Position[0], v.y = d.Position[2], v.z = -d.Position[1];
            v.nx = d.Normal[0], v.ny = d.Normal[2], v.nz = -d.Normal[1];
            hash = Fnv1a64(hash, d.Position, sizeof d.Position);
        }
    }
    vertexBuffer->Unlock();
    deformHash = hash;
}

bool Gr2Model::BindToSkeleton(Gr2Model& base, std::wstring* error) {
    // These early returns leave any existing binding untouched; only failures after the loop
    // starts go through Unbind.
    if (base.worldPose == nullptr || base.skeleton == nullptr) return false;
    const GrannyModel* model = FirstModel(modelFile);
    if (model == nullptr || model->Skeleton == nullptr) return false;
    GrannySkeleton* own = model->Skeleton;
    // Whatever fails below leaves no half-built binding behind.
    const auto fail = [this] {
        Unbind();
        return false;
    };
    bindSkeleton = own;
    bindDeviation = 0.0f;
    for (Gr2MeshRecord& record : meshRecords) {
        if (record.binding != nullptr) GrannyFreeMeshBinding(record.binding);
        if (record.deformer != nullptr) GrannyFreeMeshDeformer(record.deformer);
        // Each mesh is rebound from this file's skeleton to the base's skeleton. A binding or
        // deformer that cannot be made fails the whole bind without setting `error`.
        record.binding = GrannyNewMeshBinding(record.mesh, own, base.skeleton);
        record.deformer = NewDeformer(record.mesh);
        if (record.binding == nullptr || record.deformer == nullptr) return fail();
        record.bonePairs.clear();
        record.compositeMatrices.clear();
        record.matrixIndices.clear();
        const GrannyMesh* mesh = record.mesh;
        // Every bone binding of every mesh must be found by name in both skeletons, or nothing is
        // bound.
        for (int k = 0; k < mesh->BoneBindingCount; ++k) {
            const char* name = mesh->BoneBindings != nullptr ? mesh->BoneBindings[k].BoneName : nullptr;
            const int ownIndex = FindBoneIndex(own, name);
            const int baseIndex = FindBoneIndex(base.skeleton, name);
            if (name == nullptr || ownIndex < 0 || baseIndex < 0) {
                if (error != nullptr) {
                    *error = std::wstring(L"Nicht kompatibler Rüstungs-/Frisur-Bone: ") +
                             (name != nullptr ? AnsiToWideWithFallback(name) : std::wstring(L"(ohne Namen)"));
                }
                return fail();
            }
            record.bonePairs.emplace_back(ownIndex, baseIndex);
            record.compositeMatrices.emplace_back();
            // The identity mapping, so that GrannyDeformVertices picks composite k for bone
            // binding k.
            record.matrixIndices.push_back(k);
            const float* a = own->Bones[ownIndex].InverseWorld4x4;
            const float* b = base.skeleton->Bones[baseIndex].InverseWorld4x4;
            // Largest element difference between the two skeletons' inverse bind matrices over all
            // matched bones. For example, 0.50 against 0.48 gives 0.02, and identical rigs give 0.
            for (int e = 0; e < 16; ++e) bindDeviation = std::max(bindDeviation, std::fabs(a[e] - b[e]));
        }
    }
    // The base's pose and its token are taken only after every mesh succeeded.
    boundWorldPose = base.worldPose;
    boundPoseAlive = base.worldPoseAlive;
    // With boundWorldPose set, Animate skips sampling and writes the base's current pose into the
    // buffer right away.
    Animate(0.0f, false);
    return true;
}

bool Gr2Model::GetBoneMatrix(const char* boneName, D3DXMATRIX& matrix) const {
    // The world pose is only built by Animate, which needs the first animation; without it the
    // pose is never filled.
    if (skeleton == nullptr || worldPose == nullptr || animations[0] == nullptr) return false;
    const int bone = FindBoneIndex(skeleton, boneName);
    if (bone < 0) return false;
    // This model's own skeleton pose. A bound model does not update it, since it follows its
    // base's pose.
    const float* world = GrannyGetWorldPose4x4(worldPose, bone);
    if (world == nullptr) return false;
    matrix = EditorAxesMatrix(world);
    return true;
}

bool Gr2Model::PlayAnimationFile(const std::wstring& path, float startTime, bool loop) {
    if (modelInstance == nullptr || worldPose == nullptr || skeleton == nullptr) return false;
    const std::filesystem::path key(path);
    // Files are cached per path. std::filesystem::path compares lexically, so two spellings of the
    // same file are read and kept separately.
    auto cached = animationFileCache.find(key);
    if (cached == animationFileCache.end()) {
        GrannyFile* file = ReadGrannyFile(path);
        if (file == nullptr) return false;
        const GrannyFileInfo* info = GrannyGetFileInfo(file);
        if (info == nullptr || info->AnimationCount <= 0 || info->Animations == nullptr ||
            info->Animations[0] == nullptr || !(info->Animations[0]->Duration > 0.0f)) {
            GrannyFreeFile(file);
            return false;
        }
        cached = animationFileCache.emplace(key, file).first;
    }
    // Every cached file passed the check above, so its first animation exists.
    GrannyAnimation* animation = GrannyGetFileInfo(cached->second)->Animations[0];
    // The new control is started before the old one is freed, so a failed start keeps the current
    // motion playing.
    GrannyControl* started = GrannyPlayControlledAnimation(startTime, animation, modelInstance);
    if (started == nullptr) return false;
    if (control != nullptr) GrannyFreeControl(control);
    control = started;
    fileAnimation = animation;
    // Loop count 0 repeats without end; 1 plays the motion once.
    GrannySetControlLoopCount(control, loop ? 0 : 1);
    GrannySetControlEaseIn(control, false);
    GrannySetControlEaseOut(control, false);
    // Poses the model at `startTime` at once instead of waiting for the next Animate.
    Animate(startTime, false);
    return true;
}

float Gr2Model::MotionDuration() const {
    const GrannyAnimation* animation = fileAnimation != nullptr ? fileAnimation : animations[0];
    return animation != nullptr ? animation->Duration : 0.0f;
}

}  // namespace qor
