#pragma once
// Checks in the background whether effects draw anything: one worker thread with a hidden
// window and a Direct3D device of its own, so that it never touches the editor's device or
// effects. The library hands it the listed effects and collects the answers every frame.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qor {

struct EffectValidationJob {
    std::wstring key;  // names the job and its answer; the library uses the lower-case MSE path
    std::wstring msePath;
    std::wstring assetRoot;
};

struct EffectValidationResult {
    std::wstring key;
    bool ok = true;  // false: the effect failed to load or draws nothing
};

class EffectValidator {
public:
    EffectValidator() = default;
    // As Stop.
    ~EffectValidator();
    EffectValidator(const EffectValidator&) = delete;
    EffectValidator& operator=(const EffectValidator&) = delete;

    // Replaces the pending jobs, skipping the job in progress and repeated keys; starts the
    // worker on the first jobs. Nothing after Stop. An empty list only clears the queue.
    void SetQueue(std::vector<EffectValidationJob> jobs);
    // The answers collected since the last call, oldest first.
    std::vector<EffectValidationResult> TakeResults();
    // Drops the queue, the answers not taken and the answer of the job now running.
    void Cancel();
    // Ends the worker for good after the job it holds; safe when it never started. Must not
    // be called from the worker itself.
    void Stop();

    // Called on the worker, outside the lock, as a job starts (true) and ends (false). Set it
    // before the first SetQueue; tests hold a job or time the spacing with it.
    std::function<void(const std::wstring& key, bool starting)> jobObserver;

private:
    void WorkerMain();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread worker_;
    std::deque<EffectValidationJob> queue_;
    std::vector<EffectValidationResult> results_;
    std::wstring keyInProgress_;
    std::uint64_t generation_ = 0;
    bool stopped_ = false;
};

}  // namespace qor
