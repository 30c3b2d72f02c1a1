#pragma once
// Small GIFs built by the tests themselves, for the banner decoder and the capture banner.
// Palette: 0 red, 1 green, 2 blue, 3 white.

#include <cstdint>
#include <vector>

namespace qor::test {

struct GifFrame {
    int left = 0, top = 0, width = 1, height = 1;
    std::uint8_t colour = 0;
    bool control = true;  // graphic control extension present
    int delay = 10;
    int disposal = 0;
    int transparentIndex = -1;
    // A square of `inner` colour at (1, 1) .. (innerSize, innerSize) of the frame, when > 0.
    int innerSize = 0;
    std::uint8_t inner = 0;
};

// A GIF89a of `width` x `height` with the four-colour global palette and these frames.
std::vector<std::uint8_t> BuildGif(int width, int height, const std::vector<GifFrame>& frames, int backgroundIndex = 3);

// A frame of one colour at (0, 0).
GifFrame FullGifFrame(int width, int height, std::uint8_t colour);

}  // namespace qor::test
