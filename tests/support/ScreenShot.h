#pragma once
// A screenshot of the X display that this Wine session draws on: what reaches the screen, not
// what a program drew into its back buffer or a printed window.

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

// The whole screen of $DISPLAY as it is shown (Xvfb's screen memory, which scripts/with-wine.sh
// keeps in the file named by DIVOZE_SCREEN_FILE): what a viewer of the display reads from the
// root. Empty `error` on success.
bool TakeScreenShot(ScreenShot& shot, std::string& error);

// Reads an xwd file of 24 or 32 bits a pixel (ZPixmap, either byte order).
bool ReadXwd(const std::string& bytes, ScreenShot& shot, std::string& error);

// The window's client rectangle on the screen (the X root uses the same coordinates).
RECT ClientRectOnScreen(HWND window);

}  // namespace qor::test
