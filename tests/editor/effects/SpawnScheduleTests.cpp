// The spawn schedule against worked examples: spawn times, live counts, the loop switch, the
// cap, restarts, dead lifetime tails and the skip over long-dead spawns.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "editor/effects/SpawnSchedule.h"

namespace qor {
namespace {

struct Emitter {
    std::vector<MseTimeEvent> rateEvents;
    float cycleLength = 1.0f;
    float rate = 10.0f;
    bool loop = true;
    int loopCount = 0;
    std::vector<MseTimeEvent> lifetimeEvents;
    float lifetime = 1.0f;
    int cap = 2048;

    EmissionSettings Settings() const { return {rateEvents, cycleLength, rate, loop, loopCount}; }
    std::vector<SpawnRecord> At(SpawnSchedule& schedule, float time) const {
        return schedule.Update(Settings(), lifetimeEvents, lifetime, cap, time);
    }
    std::vector<SpawnRecord> Fresh(float time) const {
        SpawnSchedule schedule;
        return At(schedule, time);
    }
};

std::vector<std::uint64_t> Indices(const std::vector<SpawnRecord>& records) {
    std::vector<std::uint64_t> indices;
    for (const SpawnRecord& r : records) indices.push_back(r.spawnIndex);
    return indices;
}

void ExpectSameRecords(const std::vector<SpawnRecord>& a, const std::vector<SpawnRecord>& b) {
    ASSERT_EQ(Indices(a), Indices(b));
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].spawnTime, b[i].spawnTime) << i;
        EXPECT_EQ(a[i].lifetime, b[i].lifetime) << i;
    }
}

TEST(SpawnSchedule, HashAndEmissionCurves) {
    EXPECT_EQ(HashUnit(0), 0.0f);
    EXPECT_EQ(HashUnit(1), 9015488.0f / 16777216.0f);
    EXPECT_EQ(HashUnit(12345), 3079415.0f / 16777216.0f);
    EXPECT_EQ(HashUnit(0xFFFFFFFFu), 6849098.0f / 16777216.0f);

    const std::vector<MseTimeEvent> ramp = {{0.0f, 0.0f}, {1.0f, 10.0f}};
    EXPECT_DOUBLE_EQ(CycleEmissionIntegral(ramp, 0.5, 99.0f), 1.25);
    EXPECT_DOUBLE_EQ(CycleEmissionIntegral(ramp, 3.0, 99.0f), 5.0 + 2.0 * 10.0);  // last value held
    EXPECT_DOUBLE_EQ(CycleEmissionIntegral(ramp, -1.0, 99.0f), 0.0);
    EXPECT_DOUBLE_EQ(CycleEmissionIntegral({}, 2.5, 4.0f), 10.0);
    // Events at or before 0 only give the starting value.
    EXPECT_DOUBLE_EQ(CycleEmissionIntegral({{-1.0f, 2.0f}, {0.0f, 6.0f}}, 2.0, 4.0f), 12.0);

    struct Row {
        bool loop;
        int loopCount;
        double time;
        double expected;
    };
    for (const Row& row : {Row{true, 0, 5.5, 5 * 5.0 + 1.25}, Row{true, 2, 5.5, 10.0}, Row{false, 0, 5.5, 5.0},
                           Row{true, 0, 0.0, 0.0}}) {
        const EmissionSettings settings{ramp, 1.0f, 99.0f, row.loop, row.loopCount};
        EXPECT_DOUBLE_EQ(CumulativeEmission(settings, row.time), row.expected) << row.loop << row.loopCount;
    }
}

TEST(SpawnSchedule, SpawnTimesAndLiveCounts) {
    const Emitter emitter;
    const std::vector<SpawnRecord> half = emitter.Fresh(0.5f);
    ASSERT_EQ(Indices(half), (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(half[static_cast<std::size_t>(i)].spawnTime, 0.05 + 0.1 * i, 1e-6);
        EXPECT_EQ(half[static_cast<std::size_t>(i)].lifetime, 1.0f);
    }
    EXPECT_EQ(emitter.Fresh(3.0f).size(), 10u);

    // Advancing one schedule gives the live set of a fresh one.
    SpawnSchedule schedule;
    for (float t = 0.1f; t < 3.0f; t += 0.1f) emitter.At(schedule, t);
    EXPECT_EQ(Indices(emitter.At(schedule, 3.0f)), Indices(emitter.Fresh(3.0f)));

    Emitter once = emitter;
    once.loop = false;
    EXPECT_EQ(Indices(once.Fresh(1.5f)), (std::vector<std::uint64_t>{6, 7, 8, 9, 10}));
    EXPECT_TRUE(once.Fresh(2.5f).empty());
}

TEST(SpawnSchedule, CapKeepsSpawnsFromBeingBorn) {
    Emitter emitter;
    emitter.cap = 3;
    SpawnSchedule schedule;
    EXPECT_EQ(Indices(emitter.At(schedule, 0.9f)), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(Indices(emitter.At(schedule, 1.04f)), (std::vector<std::uint64_t>{1, 2, 3}));
    const std::vector<SpawnRecord> later = emitter.At(schedule, 1.42f);
    ASSERT_EQ(later.size(), 3u);
    for (const SpawnRecord& r : later) {
        EXPECT_GE(r.spawnIndex, 11u);  // 4..10 were never born
        EXPECT_GE(r.spawnTime, 1.05f - 1e-5f);
    }

    // Long after the start the walk begins a few lifetimes back; the cap still holds.
    const std::vector<SpawnRecord> late = emitter.Fresh(1000.42f);
    ASSERT_EQ(late.size(), 3u);
    for (std::size_t i = 0; i < late.size(); ++i) {
        EXPECT_GT(late[i].spawnTime + late[i].lifetime, 1000.42f);
        if (i > 0) {
            EXPECT_GT(late[i].spawnIndex, late[i - 1].spawnIndex);
        }
    }

    Emitter dense;
    dense.rate = 2000.0f;
    dense.lifetime = 5.0f;
    EXPECT_EQ(dense.Fresh(3.0f).size(), 2048u);
    dense.cap = 0;
    EXPECT_TRUE(dense.Fresh(3.0f).empty());
}

TEST(SpawnSchedule, EarlierTimeOrChangedInputRestarts) {
    const Emitter emitter;
    SpawnSchedule schedule;
    emitter.At(schedule, 0.5f);
    ExpectSameRecords(emitter.At(schedule, 0.4f), emitter.Fresh(0.4f));

    // A time that is no number gives nothing and does not hide the next restart.
    emitter.At(schedule, 0.9f);
    EXPECT_TRUE(emitter.At(schedule, std::numeric_limits<float>::quiet_NaN()).empty());
    ExpectSameRecords(emitter.At(schedule, 0.4f), emitter.Fresh(0.4f));

    Emitter longer = emitter;
    longer.lifetime = 2.0f;
    emitter.At(schedule, 1.5f);
    EXPECT_EQ(longer.At(schedule, 1.5f).size(), 15u);  // spawns 1..15, not only those after the change
    EXPECT_EQ(schedule.lifetime, 2.0f);
}

TEST(SpawnSchedule, LifetimeEndingAtZero) {
    Emitter emitter;
    emitter.lifetimeEvents = {{0.0f, 1.0f}, {0.3f, 1.0f}, {0.5f, 0.0f}};
    const std::vector<std::uint64_t> early = {1, 2, 3, 4};  // spawn 5 lived 0.25 s
    EXPECT_EQ(Indices(emitter.Fresh(0.9f)), early);
    // The dead tail of the first cycle is skipped; the next cycle emits again.
    EXPECT_EQ(Indices(emitter.Fresh(1.35f)), (std::vector<std::uint64_t>{11, 12, 13}));

    emitter.loop = false;
    SpawnSchedule schedule;
    EXPECT_EQ(Indices(emitter.At(schedule, 0.9f)), early);
    EXPECT_TRUE(emitter.At(schedule, 1.35f).empty());
    EXPECT_EQ(schedule.nextSpawnIndex, 11u);

    emitter.lifetimeEvents = {{0.0f, 0.0f}};
    EXPECT_TRUE(emitter.Fresh(0.9f).empty());
}

// A cap that might fill makes the schedule walk every spawn; a cap that cannot lets it skip
// spawns that have ended. Both must give the same particles.
TEST(SpawnSchedule, SkippingEndedSpawnsMatchesTheWalk) {
    Emitter steady;
    Emitter varied;
    varied.rateEvents = {{0.0f, 4.0f}, {0.6f, 12.0f}, {1.5f, 2.0f}};
    varied.cycleLength = 2.0f;
    varied.lifetimeEvents = {{0.0f, 0.5f}, {1.0f, 1.2f}, {1.6f, 0.0f}};
    Emitter limited = steady;
    limited.loopCount = 30;
    for (const Emitter& emitter : {steady, varied, limited}) {
        for (float time : {2.2f, 31.7f, 100.3f}) {
            Emitter walking = emitter;
            walking.cap = 12;  // above the live count, but not provably so
            const std::vector<SpawnRecord> skipped = emitter.Fresh(time);
            ExpectSameRecords(skipped, walking.Fresh(time));
            SpawnSchedule schedule;
            emitter.At(schedule, time - 50.0f);
            EXPECT_EQ(Indices(emitter.At(schedule, time)), Indices(skipped)) << time;
            // Short steps: every spawn since the start is walked.
            SpawnSchedule stepped;
            for (float t = 0.5f; t < time; t += 0.5f) walking.At(stepped, t);
            EXPECT_EQ(Indices(walking.At(stepped, time)), Indices(skipped)) << time;
        }
    }
    EXPECT_EQ(steady.Fresh(100.3f).size(), 10u);
    EXPECT_TRUE(limited.Fresh(100.3f).empty());
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

// The emission sums as one walk over the events per time, as they were first computed.
float WalkedValueAt(const std::vector<MseTimeEvent>& events, float t, float fallback) {
    if (events.empty()) return fallback;
    if (t <= events.front().time) return events.front().value;
    std::size_t next = 1;
    while (next < events.size() && !(events[next].time > t)) ++next;
    if (next == events.size()) return events.back().value;
    const MseTimeEvent& a = events[next - 1];
    const MseTimeEvent& b = events[next];
    return a.value + (b.value - a.value) * ((t - a.time) / std::max(b.time - a.time, 0.000001f));
}

double WalkedIntegral(const std::vector<MseTimeEvent>& events, double x, float rateAtStart) {
    if (!(x > 0.0)) return 0.0;
    double previousValue = WalkedValueAt(events, 0.0f, rateAtStart);
    double previousTime = 0.0;
    double sum = 0.0;
    for (const MseTimeEvent& event : events) {
        if (event.time <= 0.0f) continue;
        const double m = std::min(static_cast<double>(event.time), x);
        const double value = WalkedValueAt(events, static_cast<float>(m), rateAtStart);
        sum += (m - previousTime) * (previousValue + value) / 2.0;
        if (m >= x) return sum;
        previousValue = event.value;
        previousTime = m;
    }
    return sum + (x - previousTime) * previousValue;
}

TEST(EmissionIntegral, PreparedSumsEqualTheWalkExactly) {
    const std::vector<std::vector<MseTimeEvent>> curves = {
        {},
        {{0.5f, 8.0f}},
        {{-1.0f, 3.0f}, {0.0f, 5.0f}, {0.25f, 20.0f}, {0.25f, 2.0f}, {0.7f, 0.0f}, {0.9f, 40.0f}},
        {{0.1f, 1.0f}, {0.2f, 7.5f}, {0.3f, 2.25f}, {0.4f, 9.0f}},
    };
    const double times[] = {-1.0, 0.0, 0.05, 0.1, 0.25, 0.2500001, 0.5, 0.7, 0.95, 1.0, 3.0,
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (const std::vector<MseTimeEvent>& events : curves) {
        const EmissionIntegral integral(events, 10.0f);
        for (double x : times) {
            SCOPED_TRACE(testing::Message() << events.size() << " events at " << x);
            EXPECT_EQ(integral.UpTo(x), WalkedIntegral(events, x, 10.0f));
            EXPECT_EQ(TimeEventValueAt(events, static_cast<float>(x), 10.0f),
                      WalkedValueAt(events, static_cast<float>(x), 10.0f));
        }
    }
}

TEST(EmissionIntegral, ThousandsOfRateEventsScheduleQuickly) {
    // 30,000 events: a walk over them for every step of every spawn's search took hours.
    Emitter emitter;
    for (int i = 0; i < 30000; ++i) emitter.rateEvents.push_back({i / 30000.0f, 20.0f + i % 3});
    emitter.cap = 64;
    const std::vector<SpawnRecord> live = emitter.Fresh(5.0f);
    EXPECT_FALSE(live.empty());
    EXPECT_LE(live.size(), 64u);
}

}  // namespace
}  // namespace qor
