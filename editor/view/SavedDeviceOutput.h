#pragma once
// The device's render target 0, depth surface, viewport and every state, put back by Restore
// or at destruction, so that an offscreen pass leaves the frame as it found it.

#include <d3d9.h>

#include "editor/app/ReleaseInterface.h"

namespace qor {

class SavedDeviceOutput {
public:
    explicit SavedDeviceOutput(IDirect3DDevice9* device) : device_(device) {
        device->GetViewport(&viewport_);
        device->GetRenderTarget(0, &target_);
        device->GetDepthStencilSurface(&depth_);
        device->CreateStateBlock(D3DSBT_ALL, &states_);
    }
    ~SavedDeviceOutput() { Restore(); }
    SavedDeviceOutput(const SavedDeviceOutput&) = delete;
    SavedDeviceOutput& operator=(const SavedDeviceOutput&) = delete;

    // False when the state block could not be made: nothing that changes states may run.
    bool HasStates() const { return states_ != nullptr; }

    // Only the first call puts anything back.
    void Restore() {
        if (device_ == nullptr) return;
        if (target_ != nullptr) device_->SetRenderTarget(0, target_);
        device_->SetDepthStencilSurface(depth_);
        if (states_ != nullptr) states_->Apply();
        device_->SetViewport(&viewport_);
        ReleaseInterface(states_);
        ReleaseInterface(depth_);
        ReleaseInterface(target_);
        device_ = nullptr;
    }

private:
    IDirect3DDevice9* device_;
    D3DVIEWPORT9 viewport_{};
    IDirect3DSurface9* target_ = nullptr;
    IDirect3DSurface9* depth_ = nullptr;
    IDirect3DStateBlock9* states_ = nullptr;
};

}  // namespace qor
