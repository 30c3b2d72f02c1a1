#pragma once
// A hidden window with a real Direct3D 9 device, for tests that create textures or read
// device states back without an editor.

// clang-format off
#include <windows.h>
#include <d3d9.h>
// clang-format on

namespace qor::test {

class TestDevice {
public:
    TestDevice();
    ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    // Null when no device could be made.
    IDirect3DDevice9* Get() const { return device_; }

private:
    HWND window_ = nullptr;
    IDirect3D9* direct3D_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
};

}  // namespace qor::test
