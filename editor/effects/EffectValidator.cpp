#include "editor/effects/EffectValidator.h"

namespace qor {

EffectValidator::~EffectValidator() { Stop(); }

void EffectValidator::SetQueue(std::vector<EffectValidationJob>) {}

std::vector<EffectValidationResult> EffectValidator::TakeResults() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::move(results_);
}

void EffectValidator::Cancel() {}

void EffectValidator::Stop() {
    stop_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

}  // namespace qor
