/*
 * Walks item indices in order under one deadline, computed once as now() plus limit; the time is
 * checked before every item, whether skipped or not, and the same end goes to every try, so all
 * waits share it.
 */
#include "editor/capture/CandidateWalk.h"

namespace qor {

CandidateWalk WalkCandidates(std::size_t count, std::chrono::steady_clock::duration limit,
                             const std::function<SteadyTime()>& now,
                             const std::function<bool(std::size_t item)>& isCandidate,
                             const std::function<bool(std::size_t item, SteadyTime end)>& tryOne) {
    CandidateWalk walk;
    const SteadyTime end = now() + limit;
    for (std::size_t item = 0; item < count; ++item) {
        // This check comes before isCandidate, so a long run of skipped items still stops at the
        // limit; a zero limit ends at item 0 with kTimeLimit.
        if (now() >= end) {
            walk.ending = CandidateWalkEnding::kTimeLimit;
            return walk;
        }
        if (!isCandidate(item)) continue;
        ++walk.candidates;
        if (tryOne(item, end)) {
            walk.ending = CandidateWalkEnding::kFound;
            return walk;
        }
    }
    // Reached only when the list ran out: count 3 with no item accepted gives kNoCandidate, and
    // two accepted that both fail give kExhausted with candidates 2.
    walk.ending = walk.candidates == 0 ? CandidateWalkEnding::kNoCandidate : CandidateWalkEnding::kExhausted;
    return walk;
}

}  // namespace qor
