// The pending edit of a stroke, the undo and redo lists, and moving steps between them.

#include <algorithm>
#include <vector>

#include "editor/app/EditorApp.h"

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

    // Masks are kept through a mesh rebuild, so retextured sectors lose theirs here; seamless
    // masks read three tiles into each neighbour, so the neighbours go too.
    std::vector<std::uint32_t> retextured;
    for (const ByteCellEdit& change : step.tileEdits) {
        if (retextured.empty() || retextured.back() != change.sectorIndex) retextured.push_back(change.sectorIndex);
    }
    std::sort(retextured.begin(), retextured.end());
    retextured.erase(std::unique(retextured.begin(), retextured.end()), retextured.end());
    const int rows = Document.settings.MapSize.y;
    for (const std::uint32_t index : retextured) {
        if (index >= Document.sectorGrid.size()) continue;
        if (!TerrainSeamPreview) {
            if (index < SectorMeshes.size()) ReleaseSectorTextures(SectorMeshes[index]);
            continue;
        }
        const int sx = static_cast<int>(index) / rows;
        const int sy = static_cast<int>(index) % rows;
        for (int nx = sx - 1; nx <= sx + 1; ++nx) {
            for (int ny = sy - 1; ny <= sy + 1; ++ny) {
                Sector* neighbour = Document.SectorAt(nx, ny);
                if (neighbour == nullptr) continue;
                const auto at = static_cast<std::size_t>(neighbour - Document.sectorGrid.data());
                if (at < SectorMeshes.size()) ReleaseSectorTextures(SectorMeshes[at]);
                neighbour->meshRebuildNeeded = true;
            }
        }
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
