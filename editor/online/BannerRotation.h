#pragma once
// Which banner and which frame the strip shows at a moment: pure arithmetic on the elapsed
// time since the list on screen was taken over.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/online/BannerFeed.h"

namespace qor {

constexpr int kBannerWidth = 414;
constexpr int kBannerHeight = 60;
constexpr std::size_t kBannerFramePixels = kBannerWidth * kBannerHeight;
constexpr std::size_t kBannerFrameBytes = kBannerFramePixels * 4;
constexpr std::uint64_t kBannerSlotMs = 5000;
constexpr std::uint64_t kBannerFadeMs = 600;

struct BannerFrame {
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, 414 a row, 60 rows, alpha always 0xFF
    int delay = 0;                      // ms, 20..10000
};

struct BannerImage : BannerListEntry {
    std::vector<BannerFrame> frames;
    int totalDuration = 0;  // ms, the sum of the frame delays
};

struct BannerRotation {
    int current = 0;
    int previous = 0;
    float fade = 1.0f;  // opacity of the current banner over the previous one
    std::uint64_t msIntoSlot = 0;
};

BannerRotation BannerRotationAt(std::uint64_t elapsedMs, int bannerCount);
int BannerFrameAt(const BannerImage& image, std::uint64_t ms);

}  // namespace qor
