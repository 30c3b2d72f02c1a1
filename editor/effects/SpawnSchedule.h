#pragma once
// The emission state of one particle element: the particles alive at its last update and
// the inputs of that update. Loading only creates it in its initial state.

#include <cstdint>
#include <vector>

#include "editor/effects/TimeEvents.h"

namespace qor {

struct SpawnRecord {
    std::uint64_t spawnIndex = 0;  // from 1, in emission order
    float spawnTime = 0.0f;        // local seconds
    float lifetime = 0.0f;
};

struct SpawnSchedule {
    std::vector<SpawnRecord> records;
    // Inputs of the last update; any change starts the schedule again.
    std::vector<MseTimeEvent> emissionRateEvents;
    float cycleLength = 1.0f;
    float emissionRateAtStart = 10.0f;
    bool cycleLoopEnabled = true;
    int loopCount = 0;
    std::vector<MseTimeEvent> lifetimeEvents;
    float lifetime = -1.0f;
    float lastUpdateTime = -1.0f;
    int particleCap = -1;
    std::uint64_t nextSpawnIndex = 1;
};

}  // namespace qor
