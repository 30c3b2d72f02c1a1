/*
 * Encodes a surface, or a rectangle of it, as PNG in memory and hands the bytes to SafeWriteFile
 * under an absolute path; false on a null surface, an empty path, or a failed encode or write.
 */
#include "editor/view/PngSaving.h"

// clang-format off
#include <windows.h>
#include <d3dx9tex.h>
// clang-format on

#include <string>
#include <vector>

#include "core/OutputFiles.h"

namespace qor {

namespace {

// The first call asks for the length including the terminator; the path comes back unchanged if
// either call fails or the result outgrew that length.
std::wstring AbsolutePath(const std::wstring& path) {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::vector<wchar_t> buffer(needed + 1);
    const DWORD written = GetFullPathNameW(path.c_str(), needed + 1, buffer.data(), nullptr);
    return written == 0 || written > needed ? path : std::wstring(buffer.data(), written);
}

}  // namespace

bool SaveSurfaceAsPng(IDirect3DSurface9* surface, const RECT* area, const std::wstring& path) {
    if (surface == nullptr || path.empty()) return false;
    ID3DXBuffer* encoded = nullptr;
    if (FAILED(D3DXSaveSurfaceToFileInMemory(&encoded, D3DXIFF_PNG, surface, nullptr, area)) || encoded == nullptr) {
        return false;
    }
    // The bytes are copied out before Release, because the buffer's memory goes with it.
    const std::string bytes(static_cast<const char*>(encoded->GetBufferPointer()), encoded->GetBufferSize());
    encoded->Release();
    std::wstring message;
    // The writer's message is dropped; callers see only success or failure.
    return SafeWriteFile(AbsolutePath(path), bytes, message);
}

}  // namespace qor
