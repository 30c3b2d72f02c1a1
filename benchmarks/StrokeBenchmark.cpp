// One brush application through the editor's stroke (the press that applies the brush, the
// commit and the next frame, which rebuilds what the edit touched) on an open 16 x 16-sector
// map and on a 2 x 2 map with the same terrain under the brush: their ratio shows whether an
// edit costs what it touches or what the map holds. Then texture strokes in both mask modes,
// counting the sectors whose masks each application builds whole or patches, with the brush
// inside one sector and on the corner of four; an application should cost at most twice the
// frame alone. Run by hand; prints the figures.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "benchmarks/MapViewBench.h"
#include "editor/app/EditorApp.h"

namespace {

using qor::bench::Clock;
using qor::bench::DrawFrame;
using qor::bench::Median;
using qor::bench::MsSince;
using qor::bench::Target;

constexpr int kRounds = 20;
constexpr UINT kWidth = 1024;
constexpr UINT kHeight = 768;
constexpr float kRadiusCells = 32.0f;  // 64 m at CellScale 200
constexpr int kCentreX = static_cast<int>(kWidth / 2);
constexpr int kCentreY = static_cast<int>(kHeight / 2);

struct StrokeFigures {
    double idleFrameMs = 0.0;
    double applicationMs = 0.0;
    std::uint64_t maxMaskBuilds = 0;
    std::uint64_t maxMaskUpdates = 0;
    std::uint64_t steps = 0;
};

// Opens the map with the close view and draws until its masks are built.
bool OpenAndSettle(qor::EditorApp& app, const Target& target, const std::wstring& folder) {
    if (!qor::bench::OpenMap(app, folder)) return false;
    qor::bench::SetCloseView(app);
    for (int i = 0; i < 3; ++i) DrawFrame(app, target);
    return true;
}

// Press, commit and the next frame at the view's centre, kRounds times. Terrain rounds raise
// and lower by turns so the ground stays where it was; texture rounds swap two slots.
StrokeFigures MeasureStrokes(qor::EditorApp& app, const Target& target, bool texture) {
    StrokeFigures figures;
    std::vector<double> idle, applied;
    for (int i = 0; i < kRounds; ++i) {
        auto start = Clock::now();
        DrawFrame(app, target);
        idle.push_back(MsSince(start));
    }
    app.Brush.Radius = kRadiusCells;
    app.TerrainBrushOn = !texture;
    app.TexturePaintingOn = texture;
    const std::uint64_t pushedBefore = app.UndoList.size();
    for (int round = 0; round < kRounds; ++round) {
        app.Brush.Tool = round % 2 == 0 ? qor::kBrushRaise : qor::kBrushLower;
        app.Brush.PaintSlot = static_cast<std::uint8_t>(round % 2 == 0 ? 2 : 3);
        const std::uint64_t builds = app.SectorTextureBuilds;
        const std::uint64_t updates = app.SectorMaskUpdates;
        const auto start = Clock::now();
        app.BeginBrushStroke(kCentreX, kCentreY);
        app.CommitPendingEdit();
        DrawFrame(app, target);
        applied.push_back(MsSince(start));
        figures.maxMaskBuilds = std::max(figures.maxMaskBuilds, app.SectorTextureBuilds - builds);
        figures.maxMaskUpdates = std::max(figures.maxMaskUpdates, app.SectorMaskUpdates - updates);
    }
    figures.steps = app.UndoList.size() - pushedBefore;
    app.TerrainBrushOn = false;
    app.TexturePaintingOn = false;
    app.CommitPendingEdit();
    figures.idleFrameMs = Median(idle);
    figures.applicationMs = Median(applied);
    return figures;
}

void Print(const wchar_t* label, const StrokeFigures& figures) {
    std::wprintf(L"  %-28ls %8.2f ms per application (frame alone %6.2f ms, x %.2f), %llu steps, at most %llu "
                 L"sectors' masks built whole and %llu patched\n",
                 label, figures.applicationMs, figures.idleFrameMs, figures.applicationMs / figures.idleFrameMs,
                 static_cast<unsigned long long>(figures.steps), static_cast<unsigned long long>(figures.maxMaskBuilds),
                 static_cast<unsigned long long>(figures.maxMaskUpdates));
}

}  // namespace

int wmain() {
    qor::bench::MapViewRun run;
    if (!run.Start(L"stroke", kWidth, kHeight)) return 1;
    qor::EditorApp* app = run.app.get();
    const Target& target = run.target;
    const std::wstring& large = run.large;
    const std::wstring& small = run.small;

    // Opening a map with unsaved changes would ask; a job answers by staying: discard first.
    const auto reopen = [&](const std::wstring& folder) {
        app->Document.Reset();
        return OpenAndSettle(*app, target, folder);
    };
    if (!reopen(large)) return 1;
    const StrokeFigures largeTerrain = MeasureStrokes(*app, target, false);
    if (!reopen(small)) return 1;
    const StrokeFigures smallTerrain = MeasureStrokes(*app, target, false);

    app->TerrainSeamPreview = true;
    if (!reopen(large)) return 1;
    const StrokeFigures largeSeamless = MeasureStrokes(*app, target, true);
    // In the middle of the large map: inside sector (7, 7), then on the corner of four.
    qor::bench::SetCloseView(*app, 7.5f * 25600.0f, 7.5f * 25600.0f);
    const StrokeFigures insideSeamless = MeasureStrokes(*app, target, true);
    qor::bench::SetCloseView(*app, 8.0f * 25600.0f, 8.0f * 25600.0f);
    const StrokeFigures cornerSeamless = MeasureStrokes(*app, target, true);
    if (!reopen(small)) return 1;
    const StrokeFigures smallSeamless = MeasureStrokes(*app, target, true);
    app->TerrainSeamPreview = false;
    if (!reopen(large)) return 1;
    const StrokeFigures largeLegacy = MeasureStrokes(*app, target, true);
    if (!reopen(small)) return 1;
    const StrokeFigures smallLegacy = MeasureStrokes(*app, target, true);

    std::wprintf(L"one brush application of radius %.0f cells (64 m) at the corner of four sectors, press + commit + "
                 L"next frame, %u x %u, medians of %d rounds:\n",
                 kRadiusCells, kWidth, kHeight, kRounds);
    std::wprintf(L"terrain raise and lower:\n");
    Print(L"16 x 16 map", largeTerrain);
    Print(L"2 x 2 map", smallTerrain);
    std::wprintf(L"  ratio:                       %8.2f (at most 1.2)\n",
                 largeTerrain.applicationMs / smallTerrain.applicationMs);
    std::wprintf(L"texture painting, seamless masks (at most 2 x the frame alone at the corner of four):\n");
    Print(L"16 x 16 map at 256 m, 256 m", largeSeamless);
    Print(L"2 x 2 map at 256 m, 256 m", smallSeamless);
    Print(L"16 x 16 map, inside (7, 7)", insideSeamless);
    Print(L"16 x 16 map, corner of 4", cornerSeamless);
    std::wprintf(L"texture painting, legacy masks (at most 2 x the frame alone):\n");
    Print(L"16 x 16 map at 256 m, 256 m", largeLegacy);
    Print(L"2 x 2 map at 256 m, 256 m", smallLegacy);
    return 0;
}
