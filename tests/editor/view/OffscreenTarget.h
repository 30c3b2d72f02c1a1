#pragma once
// A square render target with depth and a system-memory copy, for pictures drawn by tests.

#include <windows.h>
#include <d3d9.h>

namespace qor::test {

constexpr int kSide = 128;
constexpr D3DCOLOR kPreviewClear = D3DCOLOR_ARGB(255, 17, 24, 32);

// A render target with depth and a system-memory copy to read it back.
class Offscreen {
public:
    explicit Offscreen(IDirect3DDevice9* device) : device_(device) {
        device->CreateRenderTarget(kSide, kSide, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target_, nullptr);
        device->CreateDepthStencilSurface(kSide, kSide, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &depth_, nullptr);
        device->CreateOffscreenPlainSurface(kSide, kSide, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy_, nullptr);
    }
    ~Offscreen() {
        for (IDirect3DSurface9* s : {target_, depth_, copy_}) {
            if (s != nullptr) s->Release();
        }
    }
    bool Ok() const { return target_ != nullptr && depth_ != nullptr && copy_ != nullptr; }
    // Draws with `draw` between a scene begin and end, then reads the target back.
    template <typename Draw>
    bool Render(Draw draw) {
        if (FAILED(device_->SetRenderTarget(0, target_)) || FAILED(device_->SetDepthStencilSurface(depth_)) ||
            FAILED(device_->BeginScene())) {
            return false;
        }
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kPreviewClear, 1.0f, 0);
        draw();
        device_->EndScene();
        return SUCCEEDED(device_->GetRenderTargetData(target_, copy_));
    }
    D3DCOLOR Pixel(int x, int y) const {
        D3DLOCKED_RECT locked{};
        if (FAILED(copy_->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return 0;
        const D3DCOLOR value = static_cast<const D3DCOLOR*>(locked.pBits)[y * (locked.Pitch / 4) + x];
        copy_->UnlockRect();
        return value;
    }
    int Count(D3DCOLOR colour) const {
        int count = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) count += Pixel(x, y) == colour ? 1 : 0;
        }
        return count;
    }
    IDirect3DSurface9* Copy() const { return copy_; }

private:
    IDirect3DDevice9* device_;
    IDirect3DSurface9* target_ = nullptr;
    IDirect3DSurface9* depth_ = nullptr;
    IDirect3DSurface9* copy_ = nullptr;
};

inline D3DVIEWPORT9 WholeViewport() { return D3DVIEWPORT9{0, 0, kSide, kSide, 0.0f, 1.0f}; }

}  // namespace qor::test
