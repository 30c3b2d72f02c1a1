#include "editor/online/BannerStrip.h"

#include <utility>

namespace qor {

BannerStrip::~BannerStrip() {
    Stop();
    ReleaseTextures();
}

void BannerStrip::Start() {}

void BannerStrip::Stop() {
    stop_ = true;
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void BannerStrip::Publish(std::vector<BannerImage>&& banners) {
    std::lock_guard<std::mutex> lock(mutex_);
    published_ = std::move(banners);
}

bool BannerStrip::Draw(IDirect3DDevice9*, const RECT&) { return false; }

bool BannerStrip::HandleClick(int, int, const RECT&, HWND) { return false; }

void BannerStrip::ReleaseTextures() {
    for (IDirect3DTexture9*& texture : textures_) {
        if (texture != nullptr) texture->Release();
        texture = nullptr;
    }
    heldBanner_ = -1;
    heldFrame_ = -1;
}

}  // namespace qor
