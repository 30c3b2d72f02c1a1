// The pending edit of a stroke, the undo and redo lists, and moving steps between them.

#include <algorithm>
#include <vector>

#include "editor/app/EditorApp.h"
#include "editor/view/SplatMasks.h"

namespace qor {

namespace {

// Appends each change whose cell the pending list does not hold yet; for a held cell only
// the new value moves on, so the entry keeps the value from before the stroke.
template <typename Value>
void MergeCellEdits(std::vector<CellEdit<Value>>& pending, const std::vector<CellEdit<Value>>& changes,
                    std::uint32_t tag, std::unordered_map<std::uint64_t, std::int32_t>& index) {
    for (const CellEdit<Value>& change : changes) {
        const auto [at, added] =
            index.try_emplace(CellEditKey(change.sectorIndex | tag, change.cellIndex), static_cast<std::int32_t>(pending.size()));
        if (added) {
            pending.push_back(change);
        } else {
            pending[static_cast<std::size_t>(at->second)].newValue = change.newValue;
        }
    }
}

}  // namespace

void EditorApp::MergeIntoPendingEdit(const UndoStep& step) {
    MergeCellEdits(PendingStep.waterEdits, step.waterEdits, kWaterCellTag, History.CellEditIndex);
    MergeCellEdits(PendingStep.attributeEdits, step.attributeEdits, kAttributeCellTag, History.CellEditIndex);
    MergeCellEdits(PendingStep.tileEdits, step.tileEdits, kTileCellTag, History.CellEditIndex);
    MergeCellEdits(PendingStep.heightEdits, step.heightEdits, kHeightCellTag, History.CellEditIndex);

    // Masks are kept through a mesh rebuild, so the painted tiles are noted on every mask
    // that shows them (seamless masks look three tiles into each neighbour) and that sector
    // is marked: its next build recomputes only what those tiles reach. Shadows do not depend
    // on tiles and stay.
    if (step.tileEdits.empty()) return;
    const std::vector<CellRect> legacy = StaleMaskTiles(Document, step.tileEdits, false);
    const std::vector<CellRect> seamless = StaleMaskTiles(Document, step.tileEdits, true);
    for (std::size_t i = 0; i < Document.sectorGrid.size(); ++i) {
        // A mesh is patched in the mode it was built in; one without masks is built whole.
        const bool builtSeamless = i < SectorMeshes.size() && SectorMeshes[i].texturesBuilt
                                       ? SectorMeshes[i].builtSeamless
                                       : TerrainSeamPreview;
        const CellRect& stale = builtSeamless ? seamless[i] : legacy[i];
        if (stale.Empty()) continue;
        if (i < SectorMeshes.size() && SectorMeshes[i].texturesBuilt) SectorMeshes[i].staleTiles.Include(stale);
        Document.sectorGrid[i].meshRebuildNeeded = true;
    }
}

void EditorApp::PushUndoStep(UndoStep step) {
    if (step.IsEmpty()) return;
    UndoList.push_back(std::move(step));
    if (UndoList.size() > kUndoLimit) UndoList.erase(UndoList.begin());
    RedoList.clear();
}

void EditorApp::CommitPendingEdit() {
    BrushStrokeActive = false;
    if (!PendingStep.IsEmpty()) {
        PushUndoStep(std::move(PendingStep));
        StatusText = std::to_wstring(Document.UnsavedChangeCount()) +
                     L" Sektor(en) ge\u00E4ndert. Strg+S speichert mit Backup.";
    }
    PendingStep = UndoStep();
    History.CellEditIndex.clear();
}

namespace {

enum class HistoryMove { kUndo, kRedo };

// Ends an object drag and the stroke first, so Ctrl+Z in a stroke takes back that stroke;
// then plays the newest step of one list in its direction and moves it onto the other.
void MoveHistoryStep(EditorApp& app, HistoryMove move) {
    if (!app.IsMapLoaded()) return;
    app.EndObjectDrag(false);
    app.SelectedObjectListOpen = false;
    app.CommitPendingEdit();
    const bool redo = move == HistoryMove::kRedo;
    std::vector<UndoStep>& from = redo ? app.RedoList : app.UndoList;
    std::vector<UndoStep>& to = redo ? app.UndoList : app.RedoList;
    if (from.empty()) return;
    UndoStep step = std::move(from.back());
    from.pop_back();
    app.Document.ApplyUndoStep(step, redo);
    if (step.slotsChanged || !step.tileEdits.empty()) app.ResetTerrainRenderCaches(step.slotsChanged);
    if (step.objectsInserted || !step.objectChanges.empty()) {
        // Taking inserted objects away leaves selected indices that point past the list.
        if (step.objectsInserted && !redo) {
            app.Selection.selected.clear();
            app.Selection.primary = -1;
        }
        app.CountPlacedInstances();
    }
    to.push_back(std::move(step));
    app.StatusText = redo ? L"\u00C4nderung wiederhergestellt." : L"Letzte \u00C4nderung r\u00FCckg\u00E4ngig gemacht.";
}

}  // namespace

void EditorApp::Undo() { MoveHistoryStep(*this, HistoryMove::kUndo); }

void EditorApp::Redo() { MoveHistoryStep(*this, HistoryMove::kRedo); }

}  // namespace qor
