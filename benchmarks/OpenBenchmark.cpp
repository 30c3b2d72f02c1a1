// Opening a map with its scene: an 8 x 8 map with 2,000 placements of 40 distinct GR2 models,
// opened through OpenLibraryMap, against LoadMap of the same map plus loading the 40 models
// once. Run once quietly (as a job) and once with the loading window, whose throttled progress
// should cost nothing measurable. Run by hand; prints the figures.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "core/FileIo.h"
#include "core/MapCreation.h"
#include "core/MapLoading.h"
#include "core/MapSaving.h"
#include "demo/DemoAssetRoot.h"
#include "editor/app/EditorApp.h"

namespace {

using qor::bench::Clock;
using qor::bench::Median;
using qor::bench::MsSince;

constexpr int kModels = 40;
constexpr int kPlacements = 2000;
constexpr int kSectors = 8;
constexpr int kRounds = 5;

// Every model id gets its own file name, so the open loads 40 distinct files.
std::wstring ModelPath(const std::wstring& root, int i) {
    return root + L"\\object\\demo\\bench_" + std::to_wstring(i) + L".gr2";
}

bool WriteFixture(const std::wstring& root, const std::wstring& map) {
    std::wstring message;
    if (!qor::WriteDemoAssetRoot(root, message)) {
        std::fwprintf(stderr, L"demo root: %ls\n", message.c_str());
        return false;
    }
    // Each of the 40 files is a copy of the demo house, so the models differ only by path.
    for (int i = 0; i < kModels; ++i) {
        if (!qor::CopyFileOver(root + L"\\object\\demo\\demo_house.gr2", ModelPath(root, i))) return false;
    }
    qor::MapDocument document;
    if (!qor::CreateMap(document, map, kSectors, kSectors, message)) return false;
    // 8 x 25,600 = 204,800 units a side.
    const float side = kSectors * 25600.0f;
    for (int i = 0; i < kPlacements; ++i) {
        // The 500-unit margin and the scale keep every placement inside the map: i = 1 gives (7919
        // % 1000) = 919, x = 500 + 919 x 203.8 = 187,792.2; the largest x is about 204,096. The
        // products stay within int for i below 2,000.
        const float x = 500.0f + static_cast<float>((i * 7919) % 1000) * (side - 1000.0f) / 1000.0f;
        const float y = 500.0f + static_cast<float>((i * 104729) % 997) * (side - 1000.0f) / 997.0f;
        // Ids run 1 to 40, each placed 50 times, with headings cycling through 0 to 359.
        document.PlaceObject(static_cast<std::uint32_t>(1 + i % kModels), x, y, static_cast<float>(i % 360));
    }
    return qor::SaveMap(document, message);
}

}  // namespace

int wmain() {
    const std::wstring work = qor::bench::BenchmarkWorkFolder(L"open");
    const std::wstring root = work + L"\\root";
    const std::wstring map = work + L"\\bench_map";
    if (!WriteFixture(root, map)) {
        std::fwprintf(stderr, L"could not write the fixture\n");
        return 1;
    }

    auto app = std::make_unique<qor::EditorApp>();
    const std::wstring jobPath = work + L"\\benchmark.job";
    app->JobPath = jobPath;  // quiet: no boxes, no settings written
    app->MainWindow = CreateWindowExW(0, L"STATIC", L"open benchmark", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
    if (app->MainWindow == nullptr || !app->CreateDevice()) {
        std::fwprintf(stderr, L"no Direct3D 9 device\n");
        return 1;
    }
    app->MapRoot = root;
    // The catalogue's ids 1 to 40 match the property ids the fixture placed, each pointing at its
    // bench model file.
    for (int i = 0; i < kModels; ++i) {
        qor::AssetEntry entry;
        entry.id = static_cast<std::uint32_t>(1 + i);
        entry.name = L"bench " + std::to_wstring(i);
        entry.modelPath = ModelPath(root, i);
        entry.modelPresent = true;
        app->Catalogue.entries.push_back(entry);
    }
    app->Catalogue.SortAndIndex();
    app->Catalogue.loaded = true;
    // Library entry 0, opened by index in every round.
    app->MapLibrary.push_back({map, L"bench_map"});

    std::vector<double> quiet, windowed, baseline;
    std::uint64_t loadsBefore = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        qor::MapDocument document;
        std::wstring message;
        qor::LoadMap(document, map, message);
        std::vector<std::unique_ptr<qor::Gr2Model>> models;
        // The baseline loads each model once and its attribute mesh only when the model itself
        // loaded.
        for (int i = 0; i < kModels; ++i) {
            auto model = std::make_unique<qor::Gr2Model>();
            if (model->Load(app->Device, ModelPath(root, i), message)) model->LoadAttributeMesh(ModelPath(root, i));
            models.push_back(std::move(model));
        }
        baseline.push_back(MsSince(start));

        // Reset in each round, so after the loop the count covers the last round's two opens;
        // hence the division by 2 below.
        loadsBefore = app->SceneModels.modelLoads;
        start = Clock::now();
        // A failed quiet open ends the run with code 1; the windowed open's result is not checked.
        if (!app->OpenLibraryMap(0)) {
            std::fwprintf(stderr, L"could not open: %ls\n", app->StatusText.c_str());
            return 1;
        }
        quiet.push_back(MsSince(start));

        app->JobPath.clear();  // the loading window is shown outside a job
        start = Clock::now();
        app->OpenLibraryMap(0);
        windowed.push_back(MsSince(start));
        // Restored so that the next round's opens start quiet again.
        app->JobPath = jobPath;
    }
    const double base = Median(baseline);
    // Models loaded per open come from the last round only; the failed count is whatever
    // SceneModels holds at the end.
    std::printf("placements %d, distinct models %d, models loaded per open %llu, failed %zu\n", kPlacements, kModels,
                static_cast<unsigned long long>(app->SceneModels.modelLoads - loadsBefore) / 2,
                app->SceneModels.failedIds.size());
    std::printf("LoadMap + %d models once: %.1f ms\n", kModels, base);
    std::printf("OpenLibraryMap (job, no window): %.1f ms, ratio %.2f\n", Median(quiet), Median(quiet) / base);
    std::printf("OpenLibraryMap (loading window): %.1f ms, ratio %.2f\n", Median(windowed), Median(windowed) / base);

    // Device resources go before the window that the device was made for; the work folder is then
    // removed, ignoring any error.
    app->ReleaseDeviceResources();
    DestroyWindow(app->MainWindow);
    app->MainWindow = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    return 0;
}
