// The update fetch and the banner downloads against a real HTTPS server on 127.0.0.1:443
// (run-loopback-test.sh starts it), in a build whose update server is "localhost". The run's certificate authority is
// trusted only inside this Wine prefix, only while a test needs it.

#include <gtest/gtest.h>

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <wincrypt.h>
// clang-format on

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/online/BannerFeed.h"
#include "editor/online/BannerGif.h"
#include "editor/online/BannerStrip.h"
#include "editor/online/HttpsGet.h"
#include "editor/online/UpdateChecker.h"
#include "editor/online/UpdateReply.h"
#include "editor/online/UpdateServer.h"

namespace qor {
namespace {

constexpr wchar_t kAuthorityName[] = L"Divoze Loopback Test CA";

std::vector<BYTE> ReadAuthority() {
    std::vector<BYTE> bytes;
    const wchar_t* path = _wgetenv(L"DIVOZE_LOOPBACK_CA");
    if (path == nullptr) return bytes;
    if (FILE* file = _wfopen(path, L"rb")) {
        BYTE piece[4096];
        std::size_t read = 0;
        while ((read = std::fread(piece, 1, sizeof piece, file)) > 0) bytes.insert(bytes.end(), piece, piece + read);
        std::fclose(file);
    }
    return bytes;
}

// The registry part of the machine's root store: on Wine, deletions through the combined
// system store never reach the registry.
HCERTSTORE OpenMachineRoot() {
    return CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
}

// Removes every authority of this test from the prefix's machine root store (also those of
// earlier runs that ended before their clean-up; their keys are gone with their folders).
void RemoveTestAuthorities() {
    HCERTSTORE store = OpenMachineRoot();
    if (store == nullptr) return;
    while (PCCERT_CONTEXT found = CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_SUBJECT_STR_W,
                                                             kAuthorityName, nullptr)) {
        if (!CertDeleteCertificateFromStore(found)) break;
    }
    CertCloseStore(store, 0);  // Wine writes a system store's changes when it is closed
}

bool TrustAuthority(const std::vector<BYTE>& der) {
    HCERTSTORE store = OpenMachineRoot();
    if (store == nullptr) return false;
    const bool added =
        CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                         CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != FALSE;
    CertCloseStore(store, 0);
    return added;
}

// Wine's certificate chain engine reads the root store once per process, so the authority is
// trusted for a whole suite, before its first request, and the untrusted case runs in a
// process of its own (run-loopback-test.sh runs the two suites apart).
class UpdateLoopback : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::vector<BYTE> authority = ReadAuthority();
        if (authority.empty()) return;
        RemoveTestAuthorities();
        trusted_ = TrustAuthority(authority);
    }
    static void TearDownTestSuite() { RemoveTestAuthorities(); }
    void SetUp() override {
        if (ReadAuthority().empty()) GTEST_SKIP() << "run through run-loopback-test.sh, which starts the server";
        ASSERT_TRUE(trusted_);
    }
    static bool trusted_;
    std::atomic<bool> stop_{false};
};
bool UpdateLoopback::trusted_ = false;

class UpdateLoopbackUntrusted : public ::testing::Test {
protected:
    void SetUp() override {
        if (ReadAuthority().empty()) GTEST_SKIP() << "run through run-loopback-test.sh, which starts the server";
        RemoveTestAuthorities();
    }
    std::atomic<bool> stop_{false};
};

const std::string kServerReply =
    "PELLWICK_UPDATE 2\n0.5.20\thttps://localhost/\tNeue Werkzeuge f\xC3\xBCr Karten \xE2\x80\x94 "
    "gr\xC3\xBC\xC3\x9F"
    "e\n";

TEST_F(UpdateLoopback, TheTestBuildAsksLocalhost) { EXPECT_EQ(SiteBaseUrl(), L"https://localhost/"); }

TEST_F(UpdateLoopbackUntrusted, AnUntrustedCertificateIsNeverAccepted) {
    std::string bytes = "stale";
    EXPECT_FALSE(FetchUpdateReply(UpdatePath::Notice, stop_, bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(UpdateLoopback, FetchesAndReadsTheRealReply) {
    std::string bytes;
    ASSERT_TRUE(FetchUpdateReply(UpdatePath::Notice, stop_, bytes));
    EXPECT_EQ(bytes, kServerReply);
    UpdateReply reply;
    ASSERT_TRUE(ParseUpdateReply(bytes, reply));
    EXPECT_EQ(reply.version, L"0.5.20");
    EXPECT_EQ(reply.notice, L"Neue Werkzeuge f\u00fcr Karten \u2014 gr\u00fc\u00dfe");
}

TEST_F(UpdateLoopback, FollowsNoRedirectAndKeepsTheSizeLimit) {
    std::string bytes;
    EXPECT_FALSE(FetchUpdateReply(UpdatePath::Editor, stop_, bytes));  // the server answers 302

    HttpsGetRequest request;
    request.host = L"localhost";
    request.pathAndQuery = L"/exact";
    EXPECT_TRUE(HttpsGet(request, stop_, bytes));
    EXPECT_EQ(bytes.size(), 16384u);
    request.pathAndQuery = L"/big";
    EXPECT_FALSE(HttpsGet(request, stop_, bytes));
    request.pathAndQuery = L"/missing";
    EXPECT_FALSE(HttpsGet(request, stop_, bytes));  // 404

    std::atomic<bool> stopped{true};
    request.pathAndQuery = L"/exact";
    EXPECT_FALSE(HttpsGet(request, stopped, bytes));
}

TEST_F(UpdateLoopback, TheWorkerAnnouncesTheServersVersion) {
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    UpdateChecker checker;
    checker.Start(window);
    int received = 0;
    const ULONGLONG end = GetTickCount64() + 30000;
    while (received < 2 && GetTickCount64() < end) {
        MSG message;
        while (PeekMessageW(&message, window, kUpdateStatusMessage, kUpdateStatusMessage, PM_REMOVE)) ++received;
        if (received < 2) MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_POSTMESSAGE);
    }
    checker.Stop();
    DestroyWindow(window);
    EXPECT_EQ(received, 2);
    const UpdateStatus status = checker.GetStatus();
    EXPECT_EQ(status.state, 3);
    EXPECT_EQ(status.latestVersion, L"0.5.20");
    EXPECT_EQ(status.notice, L"Neue Werkzeuge f\u00fcr Karten \u2014 gr\u00fc\u00dfe");
}

// The banner worker's pass with the real downloader: the list and its one picture (columns 0
// to 99 blue, the rest green) fetched, decoded and published.
TEST_F(UpdateLoopback, TheBannerPassDownloadsTheListAndItsPicture) {
    const bool comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    BannerStrip strip;
    strip.RunPass();
    if (comReady) CoUninitialize();
    const auto published = strip.Published();
    ASSERT_NE(published, nullptr);
    ASSERT_EQ(published->size(), 1u);
    const BannerImage& image = (*published)[0];
    EXPECT_EQ(image.slot, 1);
    EXPECT_EQ(image.imageAddress, L"https://localhost/banner/banner1.gif");
    EXPECT_EQ(image.link, L"https://localhost/");
    EXPECT_EQ(image.label, L"Loopback banner");
    ASSERT_EQ(image.frames.size(), 1u);
    EXPECT_EQ(image.frames[0].pixels[30 * kBannerWidth + 50], 0xFF0000FFu);
    EXPECT_EQ(image.frames[0].pixels[30 * kBannerWidth + 300], 0xFF00FF00u);
}

TEST_F(UpdateLoopback, DownloadBytesKeepsItsLimitsWhereTheUpdateFetchDiffers) {
    const std::wstring picture = L"https://localhost/banner/banner1.gif";
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(DownloadBytes(picture, bytes, kBannerGifMaxBytes, stop_));
    const std::size_t size = bytes.size();
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
    EXPECT_TRUE(DownloadBytes(picture, bytes, size, stop_));
    EXPECT_FALSE(DownloadBytes(picture, bytes, size - 1, stop_));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(DownloadBytes(L"https://localhost/missing", bytes, kBannerGifMaxBytes, stop_));  // 404
    EXPECT_FALSE(DownloadBytes(L"http://localhost/banner/banner1.gif", bytes, kBannerGifMaxBytes, stop_));
    std::atomic<bool> stopped{true};
    EXPECT_FALSE(DownloadBytes(picture, bytes, kBannerGifMaxBytes, stopped));

    // An empty 200 body is a download failure, but an answer the update parser judges.
    EXPECT_FALSE(DownloadBytes(L"https://localhost/empty", bytes, kBannerGifMaxBytes, stop_));
    HttpsGetRequest request;
    request.host = L"localhost";
    request.pathAndQuery = L"/empty";
    std::string body = "stale";
    EXPECT_TRUE(HttpsGet(request, stop_, body));
    EXPECT_TRUE(body.empty());
}

// A server that keeps a body dripping in never ends a banner download: the body must be
// whole 8 seconds after the response. Each look at the clock here is a second after the one
// before, so the deadline passes after eight reads, not eight seconds.
TEST_F(UpdateLoopback, ABannerBodyStillArrivingAfterEightSecondsFails) {
    const auto start = std::chrono::steady_clock::now();
    int looks = 0;
    const SteadyNow secondPerLook = [&] { return start + std::chrono::seconds(looks++); };
    std::vector<std::uint8_t> bytes;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(DownloadBytesOnClock(L"https://localhost/drip", bytes, kBannerGifMaxBytes, stop_, secondPerLook));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_EQ(looks, 10) << "the deadline taken, then reads at 1 to 8 s, and the look at 9 s ends it";
    EXPECT_TRUE(bytes.empty());

    // A body that is whole before the deadline is kept.
    looks = 0;
    EXPECT_TRUE(DownloadBytesOnClock(L"https://localhost/banner/banner1.gif", bytes, kBannerGifMaxBytes, stop_,
                                     secondPerLook));
    EXPECT_LT(looks, 9);
}

}  // namespace
}  // namespace qor
