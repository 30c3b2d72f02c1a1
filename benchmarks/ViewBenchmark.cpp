// The map view: the frame time of one close orbit view over a 16 x 16-sector map and over a
// 2 x 2 map with the same terrain around the camera (their ratio shows whether a frame costs
// what is on screen or what the map holds), building every sector mesh of the 16 x 16 map
// against LoadMap of it, and the peak private memory with that map open and drawn. Run by
// hand; prints the figures.

// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "benchmarks/MapViewBench.h"
#include "core/MapLoading.h"
#include "editor/app/EditorApp.h"

namespace {

using qor::bench::Clock;
using qor::bench::DrawFrame;
using qor::bench::Median;
using qor::bench::MsSince;
using qor::bench::OpenMap;
using qor::bench::Target;

constexpr int kFrames = 20;
constexpr int kRounds = 5;
constexpr UINT kWidth = 1024;
constexpr UINT kHeight = 768;

// The median time of one frame of the close view at the world point (25600, 25600).
double CloseViewFrameMs(qor::EditorApp& app, const Target& target, int& sectorsDrawn) {
    qor::bench::SetCloseView(app);
    for (int i = 0; i < 3; ++i) DrawFrame(app, target);  // masks are built on the first
    std::vector<double> times;
    for (int i = 0; i < kFrames; ++i) {
        const auto start = Clock::now();
        DrawFrame(app, target);
        times.push_back(MsSince(start));
    }
    sectorsDrawn = app.TerrainSectorsDrawn;
    return Median(times);
}

double PeakPrivateMb() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    return static_cast<double>(counters.PeakPagefileUsage) / (1024.0 * 1024.0);
}

}  // namespace

int wmain() {
    qor::bench::MapViewRun run;
    if (!run.Start(L"view", kWidth, kHeight)) return 1;
    qor::EditorApp* app = run.app.get();
    const Target& target = run.target;
    const std::wstring& large = run.large;
    const std::wstring& small = run.small;

    // The 16 x 16 map opened and drawn, as the editor does; the peak is taken then.
    if (!OpenMap(*app, large)) return 1;
    int largeDrawn = 0;
    const double largeFrameMs = CloseViewFrameMs(*app, target, largeDrawn);
    const double peakMb = PeakPrivateMb();

    std::vector<double> load, build;
    for (int round = 0; round < kRounds; ++round) {
        qor::MapDocument document;
        std::wstring message;
        auto start = Clock::now();
        qor::LoadMap(document, large, message);
        load.push_back(MsSince(start));
        app->ReleaseSectorMeshes();
        start = Clock::now();
        app->BuildTerrainMeshes();
        build.push_back(MsSince(start));
    }

    if (!OpenMap(*app, small)) return 1;
    int smallDrawn = 0;
    const double smallFrameMs = CloseViewFrameMs(*app, target, smallDrawn);

    std::wprintf(L"close orbit view, %u x %u, medians of %d frames:\n", kWidth, kHeight, kFrames);
    std::wprintf(L"  16 x 16 map: %8.2f ms per frame, %d sectors drawn\n", largeFrameMs, largeDrawn);
    std::wprintf(L"   2 x 2 map:  %8.2f ms per frame, %d sectors drawn\n", smallFrameMs, smallDrawn);
    std::wprintf(L"  ratio:       %8.2f (at most 1.3)\n", largeFrameMs / smallFrameMs);
    std::wprintf(L"16 x 16 map, medians of %d rounds:\n", kRounds);
    std::wprintf(L"  LoadMap:                     %8.1f ms\n", Median(load));
    std::wprintf(L"  every sector mesh and mask:  %8.1f ms (%.2f x LoadMap)\n", Median(build),
                 Median(build) / Median(load));
    std::wprintf(L"peak private memory with the 16 x 16 map open and drawn: %.0f MB (at most 1536)\n", peakMb);
    return 0;
}
