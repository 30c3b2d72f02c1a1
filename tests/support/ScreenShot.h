#pragma once
// A screenshot of the X display that this Wine session draws on, taken with xwd (x11-apps):
// what reaches the screen, not what a program drew into its back buffer or a printed window.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qor::test {

struct ScreenShot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows top-down

    std::uint32_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFFu;
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    // Pixels of the screen rectangle that differ from `colour` by more than `tolerance` in a channel.
    int CountOtherThan(const RECT& area, std::uint32_t colour, int tolerance = 0) const;
    // Pixels of the screen rectangle within `tolerance` of `colour` in every channel.
    int CountOf(const RECT& area, std::uint32_t colour, int tolerance = 0) const;
};

// Takes the whole root window of $DISPLAY; the file is written into `folder`. Empty `error`
// on success.
bool TakeScreenShot(const std::wstring& folder, ScreenShot& shot, std::string& error);

// Takes one window's own X window (the whole window, non-client area included), as the X
// server holds its pixels. Under this Wine and Xvfb the root picture shows Wine's top-level
// windows over the Direct3D main window as black while that window is shown, though their X
// windows hold what they drew and a plain X client over the same place reads back as drawn.
bool TakeWindowShot(HWND window, const std::wstring& folder, ScreenShot& shot, std::string& error);

// Reads an xwd file of 24 or 32 bits a pixel (ZPixmap, either byte order).
bool ReadXwd(const std::string& bytes, ScreenShot& shot, std::string& error);

// The window's client rectangle on the screen (the X root uses the same coordinates).
RECT ClientRectOnScreen(HWND window);

}  // namespace qor::test
