#pragma once
// The capture data root: the demo root's textures, environment, models, trees and properties,
// and beside them every id, name and file that the editor's capture scenarios look for, with
// a capture map that places them and a second small map. Every byte is generated, the same on
// every run; the tests and a developer running a scenario by hand point the editor at it.

#include <cstdint>
#include <string>
#include <vector>

namespace qor {

// The maps, folders directly under the root.
inline constexpr wchar_t kCaptureMap[] = L"capture_map";      // 2 x 2 sectors
inline constexpr int kCaptureMapSectors = 2;
inline constexpr wchar_t kCaptureSmallMap[] = L"capture_small";  // 1 x 1 sector
inline constexpr int kCaptureMapTextureSlots = 7;                // the demo set and two terrainmaps
// The client tree of the GFX studio, a folder directly under the root.
inline constexpr wchar_t kCaptureClientFolder[] = L"client";

// Property ids the scenarios name.
inline constexpr std::uint32_t kCaptureArenaId = 1940354056u;        // colosseum_base.gr2
inline constexpr std::uint32_t kCaptureBridgeIds[] = {319018702u, 2019229358u, 4121700908u};
inline constexpr std::uint32_t kCaptureObjB01Id = 7u;                // "0007_obj_b01", twice
inline constexpr std::uint32_t kCaptureDasId = 8u;                   // a building named "das..."
inline constexpr std::uint32_t kCaptureTowerId = 2474110517u;        // a GR2 with a finite sphere
inline constexpr std::uint32_t kCaptureTreeIds[] = {5001u, 5002u};   // SPT trees
inline constexpr std::uint32_t kCapturePortalId = 3742586530u;       // "kami_portal", particles
inline constexpr std::uint32_t kCaptureWaterwheelId = 2198558756u;   // an MDE mesh element
inline constexpr std::uint32_t kCaptureDecoId = 3311695378u;         // "deco00"
inline constexpr std::uint32_t kCaptureDragonfireId = 3549647968u;   // "dragonfire_grass_2"
inline constexpr std::uint32_t kCaptureKamiIds[] = {3742586531u, 3742586532u};
// Further "kami" effects, ids counting up from the first: with them the effects list searched for
// "kami" runs over several pages, so that scrolling it moves the validation queue.
inline constexpr int kCaptureKamiTrailCount = 45;
inline constexpr std::uint32_t kCaptureKamiTrailFirstId = 3742586600u;
// Every effect whose name starts with "kami": the portal, flame, smoke and the trail.
inline constexpr int kCaptureKamiEffectCount = 3 + kCaptureKamiTrailCount;
inline constexpr std::uint32_t kCaptureMissingTextureId = 3900000001u;  // names a texture that is not there
// Placed on the capture map without any property file.
inline constexpr std::uint32_t kCaptureUnknownId = 4000000001u;

// A mesh effect of one flat colour, magenta (255, 0, 255), relative to the root.
inline constexpr wchar_t kCaptureMarkerEffectPath[] = L"effect\\capture\\capture_marker.mse";

// Height of the bridges' walkable decks above their feet, in their ".mdatr" files.
inline constexpr float kCaptureBridgeDeckHeight = 320.0f;
// Height of the arena's floor above its feet, in its model and its ".mdatr" file.
inline constexpr float kCaptureArenaFloorHeight = 60.0f;

// What the capture map places, for checks of what the editor loads from it.
struct CaptureMapContent {
    struct Model {
        std::uint32_t id;
        int triangles;  // over all meshes of its GR2 file
    };
    std::vector<Model> models;  // every GR2 property placed, once each
    int objects = 0;            // objects placed
    int missingProperties = 0;  // placed ids without a property file
};
CaptureMapContent DescribeCaptureMap();

// Writes the whole root into `folder`, which must not exist yet or be empty. False with a
// message when it holds anything or a file cannot be written; what was written then stays.
bool WriteCaptureAssetRoot(const std::wstring& folder, std::wstring& message);

}  // namespace qor
