#pragma once
// The update check: a worker asks the maker's server for the update notice at start, every
// 30 minutes and on request, and tells the main window whenever it publishes a new status.
// The network work never holds the mutex, so the painter's copy of the status never waits
// for it.

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace qor {

struct UpdateStatus {
    int state = 0;  // 0 not yet checked, 1 checking, 2 up to date, 3 newer version, 4 failed
    std::wstring latestVersion;
    std::wstring notice;
    std::wstring message;  // the failure text in state 4
};

// The message the worker posts to its window whenever it publishes a new status.
constexpr UINT kUpdateStatusMessage = WM_APP + 0x48;

extern const wchar_t kUpdateCheckFailedMessage[];

// The server's two addresses of the same notice; the second is asked when the first fails.
enum class UpdatePath { Notice, Editor };

// True with the reply's bytes (at most 16384) of a 200 reply over HTTPS from the update
// server; false on any failure or when `stop` is set before a read.
bool FetchUpdateReply(UpdatePath path, const std::atomic<bool>& stop, std::string& bytes);

using UpdateFetchFunction = std::function<bool(UpdatePath, const std::atomic<bool>&, std::string&)>;

class UpdateChecker {
public:
    UpdateChecker();
    ~UpdateChecker();
    UpdateChecker(const UpdateChecker&) = delete;
    UpdateChecker& operator=(const UpdateChecker&) = delete;

    // Tests put a fetch of their own in place of the network; only before Start.
    void SetFetch(UpdateFetchFunction fetch);
    // Starts the worker unless one exists; the first check runs at once.
    void Start(HWND notifyWindow);
    // Safe from any thread; without a worker it only leaves the request for a later start.
    void RequestCheck();
    UpdateStatus GetStatus() const;
    // Safe when the worker never started; joins it when it runs. Nothing is published after.
    void Stop();
    // Replaces the status and tells the notify window (unless stopping).
    void PublishStatus(UpdateStatus&& status);

private:
    void WorkerMain();
    UpdateStatus RunCheck();

    HWND notifyWindow_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool checkRequested_ = true;
    UpdateStatus status_;
    UpdateFetchFunction fetch_;
};

}  // namespace qor
