#pragma once
// A loaded effect script (MSE) with its meshes (MDE), particle groups and textures.
// Script and mesh data are Z-up; the editor is Y-up: a point (x, y, z) is used as (x, z, -y).
// MDE vertices are converted when read; element positions stay as written in the script.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3d9.h>
#include <d3dx9math.h>
// clang-format on

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "editor/effects/MdeFile.h"
#include "editor/effects/ParticleInstance.h"
#include "editor/effects/SpawnSchedule.h"
#include "editor/effects/TimeEvents.h"

namespace qor {

// The effect editor's reshaping and recolouring of an effect; alpha is never changed.
struct EffectAdjustment {
    float size = 1.0f;    // the whole effect
    float width = 1.0f;   // across the long axis
    float length = 1.0f;  // along the long axis
    bool colorOverride = false;
    int longAxis = 2;  // script axis 0 x (sideways), 1 y (depth), 2 z (height); above 2 is 2
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;

    // Scale factors for the script's x, y and z: the size on all three, the length on the
    // long axis, the width on one other (depth for long axis x, else x).
    std::array<float, 3> AxisScales() const;
    bool IsIdentity() const { return size == 1.0f && width == 1.0f && length == 1.0f && !colorOverride; }
};

inline constexpr DWORD kEffectVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct MatrixSample {
    float time = 0.0f;
    D3DXMATRIX world;
};

// One object of an MDE file with the settings of the mesh group that named the file.
struct MseMeshElement {
    MdeFrames frames;
    std::vector<IDirect3DTexture9*> textures;  // owned by the effect; an IFL list in order
    float meshFrameDelay = 0.02f;
    float textureFrameDelay = 0.02f;
    float startTime = 0.0f;
    float position[3] = {0.0f, 0.0f, 0.0f};  // script space, at time 0
    std::vector<MsePositionEvent> positionEvents;
    float colorFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<MseTimeEvent> alphaEvents;
    int blendSource = 5;
    int blendDestination = 6;
    int colorOperation = 4;  // D3DTEXTUREOP
    int billboardType = 0;   // 0..3
    int meshLoopCount = 0;   // 0..100,000
    bool blendingEnabled = false;
    bool meshLoopEnabled = true;
    bool textureLoopEnabled = true;
};

// One particle group of the script.
struct MseParticleElement {
    float startTime = 0.0f;
    float lifetime = 1.0f;
    float emissionRate = 10.0f;
    float sizeX = 20.0f;
    float sizeY = 20.0f;
    float velocity = 1.0f;
    float gravity = 0.0f;
    float emittingRadius = 0.0f;
    float rotationSpeed = 0.0f;
    int emitterShape = 0;
    int maxEmissionCount = 100;
    int billboardType = 1;
    int blendSource = 5;
    int blendDestination = 2;
    int emitterAdvancedType = 0;
    bool stretchEnabled = false;
    bool emitFromEdge = false;
    bool attachEnabled = false;
    bool textureRandomStartFrame = false;
    int rotationType = 0;          // 0..4
    int textureAnimationType = 0;  // 0..4
    int colorOperation = 4;        // D3DTEXTUREOP
    float rotationRandomStartBegin = 0.0f;
    float rotationRandomStartEnd = 0.0f;
    float position[3] = {0.0f, 0.0f, 0.0f};  // script space, at time 0
    float emittingSize[3] = {0.0f, 0.0f, 0.0f};
    float direction[3] = {0.0f, 0.0f, 0.0f};
    float emittingDirection[3] = {0.0f, 0.0f, 0.0f};
    std::vector<MsePositionEvent> positionEvents;
    std::vector<MseTimeEvent> emissionRateEvents;
    float cycleLength = 1.0f;
    float emissionRateAtStart = 10.0f;
    bool cycleLoopEnabled = true;
    int loopCount = 0;  // 0..100,000
    SpawnSchedule emissionState;
    std::vector<IDirect3DTexture9*> textures;  // owned by the effect
    float textureFrameDelay = 0.05f;
    std::vector<MseTimeEvent> scaleXEvents;
    std::vector<MseTimeEvent> scaleYEvents;
    std::vector<MseTimeEvent> redEvents;
    std::vector<MseTimeEvent> greenEvents;
    std::vector<MseTimeEvent> blueEvents;
    std::vector<MseTimeEvent> alphaEvents;
    std::vector<MseTimeEvent> lifetimeEvents;
    std::vector<MseTimeEvent> sizeXEvents;
    std::vector<MseTimeEvent> sizeYEvents;
    std::vector<MseTimeEvent> velocityEvents;
    std::vector<MseTimeEvent> directionXEvents;
    std::vector<MseTimeEvent> directionYEvents;
    std::vector<MseTimeEvent> directionZEvents;
    std::vector<MseTimeEvent> emittingSizeEvents;
    std::vector<MseTimeEvent> gravityEvents;
    std::vector<MseTimeEvent> airResistanceEvents;
    std::vector<MseTimeEvent> rotationEvents;
};

struct ReleaseTexture {
    void operator()(IDirect3DTexture9* texture) const {
        if (texture != nullptr) texture->Release();
    }
};
using OwnedTexture = std::unique_ptr<IDirect3DTexture9, ReleaseTexture>;

class MseEffect {
public:
    MseEffect();
    ~MseEffect();
    MseEffect(const MseEffect&) = delete;
    MseEffect& operator=(const MseEffect&) = delete;

    // Replaces the whole content with the script's; true when at least one mesh or particle
    // element loaded. On false the effect is empty (textures made for dropped parts stay
    // owned until the next load); the caller may free it.
    bool Load(IDirect3DDevice9* device, const std::wstring& msePath, const std::wstring& assetRoot);
    // Appends one copy of the template per MDE object that got a texture, in object order;
    // true when any was appended. On failure appends nothing. A file already read during
    // this load is not read again.
    bool LoadMde(IDirect3DDevice9* device, const std::wstring& mdePath, const std::wstring& assetRoot,
                 const MseMeshElement& meshTemplate);
    // A texture made from the resolved reference, owned by this effect; null when none.
    IDirect3DTexture9* LoadTexture(IDirect3DDevice9* device, const std::wstring& assetRoot,
                                   const std::wstring& baseFolder, std::string_view reference);
    // The emitter's world matrix at an earlier time, from the matrix history.
    D3DXMATRIX MatrixAt(float t, const D3DXMATRIX& currentWorld) const;
    void ClearMatrixHistory() { matrixHistory.clear(); }

    // Draws the meshes, then the particles, at effect time `t` with the fixed-function states
    // it needs; the caller has set view, projection and target. `view` only orients
    // billboards. A non-zero override colour draws a silhouette in that colour: opaque with
    // depth (picking ids), or blended over the scene with `overlay` (selection highlight).
    void Draw(IDirect3DDevice9* device, const D3DXMATRIX& view, const D3DXMATRIX& world, float t,
              D3DCOLOR overrideColour, bool overlay);
    // Draw with world = rotation (yaw, pitch, negated roll; degrees) x translation.
    void DrawAt(IDirect3DDevice9* device, const D3DXMATRIX& view, const D3DXVECTOR3& position, float pitch, float roll,
                float yaw, float t, D3DCOLOR overrideColour, bool overlay);
    // Whether any element could give a visible pixel, judged from the loaded data alone.
    bool HasDrawableContent() const;
    // Renders the effect off screen at up to twelve times and looks for a pixel off the clear
    // colour. True also when it cannot check; the device's target, depth surface, viewport
    // and states are put back.
    bool ProbeVisibility(IDirect3DDevice9* device);
    // The probe's candidate times: fixed ones plus each element's early and late moments.
    std::vector<float> ProbeCandidateTimes() const;
    // The effect's radius under its adjustment: the radius times the largest axis scale.
    float DisplayRadius() const;
    // Stores the adjustment and rebuilds the adjusted particle elements from the loaded ones
    // (none for the identity adjustment), so adjustments never accumulate.
    void SetAdjustment(const EffectAdjustment& adjustment);
    // The particles of `element` alive at effect time `t`; only the element's emission state
    // changes. `elementIndex` (its place among the elements drawn) salts the random choices.
    std::vector<ParticleInstance> BuildParticleInstances(MseParticleElement& element, int elementIndex, float t,
                                                         const D3DXMATRIX& currentWorld) const;

    std::deque<MatrixSample> matrixHistory;  // oldest first
    bool recordsMotion = false;
    std::vector<MseMeshElement> meshElements;
    std::vector<MseParticleElement> particleElements;
    std::vector<MseParticleElement> adjustedParticleElements;
    std::vector<OwnedTexture> textures;
    EffectAdjustment adjustment;
    D3DXVECTOR3 boundsCentre{0.0f, 0.0f, 0.0f};  // Y-up effect space
    float baseDisplayRadius = 100.0f;

private:
    // One object of an MDE file as this load made it, kept for a second mesh group naming
    // the same file.
    struct LoadedMdeObject {
        MdeFrames frames;
        std::vector<IDirect3DTexture9*> textures;
    };

    void Reset();
    void LoadMeshGroup(IDirect3DDevice9* device, const GroupTextNode& group, const std::wstring& mseFolder,
                       const std::wstring& assetRoot);
    void LoadParticleGroup(IDirect3DDevice9* device, const GroupTextNode& group, const std::wstring& mseFolder,
                           const std::wstring& assetRoot);
    std::vector<LoadedMdeObject> ReadMdeFile(IDirect3DDevice9* device, const std::wstring& mdePath,
                                             const std::wstring& assetRoot);
    void ComputeBounds();

    // Keyed by the full lower-cased path; emptied before and after each load.
    std::map<std::wstring, std::vector<LoadedMdeObject>> mdeFilesRead_;
    // Each image named gets a texture of its own per reference, up to a few; from then on its
    // references share the first, so that a script naming one image on thousands of lines
    // makes a few textures, not thousands. The references are resolved once each. Both are
    // emptied before and after each load like the MDE files.
    struct ImageTextures {
        bool failed = false;
        std::vector<IDirect3DTexture9*> made;
    };
    std::map<std::pair<std::wstring, std::string>, std::wstring> texturesByReference_;  // file path, or empty
    std::map<std::wstring, ImageTextures> texturesByFile_;  // by file, one key for its spellings
};

std::unique_ptr<MseEffect> MakeMseEffect();

// Sets the device's source and destination blend states for an element's blend numbers.
void ApplyBlendTypes(IDirect3DDevice9* device, int source, int destination);

// The flat-colour override states: `colour` from the texture factor, opaque with depth
// writes, or with `overlay` blended at 0x70 of 255 slightly in front without them.
void ApplyFlatColourOverlay(IDirect3DDevice9* device, D3DCOLOR colour, bool overlay);

// Sorted distinct candidate times cut down to at most twelve, spread evenly, the first and
// the last always kept.
std::vector<float> PickProbeSampleTimes(std::vector<float> candidates);

// Called with the vertex count of every particle batch drawn; tests count through it.
using ParticleBatchHook = void (*)(std::size_t vertexCount);
void SetParticleBatchHook(ParticleBatchHook hook);

}  // namespace qor
