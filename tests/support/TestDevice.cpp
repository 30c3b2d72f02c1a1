/*
 * Makes a window that is never shown and a Direct3D 9 device on it. The constructor tries hardware
 * vertex processing first and software second. The destructor releases the device, then Direct3D,
 * then destroys the window.
 */
#include "tests/support/TestDevice.h"

#include <initializer_list>

namespace qor::test {

TestDevice::TestDevice() {
    window_ = CreateWindowExW(0, L"STATIC", L"test device", WS_OVERLAPPEDWINDOW, 0, 0, 256, 256, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    direct3D_ = Direct3DCreate9(D3D_SDK_VERSION);
    // Leaves device_ null, so Get reports that no device exists.
    if (window_ == nullptr || direct3D_ == nullptr) return;
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 256;
    parameters.BackBufferHeight = 256;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    for (DWORD processing : {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING}) {
        // Each try gets a fresh copy, as CreateDevice may write back into the parameters.
        D3DPRESENT_PARAMETERS attempt = parameters;
        if (SUCCEEDED(
                direct3D_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, processing, &attempt, &device_))) {
            return;
        }
        // Reset after a failed try, so Get stays null if both tries fail.
        device_ = nullptr;
    }
}

TestDevice::~TestDevice() {
    if (device_ != nullptr) device_->Release();
    if (direct3D_ != nullptr) direct3D_->Release();
    if (window_ != nullptr) DestroyWindow(window_);
}

}  // namespace qor::test
