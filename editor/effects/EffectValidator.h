#pragma once
// Checks on a worker of its own (with its own device) whether effects draw anything.
// Not built yet: jobs are accepted and no result ever comes back.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor/app/AppRecords.h"

namespace qor {

// key (lower-case model path), model path, asset root.
using EffectValidationJob = WideStringTriple;
// lower-case model path, draws something.
using EffectValidationResult = std::pair<std::wstring, bool>;

class EffectValidator {
public:
    EffectValidator() = default;
    ~EffectValidator();
    EffectValidator(const EffectValidator&) = delete;
    EffectValidator& operator=(const EffectValidator&) = delete;

    void SetQueue(std::vector<EffectValidationJob> jobs);
    std::vector<EffectValidationResult> TakeResults();
    void Cancel();
    // Safe when the worker never started; joins it when it runs.
    void Stop();

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::uint64_t generation_ = 0;
    std::vector<EffectValidationJob> queue_;
    std::vector<EffectValidationResult> results_;
    std::wstring currentKey_;
    std::thread worker_;
    std::atomic<bool> stop_{false};
};

}  // namespace qor
