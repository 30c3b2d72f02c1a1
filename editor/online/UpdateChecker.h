#pragma once
// The update check that runs on its own worker and tells the main window when it has news.
// The worker itself is not built yet: Start does nothing and the status stays "not checked".

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace qor {

struct UpdateStatus {
    int state = 0;  // 0 not yet checked, 1 checking, 2 up to date, 3 newer version, 4 failed
    std::wstring latestVersion;
    std::wstring link;
    std::wstring notice;
    std::wstring message;
};

// The message the worker posts to its window whenever it publishes a new status.
constexpr UINT kUpdateStatusMessage = WM_APP + 0x48;

class UpdateChecker {
public:
    UpdateChecker() = default;
    ~UpdateChecker();
    UpdateChecker(const UpdateChecker&) = delete;
    UpdateChecker& operator=(const UpdateChecker&) = delete;

    void Start(HWND notifyWindow);
    void RequestCheck();
    UpdateStatus GetStatus() const;
    // Safe when the worker never started; joins it when it runs.
    void Stop();

private:
    HWND notifyWindow_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool checkRequested_ = true;
    UpdateStatus status_;
};

}  // namespace qor
