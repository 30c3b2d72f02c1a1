// The spawn schedule: emission curves, spawn numbering, the particle cap and lifetimes.
// Spawn i is due where the cumulative emission reaches i - 0.5; its random choices come
// from its index alone, so the live set depends only on the time asked for.

#include "editor/effects/SpawnSchedule.h"

#include <algorithm>
#include <cmath>

namespace qor {

namespace {

constexpr double kLargestSpawnCount = 9.0e15;  // still exact in a double
constexpr int kBisections = 32;
constexpr double kCappedWalkLifetimes = 3.0;

bool SameEvents(const std::vector<MseTimeEvent>& a, const std::vector<MseTimeEvent>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const MseTimeEvent& x, const MseTimeEvent& y) {
        return x.time == y.time && x.value == y.value;
    });
}

double CycleOf(const EmissionSettings& settings) { return std::max(settings.cycleLength, 0.001f); }

// The spawn index whose due time is the last at or before `time` (0 when none).
std::uint64_t LastIndexDueBy(const EmissionSettings& settings, const EmissionIntegral& integral, double time) {
    const double due = std::floor(CumulativeEmission(settings, integral, time) + 0.5);
    if (!(due > 0.0)) return 0;
    return static_cast<std::uint64_t>(std::min(due, kLargestSpawnCount));
}

// The time at which the cumulative emission reaches index - 0.5, within [0, upTo].
float SpawnTime(const EmissionSettings& settings, const EmissionIntegral& integral, std::uint64_t index, double upTo) {
    const double target = static_cast<double>(index) - 0.5;
    double lo = 0.0;
    double hi = upTo;
    for (int step = 0; step < kBisections; ++step) {
        const double mid = (lo + hi) / 2.0;
        if (CumulativeEmission(settings, integral, mid) < target) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return static_cast<float>((lo + hi) / 2.0);
}

float LargestRate(const EmissionSettings& settings) {
    float largest = std::fabs(settings.rateAtStart);
    for (const MseTimeEvent& event : settings.rateEvents) largest = std::max(largest, std::fabs(event.value));
    return largest;
}

}  // namespace

float HashUnit(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return static_cast<float>(x & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

EmissionIntegral::EmissionIntegral(const std::vector<MseTimeEvent>& rateEvents, float rateAtStart)
    : events_(rateEvents), rateAtStart_(rateAtStart) {
    while (firstPositive_ < events_.size() && events_[firstPositive_].time <= 0.0f) ++firstPositive_;
    steps_.reserve(events_.size() - firstPositive_ + 1);
    Step step{0.0, 0.0, TimeEventValueAt(events_, 0.0f, rateAtStart_)};
    steps_.push_back(step);
    for (std::size_t i = firstPositive_; i < events_.size(); ++i) {
        const double m = events_[i].time;
        const double value = TimeEventValueAt(events_, static_cast<float>(m), rateAtStart_);
        step.sum += (m - step.time) * (step.value + value) / 2.0;
        step.value = events_[i].value;
        step.time = m;
        steps_.push_back(step);
    }
}

double EmissionIntegral::UpTo(double x) const {
    if (!(x > 0.0)) return 0.0;
    // The first event at or after x ends the sum there; the same arithmetic as a walk.
    const auto at = std::lower_bound(events_.begin() + static_cast<std::ptrdiff_t>(firstPositive_), events_.end(), x,
                                     [](const MseTimeEvent& event, double t) { return event.time < t; });
    const std::size_t k = static_cast<std::size_t>(at - events_.begin()) - firstPositive_;
    const Step& before = steps_[k];
    if (at == events_.end()) return before.sum + (x - before.time) * before.value;
    const double value = TimeEventValueAt(events_, static_cast<float>(x), rateAtStart_);
    return before.sum + (x - before.time) * (before.value + value) / 2.0;
}

double CycleEmissionIntegral(const std::vector<MseTimeEvent>& rateEvents, double x, float rateAtStart) {
    return EmissionIntegral(rateEvents, rateAtStart).UpTo(x);
}

double CumulativeEmission(const EmissionSettings& settings, double time) {
    return CumulativeEmission(settings, EmissionIntegral(settings.rateEvents, settings.rateAtStart), time);
}

double CumulativeEmission(const EmissionSettings& settings, const EmissionIntegral& integral, double time) {
    if (!(time > 0.0)) return 0.0;
    const double cycle = CycleOf(settings);
    if (settings.cycleLoopEnabled && settings.loopCount > 0) {
        time = std::min(time, settings.loopCount * cycle);
    } else if (!settings.cycleLoopEnabled) {
        time = std::min(time, cycle);
    }
    const double cycles = std::floor(time / cycle);
    const double within = time - cycles * cycle;
    const double perCycle = cycles > 0.0 ? integral.UpTo(cycle) : 0.0;
    return cycles * perCycle + integral.UpTo(within);
}

void SpawnSchedule::PruneExpired(float time) {
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [time](const SpawnRecord& r) { return time >= r.spawnTime + r.lifetime; }),
                  records.end());
}

bool SpawnSchedule::InputsDiffer(const EmissionSettings& settings, const std::vector<MseTimeEvent>& lifetimeEventsNow,
                                 float lifetimeNow, int cap) const {
    return !SameEvents(emissionRateEvents, settings.rateEvents) || cycleLength != settings.cycleLength ||
           emissionRateAtStart != settings.rateAtStart || cycleLoopEnabled != settings.cycleLoopEnabled ||
           loopCount != settings.loopCount || !SameEvents(lifetimeEvents, lifetimeEventsNow) ||
           lifetime != lifetimeNow || particleCap != cap;
}

const std::vector<SpawnRecord>& SpawnSchedule::Update(const EmissionSettings& settings,
                                                      const std::vector<MseTimeEvent>& lifetimeEventsNow,
                                                      float lifetimeNow, int cap, float localTime) {
    // A time that is not a number would also hide every later restart: forget the past.
    const bool restart = !std::isfinite(localTime) || localTime < lastUpdateTime;
    if (restart || InputsDiffer(settings, lifetimeEventsNow, lifetimeNow, cap)) {
        records.clear();
        nextSpawnIndex = 1;
        emissionRateEvents = settings.rateEvents;
        cycleLength = settings.cycleLength;
        emissionRateAtStart = settings.rateAtStart;
        cycleLoopEnabled = settings.cycleLoopEnabled;
        loopCount = settings.loopCount;
        lifetimeEvents = lifetimeEventsNow;
        lifetime = lifetimeNow;
        particleCap = cap;
    }
    lastUpdateTime = std::isfinite(localTime) ? localTime : -1.0f;
    const double c = localTime;
    if (!std::isfinite(localTime) || c <= 0.0 || cap < 1) {
        records.clear();
        return records;
    }

    const EmissionIntegral integral(settings.rateEvents, settings.rateAtStart);
    const double emitted = std::floor(CumulativeEmission(settings, integral, c));
    const std::uint64_t total = emitted > 0.0 ? static_cast<std::uint64_t>(std::min(emitted, kLargestSpawnCount)) : 0;
    float longest = lifetimeNow;
    if (!lifetimeEventsNow.empty()) {
        longest = lifetimeEventsNow.front().value;
        for (const MseTimeEvent& event : lifetimeEventsNow) longest = std::max(longest, event.value);
    }
    if (!(longest > 0.0f)) {
        records.clear();
        nextSpawnIndex = total + 1;
        return records;
    }

    // When the cap can never fill, whether a spawn is born does not depend on the others:
    // spawns that ended before `c` however long they lived need not be walked, which keeps
    // the first update after a long time (the map view's clock runs from start-up) as cheap
    // as any other. When the cap can fill, which spawns were born depends on every earlier
    // birth, and walking them all after a long pause would stall the editor for seconds: the
    // walk then starts afresh a few lifetimes back, as if the emission had begun there. The
    // live particles keep their number and values; only which of the spawns due the cap let
    // through may differ from an unbroken walk.
    const double longestLife = std::min(longest, 60.0f);
    const double margin = 0.001 + c * 1e-6;  // beyond the rounding of float end times
    const bool capCanFill = LargestRate(settings) * (longestLife + margin) + 3.0 >= cap;
    const double walkFrom = c - (capCanFill ? kCappedWalkLifetimes : 1.0) * longestLife - margin;
    if (walkFrom > 0.0) {
        const std::uint64_t first = LastIndexDueBy(settings, integral, walkFrom);
        if (first > nextSpawnIndex) {
            records.clear();  // all ended before `c`
            nextSpawnIndex = first;
        }
    }

    const double cycle = CycleOf(settings);
    while (nextSpawnIndex <= total) {
        const std::uint64_t i = nextSpawnIndex;
        const float t = SpawnTime(settings, integral, i, c);
        // Ended records only matter to a full cap; pruning them only then gives the same set.
        if (static_cast<int>(records.size()) >= cap) PruneExpired(t);
        if (static_cast<int>(records.size()) >= cap) {
            float earliestEnd = records.front().spawnTime + records.front().lifetime;
            for (const SpawnRecord& r : records) earliestEnd = std::min(earliestEnd, r.spawnTime + r.lifetime);
            nextSpawnIndex = std::max(i + 1, LastIndexDueBy(settings, integral, earliestEnd) + 1);
            continue;
        }
        const float phase = static_cast<float>(std::fmod(std::max(static_cast<double>(t), 0.0), cycle));
        const float life = std::clamp(TimeEventValueAt(lifetimeEventsNow, phase, lifetimeNow), 0.0f, 60.0f);
        if (life > 0.0f) {
            records.push_back({i, t, life});
            nextSpawnIndex = i + 1;
            continue;
        }
        const bool deadForCycle = !lifetimeEventsNow.empty() && phase >= lifetimeEventsNow.back().time &&
                                  lifetimeEventsNow.back().value <= 0.0f;
        if (deadForCycle && !settings.cycleLoopEnabled) {
            nextSpawnIndex = total + 1;
        } else if (deadForCycle) {
            const double nextCycle = (std::floor(t / cycle) + 1.0) * cycle;
            nextSpawnIndex = std::max(i + 1, LastIndexDueBy(settings, integral, nextCycle) + 1);
        } else {
            nextSpawnIndex = i + 1;
        }
    }
    PruneExpired(localTime);
    return records;
}

}  // namespace qor
