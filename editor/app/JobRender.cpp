// The job's "render" step and the offscreen picture behind it: the map view (or one library
// asset) drawn into a render target of the asked size and saved as PNG.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/app/JobFile.h"
#include "editor/view/MapImages.h"
#include "editor/view/PictureSectorBudget.h"
#include "editor/view/PngSaving.h"
#include "editor/view/SavedDeviceOutput.h"

namespace qor {

namespace {

// The one error text for every failure in RenderJobImage: no device, saved states missing, a
// surface that cannot be created, a failed scene, readback or PNG save.
constexpr wchar_t kRenderFailed[] = L"Rendering failed (DirectX 9 render target or PNG file).";
// The colour the whole target and depth buffer are cleared to before drawing, so that empty parts
// of the picture get it.
constexpr D3DCOLOR kJobClear = 0xFF262C36;
// Bounds for each picture side; the device's texture limits can only lower the upper bound, never
// below the lower one.
constexpr int kMinPictureSide = 16;
constexpr int kMaxPictureSide = 8192;

// The field at `index` is present and equals "1".
bool FlagField(const std::vector<std::wstring>& fields, std::size_t index) {
    // Checking the index first lets short field lists count as "off"; only the exact text "1"
    // counts, so "01" or " 1" are off.
    return index < fields.size() && fields[index] == L"1";
}

}  // namespace

// Renders into newly created surfaces, never the swap chain: target, depth and a system-memory
// copy are created, the view is drawn, the copy is read back and saved, then the device's own
// outputs and the viewport are restored, whether or not a step failed.
bool EditorApp::RenderJobImage(const std::wstring& pngPath, int width, int height, bool assetMode,
                               std::wstring& error) {
    // Cleared so that a successful render reports an empty text, which FinishJobStep records
    // without a message.
    error.clear();
    if (Device == nullptr) {
        error = kRenderFailed;
        return false;
    }
    D3DCAPS9 caps{};
    Device->GetDeviceCaps(&caps);
    // For example, a width of 10000 on a device whose MaxTextureWidth is 4096 becomes 4096, and a
    // width of 5 becomes 16; the outer max keeps the upper bound at or above 16, as std::clamp
    // needs.
    width = std::clamp(width, kMinPictureSide,
                       std::max(kMinPictureSide, std::min(static_cast<int>(caps.MaxTextureWidth), kMaxPictureSide)));
    height = std::clamp(height, kMinPictureSide,
                        std::max(kMinPictureSide, std::min(static_cast<int>(caps.MaxTextureHeight), kMaxPictureSide)));

    // Holds the device's current outputs so they can be put back before returning; rendering only
    // proceeds when HasStates reports them saved.
    SavedDeviceOutput saved(Device);
    // A view from the top may show the whole map: it is drawn within the picture budget.
    std::optional<PictureSectorBudget> budget;
    // Lives until the function returns, so the budget covers the whole draw below; orbit views and
    // asset previews are drawn without it.
    if (!assetMode && Camera.TopView) budget.emplace(*this);

    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    IDirect3DSurface9* copy = nullptr;
    const UINT w = static_cast<UINT>(width);
    const UINT h = static_cast<UINT>(height);
    // Short-circuiting creates each surface only after the one before it succeeded.
    bool ok = saved.HasStates() &&
              SUCCEEDED(Device->CreateRenderTarget(w, h, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target,
                                                   nullptr)) &&
              SUCCEEDED(Device->CreateDepthStencilSurface(w, h, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &depth,
                                                          nullptr)) &&
              SUCCEEDED(Device->CreateOffscreenPlainSurface(w, h, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr));

    // The camera's aspect follows the picture.
    const UiRect savedRect = ViewportRect;
    // Put back at the end on every path, so the interactive view keeps its own size.
    ViewportRect = UiRect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    // The scene is started only when every surface exists and is bound, so the target is never set
    // to a missing surface.
    ok = ok && SUCCEEDED(Device->SetRenderTarget(0, target)) && SUCCEEDED(Device->SetDepthStencilSurface(depth)) &&
         SUCCEEDED(Device->BeginScene());
    if (ok) {
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kJobClear, 1.0f, 0);
        if (assetMode) {
            RenderAssetPreview();
        } else {
            RenderMapView();
        }
        // EndScene is reached only after a successful BeginScene, keeping the two paired.
        ok = SUCCEEDED(Device->EndScene());
    }
    // The render target lives in video memory; GetRenderTargetData copies it into the
    // system-memory surface that the PNG saving reads.
    ok = ok && SUCCEEDED(Device->GetRenderTargetData(target, copy)) && MakeSurfaceOpaque(copy, width, height);
    // Encoded in memory first; the file is replaced only by a complete picture.
    ok = ok && SaveSurfaceAsPng(copy, nullptr, pngPath);

    // Restored in reverse order of setup, and the surfaces released in reverse order of creation.
    ViewportRect = savedRect;
    saved.Restore();
    ReleaseInterface(copy);
    ReleaseInterface(depth);
    ReleaseInterface(target);
    if (!ok) error = kRenderFailed;
    return ok;
}

// Fields: 0 file, 1 width, 2 height, 3 view, 4 x, 5 y; a top view then has 6 view width, 7
// character, 8 overlay, an orbit view 6 distance, 7 pitch, 8 yaw, 9 character, 10 overlay.
void EditorApp::RunJobRenderStep(JobRunState& state, const std::wstring& value) {
    const std::vector<std::wstring> fields = SplitJobValue(value);
    JsonValue step;
    BeginJobStep(step, "render");
    // Nine fields are required even for a top view, which reads only up to field 8; an orbit view
    // may leave out fields 9 and 10, which then count as off.
    if (fields.size() < 9) {
        FinishJobStep(state, step, false, L"Invalid render step.");
        return;
    }
    const int width = JobFieldWhole(fields, 1, 1280);
    const int height = JobFieldWhole(fields, 2, 1280);
    // Any text other than "top" gives an orbit view.
    const bool top = fields[3] == L"top";
    const float x = JobFieldFloat(fields, 4, 0.0f);
    const float y = JobFieldFloat(fields, 5, 0.0f);

    const std::size_t characterField = top ? 7 : 9;
    ShowCharacter = FlagField(fields, characterField);
    AttributeOverlayOn = FlagField(fields, characterField + 1);
    // When the overlay is off, the bits are left as they were.
    if (AttributeOverlayOn) AttributeOverlayBits = kAttributeBlock | kAttributeWater | kAttributeNoPvp;

    Camera.Target.x = x;
    Camera.Target.z = y;  // the map's y runs along the world's z
    // Clamping may move the target, but the top view's centre below takes the unclamped x and y.
    ClampCameraTarget();
    Camera.TopView = top;
    if (top) {
        Camera.TopViewCentreX = x;
        Camera.TopViewCentreY = y;
        const float viewWidth = JobFieldFloat(fields, 6, 0.0f);
        if (viewWidth > 0.0f) {
            // For example, a 4000 by 2000 world, a 1600 by 800 picture (aspect 2) and a view width
            // of 1000 give max(4000, 4000, 1000) * 1.08 / 1000 = 4.32.
            const float aspect = static_cast<float>(std::max(1, width)) / static_cast<float>(std::max(1, height));
            // Not limited to 32 here: a job may ask for any narrow view.
            Camera.TopViewZoom =
                std::max({Document.WorldSizeX(), Document.WorldSizeY() * aspect, 1000.0f}) * 1.08f / viewWidth;
        } else {
            // A missing, zero or negative view width shows the whole map at zoom 1.
            Camera.TopViewZoom = 1.0f;
        }
    } else {
        // Missing or empty fields give a distance of 6000, a pitch of 0.6 and a yaw of 0.
        Camera.Distance = JobFieldFloat(fields, 6, 6000.0f);
        Camera.Pitch = JobFieldFloat(fields, 7, 0.6f);
        Camera.Yaw = JobFieldFloat(fields, 8, 0.0f);
    }
    step.Set("file", JsonWideText(fields[0]));
    step.Set("view", JsonValue::FromText(top ? "top" : "orbit"));
    std::wstring error;
    // Always the map view; the asset preview is drawn only when assetMode is passed as true.
    const bool rendered = RenderJobImage(fields[0], width, height, false, error);
    FinishJobStep(state, step, rendered, error);
}

}  // namespace qor
