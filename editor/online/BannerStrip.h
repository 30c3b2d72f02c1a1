#pragma once
// The banner strip of the footer: a worker fetches and decodes banners, the main thread
// draws the published ones. Not built yet: nothing is ever published by the worker.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3d9.h>
// clang-format on

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/online/BannerGif.h"
#include "editor/online/BannerRotation.h"

namespace qor {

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
    // True when a banner was drawn into the rectangle.
    bool Draw(IDirect3DDevice9* device, const RECT& rect);
    // True when the point is on a shown banner; its link is then opened.
    bool HandleClick(int x, int y, const RECT& bannerRect, HWND mainWindow);
    void ReleaseTextures();

private:
    std::atomic<bool> stop_{false};
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<BannerImage> published_;
    std::vector<BannerImage> shown_;
    IDirect3DTexture9* textures_[2] = {nullptr, nullptr};
    int heldBanner_ = -1;
    int heldFrame_ = -1;
};

}  // namespace qor
