#pragma once
// The model runtime granny2.dll of this project: it reads models in the project's own ".gr2"
// layout (docs/model-file-layouts.md), poses their skeletons, samples their animations and
// deforms their meshes. Plain C calls with the cdecl convention, so that both the 32-bit and the
// 64-bit builds export the names undecorated.
//
// Matrices are 16 floats in the row-vector convention: a point p becomes p · M, with the
// translation in elements 12 to 14. Orientations are quaternions (x, y, z, w).

#include <stdbool.h>
#include <stdint.h>

#if defined(GRANNY_BUILDING_DLL)
#define GRANNY_API __declspec(dllexport)
#else
#define GRANNY_API __declspec(dllimport)
#endif
#define GRANNY_CALL __cdecl

#ifdef __cplusplus
extern "C" {
#endif

typedef struct GrannyFile GrannyFile;
typedef struct GrannyModelInstance GrannyModelInstance;
typedef struct GrannyControl GrannyControl;
typedef struct GrannyLocalPose GrannyLocalPose;
typedef struct GrannyWorldPose GrannyWorldPose;
typedef struct GrannyMeshBinding GrannyMeshBinding;
typedef struct GrannyMeshDeformer GrannyMeshDeformer;

// Where the fields of one vertex lie; an offset of -1 means the vertex has no such field.
typedef struct GrannyVertexType {
    int32_t Stride;
    int32_t PositionOffset;    // 3 floats
    int32_t NormalOffset;      // 3 floats
    int32_t TexCoordOffset;    // 2 floats
    int32_t BoneIndexOffset;   // 4 bytes, indices into the mesh's bone bindings
    int32_t BoneWeightOffset;  // 4 floats
} GrannyVertexType;

// Position, normal and texture coordinates: 3 + 3 + 2 floats, 32 bytes.
typedef struct GrannyPNT332Vertex {
    float Position[3];
    float Normal[3];
    float UV[2];
} GrannyPNT332Vertex;
GRANNY_API extern const GrannyVertexType GrannyPNT332VertexType[1];

// Map usages that the editor asks for.
enum { GrannyDiffuseColourTexture = 2, GrannyOpacityTexture = 5 };
// Deformation of positions and normals, the only kind there is.
enum { GrannyDeformPositionNormal = 2 };

typedef struct GrannyTexture {
    const char* SourceFileName;  // may be null or empty
} GrannyTexture;

typedef struct GrannyMaterial GrannyMaterial;
typedef struct GrannyMaterialMap {
    int32_t Usage;  // GrannyDiffuseColourTexture, GrannyOpacityTexture or another number
    GrannyMaterial* Material;
} GrannyMaterialMap;
struct GrannyMaterial {
    const char* Name;
    int32_t MapCount;
    GrannyMaterialMap* Maps;
    GrannyTexture* Texture;  // the material's own texture, may be null
};

typedef struct GrannyTransform {
    float Position[3];
    float Orientation[4];
    float Scale[3];
} GrannyTransform;

typedef struct GrannyBone {
    const char* Name;
    int32_t ParentIndex;  // -1 for a root; otherwise below the bone's own index
    GrannyTransform LocalTransform;
    float InverseWorld4x4[16];  // inverse of the bone's world matrix in the rest pose
} GrannyBone;

typedef struct GrannySkeleton {
    const char* Name;
    int32_t BoneCount;
    GrannyBone* Bones;
} GrannySkeleton;

typedef struct GrannyTriMaterialGroup {
    int32_t MaterialIndex;  // into the mesh's material bindings; not checked by the reader
    int32_t TriFirst;
    int32_t TriCount;
} GrannyTriMaterialGroup;

typedef struct GrannyTriTopology {
    int32_t GroupCount;
    GrannyTriMaterialGroup* Groups;
} GrannyTriTopology;

typedef struct GrannyMaterialBinding {
    GrannyMaterial* Material;  // may be null
} GrannyMaterialBinding;

typedef struct GrannyBoneBinding {
    const char* BoneName;  // may be null
} GrannyBoneBinding;

typedef struct GrannyMesh {
    const char* Name;
    const GrannyVertexType* VertexType;
    int32_t VertexCount;
    const void* Vertices;
    int32_t IndexCount;
    const int32_t* Indices;              // each below VertexCount
    GrannyTriTopology* PrimaryTopology;  // may be null
    int32_t MaterialBindingCount;
    GrannyMaterialBinding* MaterialBindings;
    int32_t BoneBindingCount;
    GrannyBoneBinding* BoneBindings;
} GrannyMesh;

typedef struct GrannyModel {
    const char* Name;
    GrannySkeleton* Skeleton;  // may be null
} GrannyModel;

typedef struct GrannyKeyframe {
    float Time;
    GrannyTransform Transform;
} GrannyKeyframe;

typedef struct GrannyTransformTrack {
    const char* BoneName;
    int32_t KeyCount;
    GrannyKeyframe* Keys;  // times never decrease
} GrannyTransformTrack;

typedef struct GrannyAnimation {
    const char* Name;
    float Duration;  // seconds, 0 or more
    int32_t TrackCount;
    GrannyTransformTrack* Tracks;
} GrannyAnimation;

// Everything a file holds. Lists are arrays of pointers; the reader never leaves an entry null.
typedef struct GrannyFileInfo {
    int32_t LayoutVersion;
    const char* FileName;  // as given to GrannyReadEntireFile
    int32_t ByteCount;
    int32_t TextureCount;
    GrannyTexture** Textures;
    int32_t MaterialCount;
    GrannyMaterial** Materials;
    int32_t SkeletonCount;
    GrannySkeleton** Skeletons;
    int32_t MeshCount;
    GrannyMesh** Meshes;
    int32_t ModelCount;
    GrannyModel** Models;
    int32_t AnimationCount;
    GrannyAnimation** Animations;
} GrannyFileInfo;

// Files. Everything reached through a file's info lives until GrannyFreeFile.
// Null when the file cannot be read or is not a complete file of the layout.
GRANNY_API GrannyFile* GRANNY_CALL GrannyReadEntireFile(const char* fileName);
GRANNY_API GrannyFileInfo* GRANNY_CALL GrannyGetFileInfo(GrannyFile* file);
GRANNY_API void GRANNY_CALL GrannyFreeFile(GrannyFile* file);

// Meshes and materials.
GRANNY_API int32_t GRANNY_CALL GrannyGetMeshVertexCount(const GrannyMesh* mesh);
GRANNY_API int32_t GRANNY_CALL GrannyGetMeshIndexCount(const GrannyMesh* mesh);
GRANNY_API const GrannyVertexType* GRANNY_CALL GrannyGetMeshVertexType(const GrannyMesh* mesh);
GRANNY_API const void* GRANNY_CALL GrannyGetMeshVertices(const GrannyMesh* mesh);
// Every vertex into `dest` in the given layout; fields the mesh lacks become 0.
GRANNY_API void GRANNY_CALL GrannyCopyMeshVertices(const GrannyMesh* mesh, const GrannyVertexType* type, void* dest);
// Every index into `dest` with 2 or 4 bytes each (2 keeps the low 16 bits); other sizes copy nothing.
GRANNY_API void GRANNY_CALL GrannyCopyMeshIndices(const GrannyMesh* mesh, int32_t bytesPerIndex, void* dest);
// The own texture of the material of the first map with that usage; null when there is none.
GRANNY_API GrannyTexture* GRANNY_CALL GrannyGetMaterialTextureByType(const GrannyMaterial* material, int32_t type);

// Instances, controls and poses.
GRANNY_API GrannyModelInstance* GRANNY_CALL GrannyInstantiateModel(const GrannyModel* model);
// Controls still playing on the instance are detached, not freed.
GRANNY_API void GRANNY_CALL GrannyFreeModelInstance(GrannyModelInstance* instance);
GRANNY_API GrannyControl* GRANNY_CALL GrannyPlayControlledAnimation(float startTime, const GrannyAnimation* animation,
                                                                    GrannyModelInstance* instance);
GRANNY_API void GRANNY_CALL GrannyFreeControl(GrannyControl* control);
// 0 plays forever; n plays n times and then holds the last pose. Negative counts are ignored.
GRANNY_API void GRANNY_CALL GrannySetControlLoopCount(GrannyControl* control, int32_t loopCount);
// Kept on the control; a single control has nothing to ease against, so they change no pose.
GRANNY_API void GRANNY_CALL GrannySetControlEaseIn(GrannyControl* control, bool easeIn);
GRANNY_API void GRANNY_CALL GrannySetControlEaseOut(GrannyControl* control, bool easeOut);
GRANNY_API void GRANNY_CALL GrannySetModelClock(GrannyModelInstance* instance, float seconds);
// The local transforms of the bones firstBone .. firstBone + boneCount - 1 at the model clock.
GRANNY_API void GRANNY_CALL GrannySampleModelAnimations(GrannyModelInstance* instance, int32_t firstBone,
                                                        int32_t boneCount, GrannyLocalPose* pose);
GRANNY_API GrannyLocalPose* GRANNY_CALL GrannyNewLocalPose(int32_t boneCount);
GRANNY_API void GRANNY_CALL GrannyFreeLocalPose(GrannyLocalPose* pose);
GRANNY_API GrannyWorldPose* GRANNY_CALL GrannyNewWorldPose(int32_t boneCount);
GRANNY_API void GRANNY_CALL GrannyFreeWorldPose(GrannyWorldPose* pose);
// World matrices (local · parent world, roots under `offset4x4` or the identity) and
// composite matrices (inverse world of the rest pose · world) of the bones in the range.
GRANNY_API void GRANNY_CALL GrannyBuildWorldPose(const GrannySkeleton* skeleton, int32_t firstBone, int32_t boneCount,
                                                 const GrannyLocalPose* localPose, const float* offset4x4,
                                                 GrannyWorldPose* worldPose);
// Null for a bone outside the pose.
GRANNY_API const float* GRANNY_CALL GrannyGetWorldPose4x4(const GrannyWorldPose* pose, int32_t boneIndex);
// One composite matrix per bone, in bone order.
GRANNY_API const float* GRANNY_CALL GrannyGetWorldPoseComposite4x4Array(const GrannyWorldPose* pose);

// Binding and deformation.
// Resolves the mesh's bone bindings by name (ASCII case ignored) in `toSkeleton`; a name it
// lacks falls back to that skeleton's root bone 0. Null when a bound mesh meets an empty skeleton.
GRANNY_API GrannyMeshBinding* GRANNY_CALL GrannyNewMeshBinding(const GrannyMesh* mesh,
                                                               const GrannySkeleton* fromSkeleton,
                                                               const GrannySkeleton* toSkeleton);
GRANNY_API void GRANNY_CALL GrannyFreeMeshBinding(GrannyMeshBinding* binding);
// One skeleton bone index per bone binding of the mesh.
GRANNY_API const int32_t* GRANNY_CALL GrannyGetMeshBindingToBoneIndices(const GrannyMeshBinding* binding);
// Deforms from one layout into another; the tail flag is accepted and has no use here.
GRANNY_API GrannyMeshDeformer* GRANNY_CALL GrannyNewMeshDeformer(const GrannyVertexType* sourceType,
                                                                 const GrannyVertexType* destType,
                                                                 int32_t deformationType, int32_t tailFlag);
GRANNY_API void GRANNY_CALL GrannyFreeMeshDeformer(GrannyMeshDeformer* deformer);
// Linear-blend skinning: each vertex becomes the weighted sum of its position and normal times
// matrixBuffer4x4[matrixIndices[bone]]. Normals are not normalised again; a vertex whose
// weights are all 0, or whose layout has no bone fields, is copied unchanged.
GRANNY_API void GRANNY_CALL GrannyDeformVertices(const GrannyMeshDeformer* deformer, const int32_t* matrixIndices,
                                                 const float* matrixBuffer4x4, int32_t vertexCount,
                                                 const void* sourceVertices, void* destVertices);

#ifdef __cplusplus
}
#endif
