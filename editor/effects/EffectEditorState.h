#pragma once
// The effect editor's members of the application object.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3d9.h>
// clang-format on

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/effects/MseDocument.h"
#include "editor/effects/EffectEditorValues.h"
#include "editor/effects/MseEffect.h"

namespace qor {

struct EffectEditorState {
    HWND window = nullptr;
    HWND canvas = nullptr;
    MseDocument document;  // the loaded script; its path is empty while none is loaded
    EffectAdjustment adjustment;
    std::unique_ptr<MseEffect> previewEffect;
    // The preview is drawn off screen, read back and painted onto the canvas with GDI: a swap
    // chain on a child window may draw without ever reaching the screen (Wine).
    IDirect3DSurface9* previewSurface = nullptr;
    IDirect3DSurface9* previewDepth = nullptr;
    IDirect3DSurface9* previewReadback = nullptr;  // system memory, the target's size
    HBITMAP previewPicture = nullptr;              // the last frame, top-down 32-bit
    void* previewPixels = nullptr;                 // previewPicture's bits
    float previewYaw = 0.4f;
    float previewPitch = -0.18f;
    float previewZoom = 1.0f;
    bool dirty = false;
    float previewDistance = 900.0f;  // times the zoom
    float paletteHue = 0.0f;
    float paletteSaturation = 0.0f;
    float paletteValue = 1.0f;
    D3DXVECTOR3 previewTarget{0.0f, 0.0f, 0.0f};
    int framingCountdown = 0;
    float previewClock = 0.0f;
    bool paused = false;
    std::int64_t lastClockSample = 0;
    bool rightDragging = false;
    int lastMouseX = 0;
    int lastMouseY = 0;
    std::wstring presetsPath;
    std::vector<EffectColorPreset> presets;
    // The colour dialog's custom colours, kept for the program's run.
    std::array<COLORREF, 16> customColours{};
};

}  // namespace qor
