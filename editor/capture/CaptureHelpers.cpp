// Back-buffer captures of forced frames, models rendered alone, and PNG pixels read back.

#include "editor/capture/CaptureHelpers.h"

// clang-format off
#include <d3dx9.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/view/Gr2Model.h"

namespace qor {

namespace {

// Side in pixels of the square preview target, its depth surface and the viewport, which is why
// the projection below uses aspect ratio 1.
constexpr UINT kPreviewSide = 512;
constexpr D3DCOLOR kPreviewClear = 0xFF111820;

// A render target cannot be locked: its pixels go through a system-memory copy.
bool SaveRenderTargetPng(IDirect3DDevice9* device, IDirect3DSurface9* target, const std::wstring& path) {
    D3DSURFACE_DESC desc{};
    if (FAILED(target->GetDesc(&desc))) return false;
    IDirect3DSurface9* copy = nullptr;
    // The && chain stops at the first failure. The copy takes the target's size and format so
    // GetRenderTargetData can fill it, and it is released whether or not a step failed.
    const bool saved =
        SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(target, copy)) &&
        SUCCEEDED(D3DXSaveSurfaceToFileW(path.c_str(), D3DXIFF_PNG, copy, nullptr, nullptr));
    ReleaseInterface(copy);
    return saved;
}

// Frame, light and material of the preview picture; the caller has set its targets.
void SetPreviewStates(IDirect3DDevice9* device, const Gr2Model& model, D3DXMATRIX& view, D3DXMATRIX& projection) {
    // Fog and blending left on by earlier drawing would otherwise alter the preview; the state
    // block the caller took brings them back afterwards.
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    D3DMATERIAL9 material{};
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&material);
    const D3DVIEWPORT9 viewport{0, 0, kPreviewSide, kPreviewSide, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kPreviewClear, 1.0f, 0);

    const D3DXVECTOR3 centre = model.boundingCentre;
    const float radius = model.boundingRadius;
    // The eye stands 2.8 radii from the centre along -z and 0.2 radii above it. A radius of 10
    // puts it 28 units away, with near plane max(0.1, 0.1) = 0.1 and far plane 300, inside a
    // 45-degree vertical field.
    const D3DXVECTOR3 eye(centre.x, centre.y + 0.2f * radius, centre.z - 2.8f * radius);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtRH(&view, &eye, &centre, &up);
    // The near plane never drops below 0.1, however small the radius.
    D3DXMatrixPerspectiveFovRH(&projection, 0.7853982f, 1.0f, std::max(0.01f * radius, 0.1f), 30.0f * radius);

    device->SetRenderState(D3DRS_AMBIENT, 0xFF5A5F64);
    // With vertex colour on and diffuse taken from colour 1, the vertices' own colours feed the
    // lighting; the white ambient material passes the fixed ambient grey through unchanged.
    device->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 0.96f, 0.9f, 1.0f};
    light.Direction = {-0.4f, -0.75f, 0.4f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
}

}  // namespace

bool SaveBackBufferPng(IDirect3DDevice9* device, const std::wstring& path) {
    if (device == nullptr) return false;
    IDirect3DSurface9* backBuffer = nullptr;
    // The back buffer comes with a reference of its own, released after saving whether or not the
    // save worked.
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return false;
    const bool saved = SaveRenderTargetPng(device, backBuffer, path);
    ReleaseInterface(backBuffer);
    return saved;
}

bool RenderFrameToPng(EditorApp& app, const std::wstring& path) {
    // The request travels through app state: the frame reads CaptureFramePath and answers through
    // CaptureFrameSaved, which starts false, so a frame that never saves reports false.
    app.CaptureFramePath = path;
    app.CaptureFrameSaved = false;
    app.RenderFrame();
    // A frame that returned early has not taken the request.
    app.CaptureFramePath.clear();
    return app.CaptureFrameSaved;
}

bool CaptureBackBufferPng::operator()(const wchar_t* name) const {
    // A copy is held aside and moved back, so the path after the call is the one before, even when
    // it was empty; the next two captures set a given restore value instead.
    std::wstring kept = app->CapturePath;
    app->CapturePath.clear();
    const bool saved = RenderFrameToPng(*app, base + name);
    app->CapturePath = std::move(kept);
    return saved;
}

void LocalizedBackBufferPng::operator()(const std::wstring& path) const {
    app->CapturePath.clear();
    const bool saved = RenderFrameToPng(*app, path);
    app->CapturePath = restore;
    // The line is written after the path is put back, success or not: a failed save of "shot.png"
    // gives "shot.png=0".
    report << WideToUtf8(std::filesystem::path(path).filename().wstring()) << '=' << (saved ? 1 : 0) << '\n';
}

bool FolderBackBufferPng::operator()(const wchar_t* name) const {
    app->CapturePath.clear();
    const bool saved = RenderFrameToPng(*app, JoinPath(folder, name));
    app->CapturePath = restore;
    return saved;
}

bool PlainBackBufferPng::operator()(const wchar_t* name) const { return RenderFrameToPng(*app, base + name); }

bool RenderPreviewToPng(IDirect3DDevice9* device, const Gr2Model& model, const std::wstring& path) {
    if (device == nullptr) return false;
    IDirect3DSurface9* oldTarget = nullptr;
    IDirect3DSurface9* oldDepth = nullptr;
    IDirect3DStateBlock9* state = nullptr;
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    // The current target and depth surface are fetched with a reference each, so they can be set
    // back and then released at the end.
    device->GetRenderTarget(0, &oldTarget);
    device->GetDepthStencilSurface(&oldDepth);
    bool saved = false;
    // D3DSBT_ALL records every state now in force, so applying it later undoes what
    // SetPreviewStates changed. Any failure in this chain skips drawing and leaves saved false,
    // but still goes through the restore below.
    if (SUCCEEDED(device->CreateStateBlock(D3DSBT_ALL, &state)) &&
        SUCCEEDED(device->CreateRenderTarget(kPreviewSide, kPreviewSide, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                             FALSE, &target, nullptr)) &&
        SUCCEEDED(device->CreateDepthStencilSurface(kPreviewSide, kPreviewSide, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0,
                                                    TRUE, &depth, nullptr))) {
        device->SetRenderTarget(0, target);
        device->SetDepthStencilSurface(depth);
        D3DXMATRIX view, projection;
        SetPreviewStates(device, model, view, projection);
        // The picture is saved only after EndScene, and only when BeginScene succeeded.
        if (SUCCEEDED(device->BeginScene())) {
            model.Draw(device, view, projection, D3DXVECTOR3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f, true, 0, false);
            device->EndScene();
            saved = SaveRenderTargetPng(device, target, path);
        }
    }
    // Runs on every path, so the device gets its targets and states back even after a failure.
    // Targets come back before the state block is applied.
    if (oldTarget != nullptr) device->SetRenderTarget(0, oldTarget);
    device->SetDepthStencilSurface(oldDepth);
    if (state != nullptr) state->Apply();
    ReleaseInterface(state);
    ReleaseInterface(depth);
    ReleaseInterface(target);
    ReleaseInterface(oldDepth);
    ReleaseInterface(oldTarget);
    return saved;
}

bool RenderSkinAlphaSubsetsToPng(IDirect3DDevice9* device, Gr2Model& model, const std::wstring& path) {
    // The full subset list is copied first and moved back at the end, so the model is filtered
    // only while its preview renders.
    std::vector<DrawSubset> all = model.subsets;
    model.subsets.erase(std::remove_if(model.subsets.begin(), model.subsets.end(),
                                       [](const DrawSubset& subset) {
                                           // A subset is removed only when it carries none of the
                                           // three flags; any one of them keeps it.
                                           return !subset.alphaTest && !subset.skinLike &&
                                                  !subset.replacementSkinLike;
                                       }),
                        model.subsets.end());
    // A model without subsets draws all its triangles: nothing of the kind means no picture.
    const bool rendered = !model.subsets.empty() && RenderPreviewToPng(device, model, path);
    model.subsets = std::move(all);
    return rendered;
}

std::vector<std::uint32_t> ReadPngPixels(IDirect3DDevice9* device, const std::wstring& path) {
    std::vector<std::uint32_t> pixels;
    if (device == nullptr) return pixels;
    IDirect3DTexture9* texture = nullptr;
    // Loads into system memory as A8R8G8B8 with one level and no filtering, and keeps
    // non-power-of-two sizes, so the texels match the file's pixels one to one.
    if (FAILED(D3DXCreateTextureFromFileExW(device, path.c_str(), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, 0,
                                            D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE, D3DX_FILTER_NONE,
                                            0, nullptr, nullptr, &texture))) {
        return pixels;
    }
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(texture->GetLevelDesc(0, &desc)) && SUCCEEDED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
        // Rows are copied one by one because the locked pitch may exceed Width * 4 bytes. A width
        // of 3 copies 12 bytes per row, starting at y * Pitch.
        pixels.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y) {
            std::memcpy(pixels.data() + static_cast<std::size_t>(y) * desc.Width,
                        static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                        static_cast<std::size_t>(desc.Width) * 4);
        }
        texture->UnlockRect(0);
    }
    ReleaseInterface(texture);
    return pixels;
}

// The size comes from the rect's sides: left 10 and right 110 give X 10 and Width 100.
D3DVIEWPORT9 ViewportOfRect(const UiRect& view) {
    D3DVIEWPORT9 viewport{};
    viewport.X = static_cast<DWORD>(view.left);
    viewport.Y = static_cast<DWORD>(view.top);
    viewport.Width = static_cast<DWORD>(view.right - view.left);
    viewport.Height = static_cast<DWORD>(view.bottom - view.top);
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    return viewport;
}

}  // namespace qor
