#pragma once
// Banner pictures: an animated GIF composed frame by frame and scaled to the strip's size once,
// on the thread that decodes it (COM must be initialised there). Nothing in the file is
// trusted: every size is bounded before a pixel buffer is allocated.

#include <cstdint>
#include <vector>

#include "editor/online/BannerRotation.h"

struct IWICMetadataQueryReader;

namespace qor {

constexpr std::size_t kBannerGifMaxBytes = 6291456;
constexpr std::uint32_t kBannerBackground = 0xFF171D26;  // red 23, green 29, blue 38

// True only when every frame was decoded; on false `image` must not be used.
bool DecodeBannerGif(const std::vector<std::uint8_t>& gifBytes, const BannerListEntry& entry, BannerImage& image);
std::vector<std::uint32_t> ResampleBannerFrame(const std::vector<std::uint32_t>& canvas, int width, int height, float u,
                                               float v, float w, float h);
unsigned ReadMetadataNumber(IWICMetadataQueryReader* reader, const wchar_t* name, unsigned fallback);

}  // namespace qor
