/*
 * Builds GIF89a byte streams in memory from frame descriptions, so tests can feed a decoder
 * without fixture files on disk. BuildGif writes the header, a four-entry global palette and then,
 * for each frame, an optional graphic control extension, an image descriptor and LZW data.
 * BitWriter packs the 3-bit codes and Put16 writes the little-endian fields. Each frame's code
 * stream is cut into sub-blocks, and a trailer byte closes the file.
 */
#include "tests/support/GifFixtures.h"

#include <algorithm>
#include <cstddef>

namespace qor::test {

namespace {

// Packs codes least significant bit first, the order GIF's LZW data uses; with 3-bit codes the
// buffer never holds more than 7 + 3 = 10 bits.
struct BitWriter {
    std::vector<std::uint8_t> bytes;
    std::uint32_t buffer = 0;
    int count = 0;
    void Put(unsigned code, int bits) {
        buffer |= code << count;
        count += bits;
        while (count >= 8) {
            bytes.push_back(static_cast<std::uint8_t>(buffer & 0xFF));
            buffer >>= 8;
            count -= 8;
        }
    }
    // Pads the last partial byte with zero bits and resets the writer.
    void Flush() {
        if (count > 0) bytes.push_back(static_cast<std::uint8_t>(buffer & 0xFF));
        buffer = 0;
        count = 0;
    }
};

void Put16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

// LZW with a clear code before every two pixels, so the code width stays 3 bits.
std::vector<std::uint8_t> BuildGif(int width, int height, const std::vector<GifFrame>& frames, int backgroundIndex) {
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, width);
    Put16(out, height);
    // Global table present, colour resolution 1 and size field 1: 2^(1+1) = 4 entries, which are
    // the 12 palette bytes below.
    out.push_back(0x91);
    out.push_back(static_cast<std::uint8_t>(backgroundIndex));
    out.push_back(0);
    const std::uint8_t palette[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    out.insert(out.end(), palette, palette + 12);
    for (const GifFrame& f : frames) {
        if (f.control) {
            out.insert(out.end(), {0x21, 0xF9, 0x04});
            out.push_back(static_cast<std::uint8_t>((f.disposal << 2) | (f.transparentIndex >= 0 ? 1 : 0)));
            Put16(out, f.delay);
            out.push_back(static_cast<std::uint8_t>(f.transparentIndex >= 0 ? f.transparentIndex : 0));
            out.push_back(0);
        }
        out.push_back(0x2C);
        Put16(out, f.left);
        Put16(out, f.top);
        Put16(out, f.width);
        Put16(out, f.height);
        out.push_back(0);
        // A minimum code size of 2 makes 4 the clear code and 5 the end code, and codes start 3
        // bits wide.
        out.push_back(2);
        BitWriter bits;
        int n = 0;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                // After a clear the next free code is 6, and two pixel codes add only entry 6, so
                // it never reaches 8, where the width would grow.
                if (n++ % 2 == 0) bits.Put(4, 3);
                const bool inner = f.innerSize > 0 && x >= 1 && y >= 1 && x <= f.innerSize && y <= f.innerSize;
                bits.Put(inner ? f.inner : f.colour, 3);
            }
        }
        bits.Put(5, 3);
        bits.Flush();
        // Data goes out in sub-blocks of at most 255 bytes, each led by its length: 300 bytes
        // become blocks of 255 and 45.
        for (std::size_t i = 0; i < bits.bytes.size(); i += 255) {
            const std::size_t size = std::min<std::size_t>(255, bits.bytes.size() - i);
            out.push_back(static_cast<std::uint8_t>(size));
            out.insert(out.end(), bits.bytes.begin() + static_cast<std::ptrdiff_t>(i),
                       bits.bytes.begin() + static_cast<std::ptrdiff_t>(i + size));
        }
        // A zero-length block ends the frame's data.
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

GifFrame FullGifFrame(int width, int height, std::uint8_t colour) {
    GifFrame f;
    f.width = width;
    f.height = height;
    f.colour = colour;
    return f;
}

}  // namespace qor::test
