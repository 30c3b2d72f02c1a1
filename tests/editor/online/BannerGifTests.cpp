// Banner GIFs built here, decoded through this system's WIC: limits refused before any
// decoding, delays clamped, disposal followed, transparency flattened onto the strip colour.

#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
#include <objbase.h>
// clang-format on

#include <cstdint>
#include <vector>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "editor/online/BannerGif.h"
#include "editor/online/BannerStrip.h"
#include "editor/online/UpdateServer.h"
#include "tests/support/GifFixtures.h"
#include "tests/support/TestDevice.h"

namespace qor {
namespace {

// Palette of the built GIFs: 0 red, 1 green, 2 blue, 3 white.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

using test::BuildGif;
using test::GifFrame;

// One frame of the given size filled with a single palette index.
GifFrame Full(int width, int height, std::uint8_t colour) { return test::FullGifFrame(width, height, colour); }

// Each test runs with COM initialized for WIC. CoUninitialize is called whenever CoInitializeEx
// succeeded, including S_FALSE for an already initialized thread, so the calls stay balanced.
class BannerGif : public ::testing::Test {
protected:
    void SetUp() override { comReady_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)); }
    void TearDown() override {
        if (comReady_) CoUninitialize();
    }
    // Reads pixel (x, y) of a decoded frame, which is stored row by row kBannerWidth pixels wide.
    static std::uint32_t At(const BannerImage& image, std::size_t frame, int x, int y) {
        return image.frames[frame].pixels[static_cast<std::size_t>(y) * kBannerWidth + x];
    }
    bool comReady_ = false;
};

// An entry with slot 4, label "Sale" and the given shown part; the delay test checks that the slot
// and label are carried into the decoded image.
BannerListEntry Shown(float u, float v, float w, float h) {
    BannerListEntry entry;
    entry.slot = 4;
    entry.label = L"Sale";
    entry.u = u;
    entry.v = v;
    entry.w = w;
    entry.h = h;
    return entry;
}

// 414 x 60 has an aspect of 6.9. Of the pictures tried, 6.97 passes while 6.99 and 8.0 fail. The
// file may be exactly kBannerGifMaxBytes long, with padding after the GIF's end, but not one byte
// more. 120 frames pass and 121 fail, and a frame reaching past the picture's edge (left 410 plus
// width 10 = 420 > 414) is refused.
TEST_F(BannerGif, RefusesWhatBreaksTheLimits) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        BannerListEntry entry;
        bool ok;
    };
    std::vector<GifFrame> frames121(121, GifFrame{});
    std::vector<GifFrame> frames120(120, GifFrame{});
    std::vector<std::uint8_t> gif88 = BuildGif(414, 60, {Full(414, 60, 0)});
    // Byte 4 is the '9' of the "GIF89a" signature, so this makes it "GIF88a".
    gif88[4] = '8';
    // Keeps only the 6-byte signature and the 7-byte screen descriptor, with '9' restored, so the
    // length alone is what fails.
    std::vector<std::uint8_t> short13(gif88.begin(), gif88.begin() + 13);
    short13[4] = '9';
    // A shown height chosen so that the shown part, 600 pixels wide and 900 * h ≈ 87 high, has an
    // aspect of 6.9. This shows the aspect rule applies to the shown part, not the whole picture.
    const float h600x900 = 600.0f / (900.0f * 6.9f);
    std::vector<std::uint8_t> atLimit = BuildGif(414, 60, {Full(414, 60, 0)});
    atLimit.resize(kBannerGifMaxBytes, 0);  // trailing bytes after the GIF's end
    std::vector<std::uint8_t> beyondLimit = atLimit;
    beyondLimit.push_back(0);
    const Case cases[] = {
        {"414 x 60", BuildGif(414, 60, {Full(414, 60, 0)}), Shown(0, 0, 1, 1), true},
        {"800 x 100 (8.0)", BuildGif(800, 100, {Full(8, 1, 0)}), Shown(0, 0, 1, 1), false},
        {"aspect 6.97 within", BuildGif(697, 100, {Full(8, 1, 0)}), Shown(0, 0, 1, 1), true},
        {"aspect 6.99 beyond", BuildGif(699, 100, {Full(8, 1, 0)}), Shown(0, 0, 1, 1), false},
        {"13 bytes", short13, Shown(0, 0, 1, 1), false},
        {"6 MiB", atLimit, Shown(0, 0, 1, 1), true},
        {"6 MiB and a byte", beyondLimit, Shown(0, 0, 1, 1), false},
        {"GIF88a", gif88, Shown(0, 0, 1, 1), false},
        {"121 frames", BuildGif(414, 60, frames121), Shown(0, 0, 1, 1), false},
        {"120 frames", BuildGif(414, 60, frames120), Shown(0, 0, 1, 1), true},
        {"600 x 900 x 120", BuildGif(600, 900, frames120), Shown(0, 0, 1, h600x900), false},
        {"600 x 900 x 100", BuildGif(600, 900, std::vector<GifFrame>(100, GifFrame{})), Shown(0, 0, 1, h600x900), true},
        {"frame outside", BuildGif(414, 60, {[] { GifFrame f = Full(10, 10, 0); f.left = 410; return f; }()}),
         Shown(0, 0, 1, 1), false},
        {"shown part invalid", BuildGif(414, 60, {Full(414, 60, 0)}), Shown(0.5f, 0, 0.6f, 1), false},
    };
    for (const Case& c : cases) {
        BannerImage image;
        EXPECT_EQ(DecodeBannerGif(c.bytes, c.entry, image), c.ok) << c.name;
    }
}

// A delay of 0 or 1 becomes 20, 1500 is capped at 10000, and a frame without a control extension
// gets 100. The total is 20 + 20 + 10000 + 100 = 10140.
TEST_F(BannerGif, DelaysAreClampedAndTheEntryIsKept) {
    std::vector<GifFrame> frames(4, Full(414, 60, 0));
    frames[0].delay = 0;
    frames[1].delay = 1;
    frames[2].delay = 1500;
    frames[3].control = false;
    BannerImage image;
    ASSERT_TRUE(DecodeBannerGif(BuildGif(414, 60, frames), Shown(0, 0, 1, 1), image));
    ASSERT_EQ(image.frames.size(), 4u);
    EXPECT_EQ(image.frames[0].delay, 20);
    EXPECT_EQ(image.frames[1].delay, 20);
    EXPECT_EQ(image.frames[2].delay, 10000);
    EXPECT_EQ(image.frames[3].delay, 100);
    EXPECT_EQ(image.totalDuration, 10140);
    EXPECT_EQ(image.slot, 4);
    EXPECT_EQ(image.label, L"Sale");
    // A decoded frame always holds kBannerFramePixels pixels.
    EXPECT_EQ(image.frames[0].pixels.size(), kBannerFramePixels);
    EXPECT_EQ(At(image, 0, 200, 30), kRed);
}

// Frame 1 draws a green square at (0, 0), and frame 2 a blue one at x = 200 that does not cover
// it. With disposal 2 the square's area returns to the white background before frame 2. With
// disposal 3 it returns to the canvas before frame 1, which is red.
TEST_F(BannerGif, DisposalRestoresBackgroundOrPreviousCanvas) {
    GifFrame base = Full(414, 60, 0);  // red, no transparency: the background is the global white
    GifFrame square = Full(20, 20, 1);
    GifFrame other = Full(20, 20, 2);
    other.left = 200;
    for (int disposal : {2, 3}) {
        square.disposal = disposal;
        BannerImage image;
        ASSERT_TRUE(DecodeBannerGif(BuildGif(414, 60, {base, square, other}), Shown(0, 0, 1, 1), image)) << disposal;
        ASSERT_EQ(image.frames.size(), 3u);
        EXPECT_EQ(At(image, 1, 10, 10), kGreen) << disposal;
        EXPECT_EQ(At(image, 2, 210, 10), kBlue) << disposal;
        EXPECT_EQ(At(image, 2, 10, 10), disposal == 2 ? kWhite : kRed) << disposal;
    }
}

// The frame is all index 3, which is transparent, except a green 40-pixel square. Transparent
// pixels must come out as exactly kBannerBackground, not as the palette's white.
TEST_F(BannerGif, TransparencyShowsExactlyTheStripColour) {
    GifFrame clear = Full(414, 60, 3);
    clear.transparentIndex = 3;
    clear.innerSize = 40;
    clear.inner = 1;
    BannerImage image;
    ASSERT_TRUE(DecodeBannerGif(BuildGif(414, 60, {clear}), Shown(0, 0, 1, 1), image));
    EXPECT_EQ(At(image, 0, 300, 30), kBannerBackground);
    EXPECT_EQ(At(image, 0, 20, 20), kGreen);

    // 828 x 120 scaled down by two: the shown part picks the square out of the picture.
    GifFrame big = Full(828, 120, 0);
    // Scaled by half, the 60-pixel blue square covers about 30 strip pixels, so (15, 15) is blue
    // and (100, 40) is the red ground.
    big.innerSize = 60;
    big.inner = 2;
    ASSERT_TRUE(DecodeBannerGif(BuildGif(828, 120, {big}), Shown(0, 0, 1, 1), image));
    EXPECT_EQ(At(image, 0, 15, 15), kBlue);
    EXPECT_EQ(At(image, 0, 100, 40), kRed);
}

// The worker against an injected downloader serving a list and GIFs from memory.
struct FakeServer {
    // Served bytes by exact address.
    std::map<std::wstring, std::vector<std::uint8_t>> files;
    // Counts every request, including those refused, so the tests can see whether an image was
    // fetched again.
    std::map<std::wstring, int> fetched;
    std::map<std::wstring, std::size_t> limits;
    // The lambda keeps this pointer, so the FakeServer must outlive any pass run with it. A
    // request fails on stop, on an unknown address, or when the file is larger than the limit the
    // caller passes.
    BannerDownloader Downloader() {
        return [this](const std::wstring& url, std::vector<std::uint8_t>& bytes, std::size_t limit,
                      const std::atomic<bool>& stop) {
            ++fetched[url];
            limits[url] = limit;
            auto it = files.find(url);
            if (stop || it == files.end() || it->second.size() > limit) return false;
            bytes = it->second;
            return true;
        };
    }
};

// The address the strip is expected to ask for its list.
const std::wstring kListUrl = SiteBaseUrl() + L"api/banners.php?format=editor";

std::wstring ImageUrl(int n) { return SiteBaseUrl() + L"banner/banner" + std::to_wstring(n) + L".gif"; }

// count lines for slots 1..count, each pointing at bannerN.gif with no link, the label "Banner"
// and the whole picture shown.
std::string ListText(int count, const char* marker = "PELLWICK_BANNERS 1\n") {
    std::string text = marker;
    for (int i = 1; i <= count; ++i) {
        const std::wstring url = ImageUrl(i);
        text += std::to_string(i) + "\t" + std::string(url.begin(), url.end()) + "\t\tBanner\t0\t0\t1\t1\n";
    }
    return text;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

// Each GIF decodes to 414 * 60 * 4 bytes * 120 frames = 11,923,200 bytes. Five make 59,616,000,
// within 64 MiB (67,108,864), but a sixth would make 71,539,200. The sixth is still fetched, as
// its recorded limit shows, and then dropped, and the published banners keep the list's slot
// order.
TEST_F(BannerGif, WorkerKeepsToTheBudgetAndRetriesListsWithFailures) {
    FakeServer server;
    for (int i = 1; i <= 6; ++i) server.files[ImageUrl(i)] = BuildGif(414, 60, std::vector<GifFrame>(120, GifFrame{}));
    server.files[kListUrl] = Bytes(ListText(6));
    BannerStrip strip;
    strip.SetDownloader(server.Downloader());
    strip.RunPass();
    auto published = strip.Published();
    ASSERT_NE(published, nullptr);
    ASSERT_EQ(published->size(), 5u) << "five of 11,923,200 bytes fit in 64 MiB, a sixth does not";
    EXPECT_EQ(server.limits[kListUrl], 32768u);
    EXPECT_EQ(server.limits[ImageUrl(6)], 6291456u);
    EXPECT_EQ((*published)[4].slot, 5);
    // Because the first pass dropped a banner, its list is not remembered, so the same reply is
    // fetched and decoded again into a new published list.
    strip.RunPass();  // not remembered: decoded again
    EXPECT_EQ(server.fetched[ImageUrl(1)], 2);
    EXPECT_NE(strip.Published(), published);
}

// The published pointer is compared for identity, so "unchanged" means the very same list object
// is still published.
TEST_F(BannerGif, WorkerSkipsUnchangedRepliesAndKeepsBannersWhenNothingDecodes) {
    FakeServer server;
    server.files[ImageUrl(1)] = BuildGif(414, 60, {Full(414, 60, 0)});
    server.files[kListUrl] = Bytes(ListText(1));
    BannerStrip strip;
    strip.SetDownloader(server.Downloader());
    strip.RunPass();
    auto first = strip.Published();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->size(), 1u);
    strip.RunPass();
    EXPECT_EQ(server.fetched[ImageUrl(1)], 1) << "unchanged list: no image fetched again";
    EXPECT_EQ(strip.Published(), first);

    // Both images are now missing, so nothing decodes and the earlier banners stay.
    server.files[kListUrl] = Bytes(ListText(2));  // image 2 is missing
    server.files.erase(ImageUrl(1));
    strip.RunPass();
    EXPECT_EQ(strip.Published(), first) << "a list that decodes nothing replaces nothing";

    server.files[kListUrl] = Bytes(ListText(1, "PELLWICK_BANNERS 1\r\n"));
    strip.RunPass();
    EXPECT_EQ(strip.Published(), first) << "marker followed by CR LF";

    // A valid marker with only bad lines publishes an empty, non-null list, which is different
    // from publishing nothing.
    server.files[kListUrl] = Bytes("PELLWICK_BANNERS 1\nno valid line\n");
    strip.RunPass();
    ASSERT_NE(strip.Published(), nullptr);
    EXPECT_TRUE(strip.Published()->empty()) << "no valid line: an empty list removes the banners";
}

// Start runs a pass at once. The poll waits at most 500 * 10 ms = 5 s for it, and Stop must then
// interrupt the wait between passes.
TEST_F(BannerGif, WorkerRunsAPassAtStartAndStopsPromptly) {
    FakeServer server;
    server.files[ImageUrl(1)] = BuildGif(414, 60, {Full(414, 60, 1)});
    server.files[kListUrl] = Bytes(ListText(1));
    BannerStrip strip;
    strip.SetDownloader(server.Downloader());
    strip.Start();
    for (int i = 0; i < 500 && strip.Published() == nullptr; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(strip.Published(), nullptr);
    const auto before = std::chrono::steady_clock::now();
    strip.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5)) << "the minute's wait ends on stop";
}

// Published banners are taken over on the first Draw, after which Published() is null. The
// rectangle is 414 x 60 from (10, 3), so x = 5 is outside it and x = 20 opens the entry's link
// through the injected opener.
TEST_F(BannerGif, StripDrawsTakenOverListAndOpensOnlyCheckedLinks) {
    test::TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    BannerListEntry entry = Shown(0, 0, 1, 1);
    entry.link = L"https://shop.example/a";
    BannerImage image;
    ASSERT_TRUE(DecodeBannerGif(BuildGif(414, 60, {Full(414, 60, 1)}), entry, image));
    BannerStrip strip;
    std::vector<std::wstring> opened;
    strip.SetLinkOpener([&opened](const std::wstring& link) {
        opened.push_back(link);
        return true;
    });
    const RECT rect{10, 3, 424, 63};
    EXPECT_FALSE(strip.HandleClick(20, 20, rect, nullptr)) << "nothing on screen yet";
    strip.Publish({image});
    device.Get()->BeginScene();
    EXPECT_TRUE(strip.Draw(device.Get(), rect));
    device.Get()->EndScene();
    EXPECT_TRUE(strip.HasBannersOnScreen());
    EXPECT_EQ(strip.Published(), nullptr) << "taken over by the strip";
    EXPECT_FALSE(strip.HandleClick(5, 20, rect, nullptr));
    EXPECT_TRUE(strip.HandleClick(20, 20, rect, nullptr));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], L"https://shop.example/a");
    // A zero-width rectangle draws nothing.
    EXPECT_FALSE(strip.Draw(device.Get(), RECT{10, 3, 10, 63})) << "empty rectangle";

    strip.Publish({});
    EXPECT_FALSE(strip.Draw(device.Get(), rect)) << "an empty list removes the banners";
    EXPECT_FALSE(strip.HasBannersOnScreen());
    // The strip's textures are released while the test device still exists.
    strip.ReleaseTextures();
}

}  // namespace
}  // namespace qor
