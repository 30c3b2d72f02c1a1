// The GFX studio's refresh with a presets file of 300 presets and a selected figure whose folder
// holds 1200 motions in 30 subfolders: refreshes that find nothing changed (the names and the
// listing kept) against refreshes that read the file and walk the folder every time, as the
// refresh was first described; then the file work alone, both ways. Run by hand; prints medians
// and the file work counted.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "editor/app/EditorApp.h"

namespace {

using qor::bench::Clock;
using qor::bench::Median;
using qor::bench::MsSince;
namespace fs = std::filesystem;

constexpr int kPresets = 300;
constexpr int kSubfolders = 30;
constexpr int kMotionsPerFolder = 40;
constexpr int kRefreshes = 30;

void Touch(const fs::path& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace

int wmain() {
    const fs::path work = qor::bench::BenchmarkWorkFolder(L"gfx-refresh");
    const fs::path figureFolder = work / L"assets" / L"npc" / L"wolf";
    fs::create_directories(figureFolder);
    Touch(figureFolder / L"wolf.gr2");
    for (int f = 0; f < kSubfolders; ++f) {
        const fs::path sub = figureFolder / (L"set" + std::to_wstring(f));
        fs::create_directories(sub);
        for (int m = 0; m < kMotionsPerFolder; ++m) Touch(sub / (L"wait_" + std::to_wstring(m) + L".gr2"));
    }
    const std::wstring presets = (work / L"DivozeGfxPresets.ini").wstring();
    for (int p = 0; p < kPresets; ++p) {
        WritePrivateProfileStringW((L"Preset:set " + std::to_wstring(p)).c_str(), L"Race", L"0", presets.c_str());
    }

    auto app = std::make_unique<qor::EditorApp>();
    app->JobPath = L"C:\\unused.job";                  // no settings written, no boxes
    app->CapturePath = (work / L"unused.png").wstring();  // the studio is built hidden
    app->MapRoot = (work / L"assets").wstring();
    app->GfxPresetsFile = presets;
    app->OpenGfxStudio();
    if (app->GfxStudio.window == nullptr) return 1;
    auto figure = std::make_unique<qor::GfxActor>();
    figure->State.Base = (figureFolder / L"wolf.gr2").wstring();
    app->GfxFigures.push_back(std::move(figure));
    app->SelectedGfxFigure = 0;

    qor::GfxRefreshCache& cache = app->GfxRefreshFiles;
    app->RefreshGfxStudio();
    std::vector<double> kept;
    std::vector<double> reread;
    const int readsBefore = cache.presets.reads;
    const int walksBefore = cache.figureMotions.walks;
    for (int i = 0; i < kRefreshes; ++i) {
        const Clock::time_point start = Clock::now();
        app->RefreshGfxStudio();
        kept.push_back(MsSince(start));
    }
    const int keptReads = cache.presets.reads - readsBefore;
    const int keptWalks = cache.figureMotions.walks - walksBefore;
    for (int i = 0; i < kRefreshes; ++i) {
        cache.presets.valid = false;
        cache.figureMotions.valid = false;
        const Clock::time_point start = Clock::now();
        app->RefreshGfxStudio();
        reread.push_back(MsSince(start));
    }
    std::printf("presets=%zu figure_motions=%zu\n", app->GfxPresetNames.size(), app->GfxFigureMotions.size());
    std::printf("refresh_unchanged_ms=%.3f (file reads %d, folder walks %d in %d refreshes)\n", Median(kept),
                keptReads, keptWalks, kRefreshes);
    std::printf("refresh_reading_every_time_ms=%.3f\n", Median(reread));
    // The file work alone: what the refresh spends on the presets file and the figure's folder.
    const std::wstring folder = figureFolder.wstring();
    std::vector<double> keptFiles;
    std::vector<double> rereadFiles;
    for (int i = 0; i < kRefreshes; ++i) {
        Clock::time_point start = Clock::now();
        cache.presets.Names(presets);
        cache.figureMotions.Motions(folder);
        keptFiles.push_back(MsSince(start));
        cache.presets.valid = false;
        cache.figureMotions.valid = false;
        start = Clock::now();
        cache.presets.Names(presets);
        cache.figureMotions.Motions(folder);
        rereadFiles.push_back(MsSince(start));
    }
    std::printf("file_work_unchanged_ms=%.3f\n", Median(keptFiles));
    std::printf("file_work_reading_every_time_ms=%.3f\n", Median(rereadFiles));

    DestroyWindow(app->GfxStudio.window);
    app->GfxStudio.window = nullptr;
    app.reset();
    std::error_code error;
    fs::remove_all(work, error);
    return 0;
}
