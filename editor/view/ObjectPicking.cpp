// Picking placed objects in the map view and the highlight of the selection; both draw the
// objects through the same dispatch, once with index colours and once with the highlight.
// Sections: helpers | the pick buffers | picking | the selection highlight.

#include "editor/view/ObjectPicking.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/effects/MseEffect.h"
#include "editor/view/Gr2Model.h"
#include "editor/view/SavedDeviceOutput.h"
#include "editor/view/SectorMesh.h"
#include "editor/view/TreeModel.h"

namespace qor {

namespace {

constexpr D3DCOLOR kHighlightColour = 0xFF1FCF9D;
constexpr D3DCOLOR kPickClear = 0xFF000000;
constexpr std::size_t kMaxPickableObjects = 0xFFFFFF;  // index + 1 in 24 bits, 0 = none
constexpr DWORD kAllColourChannels = D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN |
                                     D3DCOLORWRITEENABLE_BLUE | D3DCOLORWRITEENABLE_ALPHA;

// The tree renderer turns leaf cards towards the camera of the inverse view.
void HandViewToTrees(const D3DXMATRIX& view) {
    D3DXMATRIX inverseView;
    if (D3DXMatrixInverse(&inverseView, nullptr, &view) == nullptr) return;
    SetTreeCamera(D3DXVECTOR3(inverseView._41, inverseView._42, inverseView._43),
                  D3DXVECTOR3(-inverseView._31, -inverseView._32, -inverseView._33));
}

// One placed object in a flat colour with `projection`, by the first kind the scene cache has
// for its id, when its bounding sphere reaches into view × `cullProjection`. Objects without a
// model draw nothing.
void DrawObjectFlat(EditorApp& app, const MapObject& object, const D3DXMATRIX& cullProjection,
                    const D3DXMATRIX& projection, D3DCOLOR colour, bool highlight) {
    const D3DXMATRIX& view = app.Camera.View;
    const D3DXVECTOR3 position(object.worldX, object.worldHeight, object.worldY);
    const SceneModelCache& cache = app.SceneModels;
    if (const auto model = cache.models.find(object.propertyId); model != cache.models.end()) {
        if (model->second->IsInFrustum(view, cullProjection, position, object.tiltX, object.tiltY, object.heading)) {
            model->second->Draw(app.Device, view, projection, position, object.tiltX, object.tiltY, object.heading,
                                true, colour, highlight);
        }
        return;
    }
    if (const auto tree = cache.trees.find(object.propertyId); tree != cache.trees.end()) {
        if (tree->second->IsVisible(view, cullProjection, position, object.tiltX, object.tiltY, object.heading)) {
            tree->second->Draw(app.Device, position, object.tiltX, object.tiltY, object.heading, colour, highlight);
        }
        return;
    }
    if (const auto effect = cache.effects.find(object.propertyId); effect != cache.effects.end()) {
        MseEffect& drawn = *effect->second;
        if (IsSphereInFrustum(EffectCentreOffset(drawn), drawn.DisplayRadius(), view, cullProjection, position,
                              object.tiltX, object.tiltY, object.heading)) {
            drawn.DrawAt(app.Device, view, position, object.tiltX, object.tiltY, object.heading,
                         app.Camera.SceneTime, colour, highlight);
        }
    }
}

// The projection narrowed to the screen area (x0, y0)..(x1, y1) of the view rectangle, so
// that the area fills a target of its size.
D3DXMATRIX CropProjection(const D3DXMATRIX& projection, const UiRect& view, float x0, float y0, float x1, float y1) {
    const float vw = view.right - view.left;
    const float vh = view.bottom - view.top;
    const float sx = vw / (x1 - x0);
    const float sy = vh / (y1 - y0);
    const float tx = -(((x0 + x1) / 2.0f - view.left) * 2.0f / vw - 1.0f) * sx;
    const float ty = -(1.0f - ((y0 + y1) / 2.0f - view.top) * 2.0f / vh) * sy;
    D3DXMATRIX crop;
    D3DXMatrixIdentity(&crop);
    crop._11 = sx;
    crop._22 = sy;
    crop._41 = tx;
    crop._42 = ty;
    return projection * crop;
}

void SetPickStates(IDirect3DDevice9* device, const D3DXMATRIX& view, const D3DXMATRIX& projection) {
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    constexpr std::array<std::pair<D3DRENDERSTATETYPE, DWORD>, 17> kStates = {{
        {D3DRS_ZENABLE, D3DZB_TRUE},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_STENCILENABLE, FALSE},
        {D3DRS_SCISSORTESTENABLE, TRUE},  // only the picked area is drawn
        {D3DRS_LIGHTING, FALSE},
        {D3DRS_FOGENABLE, FALSE},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_SRGBWRITEENABLE, FALSE},
        {D3DRS_DITHERENABLE, FALSE},
        {D3DRS_DEPTHBIAS, 0},
        {D3DRS_SLOPESCALEDEPTHBIAS, 0},
        {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_COLORWRITEENABLE, kAllColourChannels},
    }};
    for (const auto& [state, value] : kStates) device->SetRenderState(state, value);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_SRGBTEXTURE, FALSE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
}

// Every index found in the read-back copy, once.
void CollectPickedIds(const PickBuffer& buffer, std::size_t objectCount, IdSet& picked) {
    D3DLOCKED_RECT locked{};
    if (FAILED(buffer.copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return;
    const auto* rows = static_cast<const unsigned char*>(locked.pBits);
    for (int y = 0; y < buffer.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * locked.Pitch);
        for (int x = 0; x < buffer.width; ++x) {
            const std::uint32_t id = row[x] & 0xFFFFFFu;
            if (id >= 1 && id <= objectCount) picked.insert(static_cast<std::int32_t>(id - 1));
        }
    }
    buffer.copy->UnlockRect();
}

// Makes the surfaces whose size changed: the target and depth of the whole pick space and the
// target and copy of the picked area. False when one could not be made.
bool MakePickSurfaces(IDirect3DDevice9* device, PickBuffer& buffers, int spaceWidth, int spaceHeight, int width,
                      int height) {
    if (spaceWidth != buffers.spaceWidth || spaceHeight != buffers.spaceHeight) {
        ReleaseInterface(buffers.target);
        ReleaseInterface(buffers.depth);
        buffers.spaceWidth = 0;
        buffers.spaceHeight = 0;
        const UINT uw = static_cast<UINT>(spaceWidth), uh = static_cast<UINT>(spaceHeight);
        if (FAILED(device->CreateRenderTarget(uw, uh, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &buffers.target,
                                              nullptr)) ||
            FAILED(device->CreateDepthStencilSurface(uw, uh, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &buffers.depth,
                                                     nullptr))) {
            return false;
        }
        buffers.spaceWidth = spaceWidth;
        buffers.spaceHeight = spaceHeight;
    }
    if (width != buffers.width || height != buffers.height) {
        ReleaseInterface(buffers.area);
        ReleaseInterface(buffers.copy);
        buffers.width = 0;
        buffers.height = 0;
        const UINT uw = static_cast<UINT>(width), uh = static_cast<UINT>(height);
        if (FAILED(device->CreateRenderTarget(uw, uh, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &buffers.area,
                                              nullptr)) ||
            FAILED(device->CreateOffscreenPlainSurface(uw, uh, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &buffers.copy,
                                                       nullptr))) {
            return false;
        }
        buffers.width = width;
        buffers.height = height;
    }
    return true;
}

}  // namespace

D3DXVECTOR3 EffectCentreOffset(const MseEffect& effect) {
    // The adjustment scales the script's axes x, y (depth) and z (height); the editor holds
    // them as x, z and y.
    const std::array<float, 3> s = effect.adjustment.AxisScales();
    const D3DXVECTOR3& c = effect.boundsCentre;
    return D3DXVECTOR3(s[0] * c.x, s[2] * c.y, s[1] * c.z);
}

bool IsSphereInFrustum(const D3DXVECTOR3& centreOffset, float radius, const D3DXMATRIX& view,
                       const D3DXMATRIX& projection, const D3DXVECTOR3& position, float tiltX, float tiltY,
                       float heading) {
    const D3DXMATRIX placement = PlacementMatrix(position, tiltX, tiltY, heading);
    D3DXVECTOR3 centre;
    D3DXVec3TransformCoord(&centre, &centreOffset, &placement);
    return SphereInFrustum(view, projection, centre, radius);
}

// ---- The pick buffers ----

void EditorApp::ReleasePickBuffers() {
    ReleaseInterface(PickBuffers.target);
    ReleaseInterface(PickBuffers.depth);
    ReleaseInterface(PickBuffers.area);
    ReleaseInterface(PickBuffers.copy);
    PickBuffers = PickBuffer();
}

// ---- Picking ----

int EditorApp::PickObjectAt(int x, int y) {
    const IdSet picked = PickObjectsInRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x) + 1.0f,
                                           static_cast<float>(y) + 1.0f);
    return picked.empty() ? -1 : *picked.begin();
}

IdSet EditorApp::PickObjectsInRect(float left, float top, float right, float bottom) {
    IdSet picked;
    if (Device == nullptr || !IsMapLoaded()) return picked;
    const float x0 = std::max(ViewportRect.left, left);
    const float x1 = std::min(ViewportRect.right, right);
    const float y0 = std::max(ViewportRect.top, top);
    const float y1 = std::min(ViewportRect.bottom, bottom);
    if (!(x0 < x1 && y0 < y1)) return picked;

    UpdateViewMatrices();
    RebuildDirtySectorMeshes();

    // Every pick draws the same pick space, the whole pixels the view rectangle touches, with one
    // projection (a pick pixel to a pixel of the view as drawn: its viewport truncates a
    // fractional rectangle), and keeps the whole pixels its area touches. A projection cropped
    // to the area would round silhouettes and depth ties with the ground differently, so that
    // an area would not always see what a larger pick saw at the same pixels.
    const D3DVIEWPORT9 drawn = MapViewport();
    const UiRect drawnRect{static_cast<float>(drawn.X), static_cast<float>(drawn.Y),
                           static_cast<float>(drawn.X + drawn.Width), static_cast<float>(drawn.Y + drawn.Height)};
    const float spaceLeft = std::floor(ViewportRect.left), spaceTop = std::floor(ViewportRect.top);
    const int spaceWidth = static_cast<int>(std::ceil(ViewportRect.right) - spaceLeft);
    const int spaceHeight = static_cast<int>(std::ceil(ViewportRect.bottom) - spaceTop);
    const float areaLeft = std::floor(x0), areaTop = std::floor(y0);
    const int w = static_cast<int>(std::ceil(x1) - areaLeft);
    const int h = static_cast<int>(std::ceil(y1) - areaTop);
    if (!MakePickSurfaces(Device, PickBuffers, spaceWidth, spaceHeight, w, h)) {
        ReleasePickBuffers();
        StatusText = L"Objektauswahl: Grafikpuffer konnte nicht erstellt werden.";
        return picked;
    }
    RECT area{};
    area.left = static_cast<LONG>(areaLeft - spaceLeft);
    area.top = static_cast<LONG>(areaTop - spaceTop);
    area.right = area.left + w;
    area.bottom = area.top + h;

    const SavedDeviceOutput saved(Device);
    if (saved.HasStates()) {
        const D3DXMATRIX projection =
            CropProjection(Camera.Projection, drawnRect, spaceLeft, spaceTop,
                           spaceLeft + static_cast<float>(spaceWidth), spaceTop + static_cast<float>(spaceHeight));
        // Sectors and objects are culled to the area, so that a click stays cheap.
        const D3DXMATRIX areaProjection =
            CropProjection(Camera.Projection, drawnRect, areaLeft, areaTop, areaLeft + static_cast<float>(w),
                           areaTop + static_cast<float>(h));
        Device->SetRenderTarget(0, PickBuffers.target);
        Device->SetDepthStencilSurface(PickBuffers.depth);
        D3DVIEWPORT9 pickViewport{0, 0, 0, 0, 0.0f, 1.0f};
        pickViewport.Width = static_cast<DWORD>(spaceWidth);
        pickViewport.Height = static_cast<DWORD>(spaceHeight);
        Device->SetViewport(&pickViewport);
        SetPickStates(Device, Camera.View, projection);
        Device->SetScissorRect(&area);
        const D3DRECT cleared{area.left, area.top, area.right, area.bottom};
        Device->Clear(1, &cleared, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kPickClear, 1.0f, 0);

        if (SUCCEEDED(Device->BeginScene())) {
            // The terrain only fills the depth, so that hills hide what stands behind them.
            Device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
            Device->SetTexture(0, nullptr);
            Device->SetFVF(kTerrainVertexFormat);
            Device->SetTransform(D3DTS_PROJECTION, &areaProjection);  // the sector culling reads it
            const std::vector<int> sectors = SectorsInView();
            Device->SetTransform(D3DTS_PROJECTION, &projection);
            const bool smallForm = SectorsDrawnFar();
            for (const int sectorIndex : sectors) {
                TerrainDrawForm form{};
                if (!DrawFormOf(sectorIndex, smallForm, form) || form.triangles == 0) continue;
                Device->SetStreamSource(0, form.vertexBuffer, 0, sizeof(TerrainVertex));
                Device->SetIndices(form.indexBuffer);
                Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, form.vertices, 0, form.triangles);
            }
            Device->SetRenderState(D3DRS_COLORWRITEENABLE, kAllColourChannels);

            HandViewToTrees(Camera.View);
            // Past the last index a colour can carry, colours would repeat those of the first
            // objects and report them instead.
            const std::size_t pickable = std::min<std::size_t>(Document.placedObjects.size(), kMaxPickableObjects);
            for (std::size_t j = 0; j < pickable; ++j) {
                const MapObject& object = Document.placedObjects[j];
                if (object.deleted) continue;
                DrawObjectFlat(*this, object, areaProjection, projection, PickColour(static_cast<std::int32_t>(j)),
                               false);
            }
            Device->EndScene();
            if (SUCCEEDED(Device->StretchRect(PickBuffers.target, &area, PickBuffers.area, nullptr, D3DTEXF_NONE)) &&
                SUCCEEDED(Device->GetRenderTargetData(PickBuffers.area, PickBuffers.copy))) {
                CollectPickedIds(PickBuffers, Document.placedObjects.size(), picked);
            }
        }
    }
    return picked;
}

// ---- The selection highlight ----

void EditorApp::DrawSelectionHighlight() {
    if (Device == nullptr || GfxMode || MapImageMode || Selection.selected.empty()) return;
    IDirect3DStateBlock9* savedStates = nullptr;
    if (FAILED(Device->CreateStateBlock(D3DSBT_ALL, &savedStates))) return;

    Device->SetTransform(D3DTS_VIEW, &Camera.View);
    Device->SetTransform(D3DTS_PROJECTION, &Camera.Projection);
    HandViewToTrees(Camera.View);
    Device->SetRenderState(D3DRS_COLORWRITEENABLE, kAllColourChannels);
    Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    for (const std::uint32_t index : SelectedObjectIndices()) {
        DrawObjectFlat(*this, Document.placedObjects[index], Camera.Projection, Camera.Projection, kHighlightColour,
                       true);
    }
    savedStates->Apply();
    ReleaseInterface(savedStates);
}

}  // namespace qor
