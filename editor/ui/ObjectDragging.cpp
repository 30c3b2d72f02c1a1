// Moving the selected objects with the mouse: over the ground, or up and down with Shift.
// The drag step always holds start positions -> current positions, so each update starts
// from the start again and the whole movement ends as one undo step.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "editor/app/EditorApp.h"

namespace qor {

namespace {

constexpr int kArmSquare = 3;               // pixels an armed drag may wander without moving
constexpr float kCommitThreshold = 0.01f;   // an armed drag closer than this to its start is a click
constexpr float kTanEighthPi = 0.41421356f;  // tan(pi / 8): half the 45-degree field of view

bool MovedBeyondThreshold(const UndoStep& step) {
    for (const ObjectChange& change : step.objectChanges) {
        if (std::fabs(change.after.worldX - change.before.worldX) > kCommitThreshold ||
            std::fabs(change.after.worldHeight - change.before.worldHeight) > kCommitThreshold ||
            std::fabs(change.after.worldY - change.before.worldY) > kCommitThreshold) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool EditorApp::BeginObjectDragAt(int x, int y) {
    if (LibraryTab == 1 || GfxMode || !IsMapLoaded() || OrbitDragging || PanDragging || !PointInViewport(x, y)) {
        return false;
    }
    const int picked = PickObjectAt(x, y);
    if (picked < 0) return false;
    UpdateViewMatrices();
    D3DXVECTOR3 ground;
    if (!PickTerrainPoint(x, y, ground)) return false;

    // A press on a selected object moves the whole selection; on any other, that object alone.
    if (Selection.selected.count(picked) == 0) {
        Selection.selected.clear();
        Selection.selected.insert(picked);
    }
    Selection.primary = picked;
    Selection.boxActive = false;
    BeginGroupDrag();
    ObjectDrag.buttonHeld = true;
    ObjectDrag.armedByClick = true;
    ObjectDrag.pressX = x;
    ObjectDrag.pressY = y;
    ObjectDrag.grabOffsetX = ObjectDrag.targetX - ground.x;
    ObjectDrag.grabOffsetY = ObjectDrag.targetY - ground.z;
    if (MainWindow != nullptr) SetCapture(MainWindow);
    SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
    return true;
}

void EditorApp::BeginGroupDrag() {
    EndObjectDrag(false);
    CommitPendingEdit();
    Camera.BrushHover = false;
    Placement.placing = false;
    TexturePaintingOn = false;
    AttributeBrushOn = false;
    TerrainBrushOn = false;
    SelectedObjectListOpen = false;

    ObjectDrag.step = UndoStep();
    ObjectDrag.armedByClick = false;
    ObjectDrag.moved = false;
    ObjectDrag.grabOffsetX = ObjectDrag.grabOffsetY = 0.0f;
    ObjectDrag.savedSectorFlags.clear();
    ObjectDrag.savedSectorFlags.reserve(Document.sectorGrid.size());
    for (const Sector& sector : Document.sectorGrid) {
        ObjectDrag.savedSectorFlags.emplace_back(sector.unsaved, sector.objectsChanged);
    }
    const std::vector<std::uint32_t> indices = SelectedObjectIndices();
    float sumX = 0.0f, sumY = 0.0f;
    for (const std::uint32_t index : indices) {
        sumX += Document.placedObjects[index].worldX;
        sumY += Document.placedObjects[index].worldY;
    }
    const float count = static_cast<float>(std::max<std::size_t>(indices.size(), 1));
    ObjectDrag.targetX = indices.empty() ? 0.0f : sumX / count;
    ObjectDrag.targetY = indices.empty() ? 0.0f : sumY / count;
    ObjectDrag.heightOffset = 0.0f;
    ObjectDrag.shiftBaseOffset = 0.0f;
    ObjectDrag.lastUpdateWasShift = false;
    ObjectDrag.dragging = true;
    StatusText =
        L"Ziehen und loslassen \u00B7 Shift halten: H\u00F6he mit Maus \u00E4ndern \u00B7 Escape: abbrechen.";
}

void EditorApp::UpdateObjectDrag(int x, int y, bool shiftHeld) {
    ObjectDragState& drag = ObjectDrag;
    if (!drag.dragging || !PointInViewport(x, y)) return;
    if (drag.armedByClick && !drag.moved) {
        if (std::abs(x - drag.pressX) <= kArmSquare && std::abs(y - drag.pressY) <= kArmSquare) return;
        drag.moved = true;
    }
    if (shiftHeld) {
        if (!drag.lastUpdateWasShift) {
            drag.shiftBaseY = y;
            drag.shiftBaseOffset = drag.heightOffset;
        }
        // The world height one pixel spans at the camera target.
        const float width = std::max(ViewportRect.right - ViewportRect.left, 1.0f);
        const float height = std::max(ViewportRect.bottom - ViewportRect.top, 1.0f);
        const float unitsPerPixel =
            Camera.TopView ? TopViewSpan() / width : 2.0f * Camera.Distance * kTanEighthPi / height;
        drag.heightOffset = static_cast<float>(drag.shiftBaseY - y) * unitsPerPixel + drag.shiftBaseOffset;
    } else {
        UpdateViewMatrices();
        D3DXVECTOR3 ground;
        if (!PickTerrainPoint(x, y, ground)) return;
        drag.targetX = ground.x + drag.grabOffsetX;
        drag.targetY = ground.z + drag.grabOffsetY;
    }
    drag.lastUpdateWasShift = shiftHeld;

    Document.ApplyUndoStep(drag.step, false);
    UndoStep moved = Document.MoveObjects(SelectedObjectIndices(), drag.targetX, drag.targetY);
    if (moved.IsEmpty()) {
        // Off the map or onto a sector without heights: stay where the last update put them.
        Document.ApplyUndoStep(drag.step, true);
        return;
    }
    for (ObjectChange& change : moved.objectChanges) change.after.worldHeight += drag.heightOffset;
    Document.ApplyUndoStep(moved, true);
    drag.step = std::move(moved);
}

void EditorApp::EndObjectDrag(bool commit) {
    ObjectDragState& drag = ObjectDrag;
    if (!drag.dragging) return;
    bool keep = commit && (!drag.armedByClick || MovedBeyondThreshold(drag.step));
    if (keep && drag.step.IsEmpty()) keep = false;
    if (keep) {
        PushUndoStep(std::move(drag.step));
        StatusText = L"Verschoben. Strg+Z macht die ganze Bewegung r\u00FCckg\u00E4ngig.";
    } else {
        Document.ApplyUndoStep(drag.step, false);
        const std::size_t count = std::min(Document.sectorGrid.size(), drag.savedSectorFlags.size());
        for (std::size_t i = 0; i < count; ++i) {
            Document.sectorGrid[i].unsaved = drag.savedSectorFlags[i].first != 0;
            Document.sectorGrid[i].objectsChanged = drag.savedSectorFlags[i].second != 0;
        }
        StatusText = L"Verschieben abgebrochen; Originalposition wiederhergestellt.";
    }
    drag.step = UndoStep();
    drag.savedSectorFlags.clear();
    drag.dragging = false;
    drag.buttonHeld = false;
    drag.armedByClick = false;
    drag.moved = false;
    drag.grabOffsetX = drag.grabOffsetY = 0.0f;
    // Cleared first: losing the capture cancels a running drag.
    if (MainWindow != nullptr && GetCapture() == MainWindow) ReleaseCapture();
}

}  // namespace qor
