#include "editor/online/UpdateChecker.h"

namespace qor {

UpdateChecker::~UpdateChecker() { Stop(); }

void UpdateChecker::Start(HWND notifyWindow) { notifyWindow_ = notifyWindow; }

void UpdateChecker::RequestCheck() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        checkRequested_ = true;
    }
    wake_.notify_all();
}

UpdateStatus UpdateChecker::GetStatus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

void UpdateChecker::Stop() {
    stop_ = true;
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

}  // namespace qor
