// What the selection names, deleting it, and whether its primary object is a tree.

#include <algorithm>
#include <vector>

#include "assets/WideText.h"
#include "editor/app/EditorApp.h"

namespace qor {

// The set is not kept in step with the object list: an undo can leave indices past its end
// and a delete leaves flagged objects in it.
std::vector<std::uint32_t> EditorApp::SelectedObjectIndices() const {
    std::vector<std::uint32_t> indices;
    indices.reserve(Selection.selected.size());
    for (const std::int32_t index : Selection.selected) {
        if (index < 0 || static_cast<std::size_t>(index) >= Document.placedObjects.size()) continue;
        if (Document.placedObjects[static_cast<std::size_t>(index)].deleted) continue;
        indices.push_back(static_cast<std::uint32_t>(index));
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

void EditorApp::DeleteSelectedObjects() {
    if (GfxMode) return;
    EndObjectDrag(false);
    SelectedObjectListOpen = false;
    CommitPendingEdit();
    UndoStep step = Document.RemoveObjects(SelectedObjectIndices());
    if (step.IsEmpty()) return;
    PushUndoStep(std::move(step));
    Selection.selected.clear();
    Selection.primary = -1;
    LoadSceneObjects(false);
    StatusText = L"Objekt(e) entfernt, noch nicht gespeichert. Strg+Z stellt sie wieder her.";
}

bool EditorApp::PrimaryIsTree() const {
    const int primary = Selection.primary;
    if (primary < 0 || static_cast<std::size_t>(primary) >= Document.placedObjects.size()) return false;
    if (Selection.selected.count(primary) == 0) return false;
    const MapObject& object = Document.placedObjects[static_cast<std::size_t>(primary)];
    if (object.deleted) return false;
    if (SceneModels.trees.count(object.propertyId) != 0) return true;
    const AssetEntry* entry = Catalogue.FindById(object.propertyId);
    return entry != nullptr && (ToLowerCase(entry->type) == L"tree" || LowerExtension(entry->modelPath) == L".spt");
}

}  // namespace qor
