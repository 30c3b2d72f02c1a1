/*
 * Renders the map view once into the device's back buffer and copies that buffer into a
 * system-memory surface, so a test can read single pixels afterwards. The constructor does all the
 * work. At only locks the copy, which the destructor releases. Copying is deleted, so two objects
 * never release one surface.
 */
#pragma once
// The map view drawn into the back buffer and read back, for tests that look at pixels.

#include <windows.h>
#include <d3d9.h>

#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"

namespace qor::test {

class BackBufferPixels {
public:
    explicit BackBufferPixels(EditorApp& app) {
        IDirect3DDevice9* device = app.Device;
        IDirect3DSurface9* backBuffer = nullptr;
        D3DSURFACE_DESC desc{};
        if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return;
        backBuffer->GetDesc(&desc);
        if (SUCCEEDED(device->BeginScene())) {
            app.RenderMapView();
            device->EndScene();
        }
        if (SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                          &copy_, nullptr))) {
            device->GetRenderTargetData(backBuffer, copy_);
        }
        ReleaseInterface(backBuffer);
    }
    ~BackBufferPixels() { ReleaseInterface(copy_); }
    BackBufferPixels(const BackBufferPixels&) = delete;
    BackBufferPixels& operator=(const BackBufferPixels&) = delete;
    D3DCOLOR At(POINT p) const {
        D3DLOCKED_RECT locked{};
        // With no copy, because a call in the constructor failed, or with a failed lock, the
        // result is 0, which reads as black.
        if (copy_ == nullptr || FAILED(copy_->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return 0;
        // Pitch counts bytes, so Pitch / 4 is the row length in 32-bit pixels. The caller must
        // keep p inside the surface.
        const D3DCOLOR value = static_cast<const D3DCOLOR*>(locked.pBits)[p.y * (locked.Pitch / 4) + p.x];
        copy_->UnlockRect();
        // Alpha is masked off so tests compare only red, green and blue: 0xFF102030 returns
        // 0x102030.
        return value & 0xFFFFFFu;
    }

private:
    IDirect3DSurface9* copy_ = nullptr;
};

}  // namespace qor::test
