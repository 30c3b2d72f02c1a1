/*
 * Turns sector shadow images into 32-bit pixels and blends a sector with its eight neighbours into
 * a grid of corner colours. Raw images are 256 by 256 pixels of 16 bits, widened to full bytes per
 * channel, while DDS images give only their edge length here. BuildSharedShadowGrid samples each
 * present sector with SampleBilinear at n tiles a side and fills a ring of tiles just past the
 * sector's edge from its neighbours. It then averages the four tiles round each corner, so the
 * corners on the border mix both sides of it.
 */
#include "editor/view/DecodedShadow.h"

#include <algorithm>
#include <cmath>

#include "core/MapFolderFiles.h"

namespace qor {

namespace {

constexpr int kRawShadowSide = 256;
constexpr int kMaxDdsEdge = 2048;
constexpr std::size_t kDdsHeadBytes = 28;  // magic, size, flags, height, width, pitch
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

std::uint32_t LittleEndian32(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    }
    return value;
}

double Channel(std::uint32_t pixel, int shift) { return static_cast<double>((pixel >> shift) & 0xFF); }

}  // namespace

std::uint32_t DecodedShadow::SampleBilinear(int x, int y, int n) const {
    // An empty image or a zero tile count samples as opaque white.
    if (!IsValid() || n <= 0) return kWhite;
    const auto axis = [n](int at, int size, int& i0, int& i1, double& t) {
        // Maps tile centres onto pixel centres: 256 pixels at n 64 put tile 0 at 1.5, between
        // pixels 1 and 2 with t 0.5; the ring's tiles -1 and n clamp to the edge.
        const double f = std::clamp((at + 0.5) * size / n - 0.5, 0.0, static_cast<double>(size - 1));
        i0 = static_cast<int>(f);
        i1 = std::min(i0 + 1, size - 1);
        t = f - i0;
    };
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    double tx = 0.0, ty = 0.0;
    axis(x, width, x0, x1, tx);
    axis(y, height, y0, y1, ty);
    const auto p = [this](int px, int py) { return pixels[static_cast<std::size_t>(py) * width + px]; };
    const std::uint32_t p00 = p(x0, y0), p10 = p(x1, y0), p01 = p(x0, y1), p11 = p(x1, y1);
    // Alpha is always full; only the three colour channels are blended and rounded.
    std::uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        const double v = (1.0 - ty) * ((1.0 - tx) * Channel(p00, shift) + tx * Channel(p10, shift)) +
                         ty * ((1.0 - tx) * Channel(p01, shift) + tx * Channel(p11, shift));
        out |= static_cast<std::uint32_t>(std::floor(v + 0.5)) << shift;
    }
    return out;
}

std::uint32_t WidenShadowPixel(std::uint16_t pixel) {
    const std::uint32_t r5 = (pixel >> 11) & 0x1F;
    const std::uint32_t g6 = (pixel >> 5) & 0x3F;
    const std::uint32_t b5 = pixel & 0x1F;
    // Repeats the top bits into the low ones, so 0 stays 0 and 31 becomes 248 | 7 = 255, spreading
    // the range evenly.
    const std::uint32_t red = r5 << 3 | r5 >> 2;
    const std::uint32_t green = g6 << 2 | g6 >> 4;
    const std::uint32_t blue = b5 << 3 | b5 >> 2;
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

bool DecodeRawShadow(const std::string& bytes, DecodedShadow& out) {
    if (bytes.size() != kShadowRawSize) return false;
    out.width = kRawShadowSide;
    out.height = kRawShadowSide;
    out.pixels.resize(static_cast<std::size_t>(kRawShadowSide) * kRawShadowSide);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        const auto low = static_cast<unsigned char>(bytes[2 * i]);
        const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
        // Each pixel is two bytes, low byte first.
        out.pixels[i] = WidenShadowPixel(static_cast<std::uint16_t>(high << 8 | low));
    }
    return true;
}

int DdsShadowEdge(const std::string& head) {
    if (head.size() < kDdsHeadBytes || head.compare(0, 4, "DDS ") != 0) return 0;
    const std::uint32_t height = LittleEndian32(head, 12);
    const std::uint32_t width = LittleEndian32(head, 16);
    // Zero means not a DDS image, or an edge of 0 or over 2048.
    if (width == 0 || height == 0 || width > kMaxDdsEdge || height > kMaxDdsEdge) return 0;
    return static_cast<int>(std::max(width, height));
}

std::vector<std::uint32_t> BuildSharedShadowGrid(int n, const ShadowNeighbourhood& slots) {
    if (n <= 0) return {};
    // Slots go row by row, dy then dx, so slot(0, 0) at index 4 is the sector itself.
    const auto slot = [&slots](int dx, int dy) { return slots[static_cast<std::size_t>((dy + 1) * 3 + (dx + 1))]; };
    // Tiles -1..N in both directions: the sector's own N x N and a ring from its neighbours.
    const int side = n + 2;
    std::vector<std::uint32_t> tiles(static_cast<std::size_t>(side) * side);
    for (int y = -1; y <= n; ++y) {
        const int by = y < 0 ? -1 : (y >= n ? 1 : 0);
        for (int x = -1; x <= n; ++x) {
            const int bx = x < 0 ? -1 : (x >= n ? 1 : 0);
            // A missing neighbour falls back to the edge neighbour, then to the sector itself.
            int sbx = bx, sby = by;
            // For a corner tile the neighbour with the same dy is tried before the one with the
            // same dx.
            if (slot(bx, by) == nullptr) {
                if (slot(0, by) != nullptr) {
                    sbx = 0;
                } else if (slot(bx, 0) != nullptr) {
                    sby = 0;
                } else {
                    sbx = sby = 0;
                }
            }
            const DecodedShadow* source = slot(sbx, sby);
            tiles[static_cast<std::size_t>(y + 1) * side + (x + 1)] =
                source == nullptr ? kWhite : source->SampleBilinear(x - sbx * n, y - sby * n, n);
        }
    }
    std::vector<std::uint32_t> corners(static_cast<std::size_t>(n + 1) * (n + 1));
    for (int r = 0; r <= n; ++r) {
        // Corner (r, c) averages tiles (r-1, c-1) to (r, c), stored one row and one column further
        // into the array.
        const std::uint32_t* above = &tiles[static_cast<std::size_t>(r) * side];  // tile row r - 1
        const std::uint32_t* below = above + side;                                  // tile row r
        for (int c = 0; c <= n; ++c) {
            std::uint32_t value = 0xFF000000u;
            for (int shift : {0, 8, 16}) {
                const std::uint32_t sum = ((above[c] >> shift) & 0xFF) + ((above[c + 1] >> shift) & 0xFF) +
                                          ((below[c] >> shift) & 0xFF) + ((below[c + 1] >> shift) & 0xFF);
                // Divided by 4 with truncation: channels 255, 255, 255 and 254 give 254.
                value |= (sum >> 2) << shift;
            }
            corners[static_cast<std::size_t>(r) * (n + 1) + c] = value;
        }
    }
    return corners;
}

}  // namespace qor
