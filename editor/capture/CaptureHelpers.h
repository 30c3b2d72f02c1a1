#pragma once
// Pictures that the capture scenarios save and read back: the back buffer of a forced frame, a
// model rendered alone, and the pixels of a PNG file.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3d9.h>
// clang-format on

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace qor {

class EditorApp;
class Gr2Model;
struct UiRect;

// The device viewport of a view rectangle in client pixels, depth 0 to 1: what projecting a
// world point onto the view needs.
D3DVIEWPORT9 ViewportOfRect(const UiRect& view);

// Back buffer 0 of swap chain 0 saved whole as PNG at `path` (as it is, no backup of a file
// there; no folder made).
bool SaveBackBufferPng(IDirect3DDevice9* device, const std::wstring& path);

// Renders one frame and saves its whole back buffer as PNG at `path`, read inside the frame
// before Present (the swap chain discards it afterwards). False when the frame was not rendered
// or the picture not saved.
bool RenderFrameToPng(EditorApp& app, const std::wstring& path);

// The back-buffer captures, one kind per scenario family; each lives only during the routine
// that builds it.

// Base + name; the capture path is emptied for the frame and put back, so the frame neither
// counts nor ends the run.
struct CaptureBackBufferPng {
    EditorApp* app;
    const std::wstring& base;
    bool operator()(const wchar_t* name) const;
};

// The given file; the capture path is emptied for the frame and then set to `restore`. Writes
// the file name (UTF-8), "=", 1 or 0 and a line feed into `report`, also when it failed.
struct LocalizedBackBufferPng {
    EditorApp* app;
    const std::wstring& restore;
    std::ostream& report;
    void operator()(const std::wstring& path) const;
};

// `folder` joined with the name; the capture path is emptied for the frame and then set to
// `restore`.
struct FolderBackBufferPng {
    EditorApp* app;
    const std::wstring& folder;
    const std::wstring& restore;
    bool operator()(const wchar_t* name) const;
};

// Base + name, the capture path left as it is: the terrain routines keep it empty themselves.
struct PlainBackBufferPng {
    EditorApp* app;
    const std::wstring& base;
    bool operator()(const wchar_t* name) const;
};

// `model` alone in a 512 x 512 picture, framed by its bounding sphere with a fixed light; the
// device's targets and state are as they were afterwards.
bool RenderPreviewToPng(IDirect3DDevice9* device, const Gr2Model& model, const std::wstring& path);
// The same picture with only the subsets that carry the alpha or the skin flag; false without
// such subsets (nothing written). The model keeps all its subsets.
bool RenderSkinAlphaSubsetsToPng(IDirect3DDevice9* device, Gr2Model& model, const std::wstring& path);

// The pixels of an image file as 0xAARRGGBB, row by row from the top; empty when it cannot be
// loaded.
std::vector<std::uint32_t> ReadPngPixels(IDirect3DDevice9* device, const std::wstring& path);

}  // namespace qor
