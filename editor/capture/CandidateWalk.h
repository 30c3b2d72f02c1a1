#pragma once
// A walk over a list that tries its candidates one after the other until one succeeds, held to
// one time limit for the whole walk: each try may wait on its own, and over a long list those
// waits would add up without bound.

#include <chrono>
#include <cstddef>
#include <functional>

namespace qor {

using SteadyTime = std::chrono::steady_clock::time_point;

enum class CandidateWalkEnding {
    kFound,        // a try succeeded
    kTimeLimit,    // the limit was reached before the list ended
    kNoCandidate,  // the list held none
    kExhausted,    // every candidate was tried in vain
};

struct CandidateWalk {
    CandidateWalkEnding ending = CandidateWalkEnding::kNoCandidate;
    int candidates = 0;  // tried, the successful one included
};

// Walks the items 0 to count - 1 in order: those that `isCandidate` refuses are skipped, the
// others tried with `tryOne` (item, end of the walk) until one gives true. Before each item the
// walk stops when `now` has reached its start plus `limit`; a try should wait no longer than
// the end it is given.
CandidateWalk WalkCandidates(std::size_t count, std::chrono::steady_clock::duration limit,
                             const std::function<SteadyTime()>& now,
                             const std::function<bool(std::size_t item)>& isCandidate,
                             const std::function<bool(std::size_t item, SteadyTime end)>& tryOne);

}  // namespace qor
