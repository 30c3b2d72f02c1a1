// Brush strokes: a press in the 3D view starts one, every mouse move applies the armed brush
// along the path, and each application's cell changes gather in the pending edit until the
// release commits it.

#include <algorithm>
#include <cmath>

#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// Applications of one mouse move; a far jump is not worth more.
constexpr int kMaxApplicationsPerMove = 128;

}  // namespace

// The water brush counts only while map tools are shown on tab 0. Any other brush, GfxMode,
// placement or an object drag takes precedence over it.
bool EditorApp::IsWaterBrushActive() const {
    return WaterBrushOn && ToolWindows.mapToolsShown && LibraryTab == 0 && !GfxMode && !AttributeBrushOn &&
           !TerrainBrushOn && !TexturePaintingOn && !Placement.placing && !ObjectDrag.dragging;
}

// Each call applies exactly one brush, checked in this order: water, attributes, texture, terrain.
// The resulting UndoStep joins the pending edit. Only the water brush can return a message, and
// callers treat a message as a refusal.
std::wstring EditorApp::ApplyArmedBrush(float x, float depth) {
    ++BrushApplications;
    const bool square = Brush.Shape != 0;
    std::wstring message;
    UndoStep step;
    if (IsWaterBrushActive()) {
        step = Document.PaintWater(x, depth, Brush.Radius, static_cast<std::uint32_t>(WaterHeight), WaterErase, square,
                                   message);
    } else if (AttributeBrushOn) {
        step = Document.PaintAttributes(x, depth, Brush.Radius, static_cast<std::uint8_t>(AttributeOverlayBits),
                                        AttributeErase, square);
    } else if (TexturePaintingOn) {
        step = Document.PaintTexture(x, depth, Brush.Radius, Brush.PaintSlot, square);
    } else {
        step = Document.TerrainBrush(x, depth, Brush.Radius, Brush.Strength, Brush.Tool, Brush.PlateauHeight, square,
                                     static_cast<int>(Brush.NoiseHoles));
    }
    MergeIntoPendingEdit(step);
    return message;
}

void EditorApp::BeginBrushStroke(int x, int y) {
    if (!IsMapLoaded() || !IsBrushArmed()) return;
    UpdateViewMatrices();
    D3DXVECTOR3 hit;
    if (!PickTerrainPoint(x, y, hit)) return;
    BrushStrokeActive = true;
    // Each stroke starts with an empty pending step and an empty cell index.
    PendingStep = UndoStep();
    History.CellEditIndex.clear();
    History.LastStrokePoint = hit;
    // The Plateau target is the hit height divided by HeightScale, which puts it in raw height
    // units.
    Brush.PlateauHeight = hit.y / Document.settings.HeightScale;
    // Mouse capture keeps moves arriving while the cursor is outside the window.
    if (MainWindow != nullptr) SetCapture(MainWindow);
    const std::wstring message = ApplyArmedBrush(hit.x, hit.z);
    if (!message.empty()) {
        // What was merged before the refusal stays pending for the next commit.
        StatusText = message;
        BrushStrokeActive = false;
        ReleaseCapture();
    }
}

void EditorApp::ContinueBrushStroke(int x, int y) {
    UpdateViewMatrices();
    D3DXVECTOR3 hit;
    if (!PickTerrainPoint(x, y, hit)) return;
    const float cell = static_cast<float>(Document.settings.CellScale);
    // Noise uses a spacing of 0.75 radius; the other brushes use 0.35. For example, with CellScale
    // 100 a non-Noise brush needs 35 units of movement, which is raised to the floor of 50.
    const float spacing = TerrainBrushOn && Brush.Tool == kBrushNoise ? Brush.Radius * 0.75f : 0.35f;
    const float minimum = std::max(cell * spacing, 50.0f);
    const D3DXVECTOR3 last = History.LastStrokePoint;
    const float dx = hit.x - last.x;
    const float dz = hit.z - last.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (distance < minimum) return;
    const float stepLength = std::max(cell * Brush.Radius * 0.3f, minimum);
    // Example: CellScale 200, radius 8 and a move of 1000 give a step length of max(480, 70) =
    // 480, so 3 applications at fractions 1/3, 2/3 and 1.
    const int count = std::clamp(static_cast<int>(std::ceil(distance / stepLength)), 1, kMaxApplicationsPerMove);
    for (int i = 1; i <= count; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(count);
        const std::wstring message = ApplyArmedBrush(last.x + dx * f, last.z + dz * f);
        if (!message.empty()) {
            StatusText = message;
            break;
        }
    }
    // The last point is moved even after a refusal, so the next move measures from here.
    History.LastStrokePoint = hit;
}

}  // namespace qor
