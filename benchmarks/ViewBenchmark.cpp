// The map view: the frame time of one close orbit view over a 16 x 16-sector map and over a
// 2 x 2 map with the same terrain around the camera (their ratio shows whether a frame costs
// what is on screen or what the map holds), building every sector mesh of the 16 x 16 map
// against LoadMap of it, and the peak working set with that map open and drawn. Then a 64 x 64 map
// (1.4 GB, written into the temporary folder and deleted afterwards): LoadMap against opening
// it, its close orbit frame, the render of the whole map from the top against the same
// render of the 16 x 16 map, and the atlas export, with the peak working set after each. Run by
// hand; prints the figures. "--no-64" leaves the 64 x 64 map out; "--64-only" measures the
// 2 x 2 frame and then the 64 x 64 map alone.

// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <filesystem>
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

// Peak memory of the process. Under Wine the private and page-file counters read 0, so the
// peak working set is taken: the resident peak of the Wine process.
PROCESS_MEMORY_COUNTERS MemoryCounters() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return PROCESS_MEMORY_COUNTERS{};
    return counters;
}

double Mb(SIZE_T bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

double PeakWorkingSetMb() { return Mb(MemoryCounters().PeakWorkingSetSize); }

// The peak, and the working set now: what a step leaves behind for the next one.
void PrintPeak(const wchar_t* when) {
    const PROCESS_MEMORY_COUNTERS counters = MemoryCounters();
    std::wprintf(L"  peak working set %ls: %.0f MB (at most 1536), %.0f MB now\n", when,
                 Mb(counters.PeakWorkingSetSize), Mb(counters.WorkingSetSize));
    std::fflush(stdout);
}

// The whole map from the top, as a job's render step draws it (1280 x 1280, default zoom).
double TopRenderMs(qor::EditorApp& app, const std::wstring& png) {
    app.Camera.TopView = true;
    app.ResetTopView();
    std::wstring error;
    const auto start = Clock::now();
    if (!app.RenderJobImage(png, 1280, 1280, false, error)) std::fwprintf(stderr, L"render failed: %ls\n", error.c_str());
    return MsSince(start);
}

void LargestMap(qor::EditorApp& app, const Target& target, const std::wstring& work, double smallFrameMs,
                double topRender16Ms) {
    const std::wstring huge = work + L"\\huge";
    std::vector<std::wstring> textures;
    const auto writeStart = Clock::now();
    if (!qor::bench::WriteBenchmarkTextures(work, textures) || !qor::bench::WriteMap(huge, 64, textures)) return;
    std::wprintf(L"64 x 64 map (written in %.0f s):\n", MsSince(writeStart) / 1000.0);

    double loadMs = 0;
    {
        qor::MapDocument document;
        std::wstring message;
        const auto start = Clock::now();
        qor::LoadMap(document, huge, message);
        loadMs = MsSince(start);
    }
    const auto openStart = Clock::now();
    if (!OpenMap(app, huge)) return;
    const double openMs = MsSince(openStart);
    std::wprintf(L"  LoadMap:        %8.0f ms\n", loadMs);
    std::wprintf(L"  open:           %8.0f ms (%.2f x LoadMap, at most 1.5)\n", openMs, openMs / loadMs);
    PrintPeak(L"after opening");

    int drawn = 0;
    const double frameMs = CloseViewFrameMs(app, target, drawn);
    std::wprintf(L"  close orbit:    %8.2f ms per frame, %d sectors drawn (%.2f x the 2 x 2 map, at most 1.3)\n",
                 frameMs, drawn, frameMs / smallFrameMs);
    PrintPeak(L"after the close view");

    const double topMs = TopRenderMs(app, work + L"\\top64.png");
    std::wprintf(L"  top render:     %8.0f ms (%.2f x the 16 x 16 map, at most 10), %llu sector evictions so far\n",
                 topMs, topRender16Ms > 0 ? topMs / topRender16Ms : 0.0,
                 static_cast<unsigned long long>(app.SectorEvictions));
    PrintPeak(L"after the top render");

    app.MinimapDirectory = work + L"\\minimaps";
    const auto atlasStart = Clock::now();
    app.ExportMapImages(0, false);
    std::wprintf(L"  atlas export:   %8.0f ms: %ls\n", MsSince(atlasStart), app.StatusText.c_str());
    PrintPeak(L"after the atlas export");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring option = argc > 1 ? argv[1] : L"";
    qor::bench::MapViewRun run;
    if (!run.Start(L"view", kWidth, kHeight)) return 1;
    qor::EditorApp* app = run.app.get();
    const Target& target = run.target;
    // A second argument sets the sector budget in MB, to weigh other budgets by hand.
    if (argc > 2) app->SectorResourceBudget = static_cast<std::size_t>(std::wcstoul(argv[2], nullptr, 10)) << 20;
    const std::wstring& large = run.large;
    const std::wstring& small = run.small;

    // "--64-only": the 2 x 2 frame for the ratio, then the 64 x 64 map alone.
    if (option == L"--64-only") {
        if (!OpenMap(*app, small)) return 1;
        int drawn = 0;
        const double smallFrameMs = CloseViewFrameMs(*app, target, drawn);
        std::wprintf(L"2 x 2 map: %.2f ms per close orbit frame\n", smallFrameMs);
        LargestMap(*app, target, run.work, smallFrameMs, 0.0);
        return 0;
    }
    // "--far-cost": where the top render of the 16 x 16 map spends its time.
    if (option == L"--far-cost") {
        if (!OpenMap(*app, large)) return 1;
        const double first = TopRenderMs(*app, run.work + L"\\top16.png");
        app->ReleaseSectorMeshes();
        app->BuildTerrainMeshes();
        const auto start = Clock::now();
        for (int i = 0; i < static_cast<int>(app->Document.sectorGrid.size()); ++i) app->EnsureFarSectorResident(i);
        const double farMs = MsSince(start);
        const double again = TopRenderMs(*app, run.work + L"\\top16.png");
        std::wprintf(L"top render %.0f ms; far forms of every sector %.0f ms; top render with them built %.0f ms\n",
                     first, farMs, again);
        return 0;
    }
    // "--atlas16": the memory an atlas export of the 16 x 16 map adds.
    if (option == L"--atlas16" || option == L"--atlas2") {
        if (!OpenMap(*app, option == L"--atlas2" ? small : large)) return 1;
        PrintPeak(L"after opening");
        app->MinimapDirectory = run.work + L"\\minimaps16";
        const auto start = Clock::now();
        app->ExportMapImages(0, false);
        std::wprintf(L"  atlas export: %8.0f ms, %llu evictions: %ls\n", MsSince(start),
                     static_cast<unsigned long long>(app->SectorEvictions), app->StatusText.c_str());
        PrintPeak(L"after the atlas export");
        return 0;
    }
    const bool withLargest = option != L"--no-64";

    // The 16 x 16 map opened and drawn, as the editor does; the peak is taken then.
    if (!OpenMap(*app, large)) return 1;
    int largeDrawn = 0;
    const double largeFrameMs = CloseViewFrameMs(*app, target, largeDrawn);
    const double closePeakMb = PeakWorkingSetMb();
    const double topRender16Ms = TopRenderMs(*app, run.work + L"\\top16.png");
    const double topPeakMb = PeakWorkingSetMb();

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
        for (int i = 0; i < static_cast<int>(app->Document.sectorGrid.size()); ++i) app->EnsureSectorResident(i);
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
    std::wprintf(L"  whole map from the top, 1280 x 1280: %.0f ms\n", topRender16Ms);
    std::wprintf(L"  peak working set with the map open and drawn close: %.0f MB\n", closePeakMb);
    std::wprintf(L"  peak working set after the top render: %.0f MB\n", topPeakMb);
    std::wprintf(L"sector budget %.0f MB\n", static_cast<double>(app->SectorResourceBudget) / (1024.0 * 1024.0));
    std::fflush(stdout);
    if (withLargest) LargestMap(*app, target, run.work, smallFrameMs, topRender16Ms);
    return 0;
}
