#pragma once
// The banner list the maker's server sends and the checks every address in it must pass.
// Whatever the server sends, a line that breaks a rule is skipped, never repaired.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

constexpr std::size_t kBannerListMaxBytes = 32768;
constexpr std::size_t kBannerListMaxEntries = 12;
constexpr char kBannerListMarker[] = "PELLWICK_BANNERS 1";

struct BannerListEntry {
    int slot = 0;
    std::wstring imageAddress;
    std::wstring link;  // empty: no link
    std::wstring label;
    // The part of the picture that fills the strip, in fractions of the GIF's logical screen.
    float u = 0.0f;
    float v = 0.0f;
    float w = 1.0f;
    float h = 1.0f;
};

struct UrlParts {
    std::wstring host;
    std::wstring path;
    std::wstring extra;  // the query, with its "?"
};

// Accepted lines in list order; empty when the text is too long or its first line is wrong.
std::vector<BannerListEntry> ParseBannerList(std::string_view text);
// HTTPS on port 443 with a host and no user or password; `parts` is filled when accepted.
bool IsAllowedLink(const std::wstring& url, UrlParts& parts);
// A banner picture of the maker's host: "/banner/bannerN.gif", N from 1 to 12.
bool IsAllowedBannerImageUrl(const std::wstring& url);
bool IsValidShownPart(float u, float v, float w, float h);

}  // namespace qor
