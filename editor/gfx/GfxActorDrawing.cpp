// Posing GFX actors from their clocks and drawing them with the effects on their bones.

#include <algorithm>
#include <cmath>

#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/gfx/GfxPresets.h"

namespace qor {

namespace {

// Scales a heading in degrees to the radians that D3DXMatrixRotationY expects, so a 90 degree
// heading turns by about 1.5708.
constexpr float kHeadingRadians = 0.017453292f;
// Upper bound in seconds on one clock step. After a long stall between frames, animations and
// effects still advance by at most 0.05 s.
constexpr float kMaxClockStep = 0.05f;
// Control IDs in the studio window whose text ApplyGfxSpecular rewrites.
constexpr int kArmorStrengthLabel = 1042;
constexpr int kWeaponStrengthLabel = 1045;
constexpr int kGfxStudioStatusLine = 990;

}  // namespace

// Steps the base, armour, hair and wing models to the same actor clock, so the layered meshes
// share one pose. The weapon is not animated here because it is drawn on a bone of the base
// skeleton. Null parts are skipped, and an actor without a base model is left untouched.
void AnimateGfxActor(GfxActor* actor) {
    if (actor == nullptr || !actor->BaseModel) return;
    actor->BaseModel->Animate(actor->Clock, false);
    for (Gr2Model* part : {actor->ArmorModel.get(), actor->HairModel.get(), actor->WingModel.get()}) {
        if (part != nullptr) part->Animate(actor->Clock, false);
    }
}

// Builds the world matrix of something attached to the actor. With D3DX row vectors, a point is
// first carried by the bone's matrix, then shifted by offset, turned about Y by the heading and
// moved to position. An empty bone name uses the identity, so the offset is measured from the
// actor's origin. Returns false, leaving out unchanged, only when a named bone cannot be resolved.
bool GfxAttachmentMatrix(const GfxActor& actor, const std::string& bone, const D3DXVECTOR3& offset,
                         const D3DXVECTOR3& position, float headingDegrees, D3DXMATRIX& out) {
    D3DXMATRIX boneMatrix;
    D3DXMatrixIdentity(&boneMatrix);
    // A missing base model or bone fails here instead of placing the attachment at the origin.
    if (!bone.empty() && (!actor.BaseModel || !actor.BaseModel->GetBoneMatrix(bone.c_str(), boneMatrix))) {
        return false;
    }
    D3DXMATRIX shift, turn, move;
    D3DXMatrixTranslation(&shift, offset.x, offset.y, offset.z);
    D3DXMatrixRotationY(&turn, headingDegrees * kHeadingRadians);
    D3DXMatrixTranslation(&move, position.x, position.y, position.z);
    // Example: an identity bone, offset (0,10,0), heading 0 and position (100,0,50) place the
    // attachment at (100,10,50).
    out = boneMatrix * shift * turn * move;
    return true;
}

void DrawGfxActor(IDirect3DDevice9* device, const D3DXMATRIX& view, const D3DXMATRIX& projection, GfxActor& actor,
                  const D3DXVECTOR3& position, float headingDegrees) {
    if (device == nullptr || !actor.BaseModel) return;
    // Loaded armour replaces the base body, but the base model still supplies the skeleton for the
    // weapon and the effects.
    const Gr2Model& body = actor.ArmorModel ? *actor.ArmorModel : *actor.BaseModel;
    body.Draw(device, view, projection, position, 0.0f, 0.0f, headingDegrees, false, 0, false);
    if (actor.HairModel) actor.HairModel->Draw(device, view, projection, position, 0.0f, 0.0f, headingDegrees, true, 0, false);
    if (actor.WeaponModel) {
        // The weapon hangs from State.Bone of the base skeleton, so it follows the pose set by
        // AnimateGfxActor.
        actor.WeaponModel->DrawOnBone(device, *actor.BaseModel, actor.State.Bone.c_str(), view, projection, position,
                                      headingDegrees, 0.0f, false);
    }
    DrawGfxActorEffects(device, view, projection, actor, position, headingDegrees);
}

void DrawGfxActorEffects(IDirect3DDevice9* device, const D3DXMATRIX& view, const D3DXMATRIX& projection,
                         GfxActor& actor, const D3DXVECTOR3& position, float headingDegrees) {
    if (device == nullptr || !actor.BaseModel) return;
    // With nothing to draw, no state block is created at all.
    if (!actor.WingModel && !actor.WingEffect && !actor.WeaponShiningEffect && !actor.ArmorShiningEffect &&
        actor.ActiveEffects.empty()) {
        return;
    }
    IDirect3DStateBlock9* saved = nullptr;
    // The block captures every device state now, so the effects may change blending and textures
    // freely. If it cannot be created, nothing in this function is drawn, wings included.
    if (FAILED(device->CreateStateBlock(D3DSBT_ALL, &saved)) || saved == nullptr) return;

    const GfxState& s = actor.State;
    if (actor.WingModel) {
        // Wings built on their own skeleton are drawn as a whole model raised by WingOffset.
        // Otherwise they hang from WingBone with that offset.
        if (actor.WingsOnSkeleton) {
            const D3DXVECTOR3 lifted(position.x, position.y + s.WingOffset, position.z);
            actor.WingModel->Draw(device, view, projection, lifted, 0.0f, 0.0f, headingDegrees, true, 0, false);
        } else {
            actor.WingModel->DrawOnBone(device, *actor.BaseModel, s.WingBone.c_str(), view, projection, position,
                                        headingDegrees, s.WingOffset, true);
        }
    }
    D3DXMATRIX world;
    const D3DXVECTOR3 none(0.0f, 0.0f, 0.0f);
    if (actor.WingEffect &&
        GfxAttachmentMatrix(actor, s.WingBone, D3DXVECTOR3(0.0f, s.WingOffset, 0.0f), position, headingDegrees, world)) {
        actor.WingEffect->Draw(device, view, world, actor.Clock, 0, false);
    }
    // Weapon shining is drawn only while a weapon model exists, on the same bone as the weapon.
    if (actor.WeaponShiningEffect && actor.WeaponModel &&
        GfxAttachmentMatrix(actor, s.Bone, none, position, headingDegrees, world)) {
        actor.WeaponShiningEffect->Draw(device, view, world, actor.Clock, 0, false);
    }
    if (actor.ArmorShiningEffect && GfxAttachmentMatrix(actor, s.ArmorShiningBone, none, position, headingDegrees, world)) {
        actor.ArmorShiningEffect->Draw(device, view, world, actor.Clock, 0, false);
    }
    for (ActiveSkillEffect& e : actor.ActiveEffects) {
        // Each effect is drawn with its own age, so its playback starts at zero whatever the actor
        // clock reads.
        const float age = actor.Clock - e.StartTime;
        // A negative age means the event's delay has not passed yet. Such an effect stays in the
        // list and appears on a later frame.
        if (age < 0.0f || age > kSkillEffectLifetime || !e.Effect) continue;
        // Non-attaching effects use an empty bone, which places them relative to the actor's
        // origin.
        const std::string bone = e.Attaching ? e.Bone : std::string();
        const D3DXVECTOR3 offset(e.Offset[0], e.Offset[1], e.Offset[2]);
        // The matrix, position and heading are recorded once, on the first frame the effect can be
        // placed. A failed bone lookup leaves it unplaced, so it is retried next frame.
        if (!e.Placed) {
            if (!GfxAttachmentMatrix(actor, bone, offset, position, headingDegrees, e.PlacedMatrix)) continue;
            e.Placed = true;
            e.PlacedPosition[0] = position.x;
            e.PlacedPosition[1] = position.y;
            e.PlacedPosition[2] = position.z;
            e.PlacedYaw = headingDegrees;
        }
        // Following effects recompute their matrix every frame and move with the actor. The others
        // stay where they were first placed.
        if (e.Following) {
            if (!GfxAttachmentMatrix(actor, bone, offset, position, headingDegrees, world)) continue;
            e.Effect->Draw(device, view, world, age, 0, false);
        } else {
            e.Effect->Draw(device, view, e.PlacedMatrix, age, 0, false);
        }
    }
    // Puts back the captured state and frees the block; every path after its creation reaches
    // here.
    saved->Apply();
    saved->Release();
}

void EditorApp::AdvanceGfxClocks(float frameSeconds) {
    if (!GfxMode || GfxPaused) return;
    // NaN or infinite frame times count as zero, and the step is held to 0..kMaxClockStep. A 0.2 s
    // frame advances 0.05 s; a negative one does not advance at all.
    const float dt = std::clamp(std::isfinite(frameSeconds) ? frameSeconds : 0.0f, 0.0f, kMaxClockStep);
    // The character's clock runs at its own clamped animation speed.
    if (GfxCharacter) GfxCharacter->Clock += dt * ClampAnimationSpeed(GfxCharacter->State.AnimationSpeed);
    // Figures follow the studio's speed slider, not the speed they were built with.
    const float figureSpeed = ClampAnimationSpeed(Gfx.AnimationSpeed);
    for (const std::unique_ptr<GfxActor>& figure : GfxFigures) {
        if (figure) figure->Clock += dt * figureSpeed;
    }
}

void EditorApp::AdvanceGfxAnimations() {
    // Poses each actor from the clock that AdvanceGfxClocks has set; nothing moves while paused.
    if (!GfxMode || GfxPaused) return;
    AnimateGfxActor(GfxCharacter.get());
    for (const std::unique_ptr<GfxActor>& figure : GfxFigures) AnimateGfxActor(figure.get());
}

void EditorApp::DrawGfxActors() {
    if (!GfxMode || MapImageMode || Device == nullptr) return;
    ApplyEnvironmentLighting(true);
    // This comes after ApplyEnvironmentLighting, so the green screen ends with fog off whatever
    // the lighting set.
    if (GreenScreen) Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    if (GfxCharacter && GfxCharacterShown) {
        // The character stands at the camera target, lifted onto the terrain there.
        const D3DXVECTOR3 at(Camera.Target.x, GroundHeightAt(Camera.Target.x, Camera.Target.z), Camera.Target.z);
        DrawGfxActor(Device, Camera.View, Camera.Projection, *GfxCharacter, at, Camera.CharacterHeading);
    }
    for (const std::unique_ptr<GfxActor>& figure : GfxFigures) {
        if (!figure) continue;
        // Figures keep the position and yaw stored for them.
        const D3DXVECTOR3 at(figure->Position[0], figure->Position[1], figure->Position[2]);
        DrawGfxActor(Device, Camera.View, Camera.Projection, *figure, at, figure->Yaw);
    }
}

// Clamps both specular strengths, applies them as sphere maps to the character's armour and
// weapon, then reports the result in the studio.
void EditorApp::ApplyGfxSpecular() {
    Gfx.ArmorSpecular = ClampSpecularStrength(Gfx.ArmorSpecular);
    Gfx.WeaponSpecular = ClampSpecularStrength(Gfx.WeaponSpecular);
    bool ok = true;
    if (GfxCharacter) {
        if (GfxCharacter->ArmorModel) ok = GfxCharacter->ArmorModel->SetSphereMap(Device, MapRoot, Gfx.ArmorSpecular);
        if (GfxCharacter->WeaponModel) {
            // SetSphereMap is evaluated before && ok, so the weapon is still updated when the
            // armour failed.
            ok = GfxCharacter->WeaponModel->SetSphereMap(Device, MapRoot, Gfx.WeaponSpecular) && ok;
        }
        // The character's state keeps the clamped values, so they travel with its set-up.
        GfxCharacter->State.ArmorSpecular = Gfx.ArmorSpecular;
        GfxCharacter->State.WeaponSpecular = Gfx.WeaponSpecular;
    }
    if (GfxStudio.window != nullptr) {
        // The labels show the clamped strengths, not what was entered.
        SetDlgItemTextTranslated(GfxStudio.window, kArmorStrengthLabel, FormatPresetStrength(Gfx.ArmorSpecular).c_str());
        SetDlgItemTextTranslated(GfxStudio.window, kWeaponStrengthLabel,
                                 FormatPresetStrength(Gfx.WeaponSpecular).c_str());
        SetDlgItemTextTranslated(GfxStudio.window, kGfxStudioStatusLine,
                                 ok ? L"Specular preview updated." : L"Specular preview could not be initialized.");
    }
}

}  // namespace qor
