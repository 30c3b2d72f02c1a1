#pragma once
// Pictures of the view saved as PNG: encoded in memory, then written through a temporary
// file that replaces the target only once complete, with a backup of what was there.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3d9.h>
// clang-format on

#include <string>

namespace qor {

// `area` null saves the whole surface. A relative path counts from the current folder.
bool SaveSurfaceAsPng(IDirect3DSurface9* surface, const RECT* area, const std::wstring& path);

}  // namespace qor
