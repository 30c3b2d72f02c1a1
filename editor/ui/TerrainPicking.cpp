// The terrain point under a screen point: the mouse ray is clipped to the map's box and
// marched until it first goes from above the ground to below it, then the crossing is
// narrowed by bisection.

#include <algorithm>
#include <cmath>

#include "editor/app/EditorApp.h"

namespace qor {

namespace {

constexpr int kBisections = 12;

}  // namespace

// Narrows the shared [nearT, farT] interval to the part of the ray inside one axis' slab: with o =
// -10, d = 1, min 0 and max 100 it gives 10 .. 110. A ray parallel to the slab keeps the interval
// and passes only when its origin lies inside.
bool ClipRayToSlab(float o, float d, float min, float max, float& nearT, float& farT) {
    if (std::fabs(d) < 1e-7f) return min <= o && o <= max;
    float t1 = (min - o) / d;
    float t2 = (max - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    nearT = std::max(nearT, t1);
    farT = std::min(farT, t2);
    return nearT <= farT;
}

bool EditorApp::PickTerrainPoint(int x, int y, D3DXVECTOR3& point) {
    if (!IsMapLoaded() || !PointInViewport(x, y)) return false;
    const D3DVIEWPORT9 viewport = MapViewport();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const D3DXVECTOR3 nearScreen(static_cast<float>(x), static_cast<float>(y), 0.0f);
    const D3DXVECTOR3 farScreen(static_cast<float>(x), static_cast<float>(y), 1.0f);
    D3DXVECTOR3 origin, end;
    // Screen depths 0 and 1 unproject to the near and far plane points under the cursor; the
    // identity world leaves them in world space.
    D3DXVec3Unproject(&origin, &nearScreen, &viewport, &Camera.Projection, &Camera.View, &identity);
    D3DXVec3Unproject(&end, &farScreen, &viewport, &Camera.Projection, &Camera.View, &identity);
    D3DXVECTOR3 direction = end - origin;
    const float length = D3DXVec3Length(&direction);
    // The negated test also refuses a NaN length.
    if (!(length >= 1.0f)) return false;
    // With a unit direction, t is a world distance from the near plane point.
    direction /= length;

    // The march step is 0.65 cells but never under 50 units.
    const float step = std::max(static_cast<float>(Document.settings.CellScale) * 0.65f, 50.0f);
    float nearT = 0.0f;
    float farT = length;
    // World X bounds x, the map's Y size bounds z, and the height range is padded by one step
    // above and below.
    if (!ClipRayToSlab(origin.x, direction.x, 0.0f, Document.WorldSizeX(), nearT, farT) ||
        !ClipRayToSlab(origin.z, direction.z, 0.0f, Document.WorldSizeY(), nearT, farT) ||
        !ClipRayToSlab(origin.y, direction.y, -step, Document.HighestTerrainHeight() + step, nearT, farT)) {
        return false;
    }
    const auto at = [&](float t) { return origin + direction * t; };
    const auto above = [&](const D3DXVECTOR3& p) { return p.y > Document.TerrainHeightAt(p.x, p.z); };
    bool wasAbove = false;
    float lastAboveT = nearT;
    for (float t = nearT; t <= farT; t += step) {
        const D3DXVECTOR3 p = at(t);
        if (!Document.ContainsPoint(p.x, p.z)) continue;
        if (above(p)) {
            wasAbove = true;
            lastAboveT = t;
            continue;
        }
        // Below-ground samples before any above-ground one are passed over, so a ray that starts
        // under the terrain finds nothing there.
        if (!wasAbove) continue;
        float low = lastAboveT;
        float high = t;
        // Twelve halvings shrink the step by 4096: a 50 unit step ends within about 0.012.
        for (int i = 0; i < kBisections; ++i) {
            const float mid = (low + high) * 0.5f;
            if (above(at(mid))) {
                low = mid;
            } else {
                high = mid;
            }
        }
        point = at((low + high) * 0.5f);
        // The height is taken from the terrain so the point lies exactly on it.
        point.y = Document.TerrainHeightAt(point.x, point.z);
        return true;
    }
    return false;
}

}  // namespace qor
