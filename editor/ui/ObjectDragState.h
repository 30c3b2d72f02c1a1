#pragma once
// The state of moving the selected objects with the mouse, and of placing new objects from
// the library with single clicks.

#include <windows.h>
#include <d3dx9math.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "core/UndoStep.h"

namespace qor {

struct ObjectDragState {
    bool dragging = false;
    bool buttonHeld = false;    // follows a held left button
    bool armedByClick = false;  // Alt + press: nothing moves inside the square around the press
    bool moved = false;         // the armed drag has left that square
    int pressX = 0, pressY = 0;
    float grabOffsetX = 0.0f, grabOffsetY = 0.0f;  // selection mean minus the ground under the press
    float targetX = 0.0f, targetY = 0.0f;          // where the selection's mean x, y is to go
    float heightOffset = 0.0f;                     // added to every dragged object (Shift)
    float shiftBaseOffset = 0.0f;
    int shiftBaseY = 0;
    bool lastUpdateWasShift = false;
    // Per sector in sector order: (unsaved, objects changed) when the drag began, so that a
    // cancelled drag leaves the map counted as unchanged.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> savedSectorFlags;
    // Start positions to current positions, already applied.
    UndoStep step;
};

struct PlacementState {
    bool placing = false;
    bool hoverValid = false;  // hoverPoint is the ground under the mouse in the map view
    std::uint32_t propertyId = 0;
    float heading = 0.0f;  // degrees
    D3DXVECTOR3 hoverPoint{0.0f, 0.0f, 0.0f};  // x, height, y
};

}  // namespace qor
