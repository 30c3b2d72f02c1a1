#pragma once
// The tree runtime SpeedTreeRT.dll of this project: it reads trees in the project's own ".spt"
// layout (docs/model-file-layouts.md), sizes them by size, variance and seed, and hands out
// their branch and frond strips, leaf cards facing the camera, texture names and bounding box.
// Trees stand with z up.

#include <cstddef>

#if defined(SPEEDTREE_BUILDING_DLL)
#define SPEEDTREE_API __declspec(dllexport)
#else
#define SPEEDTREE_API __declspec(dllimport)
#endif

class SPEEDTREE_API CSpeedTreeRT {
public:
    // Parts for GetGeometry; other bits name nothing.
    enum : unsigned int { BranchGeometry = 1, FrondGeometry = 2, LeafGeometry = 4 };

    // Texture names of a tree. The record owns copies of the names, so it may outlive the tree.
    struct SPEEDTREE_API STextures {
        const char* BranchTextureName = nullptr;
        unsigned int LeafTextureCount = 0;
        const char* const* LeafTextureNames = nullptr;
        unsigned int FrondTextureCount = 0;
        const char* const* FrondTextureNames = nullptr;
        const char* CompositeTextureName = nullptr;  // the leaf textures combined in one image

        STextures();
        ~STextures();
        STextures(const STextures&) = delete;
        STextures& operator=(const STextures&) = delete;

        struct Storage;  // the copies behind the pointers; opaque to callers

    private:
        friend class CSpeedTreeRT;
        Storage* storage_ = nullptr;
    };

    // Geometry of a tree. The record owns copies of the arrays.
    struct SPEEDTREE_API SGeometry {
        // Triangle strips over one vertex list (branches or fronds).
        struct SStrips {
            int StripCount = 0;
            const int* StripLengths = nullptr;
            const unsigned short* const* StripIndices = nullptr;  // per strip, StripLengths[i] indices
            int VertexCount = 0;
            const float* Coords = nullptr;      // x, y, z per vertex
            const float* Normals = nullptr;     // x, y, z per vertex, or null
            const float* TexCoords0 = nullptr;  // u, v per vertex, or null
        };
        // Leaf cards: four corners around each leaf's centre, in the plane facing the camera.
        struct SLeaves {
            int LeafCount = 0;
            const float* CenterCoords = nullptr;   // x, y, z per leaf
            const float* CardCorners = nullptr;    // per leaf 4 corners of x, y, z, relative to the centre
            const float* CardTexCoords = nullptr;  // per leaf 4 corners of u, v
            const float* Normals = nullptr;        // x, y, z per leaf, or null
        };
        SStrips Branches;
        SStrips Fronds;
        SLeaves Leaves;

        SGeometry();
        ~SGeometry();
        SGeometry(const SGeometry&) = delete;
        SGeometry& operator=(const SGeometry&) = delete;

        struct Storage;  // the copies behind the pointers; opaque to callers

    private:
        friend class CSpeedTreeRT;
        Storage* storage_ = nullptr;
    };

    CSpeedTreeRT();
    ~CSpeedTreeRT();
    CSpeedTreeRT(const CSpeedTreeRT&) = delete;
    CSpeedTreeRT& operator=(const CSpeedTreeRT&) = delete;
    // Tree objects are allocated and freed inside the DLL.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    // The whole content of an ".spt" file; false (and no tree) for anything else.
    bool LoadTree(const unsigned char* bytes, unsigned int size);

    // Kept with the tree; the stand-in computes no lighting and no wind, so they change nothing.
    void SetBranchLightingMethod(int method);
    void SetFrondLightingMethod(int method);
    void SetLeafLightingMethod(int method);
    void SetBranchWindMethod(int method);
    void SetFrondWindMethod(int method);
    void SetLeafWindMethod(int method);

    // Replaces the file's own height and variance for the next Compute.
    void SetTreeSize(float size, float variance);
    // Scales the tree to height = size + variance * r, with r in [-1, 1] drawn from the seed.
    // transform must be null (the stand-in places no transform); computeNormals false leaves
    // every normal array null. False without a tree, with a transform or for a height <= 0.
    bool Compute(const float* transform, unsigned int seed, bool computeNormals);
    // The stand-in has one level of detail; the level is kept, clamped to 0 .. 1.
    void SetLodLevel(float level);
    // Class-wide, kept; the stand-in has no billboards to drop to.
    static void SetDropToBillboard(bool drop);

    // Fills the parts named by `parts` (BranchGeometry | FrondGeometry | LeafGeometry) and
    // leaves the others as they are. Leaf cards face the camera of the latest SetCamera. The
    // stand-in has one level of detail, so the level overrides change nothing.
    void GetGeometry(SGeometry& geometry, unsigned int parts, int branchLevel, int frondLevel, int leafLevel) const;
    void GetTextures(STextures& textures) const;
    // min x, y, z, max x, y, z of the computed tree (of the file's tree before Compute).
    void GetBoundingBox(float* box) const;
    // Class-wide camera for the leaf cards: eye position and view direction, z up. Before the
    // first call the camera looks along +y.
    static void SetCamera(const float* position, const float* direction);

private:
    struct Tree;
    Tree* tree_ = nullptr;
};
