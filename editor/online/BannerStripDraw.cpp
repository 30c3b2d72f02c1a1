// The strip on the UI thread: takes over published lists, uploads frames and cross-fades.
#include <algorithm>
#include <cstring>

#include "editor/online/BannerFeed.h"
#include "editor/online/BannerStrip.h"

namespace qor {

// An empty address counts as openable; HandleClick tests emptiness before calling, so only
// non-empty links reach the opener.
bool IsOpenableLink(const std::wstring& url) {
    UrlParts parts;
    return url.empty() || IsAllowedLink(url, parts);
}

void DrawBannerQuad(IDirect3DDevice9* device, IDirect3DTexture9* texture, const RECT& rect, float opacity) {
    struct Vertex {
        float x, y, z, rhw;
        DWORD colour;
        float u, v;
    };
    const float alpha = std::clamp(opacity, 0.0f, 1.0f);
    // Opacity 0.5 gives alpha 127 and colour 0x7FFFFFFF; with the modulate stages below, texture
    // colour is kept and texture alpha is scaled by the opacity.
    const DWORD colour = (static_cast<DWORD>(alpha * 255.0f) << 24) | 0x00FFFFFFu;
    // Pre-transformed vertices are moved by half a pixel so each texel centre lands on a pixel
    // centre under Direct3D 9 rasterisation rules.
    const float l = static_cast<float>(rect.left) - 0.5f;
    const float t = static_cast<float>(rect.top) - 0.5f;
    const float r = static_cast<float>(rect.right) - 0.5f;
    const float b = static_cast<float>(rect.bottom) - 0.5f;
    const Vertex quad[4] = {
        {l, t, 0, 1, colour, 0, 0}, {r, t, 0, 1, colour, 1, 0}, {l, b, 0, 1, colour, 0, 1}, {r, b, 0, 1, colour, 1, 1}};
    device->SetTexture(0, texture);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    device->SetTexture(0, nullptr);
}

std::uint64_t BannerStrip::ElapsedMs() const {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - rotationStart_);
    return static_cast<std::uint64_t>(ns.count()) / 1000000u;
}

bool BannerStrip::Upload(IDirect3DDevice9* device, int which, int banner, int frame) {
    IDirect3DTexture9*& texture = textures_[which];
    // The texture is created on first use, one level in the managed pool, and reused for every
    // later frame.
    if (texture == nullptr &&
        FAILED(device->CreateTexture(kBannerWidth, kBannerHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr))) {
        texture = nullptr;
        return false;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return false;
    const std::vector<std::uint32_t>& pixels = (*shown_)[static_cast<std::size_t>(banner)].frames[static_cast<std::size_t>(frame)].pixels;
    // A frame of the wrong size is refused rather than copied, and the held indices stay unchanged
    // so the next Draw tries again.
    if (pixels.size() != kBannerFramePixels) {
        texture->UnlockRect(0);
        return false;
    }
    // Copied row by row because the locked pitch can be wider than 414 × 4 = 1656 bytes.
    for (int row = 0; row < kBannerHeight; ++row) {
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(row) * locked.Pitch,
                    pixels.data() + static_cast<std::size_t>(row) * kBannerWidth, kBannerWidth * 4);
    }
    texture->UnlockRect(0);
    // Recording what the texture holds lets Draw skip uploads while the same frame stays on
    // screen.
    heldBanner_[which] = banner;
    heldFrame_[which] = frame;
    return true;
}

static bool ValidFrame(const BannerList& list, int banner, int frame) {
    return banner >= 0 && static_cast<std::size_t>(banner) < list.size() && frame >= 0 &&
           static_cast<std::size_t>(frame) < list[static_cast<std::size_t>(banner)].frames.size();
}

bool BannerStrip::Draw(IDirect3DDevice9* device, const RECT& rect) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (published_ != nullptr) {
            // A new list replaces the shown one; the textures and held indices refer to the old
            // list, so they are released, and rotation restarts at its first banner.
            shown_ = std::move(published_);
            published_ = nullptr;
            ReleaseTextures();
            rotationStart_ = std::chrono::steady_clock::now();
        }
    }
    // Nothing is drawn without a device, with an empty or inverted width, or with no banners,
    // though the takeover above still happens.
    if (device == nullptr || rect.left >= rect.right || !HasBannersOnScreen()) return false;
    const BannerList& list = *shown_;
    const BannerRotation rotation = BannerRotationAt(ElapsedMs(), static_cast<int>(list.size()));
    const int frame = BannerFrameAt(list[static_cast<std::size_t>(rotation.current)], rotation.msIntoSlot);
    if (!ValidFrame(list, rotation.current, frame)) return false;
    if (textures_[0] == nullptr || heldBanner_[0] != rotation.current || heldFrame_[0] != frame) {
        if (!Upload(device, 0, rotation.current, frame)) return false;
    }
    if (rotation.fade < 1.0f) {
        const int previousFrame =
            BannerFrameAt(list[static_cast<std::size_t>(rotation.previous)], rotation.msIntoSlot + kBannerSlotMs);
        if (ValidFrame(list, rotation.previous, previousFrame)) {
            const bool held = textures_[1] != nullptr && heldBanner_[1] == rotation.previous && heldFrame_[1] == previousFrame;
            // The previous banner is drawn fully opaque first and the current one over it at the
            // fade opacity; if its frame is invalid or its upload fails, only the current banner
            // is drawn.
            if (held || Upload(device, 1, rotation.previous, previousFrame)) DrawBannerQuad(device, textures_[1], rect, 1.0f);
        }
    }
    DrawBannerQuad(device, textures_[0], rect, rotation.fade);
    return true;
}

bool BannerStrip::HandleClick(int x, int y, const RECT& rect, HWND) {
    if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom || !HasBannersOnScreen()) return false;
    const BannerRotation rotation = BannerRotationAt(ElapsedMs(), static_cast<int>(shown_->size()));
    // The click goes to whichever banner is more visible: the previous one while fade is below
    // 0.5, the first 300 ms of a slot with the 600 ms fade.
    const int banner = rotation.fade < 0.5f ? rotation.previous : rotation.current;
    const std::wstring& link = (*shown_)[static_cast<std::size_t>(banner)].link;
    if (!link.empty() && IsOpenableLink(link) && openLink_) openLink_(link);
    // A click inside the strip is consumed even when there is no link, the link is refused or no
    // opener is set.
    return true;
}

void BannerStrip::ReleaseTextures() {
    for (int i = 0; i < 2; ++i) {
        if (textures_[i] != nullptr) textures_[i]->Release();
        textures_[i] = nullptr;
        heldBanner_[i] = -1;
        heldFrame_[i] = -1;
    }
}

}  // namespace qor
