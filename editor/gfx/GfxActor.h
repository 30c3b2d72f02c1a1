#pragma once
// The GFX studio's assembled figures: a base character with its skeleton, the parts hung on
// it, its effects and the effects of skills in progress. Built whole by EditorApp::BuildGfxActor
// (GfxActorBuild.cpp); posed and drawn in GfxActorDrawing.cpp.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>
// clang-format on

#include <memory>
#include <string>
#include <vector>

#include "editor/effects/MseEffect.h"
#include "editor/gfx/GfxState.h"
#include "editor/view/Gr2Model.h"

namespace qor {

// An effect started by an event of an attack or skill motion. Move-only: it owns its effect.
struct ActiveSkillEffect {
    std::unique_ptr<MseEffect> Effect;
    std::string Bone;
    float StartTime = 0.0f;
    float Offset[3] = {0.0f, 0.0f, 0.0f};
    float PlacedPosition[3] = {0.0f, 0.0f, 0.0f};
    D3DXMATRIX PlacedMatrix{};
    float PlacedYaw = 0.0f;
    bool Following = false;
    bool Attaching = false;
    bool Placed = false;

    ActiveSkillEffect() = default;
    ActiveSkillEffect(ActiveSkillEffect&&) = default;
    ActiveSkillEffect& operator=(ActiveSkillEffect&&) = default;
    ActiveSkillEffect(const ActiveSkillEffect&) = delete;
    ActiveSkillEffect& operator=(const ActiveSkillEffect&) = delete;
};

class GfxActor {
public:
    GfxActor() = default;
    ~GfxActor();
    GfxActor(const GfxActor&) = delete;
    GfxActor& operator=(const GfxActor&) = delete;

    GfxState State;
    std::unique_ptr<Gr2Model> BaseModel;
    std::unique_ptr<Gr2Model> ArmorModel;
    std::unique_ptr<Gr2Model> HairModel;
    std::unique_ptr<Gr2Model> WeaponModel;
    std::unique_ptr<Gr2Model> WingModel;
    std::unique_ptr<MseEffect> WingEffect;
    std::unique_ptr<MseEffect> WeaponShiningEffect;
    std::unique_ptr<MseEffect> ArmorShiningEffect;
    bool WingsOnSkeleton = false;
    std::wstring CurrentMotion;
    std::vector<ActiveSkillEffect> ActiveEffects;
    bool ActionRunning = false;
    float ActionEnd = 0.0f;
    float ActionStart = 0.0f;
    int ComboIndex = 0;
    float Position[3] = {0.0f, 0.0f, 0.0f};
    float Yaw = 0.0f;
    float Clock = 0.0f;
    std::wstring Label;
};

std::unique_ptr<Gr2Model> MakeGr2Model();
// Frees the actor with all it owns: active effects, effects, models, then the rest. Null is ignored.
void DestroyGfxActor(std::unique_ptr<GfxActor>& actor);

// The default motion of a class folder: general/wait.gr2, wait.gr2, 00.gr2, else the first
// listed motion; empty when none.
std::wstring FindDefaultGfxMotion(const std::wstring& folder);
// The motion GR2 files of a folder and its direct subfolders, sorted by path.
std::vector<std::wstring> ListGfxMotions(const std::wstring& folder);

// ---- posing and drawing (GfxActorDrawing.cpp) ----

// Poses the base model first (the skinned parts take its bones), then armour, hair and wings.
void AnimateGfxActor(GfxActor* actor);
// World matrix of an attachment: bone x translation(offset) x rotation y(heading) x
// translation(position). False when a named bone is not in the base skeleton.
bool GfxAttachmentMatrix(const GfxActor& actor, const std::string& bone, const D3DXVECTOR3& offset,
                         const D3DXVECTOR3& position, float headingDegrees, D3DXMATRIX& out);
void DrawGfxActor(IDirect3DDevice9* device, const D3DXMATRIX& view, const D3DXMATRIX& projection, GfxActor& actor,
                  const D3DXVECTOR3& position, float headingDegrees);
void DrawGfxActorEffects(IDirect3DDevice9* device, const D3DXMATRIX& view, const D3DXMATRIX& projection,
                         GfxActor& actor, const D3DXVECTOR3& position, float headingDegrees);

// ---- controls (GfxControls.cpp) ----

// Active skill effects live this long after their start; at most this many are kept.
constexpr float kSkillEffectLifetime = 4.0f;
constexpr std::size_t kMaxSkillEffects = 128;

}  // namespace qor
