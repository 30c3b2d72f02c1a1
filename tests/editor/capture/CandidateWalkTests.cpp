// The time-limited walk over candidates, on a clock that the tries advance.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <vector>

#include "editor/capture/CandidateWalk.h"

namespace qor {
namespace {

using std::chrono::seconds;

struct WalkCase {
    const char* what;
    std::vector<bool> candidates;  // per item
    int foundAt;                   // the item whose try succeeds; -1: none
    seconds tryTime;               // each try's wait
    CandidateWalkEnding ending;
    int tried;
};

TEST(CandidateWalk, StopsAtTheFirstSuccessOrAtTheLimitOfTheWholeWalk) {
    const WalkCase cases[] = {
        {"every try waits its 5 s: four fill the 20 s", std::vector<bool>(10, true), 9, seconds(5),
         CandidateWalkEnding::kTimeLimit, 4},
        {"quick tries reach the success", std::vector<bool>(10, true), 9, seconds(0), CandidateWalkEnding::kFound,
         10},
        {"a success within the limit ends the walk", {false, true, true, true}, 2, seconds(5),
         CandidateWalkEnding::kFound, 2},
        {"no candidate", {false, false}, -1, seconds(5), CandidateWalkEnding::kNoCandidate, 0},
        {"every candidate tried in vain", {true, false, true}, -1, seconds(5), CandidateWalkEnding::kExhausted, 2},
        {"an empty list", {}, -1, seconds(5), CandidateWalkEnding::kNoCandidate, 0},
    };
    for (const WalkCase& c : cases) {
        SteadyTime clock{};
        const SteadyTime start = clock;
        std::vector<SteadyTime> ends;
        const CandidateWalk walk = WalkCandidates(
            c.candidates.size(), seconds(20), [&] { return clock; },
            [&](std::size_t item) { return c.candidates[item]; },
            [&](std::size_t item, SteadyTime end) {
                ends.push_back(end);
                clock += c.tryTime;
                return static_cast<int>(item) == c.foundAt;
            });
        EXPECT_EQ(walk.ending, c.ending) << c.what;
        EXPECT_EQ(walk.candidates, c.tried) << c.what;
        EXPECT_EQ(ends.size(), static_cast<std::size_t>(c.tried)) << c.what;
        // Every try is told the end of the whole walk, so that its own wait stops there too.
        for (const SteadyTime end : ends) EXPECT_EQ(end, start + seconds(20)) << c.what;
    }
}

}  // namespace
}  // namespace qor
