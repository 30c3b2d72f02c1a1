/*
 * Maps elapsed milliseconds to the banner shown, the one it fades over and the frame playing; as
 * pure functions, drawing and clicks agree for the same time.
 */
#include "editor/online/BannerRotation.h"

#include <algorithm>

namespace qor {

BannerRotation BannerRotationAt(std::uint64_t elapsedMs, int bannerCount) {
    BannerRotation rotation;
    if (bannerCount <= 0) return rotation;
    const std::uint64_t n = static_cast<std::uint64_t>(bannerCount);
    const std::uint64_t slot = elapsedMs / kBannerSlotMs;
    rotation.current = static_cast<int>(slot % n);
    rotation.previous = static_cast<int>((static_cast<std::uint64_t>(rotation.current) + n - 1) % n);
    rotation.msIntoSlot = elapsedMs % kBannerSlotMs;
    // Three banners at 10300 ms: slot 2, current 2, previous 1, 300 ms into the slot, fade 0.5.
    // The first slot and a lone banner keep fade 1.
    if (bannerCount >= 2 && elapsedMs >= kBannerSlotMs) {
        rotation.fade = std::min(1.0f, static_cast<float>(rotation.msIntoSlot) / static_cast<float>(kBannerFadeMs));
    }
    return rotation;
}

int BannerFrameAt(const BannerImage& image, std::uint64_t ms) {
    if (image.frames.empty() || image.totalDuration <= 0) return 0;
    // Delays 100, 200, 300 at ms 950: d is 350, and skipping 100 and 200 leaves 50 inside frame 2.
    std::uint64_t d = ms % static_cast<std::uint64_t>(image.totalDuration);
    for (std::size_t i = 0; i < image.frames.size(); ++i) {
        const std::uint64_t delay = image.frames[i].delay > 0 ? static_cast<std::uint64_t>(image.frames[i].delay) : 0;
        if (d < delay) return static_cast<int>(i);
        d -= delay;
    }
    return 0;
}

}  // namespace qor
