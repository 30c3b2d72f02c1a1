// One terrain raise of radius 64 m (32 height cells) on a 16 x 16-sector map, and the undo
// of it, against one pass over every sector's heights. Run by hand; prints the medians and
// how many sectors each brush call marked.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "benchmarks/BenchmarkMaps.h"
#include "benchmarks/BenchmarkTiming.h"
#include "core/MapModel.h"
#include "core/UndoStep.h"

namespace {

using qor::bench::Clock;
using qor::bench::Median;
using qor::bench::MicrosecondsSince;

constexpr int kSectors = 16;
constexpr int kRounds = 400;
constexpr float kRadiusCells = 32.0f;  // 64 m at CellScale 200

// As a load leaves a map: every sector present and marked for its first mesh build.
qor::MapDocument MakeMap() {
    return qor::bench::MakeBenchmarkMap(kSectors, [](qor::MapDocument& document, qor::Sector& sector) {
        sector.heightGrid.fill(10000);
        sector.meshRebuildNeeded = true;
        document.UpdateSectorHeightRange(sector);
    });
}

int MarkedSectors(const qor::MapDocument& document) {
    return static_cast<int>(std::count_if(document.sectorGrid.begin(), document.sectorGrid.end(),
                                          [](const qor::Sector& s) { return s.heightsChanged; }));
}

void Measure(const char* label, float x, float y) {
    qor::MapDocument document = MakeMap();
    std::vector<double> raise, undo, redo;
    std::size_t edits = 0;
    int marked = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        const qor::UndoStep step = document.TerrainBrush(x, y, kRadiusCells, 100.0f, qor::kBrushRaise, 0, false, 1);
        raise.push_back(MicrosecondsSince(start));
        if (round == 0) {
            edits = step.heightEdits.size();
            marked = MarkedSectors(document);
        }
        start = Clock::now();
        document.ApplyUndoStep(step, false);
        undo.push_back(MicrosecondsSince(start));
        start = Clock::now();
        document.ApplyUndoStep(step, true);
        redo.push_back(MicrosecondsSince(start));
        document.ApplyUndoStep(step, false);
    }
    std::printf("%-24s raise %8.1f us   undo %8.1f us   redo %8.1f us   edits %zu   sectors marked %d of %d\n", label,
                Median(raise), Median(undo), Median(redo), edits, marked, kSectors * kSectors);
}

// What a brush would cost if it looked at every sector's heights once.
void MeasureWholeMap() {
    qor::MapDocument document = MakeMap();
    std::vector<double> pass;
    for (int round = 0; round < 40; ++round) {
        const auto start = Clock::now();
        for (qor::Sector& sector : document.sectorGrid) document.UpdateSectorHeightRange(sector);
        pass.push_back(MicrosecondsSince(start));
    }
    std::printf("%-24s %8.1f us\n", "every sector once", Median(pass));
}

}  // namespace

int wmain() {
    const float sector = 128.0f * 200.0f;
    std::printf("raise radius %.0f cells (64 m), amount 100, %d x %d sectors, median of %d rounds\n", kRadiusCells,
                kSectors, kSectors, kRounds);
    Measure("inside one sector", 7.5f * sector, 7.5f * sector);
    Measure("on a sector edge", 8.0f * sector, 7.5f * sector);
    Measure("on a sector corner", 8.0f * sector, 8.0f * sector);
    MeasureWholeMap();
    return 0;
}
