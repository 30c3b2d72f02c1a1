#pragma once
// The parts of the capture data root written beside the demo root's own parts. Names are
// ASCII paths relative to the root with '/' between folders.

#include <string>

#include "demo/DemoImages.h"
#include "demo/DemoRootWriter.h"

namespace qor {

inline constexpr char kCaptureArenaModel[] = "object/capture/colosseum_base.gr2";
inline constexpr char kCaptureBridgeModels[3][40] = {"object/capture/bridge_01.gr2", "object/capture/bridge_02.gr2",
                                                     "object/capture/bridge_03.gr2"};
inline constexpr char kCaptureObjB01Model[] = "object/capture/0007_obj_b01.gr2";
inline constexpr char kCaptureDasModel[] = "object/capture/das_well.gr2";
inline constexpr char kCaptureTowerModel[] = "object/capture/capture_tower.gr2";

inline constexpr char kCapturePortalEffect[] = "effect/capture/kami_portal.mse";
inline constexpr char kCaptureWaterwheelEffect[] = "effect/etc/waterwheel_big.mse";
inline constexpr char kCaptureDecoEffect[] = "effect/capture/deco00.mse";
inline constexpr char kCaptureDragonfireEffect[] = "effect/capture/dragonfire_grass_2.mse";
inline constexpr char kCaptureKamiEffects[2][40] = {"effect/capture/kami_flame.mse", "effect/capture/kami_smoke.mse"};
// The name ("kami_trail_01", ...) and the script of trail effect `index`, from 0.
std::string CaptureKamiTrailName(int index);
std::string CaptureKamiTrailEffect(int index);
inline constexpr char kCaptureMarkerEffect[] = "effect/capture/capture_marker.mse";
inline constexpr char kCaptureMissingTextureEffect[] = "effect/capture/broken_texture.mse";

// The triangles of one of the models above as written, or 0 for another name.
int CaptureModelTriangles(const char* model);

// Each returns false when a write failed; the writer holds the message.
bool WriteCaptureModels(DemoRootWriter& writer);      // buildings, bridges with decks, loose models
bool WriteCaptureCharacter(DemoRootWriter& writer);   // the warrior class base and the sword
bool WriteCaptureEffects(DemoRootWriter& writer);     // effect scripts, meshes and their textures
bool WriteCaptureTerrainMaps(DemoRootWriter& writer); // nested DDS files under terrainmaps
bool WriteCaptureProperties(DemoRootWriter& writer);
bool WriteCaptureMaps(DemoRootWriter& writer);
bool WriteCaptureHeights(DemoRootWriter& writer);     // collision floors of placed models

// An ".mdatr" file with one height record named `name`: a flat rectangle, centred on the model's
// origin, `height` above its feet (model space, z up).
std::string FlatAttributeFile(const char* name, float halfX, float halfY, float height);

// The sword shine whose colours the effect editor checks edit.
inline constexpr char kCaptureSwordShineEffect[] = "effect/weapon/sword_shining.mse";
bool WriteCaptureWeaponEffects(DemoRootWriter& writer);
bool WriteCaptureGfxClassTrees(DemoRootWriter& writer); // every class of pc and pc2: bodies and motions

// The GFX client tree: the classes in the order of their index, and the folder ("pc/<class>"
// or "pc2/<class>") of a class and gender; assassin and shaman are female in "pc".
inline constexpr char kCaptureClassNames[4][9] = {"warrior", "sura", "assassin", "shaman"};
std::string CaptureClassFolder(int race, bool female);
// Files of the client tree that the GFX checks name.
inline constexpr char kCaptureWarriorNovice[] = "pc/warrior/warrior_novice.gr2";
inline constexpr char kCaptureWarriorArmor[] = "pc/warrior/warrior_4-1.gr2";   // armour, face and alpha parts
inline constexpr char kCaptureWingsModel[] = "pc/warrior/wings/wing01.gr2";
inline constexpr char kCaptureSwordModel[] = "item/weapon/sword_01.gr2";
inline constexpr char kCaptureWeddingMotion[] = "pc2/warrior/wedding/slap_hit.gr2";
inline constexpr char kCaptureWeaponShiningEffect[] = "effect/003_koa_weapon/003_koa.mse";
inline constexpr char kCaptureArmorShiningEffect[] = "effect/003_koa_armor/costume.mse";
// The female warrior's armour shapes in its race data, by item id.
inline constexpr int kCaptureFemaleWarriorArmorIds[3] = {45191, 45212, 45215};

bool WriteCaptureClientSkills(DemoRootWriter& writer);     // the skill scripts and their motions
bool WriteCaptureClientEquipment(DemoRootWriter& writer);  // armours, wings, shining effects, sphere map
bool WriteCaptureClientRaceData(DemoRootWriter& writer);   // client\*.msm and client\npclist.txt with its NPCs

// A particle script and a glow texture of `colour` beside it.
void WriteCaptureParticleEffect(DemoRootWriter& writer, const std::string& script, const char* texture, Rgba colour);

}  // namespace qor
