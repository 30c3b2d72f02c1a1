// Placing copies of the library's selected object with single clicks in the map view, and
// the preview of that object under the mouse.

#include <string>

#include "editor/app/EditorApp.h"

namespace qor {

// Needs a loaded map and a library row in range. Starts placement with heading 0, turns off the
// attribute, texture and terrain brushes, switches to library tab 0, clears the search and
// rebuilds the list.
void EditorApp::BeginPlacement() {
    if (!IsMapLoaded() || SelectedObjectRow < 0 || SelectedObjectRow >= static_cast<int>(Catalogue.entries.size())) {
        StatusText = L"Zuerst eine Map und ein Objekt \u00F6ffnen.";
        return;
    }
    const AssetEntry& entry = Catalogue.entries[static_cast<std::size_t>(SelectedObjectRow)];
    Placement.propertyId = entry.id;
    Placement.heading = 0.0f;
    const std::uint32_t id = entry.id;
    // A model is cached once per id, so an id already in any of the three model maps is not loaded
    // again.
    if (SceneModels.models.count(id) == 0 && SceneModels.trees.count(id) == 0 && SceneModels.effects.count(id) == 0) {
        // A model that cannot be loaded only leaves the preview empty; placing still works.
        CacheSceneModel(id, entry);
    }
    CommitPendingEdit();
    AttributeBrushOn = false;
    TexturePaintingOn = false;
    TerrainBrushOn = false;
    Placement.placing = true;
    LibraryTab = 0;
    SearchText.clear();
    RebuildLibraryList();
    SetStatus(L"Platzieren: " + entry.name + L" \u2013 Linksklick setzt ein Objekt, Q/E dreht, Escape/V beendet.",
              {entry.name});
}

void EditorApp::PlaceObjectAt(int x, int y) {
    // The view matrices are refreshed first so the pick uses the current camera. A click that
    // misses the terrain places nothing.
    UpdateViewMatrices();
    D3DXVECTOR3 ground;
    if (!PickTerrainPoint(x, y, ground)) return;
    UndoStep step = Document.PlaceObject(Placement.propertyId, ground.x, ground.z, Placement.heading);
    if (step.IsEmpty()) return;
    // insertIndex is read before the step is moved into the undo stack. The new object becomes the
    // only selection and the primary.
    Selection.primary = step.insertIndex;
    Selection.selected.clear();
    Selection.selected.insert(step.insertIndex);
    PushUndoStep(std::move(step));
    CountPlacedInstances();
    StatusText = L"Objekt platziert. Weiter klicken f\u00FCr weitere; Escape beendet, Strg+Z macht r\u00FCckg\u00E4ngig.";
}

void EditorApp::DrawPlacementPreview() {
    // Draws the pending object at the hovered terrain point with its heading and no tilt. Models
    // are tried before trees, then effects, and an id found in none of them draws nothing.
    if (!Placement.placing || !Placement.hoverValid || Device == nullptr) return;
    ApplyEnvironmentLighting(false);
    const std::uint32_t id = Placement.propertyId;
    const D3DXVECTOR3& at = Placement.hoverPoint;
    const float heading = Placement.heading;
    if (const auto model = SceneModels.models.find(id); model != SceneModels.models.end()) {
        model->second->Draw(Device, Camera.View, Camera.Projection, at, 0.0f, 0.0f, heading, true, 0, false);
    } else if (const auto tree = SceneModels.trees.find(id); tree != SceneModels.trees.end()) {
        tree->second->Draw(Device, at, 0.0f, 0.0f, heading, 0, false);
    } else if (const auto effect = SceneModels.effects.find(id); effect != SceneModels.effects.end()) {
        effect->second->DrawAt(Device, Camera.View, at, 0.0f, 0.0f, heading, Camera.SceneTime, 0, false);
    }
}

}  // namespace qor
