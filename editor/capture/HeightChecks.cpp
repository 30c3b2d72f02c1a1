// The height checks: the ground that the walking character and the camera stand on follows the
// collision surfaces of placed models (the arena's floor, a bridge's deck), edits of those
// models take effect at once, and a model without a collision file falls back to its own
// triangles. Findings go into the ".height-checks.txt" report.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "assets/WideText.h"
#include "core/UndoStep.h"
#include "editor/app/EditorApp.h"
#include "editor/capture/ReportLines.h"

namespace qor {

namespace {

constexpr std::uint32_t kArenaBaseId = 1940354056u;
constexpr std::uint32_t kBridgeIds[] = {319018702u, 2019229358u, 4121700908u};

// The search covers a 41 by 41 grid: 20 steps of 200 units on each side of the object. Points
// therefore reach up to 4000 units away along each axis.
constexpr int kFloorSearchSteps = 20;  // each way from the object
constexpr float kFloorSearchStep = 200.0f;
// A point counts as object floor only when the ground stands more than one unit above the bare
// terrain. Points where the ground height merely equals the terrain are skipped.
constexpr float kFloorMargin = 1.0f;
constexpr float kCameraAboveGround = 90.0f;
constexpr float kTightTolerance = 0.02f;
constexpr float kEditTolerance = 0.1f;
constexpr float kRaise = 500.0f;
constexpr int kSurfaceQueries = 1000;
constexpr int kRaySteps = 20;
constexpr float kStartHeight = -100000.0f;
constexpr float kTestTurnRadians = 0.7f;
// 0.7 radians times 180/π is about 40.107 degrees. The matrix turn and the instance heading in
// CheckBridge therefore describe the same rotation.
constexpr float kTestHeadingDegrees = 40.107044f;  // the same turn as an instance heading
const D3DXVECTOR3 kTestPosition(1200.0f, 300.0f, 2500.0f);
constexpr wchar_t kNoCollisionFile[] = L"no-mdatr-qa.gr2";

// The two per-sector flags, saved before the delete and raise edits and written back after them.
// The checks then leave each sector's unsaved and objectsChanged as they found them.
struct ObjectFlags {
    bool unsaved;
    bool objectsChanged;
};

// The arena lines after colosseum_base_present=1, from the floor search on.
void CheckArenaFloor(EditorApp& app, std::ostream& report, std::uint32_t index) {
    const WriteFlagLine flag{report};
    MapDocument& document = app.Document;
    // A copy, not a reference: the removal and the transform below change the placed object. The
    // original height is still needed for the raise and for the restore check.
    const MapObject object = document.placedObjects[index];
    const auto cached = app.SceneModels.models.find(object.propertyId);
    // Native heights means the cached model has a non-empty collision mesh taken from its
    // attribute file. A model missing from the cache reports false.
    flag("colosseum_native_heights", cached != app.SceneModels.models.end() &&
                                          cached->second->attributeMesh.fromAttributeFile &&
                                          !cached->second->attributeMesh.Empty());

    // The floor point nearest the object; the first met wins a tie.
    bool found = false;
    int bestDistance = 0;
    float x = 0.0f, z = 0.0f, t = 0.0f, g = 0.0f;
    // i walks z and j walks x. The squared grid distance i*i+j*j ranks the candidates: (i=1, j=2)
    // gives 5 and beats (i=0, j=3) at 9. The strict < keeps the first point met on a tie, scanning
    // from i=-20.
    for (int i = -kFloorSearchSteps; i <= kFloorSearchSteps; ++i) {
        for (int j = -kFloorSearchSteps; j <= kFloorSearchSteps; ++j) {
            const float px = object.worldX + static_cast<float>(j) * kFloorSearchStep;
            // The object's worldY is its second ground axis and is used as z here, like the camera
            // target's z below.
            const float pz = object.worldY + static_cast<float>(i) * kFloorSearchStep;
            const float terrain = document.TerrainHeightAt(px, pz);
            const float ground = app.GroundHeightAt(px, pz);
            const int distance = i * i + j * j;
            if (ground > terrain + kFloorMargin && (!found || distance < bestDistance)) {
                found = true;
                bestDistance = distance;
                x = px;
                z = pz;
                t = terrain;
                g = ground;
            }
        }
    }
    flag("colosseum_floor_above_terrain", found);
    if (!found) return;

    report << "terrain_height=" << t << '\n';
    report << "object_floor_height=" << g << '\n';
    // Moving the camera target onto the found point and clamping it lets the flag test that the
    // target's y lands 90 units above the object floor, within 0.02.
    app.Camera.Target.x = x;
    app.Camera.Target.z = z;
    app.ClampCameraTarget();
    flag("character_camera_follows_object_floor",
         std::fabs(app.Camera.Target.y - g - kCameraAboveGround) < kTightTolerance);

    // Deleting and raising the object, each undone at once and outside the undo history.
    std::vector<ObjectFlags> flags;
    // One saved entry per sector, paired with sectorGrid by index when the flags are written back.
    flags.reserve(document.sectorGrid.size());
    for (const Sector& sector : document.sectorGrid) flags.push_back({sector.unsaved, sector.objectsChanged});
    // With the object removed, only terrain remains under the point, so the ground must fall back
    // to t within 0.02.
    const UndoStep removal = document.RemoveObjects({index});
    flag("deleted_object_no_longer_supports_character", std::fabs(app.GroundHeightAt(x, z) - t) < kTightTolerance);
    // Undoing at once means the raise below starts from the original, undeleted object.
    document.ApplyUndoStep(removal, false);

    // Raising the object by 500 must move the ground at the same point to g + 500. The tolerance
    // here is 0.1, looser than the 0.02 used for the deletion.
    const UndoStep raise = document.SetObjectsTransform({index}, kFieldWorldHeight, object.worldHeight + kRaise);
    flag("edited_object_height_is_used_immediately", std::fabs(app.GroundHeightAt(x, z) - g - kRaise) < kEditTolerance);
    document.ApplyUndoStep(raise, false);
    for (std::size_t s = 0; s < flags.size(); ++s) {
        document.sectorGrid[s].unsaved = flags[s].unsaved;
        document.sectorGrid[s].objectsChanged = flags[s].objectsChanged;
    }
    const MapObject& restored = document.placedObjects[index];
    // Exact float equality: the undo must give back the very same height, and the object must not
    // be left deleted.
    flag("height_checks_restore_original_object", restored.worldHeight == object.worldHeight && !restored.deleted);

    const auto start = std::chrono::steady_clock::now();
    // The offsets k%20 and k%17 move the query point by up to 19 and 16 units, so the 1000 queries
    // do not all repeat one coordinate.
    for (int k = 0; k < kSurfaceQueries; ++k) {
        app.GroundHeightAt(x + static_cast<float>(k % 20), z + static_cast<float>(k % 17));
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Nanoseconds / 1e6 gives milliseconds, then division by 1000 queries gives the average. For
    // example, 2,500,000 ns in total reports 0.0025.
    report << "surface_query_average_ms="
           << static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / 1000000.0 /
                  kSurfaceQueries
           << '\n';

    // The frame that capture mode saves next looks at the floor.
    app.Camera.Distance = 1200.0f;
    app.Camera.Pitch = 0.45f;
    app.Camera.Yaw = 0.2f;
    app.ClampCameraTarget();
}

// The lines of one bridge: its deck from the collision file, a downward ray onto it, the deck
// of a turned and moved instance, and the fall-back to the model's own triangles.
void CheckBridge(EditorApp& app, std::ostream& report, std::uint32_t id, const std::wstring& captureFolder) {
    const WriteFlagLine flag{report};
    // Every bridge line is prefixed with its id; for example, id 319018702 gives
    // "bridge_319018702_native_surface".
    const std::string key = "bridge_" + std::to_string(id);
    Gr2Model model;
    bool loaded = false;
    // An id missing from the catalogue, or a failed load, leaves loaded false. Then only the
    // native_surface and ray_hits_deck lines are written, both false.
    if (const AssetEntry* entry = app.Catalogue.FindById(id)) {
        std::wstring error;
        loaded = model.Load(app.Device, entry->modelPath, error);
        // The collision mesh is read only after the model itself loaded; the load's error text is
        // discarded.
        if (loaded) model.LoadAttributeMesh(entry->modelPath);
    }
    flag((key + "_native_surface").c_str(),
         loaded && !model.attributeMesh.Empty() && model.attributeMesh.fromAttributeFile);

    bool hit = false;
    D3DXVECTOR3 deck(0.0f, 0.0f, 0.0f);
    if (loaded) {
        // The ray grid spans the square around the bounding circle: 41 by 41 points spaced r/20
        // apart, from centre−r to centre+r on x and z. Both loops stop at the first hit.
        const float cx = model.boundingCentre.x, cz = model.boundingCentre.z, r = model.boundingRadius;
        const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
        for (int i = -kRaySteps; i <= kRaySteps && !hit; ++i) {
            for (int j = -kRaySteps; j <= kRaySteps && !hit; ++j) {
                const float px = cx + static_cast<float>(j) * r / kRaySteps;
                const float pz = cz + static_cast<float>(i) * r / kRaySteps;
                float height = kStartHeight;
                // Origin position with zero tilts and zero heading, so the hit height is in the
                // model's own space.
                if (model.CollisionHeightAt(px, pz, origin, 0.0f, 0.0f, 0.0f, height)) {
                    hit = true;
                    deck = D3DXVECTOR3(px, height, pz);
                }
            }
        }
    }
    flag((key + "_ray_hits_deck").c_str(), hit);

    if (hit) {
        // The deck point is turned 0.7 radians about Y and shifted by kTestPosition. The instance
        // query with heading 40.107 degrees must then find the deck height plus the position's y
        // of 300, within 0.1.
        D3DXMATRIX turn;
        D3DXMatrixRotationY(&turn, kTestTurnRadians);
        D3DXVECTOR3 turned;
        D3DXVec3TransformCoord(&turned, &deck, &turn);
        float height = kStartHeight;
        const bool found = model.CollisionHeightAt(turned.x + kTestPosition.x, turned.z + kTestPosition.z,
                                                   kTestPosition, 0.0f, 0.0f, kTestHeadingDegrees, height);
        flag((key + "_rotated_instance_height").c_str(),
             found && std::fabs(height - deck.y - kTestPosition.y) < kEditTolerance);
    }

    if (loaded) {
        // The collision mesh is reloaded from kNoCollisionFile in the capture folder. The flag
        // passes when the resulting mesh is non-empty yet not marked as coming from an attribute
        // file.
        model.LoadAttributeMesh((std::filesystem::path(captureFolder) / kNoCollisionFile).native());
        flag((key + "_missing_attribute_gr2_fallback").c_str(),
             !model.attributeMesh.Empty() && !model.attributeMesh.fromAttributeFile);
    }
    // The model is local, so it is released here on every path, loaded or not.
    model.Release();
}

}  // namespace

void EditorApp::RunHeightChecks() {
    std::ofstream report = OpenReportStream(CapturePath + L".height-checks.txt", true, true);
    const WriteFlagLine flag{report};
    report << "map=" << WideToUtf8(Document.mapName) << '\n';

    std::uint32_t arena = 0;
    bool present = false;
    // The first placed object with the arena id is the one checked; !present ends the scan right
    // after it.
    for (std::uint32_t i = 0; i < Document.placedObjects.size() && !present; ++i) {
        if (Document.placedObjects[i].propertyId == kArenaBaseId) {
            arena = i;
            present = true;
        }
    }
    flag("colosseum_base_present", present);
    if (present) CheckArenaFloor(*this, report, arena);

    // The capture folder is the parent of CapturePath; CheckBridge looks for the collision file
    // name there.
    const std::wstring captureFolder = std::filesystem::path(CapturePath).parent_path().native();
    // All three bridges are checked, whether or not the arena was found.
    for (const std::uint32_t id : kBridgeIds) CheckBridge(*this, report, id, captureFolder);
}

}  // namespace qor
