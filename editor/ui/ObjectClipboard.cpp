// Copying the selected map objects and pasting them as one group at the ground point under
// the mouse.

#include <string>
#include <vector>

#include "editor/app/EditorApp.h"

namespace qor {

// A running drag is ended uncommitted first, which puts the objects back where it started, so
// those are the positions copied.
void EditorApp::CopySelectedObjects() {
    EndObjectDrag(false);
    const std::vector<std::uint32_t> indices = SelectedObjectIndices();
    if (indices.empty()) {
        StatusText = L"Zuerst Map-Objekte ausw\u00E4hlen.";
        return;
    }
    // The earlier clipboard is replaced only when something is selected; an empty selection leaves
    // it unchanged.
    Clipboard.objects.clear();
    float sumX = 0.0f, sumY = 0.0f;
    for (const std::uint32_t index : indices) {
        const MapObject& object = Document.placedObjects[index];
        Clipboard.objects.push_back(object);
        sumX += object.worldX;
        sumY += object.worldY;
    }
    const float count = static_cast<float>(indices.size());
    // Objects at x 10 and 30, y 0 and 20 sample the terrain at (20, 10).
    Clipboard.groundReference = Document.TerrainHeightAt(sumX / count, sumY / count);
    StatusText = std::to_wstring(indices.size()) + L" Objekt(e) kopiert. Maus \u00FCber den Boden bewegen und Strg+V.";
}

void EditorApp::PasteObjects() {
    EndObjectDrag(false);
    SelectedObjectListOpen = false;
    if (!IsMapLoaded() || Clipboard.objects.empty()) {
        StatusText = L"Keine kopierten Map-Objekte vorhanden.";
        return;
    }
    if (!Catalogue.loaded) ReloadAssetCatalogue(false);

    // The mean of the copied positions, height included, is the group centre that is moved to the
    // anchor.
    float meanX = 0.0f, meanHeight = 0.0f, meanY = 0.0f;
    for (const MapObject& object : Clipboard.objects) {
        meanX += object.worldX;
        meanHeight += object.worldHeight;
        meanY += object.worldY;
    }
    const float count = static_cast<float>(Clipboard.objects.size());
    meanX /= count;
    meanHeight /= count;
    meanY /= count;

    // The camera target, unless the mouse is over the ground in the 3D view.
    D3DXVECTOR3 anchor = Camera.Target;
    // The view matrices are brought up to date before the pick, which uses DragStart as the mouse
    // point.
    UpdateViewMatrices();
    D3DXVECTOR3 picked;
    if (PointInViewport(DragStart.x, DragStart.y) && PickTerrainPoint(DragStart.x, DragStart.y, picked)) {
        anchor = picked;
    }
    // The group's centre keeps the height above the ground it had when it was copied.
    const float anchorHeight =
        Document.TerrainHeightAt(anchor.x, anchor.z) + (meanHeight - Clipboard.groundReference);

    std::vector<MapObject> group = Clipboard.objects;
    for (MapObject& object : group) {
        // Each object's source must be in the catalogue; a missing one stops the paste before the
        // map changes, because only the local copy has been shifted.
        if (Catalogue.FindById(object.propertyId) == nullptr) {
            StatusText = L"Objekt-Quelle fehlt in dieser Bibliothek; Einf\u00FCgen abgebrochen.";
            return;
        }
        // Each object keeps its offset from the group centre; the anchor's z is the map's y.
        object.worldX += anchor.x - meanX;
        object.worldHeight += anchorHeight - meanHeight;
        object.worldY += anchor.z - meanY;
    }

    CommitPendingEdit();
    // An empty step means nothing was inserted, and the selection and tools are left as they were.
    UndoStep step = Document.InsertObjectGroup(group);
    if (step.IsEmpty()) {
        StatusText = L"Objektgruppe passt an dieser Stelle nicht vollst\u00E4ndig auf die Map.";
        return;
    }
    Selection.selected.clear();
    for (std::size_t i = 0; i < group.size(); ++i) {
        // The inserted objects take consecutive indices from step.insertIndex, so the selection is
        // rebuilt from those.
        Selection.selected.insert(step.insertIndex + static_cast<std::int32_t>(i));
    }
    Selection.primary = step.insertIndex;
    Selection.picked = step.insertIndex;
    PushUndoStep(std::move(step));
    LoadSceneObjects(false);
    if (LibraryTab != 0) ShowMapLibrary();  // the maps tab lists what was pasted into
    Placement.placing = false;
    TexturePaintingOn = false;
    TerrainBrushOn = false;
    StatusText = std::to_wstring(group.size()) +
                 L" Objekt(e) eingef\u00FCgt. Die ganze Gruppe l\u00E4sst sich mit Strg+Z r\u00FCckg\u00E4ngig machen.";
}

}  // namespace qor
