// A left press in the 3D view of the map: an Alt drag, a placement, a brush stroke, or the
// start of a click and box selection of placed objects (finished by the release).

#include "editor/app/EditorApp.h"

namespace qor {

bool EditorApp::IsBrushArmed() const {
    return TerrainBrushOn || TexturePaintingOn || AttributeBrushOn || IsWaterBrushActive();
}

void EditorApp::OnViewportLeftButtonDown(int x, int y, WPARAM keyFlags, bool altHeld) {
    if (altHeld) {
        BeginObjectDragAt(x, y);
        return;
    }
    // A caller without key flags passes every bit set; the keyboard then tells.
    const bool noFlags = keyFlags == static_cast<WPARAM>(-1);
    const bool ctrl = noFlags ? KeyIsDown(VK_CONTROL) : (keyFlags & MK_CONTROL) != 0;
    const bool shift = noFlags ? KeyIsDown(VK_SHIFT) : (keyFlags & MK_SHIFT) != 0;
    // Ctrl or Shift always selects, so objects can be picked while a tool is armed.
    if (!ctrl && !shift) {
        if (Placement.placing) {
            PlaceObjectAt(x, y);
            return;
        }
        if (IsBrushArmed()) {
            Selection.Clear();
            BeginBrushStroke(x, y);
            return;
        }
    }

    const int picked = PickObjectAt(x, y);
    Selection.selectionAtBoxStart = Selection.selected;
    Selection.boxActive = true;
    Selection.boxAdditive = ctrl;
    Selection.picked = picked;
    Selection.boxStartX = Selection.boxCurrentX = x;
    Selection.boxStartY = Selection.boxCurrentY = y;
    if (!ctrl) Selection.selected.clear();
    if (picked >= 0 && !(ctrl && Selection.selected.erase(picked) != 0)) Selection.selected.insert(picked);
    Selection.SettlePrimary();
    if (!Catalogue.loaded) ReloadAssetCatalogue(false);
    StatusText = L"Objekt anklicken \u00B7 Strg + Klick: hinzuf\u00FCgen / abw\u00E4hlen \u00B7 Ziehen: Auswahlrahmen.";
    SetCapture(MainWindow);
}

}  // namespace qor
