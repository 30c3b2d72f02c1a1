#pragma once
// The banner strip of the header: a worker fetches and decodes banners once a minute, the
// main thread takes the published list over and draws it.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3d9.h>
// clang-format on

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/online/BannerGif.h"
#include "editor/online/BannerRotation.h"
#include "editor/online/HttpsGet.h"

namespace qor {

// HTTPS GET of an allowed address into `bytes`; false on any failure, an empty body, a body
// beyond `limit` bytes, a body still arriving 8 seconds after the response, or when `stop` is
// set.
bool DownloadBytes(const std::wstring& url, std::vector<std::uint8_t>& bytes, std::size_t limit,
                   const std::atomic<bool>& stop);
// The same with the body deadline measured on `now`, so that a test can move time on.
bool DownloadBytesOnClock(const std::wstring& url, std::vector<std::uint8_t>& bytes, std::size_t limit,
                          const std::atomic<bool>& stop, const SteadyNow& now);

using BannerDownloader =
    std::function<bool(const std::wstring&, std::vector<std::uint8_t>&, std::size_t, const std::atomic<bool>&)>;
using BannerList = std::vector<BannerImage>;

// True for an empty address, else when IsAllowedLink accepts it.
bool IsOpenableLink(const std::wstring& url);
void DrawBannerQuad(IDirect3DDevice9* device, IDirect3DTexture9* texture, const RECT& rect, float opacity);

constexpr std::size_t kBannerDecodedBudgetBytes = 67108864;

class BannerStrip {
public:
    BannerStrip() = default;
    ~BannerStrip();
    BannerStrip(const BannerStrip&) = delete;
    BannerStrip& operator=(const BannerStrip&) = delete;

    void Start();
    // Safe when the worker never started; joins it when it runs.
    void Stop();
    void Publish(std::vector<BannerImage>&& banners);
    // Tests: fetch through `downloader` in place of the network (before Start).
    void SetDownloader(BannerDownloader downloader) { download_ = std::move(downloader); }
    // One fetch, decode and publish; the worker runs it once a minute (COM set up by the caller).
    void RunPass();
    // The list published and not yet taken over by the UI, or null.
    std::shared_ptr<const BannerList> Published();
    // True when a banner was drawn into the rectangle.
    bool Draw(IDirect3DDevice9* device, const RECT& rect);
    // True when the point is on a shown banner; its link is then opened.
    bool HandleClick(int x, int y, const RECT& bannerRect, HWND mainWindow);
    void ReleaseTextures();
    bool HasBannersOnScreen() const { return shown_ != nullptr && !shown_->empty(); }
    // The checked link opener of the application; a click opens nothing without it.
    void SetLinkOpener(std::function<bool(const std::wstring&)> opener) { openLink_ = std::move(opener); }

private:
    void WorkerMain();

    BannerDownloader download_ = DownloadBytes;
    std::string lastAccepted_;
    std::atomic<bool> stop_{false};
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<const BannerList> published_;
    std::shared_ptr<const BannerList> shown_;
    std::uint64_t ElapsedMs() const;
    bool Upload(IDirect3DDevice9* device, int which, int banner, int frame);

    std::function<bool(const std::wstring&)> openLink_;
    std::chrono::steady_clock::time_point rotationStart_ = std::chrono::steady_clock::now();
    // Current (0) and previous (1) banner textures, with the banner and frame each holds.
    IDirect3DTexture9* textures_[2] = {nullptr, nullptr};
    int heldBanner_[2] = {-1, -1};
    int heldFrame_[2] = {-1, -1};
};

}  // namespace qor
