// The first particle rebuild of an element at a clock of 1 s against one at 3,600 s (the map
// view's clock runs from start-up, so an effect may first be drawn after an hour), checked
// against a schedule that walks every spawn from the start; rebuilds of 2,048 particles
// under changing gravity and air resistance; and first rebuilds with a cap that fills.
// Run by hand; prints medians.

#include <cmath>
#include <cstdio>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "editor/effects/MseEffect.h"

namespace {

using qor::bench::Clock;
using qor::bench::Median;
using qor::bench::MicrosecondsSince;
using qor::bench::MsSince;

constexpr int kRounds = 21;
constexpr float kLateClock = 3600.0f;

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// 2,000 spawns a second living `lifetime` seconds, spread over a sphere and moving.
qor::MseParticleElement Element(float lifetime) {
    qor::MseParticleElement e;
    e.textures.assign(4, nullptr);  // only their number is used here
    e.emissionRate = e.emissionRateAtStart = 2000.0f;
    e.lifetime = lifetime;
    e.maxEmissionCount = 2048;
    e.emitterShape = 3;
    e.emittingRadius = 30.0f;
    e.emittingDirection[0] = e.emittingDirection[1] = e.emittingDirection[2] = 0.05f;
    e.direction[2] = 1.0f;
    e.velocity = 80.0f;
    e.textureAnimationType = 1;
    return e;
}

// The schedule as first described: every spawn from index 1 is timed by bisection, in one
// update. Records that ended are dropped only when the cap is full, which leaves the same set.
std::vector<qor::SpawnRecord> WalkFromStart(const qor::MseParticleElement& e, int cap, float c) {
    const qor::EmissionSettings settings{e.emissionRateEvents, e.cycleLength, e.emissionRateAtStart,
                                         e.cycleLoopEnabled, e.loopCount};
    qor::SpawnSchedule schedule;
    const auto total = static_cast<std::uint64_t>(std::floor(qor::CumulativeEmission(settings, c)));
    std::uint64_t i = 1;
    while (i <= total) {
        double lo = 0.0;
        double hi = c;
        for (int step = 0; step < 32; ++step) {
            const double mid = (lo + hi) / 2.0;
            (qor::CumulativeEmission(settings, mid) < static_cast<double>(i) - 0.5 ? lo : hi) = mid;
        }
        const auto t = static_cast<float>((lo + hi) / 2.0);
        if (static_cast<int>(schedule.records.size()) >= cap) schedule.PruneExpired(t);
        if (static_cast<int>(schedule.records.size()) >= cap) {
            float end = schedule.records.front().spawnTime + schedule.records.front().lifetime;
            for (const qor::SpawnRecord& r : schedule.records) end = std::min(end, r.spawnTime + r.lifetime);
            i = std::max(i + 1, static_cast<std::uint64_t>(std::floor(qor::CumulativeEmission(settings, end) + 0.5)) + 1);
            continue;
        }
        schedule.records.push_back({i, t, e.lifetime});
        ++i;
    }
    schedule.PruneExpired(c);
    return schedule.records;
}

bool SameRecords(const std::vector<qor::SpawnRecord>& a, const std::vector<qor::SpawnRecord>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].spawnIndex != b[i].spawnIndex || a[i].spawnTime != b[i].spawnTime || a[i].lifetime != b[i].lifetime) {
            return false;
        }
    }
    return true;
}

// The median cost of an element's first rebuild at `clock`, each round on a fresh element.
double FirstRebuildMs(float clock, std::size_t& particles) {
    qor::MseEffect effect;
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        qor::MseParticleElement e = Element(1.0f);
        const auto start = Clock::now();
        particles = effect.BuildParticleInstances(e, 0, clock, Identity()).size();
        times.push_back(MsSince(start));
    }
    return Median(times);
}

void MeasureLateFirstRebuild() {
    std::size_t early = 0;
    std::size_t late = 0;
    const double earlyMs = FirstRebuildMs(1.0f, early);
    const double lateMs = FirstRebuildMs(kLateClock, late);
    std::printf("first rebuild, 2,000 spawns/s, lifetime 1 s, median of %d:\n", kRounds);
    std::printf("  at    1 s: %8.3f ms  %zu particles\n", earlyMs, early);
    std::printf("  at 3600 s: %8.3f ms  %zu particles   ratio %.2f\n", lateMs, late, lateMs / earlyMs);

    qor::MseParticleElement e = Element(1.0f);
    qor::MseEffect effect;
    effect.BuildParticleInstances(e, 0, kLateClock, Identity());
    const auto start = Clock::now();
    const std::vector<qor::SpawnRecord> walked = WalkFromStart(e, 2048, kLateClock);
    std::printf("  walking every spawn from the start: %.0f ms; same particles: %s\n", MsSince(start),
                SameRecords(walked, e.emissionState.records) ? "yes" : "NO");
}

// With a cap that fills, the first update walks only the last few lifetimes.
void MeasureCappedFirstRebuild() {
    std::printf("first rebuild with a full cap (2,000 spawns/s, lifetime 1 s):\n");
    for (int cap : {100, 1000}) {
        for (float clock : {1.0f, 60.0f, kLateClock}) {
            qor::MseParticleElement e = Element(1.0f);
            e.maxEmissionCount = cap;
            qor::MseEffect effect;
            const auto start = Clock::now();
            const std::size_t particles = effect.BuildParticleInstances(e, 0, clock, Identity()).size();
            std::printf("  cap %4d at %4.0f s: %9.3f ms  %zu particles\n", cap, clock, MsSince(start), particles);
        }
    }
}

void MeasureChangingMotion() {
    qor::MseParticleElement e = Element(1.0249f);  // 2,049.8 due: the cap is just full
    e.gravityEvents = {{0.0f, 50.0f}, {0.5f, 400.0f}, {1.0f, 100.0f}};
    e.airResistanceEvents = {{0.0f, 0.0f}, {0.3f, 0.08f}, {1.0f, 0.02f}};
    qor::MseEffect effect;
    // A moment just after a spawn, when the cap is full.
    float clock = 5.0f;
    std::size_t particles = effect.BuildParticleInstances(e, 0, clock, Identity()).size();
    for (int tries = 0; tries < 1000 && particles < 2048; ++tries) {
        clock += 0.0001f;
        particles = effect.BuildParticleInstances(e, 0, clock, Identity()).size();
    }
    std::vector<double> same, advancing;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        effect.BuildParticleInstances(e, 0, clock, Identity());
        same.push_back(MicrosecondsSince(start));
        clock += 1.0f / 60.0f;
        start = Clock::now();
        effect.BuildParticleInstances(e, 0, clock, Identity());
        advancing.push_back(MicrosecondsSince(start));
    }
    std::printf("rebuild of %zu particles, gravity and air resistance over the life (up to 73 steps), median of %d:\n",
                particles, kRounds);
    std::printf("  same time again: %8.0f us   next 60 Hz frame: %8.0f us\n", Median(same), Median(advancing));
}

}  // namespace

int wmain() {
    MeasureLateFirstRebuild();
    MeasureChangingMotion();
    MeasureCappedFirstRebuild();
    return 0;
}
