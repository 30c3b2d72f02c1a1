/*
 * Runs the update worker: it waits on wake_ for a request, a stop or 30 minutes, publishes a
 * checking status, fetches and parses the reply without holding mutex_, then publishes the result
 * and posts kUpdateStatusMessage to the window. RequestCheck and GetStatus touch shared state only
 * under mutex_, and Stop joins the worker before clearing the window.
 */
#include "editor/online/UpdateChecker.h"

#include <chrono>
#include <exception>
#include <utility>

#include "editor/online/HttpsGet.h"
#include "editor/online/UpdateReply.h"
#include "editor/online/UpdateServer.h"

namespace qor {

const wchar_t kUpdateCheckFailedMessage[] = L"Could not check for updates. Please try again or visit the website.";

namespace {

constexpr std::chrono::minutes kCheckPeriod(30);

}  // namespace

bool FetchUpdateReply(UpdatePath path, const std::atomic<bool>& stop, std::string& bytes) {
    HttpsGetRequest request;
    request.host = UpdateServerHost();
    // Both paths ask the same host; RunCheck tries Notice first and falls back to Editor.
    request.pathAndQuery =
        path == UpdatePath::Notice ? L"/api/update.php?format=notice" : L"/api/update.php?format=editor";
    request.resolveTimeoutMs = 5000;
    request.connectTimeoutMs = 5000;
    request.sendTimeoutMs = 5000;
    request.receiveTimeoutMs = 10000;
    request.maxBytes = kUpdateReplyMaxBytes;
    request.readPieceBytes = 4096;
    return HttpsGet(request, stop, bytes);
}

UpdateChecker::UpdateChecker() : fetch_(FetchUpdateReply) {}

UpdateChecker::~UpdateChecker() { Stop(); }

void UpdateChecker::SetFetch(UpdateFetchFunction fetch) { fetch_ = std::move(fetch); }

void UpdateChecker::Start(HWND notifyWindow) {
    if (worker_.joinable()) return;
    // The window is set before the thread starts, so the worker reads it without the mutex.
    notifyWindow_ = notifyWindow;
    stop_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A pending request makes the worker's first wait return at once, giving the check at
        // start.
        checkRequested_ = true;
    }
    worker_ = std::thread(&UpdateChecker::WorkerMain, this);
}

void UpdateChecker::RequestCheck() {
    std::lock_guard<std::mutex> lock(mutex_);
    checkRequested_ = true;
    wake_.notify_all();
}

UpdateStatus UpdateChecker::GetStatus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

void UpdateChecker::Stop() {
    {
        // Under the mutex, so that a worker that has just tested its wait condition cannot
        // miss the wake.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        wake_.notify_all();
    }
    if (worker_.joinable()) worker_.join();
    notifyWindow_ = nullptr;
}

void UpdateChecker::PublishStatus(UpdateStatus&& status) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = std::move(status);
    }
    // The message is posted after the lock is released; the window then reads the status through
    // GetStatus.
    if (notifyWindow_ != nullptr && !stop_) PostMessageW(notifyWindow_, kUpdateStatusMessage, 0, 0);
}

UpdateStatus UpdateChecker::RunCheck() {
    UpdateStatus result;
    try {
        UpdateReply reply;
        bool ok = false;
        for (UpdatePath path : {UpdatePath::Notice, UpdatePath::Editor}) {
            // Once stopping, the fallback fetch is skipped and ok stays false from the first
            // attempt.
            if (path == UpdatePath::Editor && stop_) break;
            std::string bytes;
            ok = fetch_(path, stop_, bytes) && ParseUpdateReply(bytes, reply);
            if (ok) break;
        }
        if (ok) {
            result.state = UpdateStateForReply(reply);
            result.latestVersion = std::move(reply.version);
            result.notice = std::move(reply.notice);
            return result;
        }
    } catch (const std::exception&) {
        // An allocation failure and the like ends this check as failed; the worker goes on.
    }
    // Any failure, including an exception, ends as state 4 with the fixed message and an empty
    // version and notice.
    result = UpdateStatus();
    result.state = 4;
    result.message = kUpdateCheckFailedMessage;
    return result;
}

void UpdateChecker::WorkerMain() {
    while (!stop_) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Taken once, so that wake-ups with nothing to do do not extend the period.
            const auto deadline = std::chrono::steady_clock::now() + kCheckPeriod;
            wake_.wait_until(lock, deadline, [this] { return stop_.load() || checkRequested_; });
            if (stop_) return;
            // Requests arriving during a check set the flag again, so the next wait returns
            // immediately for one more check.
            checkRequested_ = false;
        }
        UpdateStatus checking;
        checking.state = 1;
        PublishStatus(std::move(checking));
        UpdateStatus result = RunCheck();
        // A stop during the check leaves the checking status in place rather than publishing the
        // result.
        if (stop_) return;
        PublishStatus(std::move(result));
    }
}

}  // namespace qor
