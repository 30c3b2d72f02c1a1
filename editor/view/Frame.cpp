// One frame of the editor and the map view with its passes in their fixed order.
// Sections: the frame | the map view | placed objects and effects | the asset preview.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/view/PngSaving.h"
#include "editor/view/SectorMesh.h"
#include "editor/view/TreeModel.h"

namespace qor {

namespace {

constexpr D3DCOLOR kFrameClear = 0xFF0E1218;
constexpr D3DCOLOR kNoEnvironmentClear = 0xFF121921;
constexpr D3DCOLOR kGreenScreen = 0xFF00FF00;
constexpr int kCaptureFrame = 8;
constexpr int kGfxStatusControl = 990;

// Saves the back buffer (or `area` of it) as PNG, read back through system memory: a back
// buffer cannot be locked.
bool SaveBackBuffer(IDirect3DDevice9* device, const RECT* area, const std::wstring& path) {
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* copy = nullptr;
    D3DSURFACE_DESC desc{};
    // The chain stops at the first step that fails. The releases below run whichever step failed,
    // and any pointer not yet filled is still null.
    const bool saved =
        SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) &&
        SUCCEEDED(backBuffer->GetDesc(&desc)) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(backBuffer, copy)) && SaveSurfaceAsPng(copy, area, path);
    ReleaseInterface(copy);
    ReleaseInterface(backBuffer);
    return saved;
}

}  // namespace

// ---- The frame ----

bool EditorApp::HasAssetPreview() const {
    // True when any of the three preview kinds is present: a loaded model, a tree or an effect.
    return PreviewModel.IsLoaded() || PreviewTree != nullptr || PreviewEffect != nullptr;
}

void EditorApp::RenderFrame() {
    if (Device == nullptr) return;
    // A lost device skips the frame without drawing. A device awaiting reset is reset first, and
    // the frame is skipped only if that reset fails.
    const HRESULT level = Device->TestCooperativeLevel();
    if (level == D3DERR_DEVICELOST) return;
    if (level == D3DERR_DEVICENOTRESET && !ResetDevice()) return;

    // This work runs before the frame's Clear and BeginScene. The effect preview and validation
    // run every frame, thumbnails only on library tab 1 with the left panel open, and the texture
    // catalogue scan only on tab 2.
    RenderEffectEditorPreview();
    UpdateEffectValidation();
    if (LibraryTab == 1 && LeftPanelExpanded) RenderNextThumbnail();
    if (LibraryTab == 2) {
        StepTextureCatalogueScan();
        LoadVisibleTextureThumbnails();
    }

    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kFrameClear, 1.0f, 0);
    // If BeginScene fails the frame ends here, so nothing is presented and a pending screenshot
    // path stays set for the next frame.
    if (FAILED(Device->BeginScene())) return;
    // The asset preview wins over the map: on tab 1 with a preview present, the map view is not
    // drawn.
    const bool preview = LibraryTab == 1 && HasAssetPreview();
    if (preview) {
        RenderAssetPreview();
    } else if (IsMapLoaded() && ViewportShowsMap()) {
        RenderMapView();
    }
    DrawUi();
    // The placeholder covers two empty cases: the viewport shows the map but none is loaded, or
    // tab 1 has nothing to preview.
    if ((ViewportShowsMap() && !IsMapLoaded()) || (LibraryTab == 1 && !preview)) DrawViewportPlaceholder();
    Device->EndScene();

    // Screenshots are read after EndScene and before Present, cropped to the viewport rectangle,
    // whose float edges are truncated to whole pixels.
    if (!PendingScreenshotPath.empty()) {
        const RECT area{static_cast<LONG>(ViewportRect.left), static_cast<LONG>(ViewportRect.top),
                        static_cast<LONG>(ViewportRect.right), static_cast<LONG>(ViewportRect.bottom)};
        const bool saved = SaveBackBuffer(Device, &area, PendingScreenshotPath);
        PendingScreenshotPath.clear();
        // The result also goes to the status control of the gfx window when that window is open.
        StatusText = saved ? L"GFX-PNG ohne Editor-UI gespeichert." : L"PNG konnte nicht gespeichert werden.";
        if (GfxStudio.window != nullptr) {
            SetDlgItemTextW(GfxStudio.window, kGfxStatusControl, Translate(StatusText).c_str());
        }
    }
    // A forced frame of the capture helpers: the swap chain discards the back buffer at Present.
    if (!CaptureFramePath.empty()) {
        CaptureFrameSaved = SaveBackBufferPng(Device, CaptureFramePath);
        CaptureFramePath.clear();
    }
    // In capture mode the whole back buffer is saved on the eighth frame that reaches this point,
    // and then the app stops running.
    if (IsCaptureMode() && ++CaptureFrameCounter == kCaptureFrame) {
        SaveBackBuffer(Device, nullptr, CapturePath);
        Running = false;
    }
    Device->Present(nullptr, nullptr, nullptr, nullptr);
}

// ---- The map view ----

D3DVIEWPORT9 EditorApp::MapViewport() const {
    // Converts the float viewport rectangle to a Direct3D viewport. A negative left or top becomes
    // 0, and a width or height under one pixel becomes 1, e.g. a rect 0.4 wide gives width 1. The
    // full depth range 0..1 is used.
    D3DVIEWPORT9 viewport{};
    viewport.X = static_cast<DWORD>(std::max(ViewportRect.left, 0.0f));
    viewport.Y = static_cast<DWORD>(std::max(ViewportRect.top, 0.0f));
    viewport.Width = static_cast<DWORD>(std::max(ViewportRect.right - ViewportRect.left, 1.0f));
    viewport.Height = static_cast<DWORD>(std::max(ViewportRect.bottom - ViewportRect.top, 1.0f));
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    return viewport;
}

void EditorApp::SetViewportFromRect() {
    const D3DVIEWPORT9 viewport = MapViewport();
    Device->SetViewport(&viewport);
}

// These are the states every map pass starts from: identity world with the camera's view and
// projection, depth test and writes on, no alpha, both faces drawn, and lighting with vertex
// colour as the diffuse material. Fill follows the wireframe toggle, and sampling is wrapped and
// anisotropic.
void EditorApp::SetMapViewStates() {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    Device->SetTransform(D3DTS_WORLD, &identity);
    Device->SetTransform(D3DTS_VIEW, &Camera.View);
    Device->SetTransform(D3DTS_PROJECTION, &Camera.Projection);
    Device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    Device->SetRenderState(D3DRS_AMBIENT, 0xFF4E525A);
    Device->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    Device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    Device->SetRenderState(D3DRS_FILLMODE, Wireframe ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
    Device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    Device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    Device->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 8);
    Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    Device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);

    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 0.97f, 0.9f, 1.0f};
    light.Ambient = {0.15f, 0.18f, 0.2f, 1.0f};
    light.Direction = {-0.35f, -0.85f, 0.3f};
    Device->SetLight(0, &light);
    Device->LightEnable(0, TRUE);
    ApplyEnvironmentLighting(false);
}

void EditorApp::RenderMapView() {
    if (Device == nullptr) return;
    // Dirty sector meshes are rebuilt before any drawing uses them.
    RebuildDirtySectorMeshes();

    // A change of the seamless preview takes effect here, without marking the map changed.
    const bool seamless = TerrainSeamPreview && !MapImageMode;
    // Only meshes whose textures exist and were built for the other seamless setting are rebuilt,
    // and their byte counts recounted.
    for (std::size_t i = 0; i < SectorMeshes.size(); ++i) {
        SectorMesh& mesh = SectorMeshes[i];
        if (mesh.texturesBuilt && mesh.builtSeamless != seamless) {
            ReleaseSectorTextures(mesh);
            BuildSectorTextures(static_cast<int>(i));
            RecountSectorBytes(mesh);
        }
    }

    // In map-image mode the view matrices are left as they are, not updated from the camera.
    if (!MapImageMode) UpdateViewMatrices();
    SetViewportFromRect();

    // Green screen: clear to pure green and draw only the gfx actors in solid fill, skipping the
    // skybox, the terrain and every later pass.
    if (GfxMode && GreenScreen && !MapImageMode) {
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGreenScreen, 1.0f, 0);
        SetMapViewStates();
        Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        DrawGfxActors();
        return;
    }
    // Clears to the environment's fog colour when the environment is shown, otherwise to a fixed
    // dark colour.
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                  ShowEnvironment ? PackColour(Environment.FogColor) : kNoEnvironmentClear, 1.0f, 0);
    DrawSkybox();
    SetMapViewStates();

    Device->SetFVF(kTerrainVertexFormat);
    // Map-image mode draws the terrain even with ShowTerrain off. The grid needs the terrain shown
    // and solid fill.
    if (ShowTerrain || MapImageMode) DrawTerrain();
    if (ShowTerrain && ShowGrid && !Wireframe) DrawTerrainGrid();

    Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);  // placed objects are never wireframe
    DrawPlacedObjects();
    ApplyEnvironmentLighting(false);
    DrawWater();
    DrawPlacedEffects();
    DrawSelectionHighlight();
    DrawPlacementPreview();
    if (!GfxMode && ShowCharacter && CharacterLoaded && IsMapLoaded()) DrawMapCharacter();
    DrawGfxActors();
    // The brush ring and attribute overlay stay hidden in gfx mode, except when making a map
    // image.
    if (!GfxMode || MapImageMode) {
        DrawBrushRing();
        DrawAttributeOverlay();
    }
}

// ---- Placed objects and effects ----

void EditorApp::DrawPlacedObjects() {
    if (Document.placedObjects.empty()) return;
    // Trees get the camera position and the negated third row of the inverse view as their
    // direction. If the view cannot be inverted, the trees keep whatever camera they had before.
    if (!SceneModels.trees.empty()) {
        D3DXMATRIX inverseView;
        if (D3DXMatrixInverse(&inverseView, nullptr, &Camera.View) != nullptr) {
            SetTreeCamera(D3DXVECTOR3(inverseView._41, inverseView._42, inverseView._43),
                          D3DXVECTOR3(-inverseView._31, -inverseView._32, -inverseView._33));
        }
    }
    for (const MapObject& object : Document.placedObjects) {
        if (object.deleted) continue;
        // The map's world Y becomes the z axis, with height on y.
        const D3DXVECTOR3 position(object.worldX, object.worldHeight, object.worldY);
        const auto tree = SceneModels.trees.find(object.propertyId);
        // An id found among the trees is drawn as a tree only and never falls through to the
        // models. Trees and models both skip objects outside the view.
        if (tree != SceneModels.trees.end()) {
            if (tree->second->IsVisible(Camera.View, Camera.Projection, position, object.tiltX, object.tiltY,
                                        object.heading)) {
                tree->second->Draw(Device, position, object.tiltX, object.tiltY, object.heading, 0, false);
            }
            continue;
        }
        const auto found = SceneModels.models.find(object.propertyId);
        if (found == SceneModels.models.end()) continue;
        const Gr2Model& model = *found->second;
        if (!model.IsInFrustum(Camera.View, Camera.Projection, position, object.tiltX, object.tiltY, object.heading)) {
            continue;
        }
        model.Draw(Device, Camera.View, Camera.Projection, position, object.tiltX, object.tiltY, object.heading, true,
                   0, false);
    }
    DrawObjectMarkers();
}

void EditorApp::DrawPlacedEffects() {
    if (SceneModels.effects.empty()) return;
    ApplyEnvironmentLighting(false);
    D3DVIEWPORT9 viewport{};
    Device->GetViewport(&viewport);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    constexpr float kMargin = 800.0f;  // effects reach beyond their anchor point
    // Effects set their own states; the passes after them expect the map view's.
    IDirect3DStateBlock9* savedStates = nullptr;
    for (const MapObject& object : Document.placedObjects) {
        if (object.deleted) continue;
        const auto effect = SceneModels.effects.find(object.propertyId);
        if (effect == SceneModels.effects.end()) continue;
        const D3DXVECTOR3 position(object.worldX, object.worldHeight, object.worldY);
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &position, &viewport, &Camera.Projection, &Camera.View, &identity);
        // Effects are culled in screen space. A z outside 0..1 lies before the near plane or past
        // the far plane, and x and y may reach 800 pixels past the viewport. For example, with
        // left at 100 an anchor at x -650 is drawn and one at -750 is not.
        if (screen.z < 0.0f || screen.z > 1.0f || screen.x < ViewportRect.left - kMargin ||
            screen.x > ViewportRect.right + kMargin || screen.y < ViewportRect.top - kMargin ||
            screen.y > ViewportRect.bottom + kMargin) {
            continue;
        }
        // All states are captured only when a first effect is about to be drawn, so a frame with
        // no visible effect makes no state block. If the capture fails, no effect is drawn.
        if (savedStates == nullptr && FAILED(Device->CreateStateBlock(D3DSBT_ALL, &savedStates))) return;
        effect->second->DrawAt(Device, Camera.View, position, object.tiltX, object.tiltY, object.heading,
                               Camera.SceneTime, 0, false);
    }
    if (savedStates != nullptr) {
        savedStates->Apply();
        ReleaseInterface(savedStates);
    }
}

// The character stands at the camera target clamped to the world, on the ground height there; a
// target at x -50 stands at x 0.
void EditorApp::DrawMapCharacter() {
    const float x = std::clamp(Camera.Target.x, 0.0f, Document.WorldSizeX());
    const float z = std::clamp(Camera.Target.z, 0.0f, Document.WorldSizeY());
    const float height = GroundHeightAt(x, z);
    ApplyEnvironmentLighting(true);
    const D3DXVECTOR3 position(x, height, z);
    CharacterBody.Draw(Device, Camera.View, Camera.Projection, position, 0.0f, 0.0f, Camera.CharacterHeading, false, 0,
                       false);
    // Hair is drawn only when loaded, after the body and at the same position and heading.
    if (CharacterHair.IsLoaded()) {
        CharacterHair.Draw(Device, Camera.View, Camera.Projection, position, 0.0f, 0.0f, Camera.CharacterHeading, true,
                           0, false);
    }
}

// ---- The asset preview ----

void EditorApp::RenderAssetPreview() {
    // Shows one preview kind, in this order: a tree; else the model, when no effect is set; else
    // the effect, with its own orbit camera.
    if (Device == nullptr) return;
    SetViewportFromRect();
    D3DVIEWPORT9 viewport{};
    Device->GetViewport(&viewport);
    if (PreviewTree != nullptr) {
        PreviewTree->DrawPreview(Device, viewport, PreviewYaw, PreviewPitch, PreviewZoom);
        return;
    }
    if (PreviewEffect == nullptr) {
        PreviewModel.DrawPreview(Device, viewport, PreviewYaw, PreviewPitch, PreviewZoom);
        return;
    }

    // The eye orbits a point 150 units up at distance zoom × 900. With yaw 0, pitch 0 and zoom 1
    // it sits at (0, 150, 900).
    const D3DXVECTOR3 target(0.0f, 150.0f, 0.0f);
    const float d = PreviewZoom * 900.0f;
    const D3DXVECTOR3 eye = target + D3DXVECTOR3(-std::sin(PreviewYaw) * std::cos(PreviewPitch) * d,
                                                 std::sin(PreviewPitch) * d,
                                                 std::cos(PreviewYaw) * std::cos(PreviewPitch) * d);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view, projection, world;
    D3DXMatrixLookAtRH(&view, &eye, &target, &up);
    // The aspect comes from the viewport, with the height at least 1. The effect itself is drawn
    // at the origin with no tilt or heading.
    D3DXMatrixPerspectiveFovRH(&projection, D3DX_PI / 4.0f,
                               static_cast<float>(viewport.Width) / static_cast<float>(std::max<DWORD>(viewport.Height, 1)),
                               1.0f, 200000.0f);
    D3DXMatrixIdentity(&world);
    Device->SetTransform(D3DTS_WORLD, &world);
    Device->SetTransform(D3DTS_VIEW, &view);
    Device->SetTransform(D3DTS_PROJECTION, &projection);
    Device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    PreviewEffect->DrawAt(Device, view, D3DXVECTOR3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f, Camera.SceneTime, 0, false);
}

}  // namespace qor
