/*
 * Fetches and decodes banners on a worker thread and hands them to the drawing thread. WorkerMain
 * runs RunPass, then sleeps up to 60 seconds on wake_. RunPass downloads the list and each GIF
 * through download_, decodes them within a byte budget, and swaps the result into published_ under
 * mutex_. Stop sets stop_ under that mutex before notifying, so a waiting worker cannot miss it,
 * then joins.
 */
#include "editor/online/BannerStrip.h"

#include <objbase.h>

#include <chrono>
#include <exception>
#include <utility>

#include "editor/online/BannerFeed.h"
#include "editor/online/UpdateServer.h"

namespace qor {

bool DownloadBytes(const std::wstring& url, std::vector<std::uint8_t>& bytes, std::size_t limit,
                   const std::atomic<bool>& stop) {
    return DownloadBytesOnClock(url, bytes, limit, stop, SteadyNow(std::chrono::steady_clock::now));
}

bool DownloadBytesOnClock(const std::wstring& url, std::vector<std::uint8_t>& bytes, std::size_t limit,
                          const std::atomic<bool>& stop, const SteadyNow& now) {
    // The output is emptied first, so every false return leaves no partial bytes behind.
    bytes.clear();
    if (stop) return false;
    UrlParts parts;
    if (!IsAllowedLink(url, parts)) return false;
    HttpsGetRequest request;
    request.host = parts.host;
    request.pathAndQuery = parts.path + parts.extra;
    request.resolveTimeoutMs = 2000;
    request.connectTimeoutMs = 2000;
    request.sendTimeoutMs = 3000;
    request.receiveTimeoutMs = 3000;
    request.maxBytes = limit;
    request.readPieceBytes = 16384;
    // Time-outs shorter than the request defaults, plus an 8 second body deadline, keep a slow
    // banner server from holding the worker for long.
    request.bodyDeadline = std::chrono::seconds(8);
    request.now = now;
    std::string body;
    if (!HttpsGet(request, stop, body) || body.empty() || stop) return false;
    bytes.assign(body.begin(), body.end());
    return true;
}

BannerStrip::~BannerStrip() {
    Stop();
    ReleaseTextures();
}

void BannerStrip::Start() {
    // A running worker is kept; after Stop has joined, Start can launch a new one because stop_ is
    // reset.
    if (worker_.joinable()) return;
    stop_ = false;
    worker_ = std::thread([this] { WorkerMain(); });
}

void BannerStrip::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void BannerStrip::Publish(std::vector<BannerImage>&& banners) {
    auto list = std::make_shared<const BannerList>(std::move(banners));
    std::lock_guard<std::mutex> lock(mutex_);
    published_ = std::move(list);
}

std::shared_ptr<const BannerList> BannerStrip::Published() {
    std::lock_guard<std::mutex> lock(mutex_);
    return published_;
}

void BannerStrip::WorkerMain() {
    // The GIF decoding needs COM on this thread; it is undone only if this call succeeded.
    const bool comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    while (!stop_) {
        try {
            RunPass();
        } catch (const std::exception&) {
            // The pass ends; the next one tries again.
        }
        std::unique_lock<std::mutex> lock(mutex_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        wake_.wait_until(lock, deadline, [this] { return stop_.load(); });
    }
    if (comReady) CoUninitialize();
}

void BannerStrip::RunPass() {
    std::vector<std::uint8_t> reply;
    if (!download_(SiteBaseUrl() + L"api/banners.php?format=editor", reply, kBannerListMaxBytes, stop_)) return;
    const std::string text(reply.begin(), reply.end());
    const std::string marker = std::string(kBannerListMarker) + "\n";
    if (text.compare(0, marker.size(), marker) != 0) return;
    // The GIFs of a list identical to the last fully decoded one are not fetched again.
    if (text == lastAccepted_) return;

    const std::vector<BannerListEntry> entries = ParseBannerList(text);
    std::vector<BannerImage> list;
    std::size_t decodedBytes = 0;
    bool allDecoded = true;
    for (const BannerListEntry& entry : entries) {
        if (stop_) break;
        std::vector<std::uint8_t> gif;
        BannerImage image;
        if (!download_(entry.imageAddress, gif, kBannerGifMaxBytes, stop_) || !DecodeBannerGif(gif, entry, image)) {
            allDecoded = false;
            continue;
        }
        // Each frame costs 414 × 60 × 4 = 99360 bytes, so a 10-frame banner takes 993600 of the
        // budget; a banner that would exceed it is skipped, while smaller later ones may still
        // fit.
        const std::size_t bytes = image.frames.size() * kBannerFrameBytes;
        if (bytes + decodedBytes > kBannerDecodedBudgetBytes) {
            allDecoded = false;
            continue;
        }
        decodedBytes += bytes;
        list.push_back(std::move(image));
    }
    if (stop_) return;
    // A list that decodes nothing never replaces the banners on screen.
    if (list.empty() && !entries.empty()) return;
    auto shared = std::make_shared<const BannerList>(std::move(list));
    std::lock_guard<std::mutex> lock(mutex_);
    published_ = std::move(shared);
    // The text is remembered only after a complete decode, so a list with failed banners is
    // retried on the next pass; an empty entry list publishes an empty list and clears the strip.
    if (allDecoded) lastAccepted_ = text;
}

}  // namespace qor
