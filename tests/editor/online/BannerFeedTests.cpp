// The banner list is read line by line: a line breaking any rule is skipped, the rest kept.
// Rotation and frame choice are plain arithmetic, checked as tables.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "editor/online/BannerFeed.h"
#include "editor/online/BannerRotation.h"
#include "editor/online/UpdateServer.h"

namespace qor {
namespace {

// Copies each wide character into a char by truncation, so the result is only faithful for ASCII
// text such as the server host name.
std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

// Built once from UpdateServerHost so that every test line's image address passes the host check,
// and a line is refused only for the rule its case breaks.
const std::string kHost = Narrow(UpdateServerHost());
// Default image address for test lines. The third test shows that banner1 to banner12 on the exact
// host are the only file names accepted.
const std::string kImage = "https://" + kHost + "/banner/banner3.gif";

// Builds one list line of eight TAB-separated fields: slot, image, link, label, then the shown
// part u, v, w, h. Line("1") gives "1", kImage, an empty link, "Sale", then 0 0 1 1, which is the
// whole picture.
std::string Line(const std::string& slot, const std::string& label = "Sale", const std::string& link = "",
                 const std::string& image = kImage, const std::string& shown = "0\t0\t1\t1") {
    return slot + "\t" + image + "\t" + link + "\t" + label + "\t" + shown;
}

TEST(BannerList, AcceptsOnlyWellFormedLines) {
    struct Case {
        const char* name;
        std::string line;
        bool accepted;
    };
    // The "u 0.5 w 0.6" case fails because u + w = 1.1 runs past the picture's right edge, while u
    // + w = 1.0 is still accepted.
    const Case cases[] = {
        {"plain", Line("1"), true},
        {"CR LF ending", Line("1") + "\r", true},
        {"one trailing TAB", Line("1") + "\t", true},
        {"two trailing TABs", Line("1") + "\t\t", false},
        {"seven fields", "1\t" + kImage + "\t\tSale\t0\t0\t1", false},
        {"seven fields and a TAB", "1\t" + kImage + "\t\tSale\t0\t0\t1\t", false},
        {"nine fields", Line("1") + "\tx", false},
        {"slot 0", Line("0"), false},
        {"slot 13", Line("13"), false},
        {"slot with junk", Line("1x"), false},
        {"slot with sign and blank", Line(" +4"), true},
        {"label of 100", Line("1", std::string(100, 'a')), true},
        {"label of 101", Line("1", std::string(101, 'a')), false},
        {"empty label", Line("1", ""), false},
        {"label not UTF-8", Line("1", "\xC0\xAF"), false},
        {"link", Line("1", "Sale", "https://shop.example/x?y=1"), true},
        {"link on http", Line("1", "Sale", "http://shop.example/"), false},
        {"link with blank", Line("1", "Sale", "https://shop.example/a b"), false},
        {"link of 2048", Line("1", "Sale", "https://shop.example/" + std::string(2027, 'a')), true},
        {"link of 2049", Line("1", "Sale", "https://shop.example/" + std::string(2028, 'a')), false},
        {"image of another host", Line("1", "Sale", "", "https://other.example/banner/banner3.gif"), false},
        {"w 0.0005", Line("1", "Sale", "", kImage, "0\t0\t0.0005\t1"), false},
        {"u 0.5 w 0.5", Line("1", "Sale", "", kImage, "0.5\t0\t0.5\t1"), true},
        {"u 0.5 w 0.6", Line("1", "Sale", "", kImage, "0.5\t0\t0.6\t1"), false},
        {"number with junk", Line("1", "Sale", "", kImage, "0\t0\t1f\t1"), false},
        {"nan", Line("1", "Sale", "", kImage, "nan\t0\t1\t1"), false},
    };
    for (const Case& c : cases) {
        // The case's line is followed by "\n" here, so a case ending in "\r" checks that a CR
        // before the LF of a data line is dropped.
        const auto entries = ParseBannerList(std::string(kBannerListMarker) + "\n" + c.line + "\n");
        EXPECT_EQ(entries.size(), c.accepted ? 1u : 0u) << c.name;
    }
}

// A repeated slot keeps its first line with all fields. The parsed values are compared field by
// field, and the size limit and the exact marker are also checked.
TEST(BannerList, KeepsFieldsSlotsOnceAndTwelveAtMost) {
    std::string text = std::string(kBannerListMarker) + "\n";
    text += Line("3", "First", "https://shop.example/a", kImage, "0.25\t0.5\t0.5\t0.25") + "\n";
    // Same slot as the line above, so this line is skipped and "First" stays.
    text += Line("3", "Second") + "\n";
    auto entries = ParseBannerList(text);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].slot, 3);
    EXPECT_EQ(entries[0].label, L"First");
    EXPECT_EQ(entries[0].link, L"https://shop.example/a");
    // The stored address is the wide form of the ASCII text.
    EXPECT_EQ(entries[0].imageAddress, std::wstring(kImage.begin(), kImage.end()));
    EXPECT_FLOAT_EQ(entries[0].u, 0.25f);
    EXPECT_FLOAT_EQ(entries[0].v, 0.5f);
    EXPECT_FLOAT_EQ(entries[0].w, 0.5f);
    EXPECT_FLOAT_EQ(entries[0].h, 0.25f);

    std::string thirteen = std::string(kBannerListMarker) + "\r\n";
    // Unlike a data line, the marker line must end in a bare LF; with CR LF the whole list is
    // refused.
    EXPECT_TRUE(ParseBannerList(thirteen + Line("1") + "\n").empty()) << "CR on the marker line";
    thirteen = std::string(kBannerListMarker) + "\n";
    // The thirteenth line reuses slot 12 (i > 12 maps to 12), so twelve entries come out.
    for (int i = 1; i <= 13; ++i) thirteen += Line(std::to_string(i > 12 ? 12 : i)) + "\n";
    EXPECT_EQ(ParseBannerList(thirteen).size(), 12u);
    thirteen.clear();
    thirteen = std::string(kBannerListMarker) + "\n";
    for (int i = 1; i <= 12; ++i) thirteen += Line(std::to_string(i)) + "\n";
    // Pads with a '#' run up to exactly kBannerListMaxBytes. That run forms an invalid last line
    // and is skipped, so all twelve still parse at the limit.
    thirteen += std::string(kBannerListMaxBytes - thirteen.size(), '#');
    EXPECT_EQ(ParseBannerList(thirteen).size(), 12u);
    // One byte past the limit makes the whole text refused, not just truncated.
    thirteen += "#";
    EXPECT_TRUE(ParseBannerList(thirteen).empty()) << "over 32768 bytes";
    // A marker with another number after the word is refused, even though the data line itself is
    // valid.
    EXPECT_TRUE(ParseBannerList("PELLWICK_BANNERS 2\n" + Line("1") + "\n").empty());
}

TEST(BannerList, ImageAddressesComeOnlyFromTheMakersBannerPath) {
    const std::wstring host = UpdateServerHost();
    std::wstring upper = host;
    // Upper-casing the host should make the address fail, which shows the host is compared
    // case-sensitively.
    for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
    struct Case {
        std::wstring url;
        bool allowed;
    };
    const Case cases[] = {
        {L"https://" + host + L"/banner/banner1.gif", true},
        {L"https://" + host + L"/banner/banner12.gif", true},
        {L"https://www." + host + L"/banner/banner7.gif", true},
        {L"https://" + host + L":443/banner/banner7.gif?v=2", true},
        {L"http://" + host + L"/banner/banner1.gif", false},
        {L"https://" + host + L":8443/banner/banner1.gif", false},
        {L"https://user@" + host + L"/banner/banner1.gif", false},
        {L"https://user:pw@" + host + L"/banner/banner1.gif", false},
        {L"https://cdn." + host + L"/banner/banner1.gif", false},
        {L"https://" + upper + L"/banner/banner1.gif", false},
        {L"https://" + host + L"/banner/banner13.gif", false},
        {L"https://" + host + L"/banner/banner0.gif", false},
        {L"https://" + host + L"/banner/banner01.gif", false},
        {L"https://" + host + L"/banner/banner.gif", false},
        {L"https://" + host + L"/banner/banner1.png", false},
        {L"https://" + host + L"/banner/x/banner1.gif", false},
        {L"https://" + host + L"/banner/banner1.gif\n", false},
        {L"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAllowedBannerImageUrl(c.url), c.allowed) << std::string(c.url.begin(), c.url.end());

    // IsAllowedLink splits an accepted link into host, path and the rest from the '?' on.
    UrlParts parts;
    ASSERT_TRUE(IsAllowedLink(L"https://shop.example/a/b?c=d", parts));
    EXPECT_EQ(parts.host, L"shop.example");
    EXPECT_EQ(parts.path, L"/a/b");
    EXPECT_EQ(parts.extra, L"?c=d");
    // Refused are an empty host, a scheme other than https, and a control character such as TAB
    // inside the link.
    EXPECT_FALSE(IsAllowedLink(L"https:///nohost", parts));
    EXPECT_FALSE(IsAllowedLink(L"ftp://shop.example/", parts));
    EXPECT_FALSE(IsAllowedLink(L"https://shop.example/a\tb", parts));
}

// w and h must be at least 0.001 (0.0005 fails), u and v must not be negative, and u + w and v + h
// may not pass 1. A tiny excess such as 1.00001 still passes, and any infinite or NaN value fails.
TEST(BannerList, ShownPartMustLieInThePicture) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float u, v, w, h;
        bool valid;
    };
    const Case cases[] = {
        {0, 0, 1, 1, true},         {0.5f, 0.5f, 0.5f, 0.5f, true}, {0, 0, 1.00001f, 1, true},
        {0, 0, 0.001f, 0.001f, true}, {0, 0, 0.0005f, 1, false},    {0, 0, 1, 0.0005f, false},
        {-0.1f, 0, 0.5f, 1, false}, {0, -0.1f, 1, 0.5f, false},     {0.5f, 0, 0.6f, 1, false},
        {0, 0.5f, 1, 0.6f, false},  {inf, 0, 1, 1, false},          {0, 0, std::nanf(""), 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidShownPart(c.u, c.v, c.w, c.h), c.valid) << c.u << " " << c.v << " " << c.w << " " << c.h;
}

// t is in milliseconds and n is the banner count. Each banner holds 5000 ms, so current = (t /
// 5000) % n, previous is the banner before it cyclically, and msIntoSlot = t % 5000. fade rises
// linearly to 1 over 600 ms: 5300 ms gives 300 / 600 = 0.5, and 10060 ms with n = 2 gives current
// 0, previous 1 and fade 0.1. The first slot (t < 5000) and a single banner never fade, and with n
// = 0 everything is 0 and fade is 1.
TEST(BannerRotation, SlotsOfFiveSecondsFadeOverTheFirst600Ms) {
    struct Case {
        std::uint64_t t;
        int n;
        int current, previous;
        float fade;
        std::uint64_t into;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1.0f, 0},        {12345, 0, 0, 0, 1.0f, 0},     {0, 3, 0, 2, 1.0f, 0},
        {4999, 3, 0, 2, 1.0f, 4999},  {5000, 3, 1, 0, 0.0f, 0},      {5300, 3, 1, 0, 0.5f, 300},
        {5600, 3, 1, 0, 1.0f, 600},   {15000, 3, 0, 2, 0.0f, 0},     {7000, 1, 0, 0, 1.0f, 2000},
        {5100, 1, 0, 0, 1.0f, 100},   {10060, 2, 0, 1, 0.1f, 60},
    };
    for (const Case& c : cases) {
        const BannerRotation r = BannerRotationAt(c.t, c.n);
        EXPECT_EQ(r.current, c.current) << c.t << "/" << c.n;
        EXPECT_EQ(r.previous, c.previous) << c.t << "/" << c.n;
        EXPECT_NEAR(r.fade, c.fade, 1e-6) << c.t << "/" << c.n;
        EXPECT_EQ(r.msIntoSlot, c.into) << c.t << "/" << c.n;
    }
}

// The frame is picked from t modulo totalDuration against running delay sums of 100, 120 and 420.
// For example, 525 % 420 = 105 falls in frame 1, and 4200000000000 is an exact multiple of 420, so
// it gives frame 0.
TEST(BannerRotation, FrameFollowsTheDelaysAndLoops) {
    BannerImage image;
    EXPECT_EQ(BannerFrameAt(image, 100), 0) << "no frames";
    // Frames with empty pixels; only the delays matter to BannerFrameAt.
    for (int delay : {100, 20, 300}) image.frames.push_back(BannerFrame{{}, delay});
    // totalDuration is read, not summed from the delays: while it is still 0, every time gives
    // frame 0.
    EXPECT_EQ(BannerFrameAt(image, 50), 0) << "total duration 0";
    image.totalDuration = 420;
    struct Case {
        std::uint64_t t;
        int frame;
    };
    const Case cases[] = {{0, 0}, {99, 0}, {100, 1}, {119, 1}, {120, 2}, {419, 2}, {420, 0}, {525, 1}, {4200000000000ull, 0}};
    for (const Case& c : cases) EXPECT_EQ(BannerFrameAt(image, c.t), c.frame) << c.t;
    image.totalDuration = 1000;  // longer than the delays: the rest shows the first frame
    EXPECT_EQ(BannerFrameAt(image, 900), 0);
}

}  // namespace
}  // namespace qor
