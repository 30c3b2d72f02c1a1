// The map view with 200 placed particle effects: the frame time alone, and while the effect
// validator loads and probes effects on its own thread and device (the frames must not wait
// for it), and the frame time with no effect placed for scale. Run by hand; prints medians
// and the slowest frame of each run.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "benchmarks/MapViewBench.h"
#include "editor/app/EditorApp.h"
#include "editor/effects/EffectValidator.h"

namespace {

using qor::bench::Clock;
using qor::bench::DrawFrame;
using qor::bench::Median;
using qor::bench::MsSince;
using qor::bench::Target;

// Each FrameTimes comes from this many frames, so the 95th percentile index is 90*95/100 = 85, the
// fifth slowest.
constexpr int kFrames = 90;
constexpr int kEffects = 200;
// One property id is shared by all 200 placements, so they all resolve to the single effect stored
// under it.
constexpr std::uint32_t kEffectId = 900001;
constexpr UINT kWidth = 1024;
constexpr UINT kHeight = 768;

// Thirty sparks a second living two seconds, rising and spreading over a disc.
std::string SparkScript() {
    // Adjacent string literals join into one script at compile time. main writes the spark.bmp it
    // names into the same folder.
    return "Group Particle\r\n{\r\n"
           "    Group EmitterProperty\r\n    {\r\n"
           "        EmitterShape 1\r\n        EmittingRadius 40\r\n        MaxEmissionCount 100\r\n"
           "        List TimeEventLifeTime\r\n        {\r\n            0.0 2.0\r\n        }\r\n"
           "        List TimeEventEmissionCountPerSecond\r\n        {\r\n            0.0 30.0\r\n        }\r\n"
           "        List TimeEventEmittingVelocity\r\n        {\r\n            0.0 60.0\r\n        }\r\n"
           "        List TimeEventEmittingDirectionZ\r\n        {\r\n            0.0 1.0\r\n        }\r\n"
           "    }\r\n"
           "    Group ParticleProperty\r\n    {\r\n        BillboardType 1\r\n        SrcBlendType 5\r\n"
           "        DestBlendType 2\r\n"
           "        List TextureFiles\r\n        {\r\n            \"spark.bmp\"\r\n        }\r\n    }\r\n}\r\n";
}

struct FrameTimes {
    double median = 0.0;
    double p95 = 0.0;
    double slowest = 0.0;
};

// A global because the hook takes a plain function. It sums the counts over every batch of the one
// hooked frame, and main divides the total by 6 to report quads.
std::size_t g_particleVertices = 0;
void CountParticleVertices(std::size_t count) { g_particleVertices += count; }

FrameTimes MeasureFrames(qor::EditorApp& app, const Target& target) {
    std::vector<double> times;
    for (int i = 0; i < kFrames; ++i) {
        // Advances the scene clock one 60 Hz step per frame so the particles keep moving. The
        // clock is never reset, so each later run sees later scene times.
        app.Camera.SceneTime += 1.0f / 60.0f;
        const auto start = Clock::now();
        DrawFrame(app, target);
        times.push_back(MsSince(start));
    }
    std::sort(times.begin(), times.end());
    // `times` is already sorted here; Median sorts its own copy again. The back element is the
    // slowest frame.
    return FrameTimes{Median(times), times[times.size() * 95 / 100], times.back()};
}

}  // namespace

int wmain() {
    qor::bench::MapViewRun run;
    if (!run.Start(L"effect-view", kWidth, kHeight)) return 1;
    qor::EditorApp& app = *run.app;
    if (!qor::bench::OpenMap(app, run.small)) return 1;
    qor::bench::SetCloseView(app);

    const std::wstring script = run.work + L"\\spark.mse";
    if (!qor::bench::WriteBytes(run.work + L"\\spark.bmp", qor::bench::CheckerBmp(0xFFC060, 0xFF6020)) ||
        !qor::bench::WriteBytes(script, SparkScript())) {
        return 1;
    }
    auto effect = qor::MakeMseEffect();
    if (!effect->Load(app.Device, script, run.work)) {
        std::fwprintf(stderr, L"the effect did not load\n");
        return 1;
    }
    app.Camera.SceneTime = 5.0f;  // the sparks are in full flow
    // Three untimed frames before each measured run absorb first-draw work, so the figures reflect
    // steady frames.
    for (int i = 0; i < 3; ++i) DrawFrame(app, run.target);
    const FrameTimes empty = MeasureFrames(app, run.target);

    // The effect moves into the scene's table, and `effect` is empty after this line.
    app.SceneModels.effects.emplace(kEffectId, std::move(effect));
    for (int i = 0; i < kEffects; ++i) {
        qor::MapObject object;
        object.propertyId = kEffectId;
        // Lays out a 20 x 10 grid spaced 150 units apart: x runs from 24100 to 26950 and y from
        // 24850 to 26200.
        object.worldX = 25600.0f - 1500.0f + 150.0f * static_cast<float>(i % 20);
        object.worldY = 25600.0f - 750.0f + 150.0f * static_cast<float>(i / 20);
        // Places each object on the ground height at its spot.
        object.worldHeight = app.GroundHeightAt(object.worldX, object.worldY);
        app.Document.placedObjects.push_back(object);
    }
    for (int i = 0; i < 3; ++i) DrawFrame(app, run.target);
    // Only the single frame drawn between setting and clearing the hook is counted, so
    // g_particleVertices holds one frame's vertices.
    qor::SetParticleBatchHook(CountParticleVertices);
    DrawFrame(app, run.target);
    qor::SetParticleBatchHook(nullptr);
    const FrameTimes alone = MeasureFrames(app, run.target);

    // The validator checks the same script again and again under new keys, as it would work
    // through a long effects list.
    qor::EffectValidator validator;
    // Atomic because the observer runs on the validator's own thread while this thread reads the
    // count.
    std::atomic<int> jobsDone{0};
    // Counts only finished jobs; the call made at a job's start is ignored.
    validator.jobObserver = [&jobsDone](const std::wstring&, bool starting) {
        if (!starting) ++jobsDone;
    };
    std::vector<qor::EffectValidationJob> jobs;
    // A thousand jobs name the same script under distinct keys, so no key repeats.
    for (int i = 0; i < 1000; ++i) jobs.push_back({L"job" + std::to_wstring(i), script, run.work});
    validator.SetQueue(jobs);
    const auto busyStart = Clock::now();
    const FrameTimes busy = MeasureFrames(app, run.target);
    // The wall time of the busy run is reported as the window in which `checked` jobs finished.
    const double busyMs = MsSince(busyStart);
    // Read before Stop, so it counts the jobs finished by the end of the busy run.
    const int checked = jobsDone.load();
    validator.Stop();

    // Measured after Stop, for comparison with the run that had no validator.
    const FrameTimes after = MeasureFrames(app, run.target);
    std::wprintf(L"map view %u x %u, 2 x 2 map, close orbit view, %d frames each (median / 95th percentile / slowest):\n",
                 kWidth, kHeight, kFrames);
    const auto print = [](const wchar_t* label, const FrameTimes& t) {
        std::wprintf(L"  %-40ls %8.2f / %8.2f / %8.2f ms\n", label, t.median, t.p95, t.slowest);
    };
    print(L"no effect placed:", empty);
    print(L"200 placed effects:", alone);
    print(L"200 placed effects, validator busy:", busy);
    print(L"200 placed effects, validator stopped:", after);
    std::wprintf(L"  %zu particle quads drawn per frame; the validator checked %d effects in %.0f ms\n",
                 g_particleVertices / 6, checked, busyMs);
    return 0;
}
