#pragma once
// The emission state of one particle element: the particles alive at its last update and
// the inputs of that update, and the emission curves that number the spawns. Loading only
// creates it in its initial state; updates keep it in step with the effect time.

#include <cstdint>
#include <vector>

#include "editor/effects/TimeEvents.h"

namespace qor {

// The element's emission inputs, borrowed for one call.
struct EmissionSettings {
    const std::vector<MseTimeEvent>& rateEvents;  // particles per second over a cycle's time
    float cycleLength = 1.0f;
    float rateAtStart = 10.0f;
    bool cycleLoopEnabled = true;
    int loopCount = 0;
};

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

    // Brings the records to the particles alive at local time `localTime`, in spawn order.
    // Costs work in proportion to the new spawns and the live particles, also on the first
    // update at a late time.
    const std::vector<SpawnRecord>& Update(const EmissionSettings& settings,
                                           const std::vector<MseTimeEvent>& lifetimeEventsNow, float lifetimeNow,
                                           int cap, float localTime);
    // Drops every record that has ended by `time`, keeping the order of the others.
    void PruneExpired(float time);

private:
    bool InputsDiffer(const EmissionSettings& settings, const std::vector<MseTimeEvent>& lifetimeEventsNow,
                      float lifetimeNow, int cap) const;
};

// Particles emitted within one cycle from its start up to a time (trapezoids between events,
// the last value held). The sums up to each event are made once, so that every later time
// costs a binary search, not a walk over the events: a spawn's time is searched for with many
// such integrals. Borrows the events.
class EmissionIntegral {
public:
    EmissionIntegral(const std::vector<MseTimeEvent>& rateEvents, float rateAtStart);
    double UpTo(double x) const;

private:
    // The walk's state before an event of positive time: the sum so far and the last point.
    struct Step {
        double sum = 0.0;
        double time = 0.0;
        double value = 0.0;
    };
    const std::vector<MseTimeEvent>& events_;
    float rateAtStart_;
    std::size_t firstPositive_ = 0;
    std::vector<Step> steps_;  // one per event from firstPositive_, then the state after all
};

// Particles emitted from local time 0 up to `time`, over the cycles the loop settings allow.
double CumulativeEmission(const EmissionSettings& settings, double time);
double CumulativeEmission(const EmissionSettings& settings, const EmissionIntegral& integral, double time);
double CycleEmissionIntegral(const std::vector<MseTimeEvent>& rateEvents, double x, float rateAtStart);
// A well-mixed hash of `x` as a float in [0, 1).
float HashUnit(std::uint32_t x);

}  // namespace qor
