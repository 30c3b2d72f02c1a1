#pragma once
// The map's pictures for the game: one 256 x 256 minimap per sector and the atlas of the whole
// map with its placing text, rendered from above by the map view.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3d9.h>
// clang-format on

#include <string>

namespace qor {

class EditorApp;

constexpr int kMinAtlasSide = 64;
constexpr int kMaxAtlasSide = 4096;
constexpr int kMinimapSide = 256;

struct AtlasDimensions {
    int width = 0;
    int height = 0;
};

// The atlas of a map of sectorsX x sectorsY sectors: its longer side is the requested side
// (the default for 0 or less: 256 pixels per sector) within 64..4096, the other keeps the
// map's aspect, rounded.
AtlasDimensions AtlasSize(int sectorsX, int sectorsY, int requestedSide);

// atlas.sub for a width x height atlas: narrow text with CRLF line ends.
std::string AtlasSubText(int width, int height);

// Sets the alpha byte of every pixel of a locked-able 32-bit surface; false when the lock fails.
bool MakeSurfaceOpaque(IDirect3DSurface9* surface, int width, int height);

// The whole 32-bit surface as a DDS file with a checked header, written through the map's
// output writer into the minimap folder; false, with the writer's message when it refused.
bool WriteMapImageDds(EditorApp& app, IDirect3DSurface9* surface, const std::wstring& relativeName,
                      std::wstring& message);

}  // namespace qor
