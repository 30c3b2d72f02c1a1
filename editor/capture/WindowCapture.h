#pragma once
// Windows printed with their child controls into PNG files, for capture pictures.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3d9.h>
// clang-format on

#include <string>

namespace qor {

// EnumChildWindows callback; lParam is the HDC. Prints each direct child at its place in the
// parent's client area and always continues.
BOOL CALLBACK PrintChildWindowForCapture(HWND child, LPARAM lParam);

// What the two child callbacks below print into: the children of `parent` into `dc`, which
// stands for the parent's client area.
struct ChildPrintContext {
    HWND parent = nullptr;
    HDC dc = nullptr;
};

// EnumChildWindows callbacks (lParam: a ChildPrintContext). Each prints a direct child of the
// context's window, with the visible controls it holds itself; the first only visible children,
// the second hidden ones too. Both always continue.
BOOL CALLBACK PrintVisibleChildProc(HWND child, LPARAM context);
BOOL CALLBACK PrintChildProc(HWND child, LPARAM context);

// The client area of `window` filled with the capture background RGB(23,29,38) and its visible
// direct children printed over it, the top of the z-order last, saved as an opaque PNG. The
// window's own drawing is not in it.
bool CaptureWindowToPng(IDirect3DDevice9* device, HWND window, const std::wstring& path);
// The same capture under the name some scenarios use.
bool CaptureToolWindowToPng(IDirect3DDevice9* device, HWND window, const std::wstring& path);
// The same picture with the children printed in the order EnumChildWindows gives them, copied
// through an X8R8G8B8 surface.
bool CaptureWindowSurfaceToPng(IDirect3DDevice9* device, HWND window, const std::wstring& path);

// A 32-bit top-down DIB section of the size for `dc`, its pixels at `bits`; null when it
// could not be made.
HBITMAP CreateTopDownDibSection(HDC dc, int width, int height, void*& bits);

// The solid capture background brush, made once for the life of the process.
HBRUSH CaptureBackgroundBrush();

}  // namespace qor
