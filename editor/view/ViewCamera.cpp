// The map view's camera: orbit and top view matrices, the top view's span and zoom, the
// target kept on the map and on the ground, and the seamless terrain switch.

#include <algorithm>
#include <cmath>

#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// The top-view zoom range, and the factor one wheel notch multiplies the zoom by.
constexpr float kTopZoomMin = 0.25f;
constexpr float kTopZoomMax = 32.0f;
constexpr float kTopZoomStep = 1.16f;
// How far above the ground the orbit target is kept.
constexpr float kTargetAboveGround = 90.0f;

// Width and height are each at least 1, so the ratio is always finite.
float ViewAspect(const UiRect& rect) {
    return std::max(rect.right - rect.left, 1.0f) / std::max(rect.bottom - rect.top, 1.0f);
}

// At least 10000, so small or empty maps still get usable far planes.
float ViewExtent(const MapDocument& document) {
    return std::max({document.WorldSizeX(), document.WorldSizeY(), 10000.0f});
}

}  // namespace

// In top view the eye sits straight above the centre, higher than the tallest terrain, and the up
// vector is (0,0,-1), so world z grows down the screen. The orthographic box is span wide by
// span/aspect tall. In orbit view the eye lies on a sphere around the target, and the far plane is
// at least 8 extents or 5 distances.
void EditorApp::UpdateViewMatrices() {
    const float aspect = ViewAspect(ViewportRect);
    const float extent = ViewExtent(Document);
    if (Camera.TopView) {
        const D3DXVECTOR3 eye(Camera.TopViewCentreX, std::max(extent, Document.HighestTerrainHeight() + extent),
                              Camera.TopViewCentreY);
        const D3DXVECTOR3 target(Camera.TopViewCentreX, 0.0f, Camera.TopViewCentreY);
        const D3DXVECTOR3 up(0.0f, 0.0f, -1.0f);
        D3DXMatrixLookAtRH(&Camera.View, &eye, &target, &up);
        const float width = TopViewSpan();
        D3DXMatrixOrthoRH(&Camera.Projection, width, width / aspect, 1.0f, extent * 4.0f);
        return;
    }
    const float cosPitch = std::cos(Camera.Pitch);
    const D3DXVECTOR3 eye = Camera.Target + Camera.Distance * D3DXVECTOR3(-std::sin(Camera.Yaw) * cosPitch,
                                                                          std::sin(Camera.Pitch),
                                                                          std::cos(Camera.Yaw) * cosPitch);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtRH(&Camera.View, &eye, &Camera.Target, &up);
    D3DXMatrixPerspectiveFovRH(&Camera.Projection, D3DX_PI / 4.0f, aspect, 10.0f,
                               std::max(Camera.Distance * 5.0f, extent * 8.0f));
}

// The widest of X, Y times aspect, and 1000, plus an 8% margin, divided by the zoom. Example: an
// 8000 by 6000 map at aspect 1.5 gives 9000 times 1.08, or 9720, at zoom 1.
float EditorApp::TopViewSpan() const {
    const float aspect = ViewAspect(ViewportRect);
    return std::max({Document.WorldSizeX(), Document.WorldSizeY() * aspect, 1000.0f}) * 1.08f /
           std::max(Camera.TopViewZoom, kTopZoomMin);
}

void EditorApp::ResetTopView() {
    Camera.TopViewZoom = 1.0f;
    Camera.TopViewCentreX = Document.WorldSizeX() * 0.5f;
    Camera.TopViewCentreY = Document.WorldSizeY() * 0.5f;
}

void EditorApp::ToggleTopView() {
    // Entering top view resets its zoom and centre. Leaving it keeps the orbit state untouched.
    if (!IsMapLoaded() || LibraryTab == 1) return;
    Camera.TopView = !Camera.TopView;
    if (Camera.TopView) ResetTopView();
}

// The world point under the mouse stays where it is.
void EditorApp::ZoomTopView(float notches, int mouseX, int mouseY) {
    const UiRect& r = ViewportRect;
    const float w = std::max(r.right - r.left, 1.0f);
    // Both mouse offsets divide by the width, because the orthographic height is span/aspect, so a
    // pixel covers span/width world units either way. Example: the mouse at the right edge with a
    // span of 9720, one notch in, gives d of about 1341, and the centre moves about 670.
    const float fy = ((r.top + r.bottom) * 0.5f - static_cast<float>(mouseY)) / w;
    const float before = TopViewSpan();
    Camera.TopViewZoom = std::clamp(std::pow(kTopZoomStep, notches) * Camera.TopViewZoom, kTopZoomMin, kTopZoomMax);
    const float d = before - TopViewSpan();
    Camera.TopViewCentreX += ((static_cast<float>(mouseX) - (r.left + r.right) * 0.5f) / w) * d;
    // The result is subtracted because fy is positive above the centre, and screen up is world -z.
    Camera.TopViewCentreY -= fy * d;
}

// X and z are kept within [0, size-1], with the upper bound floored at 0 for empty maps. Y is then
// set above the ground at that point.
void EditorApp::ClampCameraTarget() {
    Camera.Target.x = std::clamp(Camera.Target.x, 0.0f, std::max(Document.WorldSizeX() - 1.0f, 0.0f));
    Camera.Target.z = std::clamp(Camera.Target.z, 0.0f, std::max(Document.WorldSizeY() - 1.0f, 0.0f));
    Camera.Target.y = GroundHeightAt(Camera.Target.x, Camera.Target.z) + kTargetAboveGround;
}

// The terrain height goes to the collision's RaiseHeight together with the scene models.
float EditorApp::GroundHeightAt(float x, float z) const {
    return SceneModels.collision.RaiseHeight(Document, SceneModels, x, z, Document.TerrainHeightAt(x, z));
}

// Does nothing when the value is unchanged. Any pending edit is committed before the terrain
// caches are reset, and the setting is saved.
void EditorApp::SetSeamlessTerrainPreview(bool on) {
    if (TerrainSeamPreview == on) return;
    CommitPendingEdit();
    TerrainSeamPreview = on;
    ResetTerrainRenderCaches(false);
    SaveSettings();
}

}  // namespace qor
